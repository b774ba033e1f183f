/*
 * Reads and writes the library server's control parameters and flushes its keys, each as one
 * stored procedure run through runDefSpKYT. An operation first calls _session, which refuses an
 * unbound or disconnected object, and then hands over callbacks: one binds the parameters, one
 * turns a nonzero return code into an exception and, for the listing, one fetches the rows.
 * Parameters and columns go by position, so the order of the store and bind calls is part of the
 * contract with the server. The local copies of the password and key are wiped as soon as they
 * have served.
 */
#include "TQLSConfigurationMgmtKYT.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "PAdministrationKYT.h"
#include "PConnectHandleKYT.h"
#include "PDefSpCallKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQLSCfgDefKYT.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"

using namespace parmelement;

namespace {

// The elements of a library-server configuration update that no other
// request sends.
constexpr short kServerName = 189;
constexpr short kServerDesc = 190;
constexpr short kSegmentThreshold = 191;
constexpr short kAclBindingLevel = 192;
constexpr short kPublicAccess = 193;
constexpr short kDefaultAclChoice = 194;
constexpr short kSmsChoice = 195;
constexpr short kTraceLevel = 196;
constexpr short kUserCount = 197;   // the most users, then the current users
constexpr short kMaxLogonRetry = 198;
constexpr short kSysAdminEvents = 199;
constexpr short kSystemFlag = 200;
constexpr short kTraceFile = 201;
constexpr short kMaxResultSet = 202;
constexpr short kDatabaseType = 203;
constexpr short kInterval = 204;   // the check interval, then the unused-user interval
constexpr short kTrustedLogon = 205;
constexpr short kTimeOut = 206;
constexpr short kTraceUser = 214;
constexpr short kMaxLogFiles = 215;
constexpr short kMaxLogFileSize = 217;
constexpr short kExtendedSystemFlag = 223;

// Base64 turns 3 bytes into 4, so the 36 bytes of PASSWORD_MAX make 36 / 3 * 4 = 48 characters. A
// full element has no room for a terminator and must be handled by its length.
constexpr unsigned kPasswordElement = 48;

// Trims for the password: the untrimmed working copy is wiped here, while the result is a secret
// too and is left to the caller to wipe.
std::string strippedText(const TQString& text) {
    std::string s = static_cast<const char*>(text);
    const size_t first = s.find_first_not_of(" \t\r\n\f\v");
    // Text of nothing but blanks gives an empty string. For " abc " the first kept character is at
    // 1 and the last at 3, so 3 - 1 + 1 = 3 characters are taken.
    std::string out = first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
    os::wipe(s);
    return out;
}

// For text columns that hold no secret, as nothing is wiped here; the encryption key goes through
// putKey instead.
TQString stripped(const char* text) {
    TQString s(text);
    s.strip();
    return s;
}

}  // namespace

TQLSConfigurationMgmtKYT::TQLSConfigurationMgmtKYT() : _ds(nullptr), _bound(0) {}

// The default constructor has finished before setDatastore runs, so the tests there see _bound as
// 0, and if it raises, the destructor still runs.
TQLSConfigurationMgmtKYT::TQLSConfigurationMgmtKYT(tqDatastore* ds) : TQLSConfigurationMgmtKYT() { setDatastore(ds); }

// The datastore is borrowed and is not deleted here.
TQLSConfigurationMgmtKYT::~TQLSConfigurationMgmtKYT() = default;

void TQLSConfigurationMgmtKYT::setDatastore(tqDatastore* ds) {
    auto* kyt = datastoreKYTOf(ds);
    // The null test comes first because the connection test uses the pointer. Nothing has been
    // changed yet, so a refused call leaves an earlier binding as it was.
    if (kyt == nullptr || !baseOfKYT(kyt)->isConnected() || _bound)
        vloRaiseCore<TQDatastoreError>(310, "TQLSConfigurationMgmtKYT::setDatastore", "");
    _ds = kyt;
    _bound = 1;
    tqConfigurationMgmt::setDatastore(ds);
}

void TQLSConfigurationMgmtKYT::clearCache() {}

// A disconnect frees the connection and its handle, and a new connect makes
// others: they are taken from the datastore at each call.
PConnectHandleKYT* TQLSConfigurationMgmtKYT::_session(const char* operation, unsigned long line) {
    // _bound is tested first because _ds is null until a datastore is bound. An unbound object, a
    // lost connection and a connection without a handle all end as a null handle and share one
    // error.
    TQHandle* connection = _bound && baseOfKYT(_ds)->isConnected() != 0 ? baseOfKYT(_ds)->connection() : nullptr;
    PConnectHandleKYT* handle = connection != nullptr ? static_cast<PConnectHandleKYT*>(connection->handle()) : nullptr;
    if (handle == nullptr) vloRaiseCore<TQDatastoreError>(310, {operation, line}, "");
    return handle;
}

bool TQLSConfigurationMgmtKYT::_is83(PConnectHandleKYT* handle) {
    return std::strncmp(static_cast<const char*>(handle->getLSVersion()), "8.3", 3) == 0;
}

// Sends the whole record rather than the changes: a value the caller did not set goes out as it
// stands in config. A null config is refused before the session is looked at.
void TQLSConfigurationMgmtKYT::defineConfigParameters(TQLSCfgDefKYT* config) {
    const char* const operation = "TQLSConfigurationMgmtKYT::defineConfigParameters";
    if (config == nullptr) throwUsageError(303, operation);
    PConnectHandleKYT* handle = _session(operation, __LINE__);
    // The secrets are checked before anything is sent.
    // The record keeps the password in its Base64 form already.
    std::string encoded = strippedText(config->getNUVUserPassword());
    std::string key = static_cast<const char*>(config->getEncryptionKey());
    // Both limits are inclusive: 48 encoded characters and a 127-byte key pass, 49 or 128 are
    // refused. The strings are wiped before the raise because leaving by exception would only free
    // their memory, not clear it. The two copies below rely on this test to stay inside their
    // buffers.
    if (encoded.size() > kPasswordElement || key.size() > KEY_MAX) {
        os::wipe(encoded);
        os::wipe(key);
        vloRaiseNamedKYT<TQUsageError>(3920, operation, "password or encryption key too long");
    }
    char passwordElement[kPasswordElement] = {};
    std::memcpy(passwordElement, encoded.data(), encoded.size());
    // The length is 0 or the full element, not the text's own: 24 characters go out as 48 bytes,
    // the last 24 of them zero.
    const long passwordLength = encoded.empty() ? 0 : static_cast<long>(kPasswordElement);
    os::wipe(encoded);
    // The key is sent at its full 127 bytes even when it is short or empty, with zeros behind it.
    // A key of exactly 127 bytes leaves no terminator.
    char keyElement[KEY_MAX] = {};
    std::memcpy(keyElement, key.data(), key.size());
    os::wipe(key);
    const bool is83 = _is83(handle);
    // From here the secrets sit in plain arrays that no destructor clears, so the normal way out
    // and the exceptional one each wipe them.
    try {
        runDefSpKYT(
            baseOfKYT(_ds), operation, "KYTDEFCNTRLPARMS", 1,
            [&](PDefSpCallKYT& call) {
                PSpParmKYT& p = *call.parms;
                p.store(kRelease, kClientRelease);
                // The order from here on is fixed. Elements such as kAction, kUserCount and
                // kInterval occur twice and are told apart only by where they stand, so the lines
                // cannot be sorted or grouped.
                p.store(kAction, static_cast<short>(2));
                p.store(kLibraryServerId, config->getLibraryServerID());
                p.store(kServerName, static_cast<const char*>(config->getLibraryServerName()));
                p.store(kServerDesc, static_cast<const char*>(config->getLibraryServerDesc()));
                p.store(kSegmentThreshold, config->getSystemSegmentThreshold());
                p.store(kAclBindingLevel, config->getACLBindingLevel());
                p.store(kAclCode, config->getLibraryACLCode());
                p.store(kPublicAccess, config->getPublicAccessEnabled());
                p.store(kDefaultAclChoice, config->getDefaultACLChoice());
                p.store(kSmsChoice, config->getSMSChoice());
                p.store(kTraceLevel, config->getSystemTraceLevel());
                p.store(kUserCount, config->getMaxUsers());
                // The second kAction carries the max-user action; the first was the action of the
                // request itself. It stands between the two user counts.
                p.store(kAction, config->getMaxUserAction());
                p.store(kUserCount, config->getCurrentUsers());
                p.store(kMaxLogonRetry, config->getMaxLogonRetry());
                p.store(kDuration, config->getPasswordDuration());
                p.store(kSysAdminEvents, config->getSysAdminEventFlag());
                p.store(kSystemFlag, config->getSystemFlag());
                p.store(kUserId, static_cast<const char*>(config->getNUVUserID()));
                // Passed with an explicit length, since a full buffer has no terminator and a
                // short one is padded with zeros that belong to the element.
                p.store(kPassword, passwordElement, passwordLength, 4);
                p.store(kTraceFile, static_cast<const char*>(config->getTraceFileName()));
                p.store(kEncryptionKey, keyElement, static_cast<long>(KEY_MAX), 4);
                p.store(kLanguageCode, static_cast<const char*>(config->getLanguageCode()));
                p.store(kMaxResultSet, config->getMaxResultsetSize());
                p.store(kDatabaseType, config->getDatabaseType());
                p.store(kPlatform, config->getPlatform());
                p.store(kTrustedLogon, config->getTrustedLogon());
                p.store(kInterval, config->getInterval());
                p.store(kTimeOut, config->getTimeOut());
                p.store(kInterval, config->getNuvInterval());
                // The same four values, in the same order, as columns 33 to 36 of the listing.
                // They come last, so the elements before them keep their places for a server that
                // does not get these.
                if (is83) {
                    p.store(kTraceUser, static_cast<const char*>(config->getTraceUser()));
                    p.store(kMaxLogFiles, config->getMaxLogfileNum());
                    p.store(kMaxLogFileSize, config->getMaxLogfileSize());
                    p.store(kExtendedSystemFlag, config->getExtendedSystemFlag());
                }
                // Bound only when the block is complete.
                p.bind(10, KYT::PARAM_IN);
            },
            [&](PDefSpCallKYT& call) {
                // Return code 5357 keeps its own message number and the others are reported as
                // 3920. Either way the server's code and state go along in the exception.
                if (call.returnCode != 0)
                    vloRaiseLSKYT<TQException>(call.returnCode == 5357 ? 5357 : 3920, operation, call.returnCode, call.state);
            },
            nullptr);
    } catch (...) {
        // Whatever was thrown goes on unchanged once the buffers are cleared.
        os::wipe(passwordElement, sizeof passwordElement);
        os::wipe(keyElement, sizeof keyElement);
        throw;
    }
    os::wipe(passwordElement, sizeof passwordElement);
    os::wipe(keyElement, sizeof keyElement);
}

namespace {

// One KYTLISTCNTRLPARM row, in the buffers its columns are bound to; the
// columns after the 32nd come from 8.3 servers on. The key is wiped
// whatever the outcome.
struct ConfigRow {
    // The unused fields hold columns that are bound but not copied into the record; the number in
    // each name is its column. The member types follow the columns, so changing a short to an
    // int32_t changes the bind as well.
    int32_t id, threshold, aclCode, maxUsers, currentUsers, unused25, maxLogSize, extended;
    short unused5, binding, publicAccess, defaultACL, sms, traceLevel, maxUserAction, logonRetry, pwDuration,
        eventFlag, systemFlag, dbType, platform, trusted, unused29, interval, timeOut, nuvInterval, maxLogNum;
    // Each buffer is one byte longer than the width bound for it, such as 33 for 32 or 129 for
    // 128. As reset fills it with zeros, a column of full width still ends in one.
    char name[33], description[255], languageCode[5], nuvUser[33], dbName[129], schema[129], traceFile[129],
        traceUser[129];
    char key[258];
    unsigned keyLength = 0;

    ConfigRow() { reset(); }
    ~ConfigRow() { os::wipe(key, sizeof key); }
    // The result set is bound to the addresses of these members, so a row has to stay in place
    // until the fetching ends. A copy would also be a second copy of the key.
    ConfigRow(const ConfigRow&) = delete;
    ConfigRow& operator=(const ConfigRow&) = delete;

    // Runs before each fetch, so that a column the fetch leaves untouched shows nothing of the row
    // before. Such numbers read -1, except unused29 and extended, which read 0, and texts read
    // empty.
    void reset() {
        for (int32_t* v : {&id, &threshold, &aclCode, &maxUsers, &currentUsers, &unused25, &maxLogSize}) *v = -1;
        for (short* v : {&unused5, &binding, &publicAccess, &defaultACL, &sms, &traceLevel, &maxUserAction, &logonRetry,
                         &pwDuration, &eventFlag, &systemFlag, &dbType, &platform, &trusted, &interval, &timeOut,
                         &nuvInterval, &maxLogNum})
            *v = -1;
        unused29 = 0;
        extended = 0;
        for (char* t : {name, nuvUser}) std::memset(t, 0, 33);
        std::memset(description, 0, sizeof description);
        std::memset(languageCode, 0, sizeof languageCode);
        for (char* t : {dbName, schema, traceFile, traceUser}) std::memset(t, 0, 129);
        os::wipe(key, sizeof key);
        keyLength = 0;
    }

    void bind(KYT::ResultSet& r, bool is83) {
        r.bind(1, id);
        r.bind(2, name, 32);
        r.bind(3, description, 254);
        r.bind(4, languageCode, 4);
        r.bind(5, unused5);
        r.bind(6, threshold);
        r.bind(7, binding);
        r.bind(8, aclCode);
        r.bind(9, publicAccess);
        r.bind(10, defaultACL);
        r.bind(11, sms);
        r.bind(12, traceLevel);
        r.bind(13, maxUsers);
        r.bind(14, maxUserAction);
        r.bind(15, currentUsers);
        r.bind(16, logonRetry);
        r.bind(17, pwDuration);
        r.bind(18, eventFlag);
        r.bind(19, systemFlag);
        r.bind(20, nuvUser, 32);
        r.bind(21, dbName, 128);
        r.bind(22, schema, 128);
        r.bind(23, traceFile, 128);
        // Up to 257 bytes, with or without a terminator: one byte more stays
        // zero so the key always ends.
        r.bindBytes(24, key, keyLength, 257);
        r.bind(25, unused25);
        r.bind(26, dbType);
        r.bind(27, platform);
        r.bind(28, trusted);
        r.bind(29, unused29);
        r.bind(30, interval);
        r.bind(31, timeOut);
        r.bind(32, nuvInterval);
        if (is83) {
            r.bind(33, traceUser, 128);
            r.bind(34, maxLogNum);
            r.bind(35, maxLogSize);
            r.bind(36, extended);
        }
    }

    // The key without the blanks around it; no copy of it outlives the call.
    void putKey(TQLSCfgDefKYT* c) {
        // The buffer has 258 bytes for a column of 257, so the last one is free to end the key.
        key[257] = '\0';
        // The key ends at its first zero byte or at the fetched length, whichever comes first: a
        // length of 40 with a zero at offset 32 gives 32 characters. The cap of 257 keeps the scan
        // inside the column.
        std::string secret(key, strnlen(key, keyLength < 257 ? keyLength : 257));
        const size_t first = secret.find_first_not_of(" \t\r\n");
        std::string bare = first == std::string::npos
                               ? std::string()
                               : secret.substr(first, secret.find_last_not_of(" \t\r\n") - first + 1);
        c->setEncryptionKey(bare.c_str());
        os::wipe(secret);
        os::wipe(bare);
    }

    // Takes the values out of the row before the next reset clears them. The library ACL name is
    // not set here, because the row has only its code and the name needs the datastore's
    // definitions. No column brings the text-search user's password, so that is not set either.
    std::unique_ptr<TQLSCfgDefKYT> make(bool is83) {
        auto c = std::make_unique<TQLSCfgDefKYT>();
        c->setLibraryServerID(id);
        c->setLibraryServerName(stripped(name));
        c->setLibraryServerDesc(stripped(description));
        c->setLanguageCode(stripped(languageCode));
        c->setSystemSegmentThreshold(threshold);
        c->setACLBindingLevel(binding);
        c->setLibraryACLCode(aclCode);
        c->setPublicAccessEnabled(publicAccess);
        c->setDefaultACLChoice(defaultACL);
        c->setSMSChoice(sms);
        c->setSystemTraceLevel(traceLevel);
        c->setMaxUsers(maxUsers);
        c->setMaxUserAction(maxUserAction);
        c->setCurrentUsers(currentUsers);
        c->setMaxLogonRetry(logonRetry);
        c->setPasswordDuration(pwDuration);
        c->setSysAdminEventFlag(eventFlag);
        c->setSystemFlag(systemFlag);
        c->setTrustedLogon(trusted);
        c->setPlatform(platform);
        c->setDatabaseType(dbType);
        c->setInterval(interval);
        c->setTimeOut(timeOut);
        c->setNuvInterval(nuvInterval);
        if (is83) {
            const TQString user = stripped(traceUser);
            // A blank trace user leaves the record with the value it was constructed with.
            if (user.length() != 0) c->setTraceUser(user);
            c->setMaxLogfileNum(maxLogNum);
            c->setMaxLogfileSize(maxLogSize);
            c->setExtendedSystemFlag(extended);
        }
        c->setNUVUserID(stripped(nuvUser));
        // The database and schema names are only read: defineConfigParameters does not send them
        // back.
        c->setDatabaseName(stripped(dbName));
        c->setDatabaseSchemaName(stripped(schema));
        c->setTraceFileName(stripped(traceFile));
        putKey(c.get());
        return c;
    }
};

}  // namespace

// The caller owns the record returned. Until the release at the end a unique_ptr holds it, so an
// error during the fetch frees it.
TQLSCfgDefKYT* TQLSConfigurationMgmtKYT::retrieveConfigParameters() {
    const char* const operation = "TQLSConfigurationMgmtKYT::retrieveConfigParameters";
    PConnectHandleKYT* handle = _session(operation, __LINE__);
    // This and the language are bound by the first callback but needed when the procedure runs,
    // after that callback has returned, so they live out here.
    int32_t all = -1;
    char language[4] = {};
    std::unique_ptr<TQLSCfgDefKYT> last;
    ConfigRow row;
    const bool is83 = _is83(handle);
    // At most three characters are copied into four zeroed bytes, so the text ends in a zero even
    // when the handle's code is longer.
    std::memcpy(language, handle->getLanguageCode(), strnlen(handle->getLanguageCode(), 3));
    runDefSpKYT(
        baseOfKYT(_ds), operation, "KYTLISTCNTRLPARM", 0,
        [&](PDefSpCallKYT& call) {
            call.statement->bind(10, all, KYT::PARAM_IN, nullptr);
            call.statement->bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
            call.resultSet(12, 36);
        },
        [&](PDefSpCallKYT& call) {
            if (call.returnCode != 0) vloRaiseLSKYT<TQException>(3919, operation, call.returnCode, call.state);
        },
        [&](PDefSpCallKYT& call) {
            KYT::ResultSet& r = *call.rows;
            row.bind(r, is83);
            // The reset stands in front of each next(); after it, it would erase the row just
            // fetched. The last pass also clears the key of the final row.
            for (row.reset(); r.next(); row.reset()) {
                std::unique_ptr<TQLSCfgDefKYT> c = row.make(is83);
                auto* def = dynamic_cast<TQDatastoreDefKYT*>(baseOfKYT(_ds)->datastoreDef());
                // The ACL's name is the keyword of class 13 with the row's code, in the language
                // the row itself names. When the definition object is of another type, the record
                // goes out without the name.
                if (def != nullptr)
                    c->setLibraryACLName(
                        def->administration()->retrieveNLSKeywordName(stripped(row.languageCode), 13, row.aclCode));
                // Each row replaces and frees the record before it, so of three rows the third is
                // returned.
                last = std::move(c);
            }
        });
    return last.release();
}

void TQLSConfigurationMgmtKYT::keyFlush() {
    const char* const operation = "TQLSConfigurationMgmtKYT::keyFlush";
    // Called for its check alone; the handle is not needed here.
    _session(operation, __LINE__);
    // A variable outside the callback, because the bind takes it by name and the procedure runs
    // after the callback has returned.
    short request = 2;
    runDefSpKYT(
        baseOfKYT(_ds), operation, "KYTKEYMGMT", 0,
        [&](PDefSpCallKYT& call) { call.statement->bind(10, request, KYT::PARAM_IN, nullptr); },
        [&](PDefSpCallKYT& call) {
            if (call.returnCode != 0) vloRaiseLSKYT<TQException>(3920, operation, call.returnCode, call.state);
        },
        nullptr);
}
