#pragma once
// The rows of KYTLISTRESOURCEMGR turned into resource-manager definitions:
// one row per access type, a manager's account values repeated on each of
// its rows. Kept apart from the call so that rows from any source (a fuzzer
// among them) go through the same building.
#include <cstdint>
#include <memory>
#include <string>

#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PVector;
class TQResourceMgrDefKYT;
class TQSequentialCollection;

// One row as the driver leaves it in the bound buffers: texts terminated
// within their size, the password column as counted bytes.
struct VLO_EXPORT PRMRowKYT {
    static constexpr unsigned SHORT_TEXT = 34;
    static constexpr unsigned LONG_TEXT = 130;
    static constexpr unsigned DESCRIPTION = 256;
    static constexpr unsigned PASSWORD = 50;

    short code = 0, platform = 0, flags = 0;
    int32_t port = 0, tokenDuration = 0, domain = 0, typeId = 0;
    char userid[SHORT_TEXT] = {}, name[LONG_TEXT] = {}, inetAddress[LONG_TEXT] = {}, rmUserid[SHORT_TEXT] = {};
    char password[PASSWORD] = {};
    unsigned passwordLength = 0;
    char typeName[SHORT_TEXT] = {}, typeDescription[DESCRIPTION] = {}, accessData[LONG_TEXT] = {},
         version[LONG_TEXT] = {};
    float maxFileSize = 0;
    char lastChanged[40] = {};

    ~PRMRowKYT();
    // Empties every buffer (the password wiped) before the next row.
    void clear();
};

class VLO_EXPORT PRMRowsKYT {
public:
    // Requests 1 all, 2 by name, 3 by code, 4 names.
    PRMRowsKYT(short request, const char* name, const char* operation);
    ~PRMRowsKYT();   // frees whatever was not taken

    // A password column that is not Base64 is TQUsageError 3905.
    void add(PRMRowKYT& row);
    // The result as the listing hands it out; the builder keeps nothing.
    TQAny take();

private:
    PRMRowsKYT(const PRMRowsKYT&) = delete;
    PRMRowsKYT& operator=(const PRMRowsKYT&) = delete;

    void _account(PRMRowKYT& row);

    short _request;
    std::string _name;
    const char* _operation;
    TQSequentialCollection* _list = nullptr;
    PVector* _names = nullptr;
    TQResourceMgrDefKYT* _current = nullptr;
    bool _first = true;
    short _previous = 0;
};

// Base64 of a password's bytes, and the strict, bounded way back (false
// for anything that is not Base64; surrounding blanks are stripped).
VLO_EXPORT std::string encodePasswordKYT(const std::string& bytes);
VLO_EXPORT bool decodePasswordKYT(const char* text, size_t size, std::string& out);
