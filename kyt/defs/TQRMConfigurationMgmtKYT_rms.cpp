// Resource managers on the library server: KYTLISTRESOURCEMGR reads them,
// one row per access type; KYTDEFINERMS defines a manager with one access
// type per call, its password Base64 in a 48-byte element; KYTDEFINECOLL
// gives a new manager its default collection.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "KYTDateTime.h"
#include "PConnectHandleKYT.h"
#include "PDefReaderKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PVector.h"
#include "TQAdminDomainDefKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSequentialCollection.h"
#include "os/OsWipe.h"
#include "tqIterator.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr unsigned kShortText = 34;
constexpr unsigned kLongText = 130;
constexpr unsigned kDescription = 256;
constexpr unsigned kPasswordColumn = 50;
constexpr unsigned kPasswordElement = 48;
constexpr unsigned kLanguage = 5;
constexpr unsigned kCollectionName = 45;
constexpr long kDefaultDomain = 2;
constexpr const char* kDefaultCollection = "CBR.CLLCT001";

const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encode(const std::string& bytes) {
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

// Strict Base64 of at most `size` bytes of `text` (the column need not end
// in a terminator); false for anything that is not Base64.
bool decodeBounded(const char* text, size_t size, std::string& out) {
    out.clear();
    std::string in(text, strnlen(text, size));
    const size_t first = in.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return true;
    in = in.substr(first, in.find_last_not_of(" \t\r\n") - first + 1);
    if (in.size() % 4 != 0) return false;
    unsigned buffer = 0;
    int bits = 0;
    size_t fill = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=') {
            if (i + 2 < in.size() || ++fill > 2) return false;
            continue;
        }
        if (fill > 0) return false;
        const char* at = std::strchr(kAlphabet, c);
        if (c == '\0' || at == nullptr) return false;
        buffer = (buffer << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    os::wipe(in);
    return true;
}

std::string strippedSecret(const TQString& text) {
    std::string s = static_cast<const char*>(text);
    const size_t first = s.find_first_not_of(" \t\r\n\f\v");
    std::string out = first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
    os::wipe(s);
    return out;
}

// One row of KYTLISTRESOURCEMGR, bound column by column.
struct RMRow {
    short code = 0, platform = 0, flags = 0;
    int32_t port = 0, tokenDuration = 0, domain = 0, typeId = 0;
    char userid[kShortText], name[kLongText], inetAddress[kLongText], rmUserid[kShortText];
    char password[kPasswordColumn];
    unsigned passwordLength = 0;
    char typeName[kShortText], typeDescription[kDescription], accessData[kLongText], version[kLongText];
    float maxFileSize = 0;
    std::unique_ptr<KYT::Timestamp> lastChanged;

    ~RMRow() { os::wipe(password, sizeof password); }
    void bindTo(KYT::ResultSet& rows, KYT::Connection& connection) {
        lastChanged = std::make_unique<KYT::Timestamp>(connection);
        rows.bind(1, code);
        rows.bind(2, platform);
        rows.bind(3, port);
        rows.bind(4, userid, kShortText - 1);
        rows.bind(5, *lastChanged);
        rows.bind(6, flags);
        rows.bind(7, name, kLongText - 1);
        rows.bind(8, inetAddress, kLongText - 1);
        rows.bind(9, tokenDuration);
        rows.bind(10, domain);
        rows.bind(11, rmUserid, kShortText - 1);
        rows.bindBytes(12, password, passwordLength, kPasswordColumn);
        rows.bind(13, typeId);
        rows.bind(14, typeName, kShortText - 1);
        rows.bind(15, typeDescription, kDescription - 1);
        rows.bind(16, accessData, kLongText - 1);
        rows.bind(17, version, kLongText - 1);
        rows.bind(18, maxFileSize);
    }
    bool next(KYT::ResultSet& rows) {
        for (char* text : {userid, name, inetAddress, rmUserid, typeName, accessData, version})
            std::memset(text, 0, kShortText);
        std::memset(name, 0, sizeof name);
        std::memset(inetAddress, 0, sizeof inetAddress);
        std::memset(accessData, 0, sizeof accessData);
        std::memset(version, 0, sizeof version);
        std::memset(typeDescription, 0, sizeof typeDescription);
        os::wipe(password, sizeof password);
        passwordLength = 0;
        return rows.next();
    }
    TQString lastChangedText(KYT::ResultSet& rows) {
        if (rows.isNull(5)) return TQString("");
        char text[40] = {};
        char format[] = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";
        lastChanged->getTimestampString(text, format);
        return TQString(text);
    }
    // The manager's values that every row of it repeats.
    void account(TQResourceMgrDefKYT& rm, const char* operation) {
        auto* d = new TQAdminDomainDefKYT();
        d->setID(domain);
        rm.setAdminDomain(d);
        rm.setRMUserid(rmUserid);
        std::string secret;
        const size_t length = passwordLength < kPasswordColumn ? passwordLength : kPasswordColumn;
        if (!decodeBounded(password, length, secret))
            refuseKYT<TQUsageError>(operation, 3905, "resource-manager password");
        rm.setRMPasswd(secret.c_str());
        os::wipe(secret);
        rm.setVersion(version);
        rm.setMaxFileSize(static_cast<long>(std::trunc(maxFileSize)));
    }
    void accessType(TQResourceMgrDefKYT& rm) {
        auto* t = new TQAccessTypeDef(typeId, typeName, typeDescription, accessData);
        t->setPortNumber(port);
        rm.addAccessType(t);
    }
};

void freeManagers(tqCollection* list) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) delete static_cast<TQResourceMgrDefKYT*>(it->next()->value());
    delete list;
}

}  // namespace

long TQRMConfigurationMgmtKYT::isCached() {
    Lock lock(_mutex);
    return _reader->isCached("TQRMConfigurationMgmtKYT::isCached");
}

TQAny& TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs(TQAny& result, const char* name, short request,
                                                          short rmCode, long domainCode) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs";
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace("+ TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs()");
    result = TQAny();
    int32_t domainValue = static_cast<int32_t>(domainCode);
    short codeValue = rmCode;
    char language[kLanguage];
    RMRow row;
    TQSequentialCollection* list = nullptr;
    PVector* names = nullptr;
    TQResourceMgrDefKYT* current = nullptr;
    try {
        runDefSpKYT(
            _ds, operation, "KYTLISTRESOURCEMGR", 0,
            [&](PDefSpCallKYT& call) {
                copyFitKYT(language, kLanguage, call.handle->getLanguageCode());
                call.statement->bind(10, domainValue, KYT::PARAM_IN, nullptr);
                call.statement->bind(11, codeValue, KYT::PARAM_IN, nullptr);
                call.statement->bindChar(12, language, kLanguage, KYT::PARAM_IN, nullptr);
                call.resultSet(13, 18);
            },
            [&](PDefSpCallKYT& call) {
                if (call.failed()) raiseDefSpKYT<TQUsageError>(operation, 3905, call);
            },
            [&](PDefSpCallKYT& call) {
                KYT::ResultSet& rows = *call.rows;
                row.bindTo(rows, *call.handle->getConnection());
                if (request == 1) list = new TQSequentialCollection();
                if (request == 4) names = new PVector(10, 0);
                if (request < 1 || request > 4) return;
                bool first = true;
                short previous = 0;
                while (row.next(rows)) {
                    if (request == 4) {
                        names->addLast(new TQString(row.name));
                        continue;
                    }
                    if (request == 2 && std::strcmp(row.name, name != nullptr ? name : "") != 0) continue;
                    const bool starts = request == 1 ? (first || row.code != previous) : current == nullptr;
                    if (starts) {
                        current = new TQResourceMgrDefKYT(row.name, row.platform, row.userid,
                                                          row.lastChangedText(rows), row.flags, row.inetAddress,
                                                          row.code, row.tokenDuration);
                        if (request == 1) {
                            TQAny element(static_cast<void*>(current));
                            list->addElement(element);
                        }
                    }
                    if (starts || request != 1) row.account(*current, operation);
                    row.accessType(*current);
                    first = false;
                    previous = row.code;
                }
            });
    } catch (...) {
        freeManagers(list);
        if (list == nullptr) delete current;
        if (names != nullptr) {
            for (unsigned long i = 0; i < names->size(); ++i) delete static_cast<TQString*>((*names)[i]);
            delete names;
        }
        throw;
    }
    if (request == 1) result = TQAny(static_cast<void*>(static_cast<tqCollection*>(list)));
    else if (request == 4) result = TQAny(static_cast<void*>(names));
    else if (current != nullptr) result = TQAny(static_cast<void*>(current));
    if (tracing) _logger->trace("- TQRMConfigurationMgmtKYT::_listRetrieveResourceMgrs()");
    return result;
}

short TQRMConfigurationMgmtKYT::_defineUpdateResourceMgr(TQResourceMgrDefKYT* rm, short action, short rmCode,
                                                         long domainCode, TQAccessTypeDef* accessType) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_defineUpdateResourceMgr";
    if (_logger->isEnabled_trace()) _logger->trace("+ TQRMConfigurationMgmtKYT::_defineUpdateResourceMgr()");
    std::string password = rm != nullptr ? strippedSecret(rm->getRMPasswd()) : std::string();
    if (password.size() > PASSWORD_MAX) {
        os::wipe(password);
        refuseKYT<TQUsageError>(operation, action == 1 ? 3903 : 3904, "password longer than 36 bytes");
    }
    char element[kPasswordElement] = {};
    std::string encoded = encode(password);
    os::wipe(password);
    std::memcpy(element, encoded.data(), encoded.size());
    const long elementLength = encoded.empty() ? 0 : static_cast<long>(kPasswordElement);
    os::wipe(encoded);
    short codeValue = rmCode;
    try {
        runDefSpKYT(
            _ds, operation, "KYTDEFINERMS", 1,
            [&](PDefSpCallKYT& call) {
                PSpParmKYT& p = *call.parms;
                p.store(180, "8.3.0.00");
                p.store(15, action);
                p.store(184, static_cast<short>(rm != nullptr ? rm->getPlatform() : 0));
                p.store(185, rm != nullptr ? static_cast<const char*>(rm->getName()) : "");
                p.store(51, rm != nullptr ? static_cast<const char*>(rm->getINETAddress()) : "");
                p.store(83, accessType != nullptr ? accessType->getPortNumber() : 0L);
                p.store(158, static_cast<short>(rm != nullptr ? rm->getFlags() : 0));
                p.store(186, rm != nullptr ? rm->getTokenDuration() : 0L);
                p.store(187, domainCode);
                p.store(14, accessType != nullptr ? accessType->getAccessType() : 0L);
                p.store(10, accessType != nullptr ? static_cast<const char*>(accessType->getAccessData()) : "");
                p.store(105, rm != nullptr ? static_cast<const char*>(rm->getRMUserid()) : "");
                p.store(188, element, elementLength, 4);
                p.store(180, rm != nullptr ? static_cast<const char*>(rm->getVersion()) : "");
                p.store(87, static_cast<double>(rm != nullptr ? rm->getMaxFileSize() : 0));
                call.statement->bind(10, codeValue, KYT::PARAM_INOUT, nullptr);
                p.bind(11, KYT::PARAM_IN);
            },
            [&](PDefSpCallKYT& call) {
                if (!call.failed()) return;
                int message = action == 1 ? 3903 : action == 2 ? 3904 : 3907;
                if (call.returnCode == 7010 || call.returnCode == 7027 || call.returnCode == 7023) message = 3900;
                raiseDefSpKYT<TQUsageError>(operation, message, call);
            },
            nullptr);
    } catch (...) {
        os::wipe(element, sizeof element);
        throw;
    }
    os::wipe(element, sizeof element);
    return codeValue;
}

void TQRMConfigurationMgmtKYT::_defineDefaultCollection(short rmCode, long domainCode) {
    const char* const operation = "TQRMConfigurationMgmtKYT::_defineUpdateSMSCollection";
    if (_logger->isEnabled_trace()) _logger->trace("+ TQRMConfigurationMgmtKYT::_defineUpdateSMSCollection()");
    short action = 1;
    short rmValue = rmCode;
    short collectionValue = -1;
    short prefetch = 0;
    int32_t domainValue = static_cast<int32_t>(domainCode);
    char name[kCollectionName];
    copyFitKYT(name, kCollectionName, kDefaultCollection);
    runDefSpKYT(
        _ds, operation, "KYTDEFINECOLL", 0,
        [&](PDefSpCallKYT& call) {
            call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, rmValue, KYT::PARAM_IN, nullptr);
            call.statement->bind(12, collectionValue, KYT::PARAM_INOUT, nullptr);
            call.statement->bind(13, prefetch, KYT::PARAM_IN, nullptr);
            call.statement->bind(14, domainValue, KYT::PARAM_IN, nullptr);
            call.statement->bindVarchar(15, name, kCollectionName, KYT::PARAM_IN, nullptr);
        },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            int message = 3913;
            if (call.returnCode == 7010 || call.returnCode == 7027) message = 3910;
            else if (call.returnCode == 7023) message = 3917;
            raiseDefSpKYT<TQUsageError>(operation, message, call);
        },
        nullptr);
    if (_logger->isEnabled_trace()) _logger->trace("- TQRMConfigurationMgmtKYT::_defineUpdateSMSCollection()");
}

void TQRMConfigurationMgmtKYT::_cacheResourceMgrs(tqCollection* list) {
    // Replaced definitions may still be read through _getResourceMgrDefById_RO.
    for (auto& [name, rm] : _rmsByName) _retired.push_back(std::move(rm));
    _rmsByName.clear();
    _rmIndex.clear();
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        auto* rm = static_cast<TQResourceMgrDefKYT*>(it->next()->value());
        _cacheResourceMgr(rm->getName(), rm);
    }
}

void TQRMConfigurationMgmtKYT::_cacheResourceMgr(const char* name, TQResourceMgrDefKYT* rm) {
    auto& slot = _rmsByName[name != nullptr ? name : ""];
    if (slot) return;
    slot = std::make_unique<TQResourceMgrDefKYT>(*rm);
    _reindex();
}

tqCollection* TQRMConfigurationMgmtKYT::listResourceMgrs() {
    Lock lock(_mutex);
    const bool cached = isCached() == 1;
    if (cached && _rmListComplete) {
        auto* copies = new TQSequentialCollection();
        for (auto& [name, rm] : _rmsByName) {
            TQAny element(static_cast<void*>(new TQResourceMgrDefKYT(*rm)));
            copies->addElement(element);
        }
        return copies;
    }
    TQAny result;
    _listRetrieveResourceMgrs(result, "", 1, -1, -1);
    auto* list = static_cast<tqCollection*>(result.value());
    if (cached && list != nullptr) _cacheResourceMgrs(list);
    _rmListComplete = 1;
    return list != nullptr ? list : new TQSequentialCollection();
}

void TQRMConfigurationMgmtKYT::addResourceMgr(TQResourceMgrDefKYT* rm) {
    const char* const operation = "TQRMConfigurationMgmtKYT::addResourceMgr";
    if (rm == nullptr) throwUsageError(303, operation, __FILE__, __LINE__);
    Lock lock(_mutex);
    std::unique_ptr<tqCollection> types(rm->getAccessType());
    std::vector<std::unique_ptr<TQAccessTypeDef>> copies;
    {
        std::unique_ptr<tqIterator> it(types->createIterator());
        while (it->more()) copies.emplace_back(static_cast<TQAccessTypeDef*>(it->next()->value()));
    }
    if (copies.empty()) return;
    {
        std::string password = strippedSecret(rm->getRMPasswd());
        const bool tooLong = password.size() > PASSWORD_MAX;
        os::wipe(password);
        if (tooLong) refuseKYT<TQUsageError>(operation, 3903, "password longer than 36 bytes");
    }
    if (rm->getAdminDomain() == nullptr) {
        auto* domain = new TQAdminDomainDefKYT();
        domain->setID(kDefaultDomain);
        rm->setAdminDomain(domain);
    }
    const long domain = rm->getAdminDomain()->getID();
    short code = 0;
    for (size_t i = 0; i < copies.size(); ++i)
        code = i == 0 ? _defineUpdateResourceMgr(rm, 1, 0, domain, copies[i].get())
                      : (_defineUpdateResourceMgr(rm, 2, code, domain, copies[i].get()), code);
    _defineDefaultCollection(code, domain);
    rm->setRMCode(code);
    if (isCached() == 1) _cacheResourceMgr(rm->getName(), rm);
}
