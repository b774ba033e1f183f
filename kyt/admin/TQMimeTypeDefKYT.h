#pragma once
// One MIME type that the library server defines: its id, a name, the MIME
// type text ("text/plain"), a display name, file suffixes, the application
// that handles it with its flags, and a flag the server keeps.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQMimeTypeDefKYT {
public:
    TQMimeTypeDefKYT();
    TQMimeTypeDefKYT(long id, const char* mimeType);
    TQMimeTypeDefKYT(const TQMimeTypeDefKYT& other);
    TQMimeTypeDefKYT& operator=(const TQMimeTypeDefKYT& other);
    virtual ~TQMimeTypeDefKYT();

    TQString getApplicationName();
    void setApplicationName(const char* name);
    TQString getName();
    void setName(const char* name);
    // -1: none yet.
    long getId();
    void setId(long id);
    TQString getSuffixes();
    void setSuffixes(const char* suffixes);
    TQString getDisplayName();
    void setDisplayName(const char* name);
    TQString getMimeType();
    void setMimeType(const char* mimeType);
    long getMimeTypeFlag();
    void setMimeTypeFlag(long flag);
    TQString getApplicationFlags();
    void setApplicationFlags(const char* flags);

private:
    TQString _applicationName;
    TQString _name;
    long _id;
    TQString _suffixes;
    TQString _displayName;
    TQString _mimeType;
    long _mimeTypeFlag;
    TQString _applicationFlags;
};
