#pragma once
#include "TQString.h"
#include "tqXDO.h"
#include "vloexport.h"

// The interface of a character large object: a content object with eight
// string-like editing operations. The core offers none of them; a
// connector that edits content in place overrides them, and one that does
// not answers every call with TQUsageError 341.
class VLO_EXPORT tqClob : public tqXDO {
public:
    // Assignment between content objects stays the connector's business.
    using tqXDO::operator=;
    virtual tqClob& operator+=(const TQString& text);
    virtual tqClob& operator+=(const tqClob& other);
    virtual long indexOf(const tqClob& pattern, long start) const;
    virtual long indexOf(const TQString& pattern, long start) const;
    virtual TQString subString(long start, long length) const;
    virtual tqClob& remove(long start, long length);
    virtual tqClob& insert(const tqClob& other, long position);
    virtual tqClob& insert(const TQString& text, long position);

protected:
    tqClob();
    tqClob(tqClob& other);
    ~tqClob() override;
};
