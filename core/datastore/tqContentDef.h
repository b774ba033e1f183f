#pragma once
#include "TQString.h"
#include "vloexport.h"

// A plain description of a content type: id, type, description, MIME type
// and file extension. Connectors derive their own definitions from it.
class VLO_EXPORT tqContentDef {
public:
    virtual ~tqContentDef();

    virtual long getId();
    virtual void setId(long id);
    virtual TQString getType();
    virtual void setType(const char* type);
    virtual TQString getDescription();
    virtual void setDescription(const char* description);
    virtual TQString getMimeType();
    virtual void setMimeType(const char* mimeType);
    virtual TQString getFileExtension();
    virtual void setFileExtension(const char* extension);
    // A new plain tqContentDef with this one's five values, whatever this
    // object's class; the caller owns it.
    virtual tqContentDef* clone();

protected:
    tqContentDef();

private:
    tqContentDef(const tqContentDef&) = delete;
    tqContentDef& operator=(const tqContentDef&) = delete;

    long _id;
    TQString _type;
    TQString _description;
    TQString _mimeType;
    TQString _fileExtension;
};
