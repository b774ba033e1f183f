#pragma once
// One MIME type that the library server defines: its id and its text
// ("text/plain").
//
// PLACEHOLDER: the least the content metadata needs; the MIME-type
// administration completes it.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQMimeTypeDefKYT {
public:
    TQMimeTypeDefKYT();
    TQMimeTypeDefKYT(long id, const char* mimeType);
    TQMimeTypeDefKYT(const TQMimeTypeDefKYT& other);
    TQMimeTypeDefKYT& operator=(const TQMimeTypeDefKYT& other);
    virtual ~TQMimeTypeDefKYT();

    long getId();
    void setId(long id);
    TQString getMimeType();
    void setMimeType(const char* mimeType);

private:
    long _id;
    TQString _mimeType;
};
