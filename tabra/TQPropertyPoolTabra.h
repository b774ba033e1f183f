#pragma once
#include "TQString.h"
#include "vloexport.h"

class PVector;

// Reads the connection-pool settings file (vlopooltabra.ini): lines of
// name "=" value, "#" comments, read once at the first lookup. Every value
// is text; a name that the file lacks reads "0".
class VLO_EXPORT TQPropertyPoolTabra {
public:
    // The file "vlopooltabra.ini" in the working directory.
    TQPropertyPoolTabra();
    explicit TQPropertyPoolTabra(const char* fileName);
    TQPropertyPoolTabra(const TQPropertyPoolTabra&) = delete;
    virtual TQPropertyPoolTabra& operator=(const TQPropertyPoolTabra& other);
    virtual ~TQPropertyPoolTabra();

    // Reads the file at the first call (TQUsageError 352 with the file name
    // when it cannot be opened); the value of the first line of that name,
    // or "0".
    virtual TQString getProperty(const char* name);
    // Writes the pairs read so far to `path`, one "name=value" line each
    // after a header line (TQUsageError 359 with the settings file's name
    // when `path` cannot be written).
    virtual void list(const char* path);

private:
    void _load();
    void _clear();

    TQString _fileName;
    int _loaded;
    PVector* _properties;
};
