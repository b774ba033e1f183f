#pragma once
// A stream object for video, whose frame and media values can be replaced
// by a derived class.
#include "TQStreamKYT.h"

class VLO_EXPORT TQVideoStreamKYT : public TQStreamKYT {
public:
    VLO_KYT_CONTENT_OBJECT(TQVideoStreamKYT);

    virtual void setStreamFrameDuration(int frames);
    virtual void setStreamFrameRate(int rate);
    virtual void setStreamMediaResolution(TQString resolution);
    virtual void setStreamMediaType(TQString type);
    virtual void setStreamMediaStandard(TQString standard);
    virtual int getStreamFrameDuration();
    virtual int getStreamFrameRate();
    virtual TQString getStreamMediaType();
    virtual TQString getStreamMediaResolution();
    virtual TQString getStreamMediaStandard();

private:
    void _setup();
};
