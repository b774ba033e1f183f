#pragma once
// A content object for text that the text index can cover. Its CCSID,
// format and language code live in the resource metadata and reach the
// library server as resource attributes queued by each setter.
#include "TQLobKYT.h"

class VLO_EXPORT TQTextKYT : public TQLobKYT {
public:
    VLO_KYT_CONTENT_OBJECT(TQTextKYT);
    short getXDOClassId() override { return 2; }

    virtual void setTextSearchableFlag(int flag);
    virtual int getCCSID();
    virtual int getTextSearchableFlag();
    virtual TQString getLanguageCode();
    virtual TQString getFormat();
    // Each call queues one "CCSID" attribute; nothing is merged.
    virtual void setCCSID(int ccsid);
    virtual void setFormat(TQString format);
    virtual void setLanguageCode(TQString languageCode);
    // Not available: TQUsageError 341.
    virtual void setModel(TQString model);
    virtual TQString getModel();

    void setTextSearchable(short flag);
    short getTextSearchable();
    // Stores the three values without queueing attributes.
    void setLanguageParms(int ccsid, TQString languageCode, TQString format);

private:
    void _setup();
    int _textSearchableFlag = 1;
};
