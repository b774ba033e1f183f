#pragma once
// A content object for a media stream that a resource manager can play.
// Its play values are members of TQLobKYT and travel with every order of
// the object; its media properties live in the resource metadata and reach
// the library server as resource attributes queued by each setter.
#include "TQLobKYT.h"

class VLO_EXPORT TQStreamKYT : public TQLobKYT {
public:
    VLO_KYT_CONTENT_OBJECT(TQStreamKYT);
    short getXDOClassId() override { return 4; }

    // Same as play().
    virtual char* retrieveStreamInfo();
    // The transfers of TQLobKYT, each with the stream's play values in the
    // request first.
    using TQLobKYT::addFrom;
    using TQLobKYT::addFromAsync;
    using TQLobKYT::updateFrom;
    using TQLobKYT::updateFromAsync;
    virtual tqDataObjectBase& addFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol,
                                      int port, TQString filename);
    virtual tqDataObjectBase& addFrom();
    virtual tqDataObjectBase& addFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol,
                                           int port, TQString filename);
    virtual tqDataObjectBase& addFromAsync();
    virtual void updateFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                            TQString filename);
    virtual void updateFrom();
    virtual void updateFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                                 TQString filename);
    virtual void updateFromAsync();
    virtual void retrieveTo();
    virtual void retrieveToAsync();
    // Asks the resource manager for the stream information: the reply body
    // becomes the content with a closing zero byte. The text returned
    // belongs to the object and lives until its content changes.
    virtual char* play();

    // The value after "Content-type: " up to a blank or line feed, stripped;
    // "0" when the key is missing, "" when nothing follows it.
    static TQString extractMimeTypeForStreamInfo(const char* info);

    void setStreamAccessMode(TQString mode);
    TQString getStreamAccessMode();
    void setPlayStart(TQString start);
    TQString getPlayStart();
    void setPlayStop(TQString stop);
    TQString getPlayStop();
    void setStreamGroup(TQString group);
    TQString getStreamGroup();
    void setStreamBitrate(int rate);
    int getStreamBitrate();
    void setStreamDuration(int seconds);
    int getStreamDuration();
    void setStreamMediaState(int state);
    int getStreamMediaState();
    void setStreamExtObjectName(TQString name);
    TQString getStreamExtObjectName();
    void setStreamFormat(TQString format);
    TQString getStreamFormat();
    void setStreamCopyRate(int rate);
    int getStreamCopyRate();
    void setStreamNumUsers(int users);
    int getStreamNumUsers();
    void setStreamInvalidCommands(int commands);
    int getStreamInvalidCommands();
    void setStreamFrameDuration(int frames);
    void setStreamFrameRate(int rate);
    void setStreamMediaResolution(TQString resolution);
    void setStreamMediaType(TQString type);
    void setStreamMediaStandard(TQString standard);
    int getStreamFrameDuration();
    int getStreamFrameRate();
    TQString getStreamMediaType();
    TQString getStreamMediaResolution();
    TQString getStreamMediaStandard();

protected:
    void _queue(const char* name, const TQAny& value, const char* function);

private:
    void _setup();
};
