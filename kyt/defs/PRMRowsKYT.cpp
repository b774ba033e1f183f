#include "PRMRowsKYT.h"

#include <cmath>
#include <cstring>

#include "PDefSpCallKYT.h"
#include "PRaiseKYT.h"
#include "PVector.h"
#include "TQAdminDomainDefKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSequentialCollection.h"
#include "os/OsWipe.h"
#include "tqIterator.h"

namespace {
const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string encodePasswordKYT(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kAlphabet[v >> shift & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

bool decodePasswordKYT(const char* text, size_t size, std::string& out) {
    out.clear();
    std::string in(text, strnlen(text, size));
    const size_t first = in.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        os::wipe(in);
        return true;
    }
    std::string core = in.substr(first, in.find_last_not_of(" \t\r\n") - first + 1);
    os::wipe(in);
    bool good = core.size() % 4 == 0;
    unsigned buffer = 0;
    int bits = 0;
    size_t fill = 0;
    for (size_t i = 0; good && i < core.size(); ++i) {
        const char c = core[i];
        if (c == '=') {
            good = i + 2 >= core.size() && ++fill <= 2;
            continue;
        }
        const char* at = c == '\0' ? nullptr : std::strchr(kAlphabet, c);
        good = fill == 0 && at != nullptr;
        if (!good) break;
        buffer = (buffer << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    os::wipe(core);
    if (!good) os::wipe(out);
    return good;
}

PRMRowKYT::~PRMRowKYT() { os::wipe(password, sizeof password); }

void PRMRowKYT::clear() {
    std::memset(userid, 0, sizeof userid);
    std::memset(name, 0, sizeof name);
    std::memset(inetAddress, 0, sizeof inetAddress);
    std::memset(rmUserid, 0, sizeof rmUserid);
    os::wipe(password, sizeof password);
    passwordLength = 0;
    std::memset(typeName, 0, sizeof typeName);
    std::memset(typeDescription, 0, sizeof typeDescription);
    std::memset(accessData, 0, sizeof accessData);
    std::memset(version, 0, sizeof version);
    std::memset(lastChanged, 0, sizeof lastChanged);
}

PRMRowsKYT::PRMRowsKYT(short request, const char* name, const char* operation)
    : _request(request), _name(name != nullptr ? name : ""), _operation(operation) {
    if (request == 1) _list = new TQSequentialCollection();
    if (request == 4) _names = new PVector(10, 0);
}

PRMRowsKYT::~PRMRowsKYT() {
    if (_list != nullptr) {
        std::unique_ptr<tqIterator> it(_list->createIterator());
        while (it->more()) delete static_cast<TQResourceMgrDefKYT*>(it->next()->value());
        delete _list;
    } else {
        delete _current;
    }
    if (_names != nullptr) {
        for (unsigned long i = 0; i < _names->size(); ++i) delete static_cast<TQString*>((*_names)[i]);
        delete _names;
    }
}

void PRMRowsKYT::_account(PRMRowKYT& row) {
    std::string secret;
    const size_t length = row.passwordLength < PRMRowKYT::PASSWORD ? row.passwordLength : PRMRowKYT::PASSWORD;
    if (!decodePasswordKYT(row.password, length, secret))
        vloRaiseNamedKYT<TQUsageError>(3905, _operation, "resource-manager password");
    auto* d = new TQAdminDomainDefKYT();
    d->setID(row.domain);
    _current->setAdminDomain(d);
    _current->setRMUserid(row.rmUserid);
    _current->setRMPasswd(secret.c_str());
    os::wipe(secret);
    _current->setVersion(row.version);
    const double size = std::trunc(static_cast<double>(row.maxFileSize));
    _current->setMaxFileSize(size >= -2147483648.0 && size <= 2147483647.0 ? static_cast<long>(size) : 0);
}

void PRMRowsKYT::add(PRMRowKYT& row) {
    // The driver terminates every text within its buffer; rows from
    // elsewhere are held to the same.
    row.userid[sizeof row.userid - 1] = row.name[sizeof row.name - 1] = '\0';
    row.inetAddress[sizeof row.inetAddress - 1] = row.rmUserid[sizeof row.rmUserid - 1] = '\0';
    row.typeName[sizeof row.typeName - 1] = row.typeDescription[sizeof row.typeDescription - 1] = '\0';
    row.accessData[sizeof row.accessData - 1] = row.version[sizeof row.version - 1] = '\0';
    row.lastChanged[sizeof row.lastChanged - 1] = '\0';
    if (_request < 1 || _request > 4) return;
    if (_request == 4) {
        _names->addLast(new TQString(row.name));
        return;
    }
    if (_request == 2 && _name != row.name) return;
    const bool starts = _request == 1 ? (_first || row.code != _previous) : _current == nullptr;
    if (starts) {
        auto made = std::make_unique<TQResourceMgrDefKYT>(row.name, row.platform, row.userid, row.lastChanged,
                                                          row.flags, row.inetAddress, row.code, row.tokenDuration);
        if (_request == 1) {
            TQAny element(static_cast<void*>(made.get()));
            _list->addElement(element);
        }
        _current = made.release();
    }
    if (starts || _request != 1) _account(row);
    auto* type = new TQAccessTypeDef(row.typeId, row.typeName, row.typeDescription, row.accessData);
    type->setPortNumber(row.port);
    _current->addAccessType(type);
    _first = false;
    _previous = row.code;
}

TQAny PRMRowsKYT::take() {
    TQAny result;
    if (_request == 1) {
        result = TQAny(static_cast<void*>(static_cast<tqCollection*>(_list)));
        _list = nullptr;
        _current = nullptr;
    } else if (_request == 4) {
        result = TQAny(static_cast<void*>(_names));
        _names = nullptr;
    } else if (_current != nullptr) {
        result = TQAny(static_cast<void*>(_current));
        _current = nullptr;
    }
    return result;
}
