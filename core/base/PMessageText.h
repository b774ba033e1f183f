#pragma once
#include "TQString.h"
#include "vloexport.h"

// One message text fetched by number from a message catalogue, a
// resource-only library loaded for the lookup and freed again. Never fails:
// a missing catalogue or message only changes the text.
class VLO_EXPORT PMessageText {
public:
    PMessageText(unsigned long messageId, const char* catalogueFile, int fallbackId);
    PMessageText(const PMessageText& other);
    PMessageText& operator=(const PMessageText& other);
    virtual ~PMessageText();

    const char* text() const;
    operator const char*() const;

private:
    void _lookup(unsigned long messageId, const char* catalogueFile, int fallbackId);

    TQString _text;
};
