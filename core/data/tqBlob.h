#pragma once
#include "TQString.h"
#include "tqXDO.h"
#include "vloexport.h"

// The interface of a binary large object: a content object with eight
// string-like editing operations. The core offers none of them; a
// connector that edits content in place overrides them, and one that does
// not answers every call with TQUsageError 341.
class VLO_EXPORT tqBlob : public tqXDO {
public:
    // Assignment between content objects stays the connector's business.
    using tqXDO::operator=;
    virtual tqBlob& operator+=(const TQString& text);
    virtual tqBlob& operator+=(const tqBlob& other);
    virtual long indexOf(const tqBlob& pattern, long start) const;
    virtual long indexOf(const TQString& pattern, long start) const;
    virtual TQString subString(long start, long length) const;
    virtual tqBlob& remove(long start, long length);
    virtual tqBlob& insert(const tqBlob& other, long position);
    virtual tqBlob& insert(const TQString& text, long position);

protected:
    tqBlob();
    tqBlob(tqBlob& other);
    ~tqBlob() override;
};
