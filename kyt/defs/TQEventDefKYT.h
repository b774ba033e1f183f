#pragma once
// One logged event: its id, the code of its event type, the name of the
// definition it concerns and its text.
//
// PLACEHOLDER: what the datastore definition's event reads and writes use
// today.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQEventDefKYT {
public:
    TQEventDefKYT();
    virtual ~TQEventDefKYT();

    long getId() const;
    void setId(long id);
    short getCode() const;
    void setCode(short code);
    TQString getName() const;
    void setName(const char* name);
    TQString getText() const;
    void setText(const char* text);

private:
    long _id;
    short _code;
    TQString _name;
    TQString _text;
};
