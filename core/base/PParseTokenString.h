#pragma once
#include "TQString.h"
#include "vloexport.h"

// One token of a keyword language split into name, operator and value:
// "KEY=value", "ATTR >= 5", "NAME LIKE 'A%'". Every KEY=value string of the
// system reaches its caller through this class.
class VLO_EXPORT PParseTokenString {
public:
    PParseTokenString();
    // Parses `text` when it is not empty; a quoted name without its closing
    // quote raises TQUsageError 303.
    PParseTokenString(const char* text);
    PParseTokenString(const PParseTokenString& other);
    PParseTokenString& operator=(const PParseTokenString& other);
    virtual ~PParseTokenString();

    TQString name();
    TQString value();
    TQString op();

    // Empties the three parts, then parses `text` when it is not empty.
    void setString(const char* text);

    int isdbcs(char c);

private:
    void parseString(const char* text);

    TQString _name;
    TQString _value;
    TQString _op;
    int dbcsMode;
};
