// KYTDEFINEUSER and KYTDEFINEGROUP: one federated user or user group
// written to the server, inside the unit of work of the definition
// operation that calls them (they never commit; a failure rolls the
// catalogue back). A password goes only Base64-encoded in its 48-byte
// parameter and every copy of it is wiped once sent.
#include <cstdint>
#include <cstring>
#include <memory>

#include "PBase64.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpCallFed.h"
#include "PSpParmFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "os/OsWipe.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {


void wipe(TQString& secret) { os::wipe(const_cast<char*>(static_cast<const char*>(secret)), secret.length()); }

// A text that does not fit its parameter is refused, never cut to another
// name: 590 for a user name, 591 for a group name, else 303 naming it.
void checkLength(const TQString& text, unsigned long limit, unsigned long id, const char* field, const char* function) {
    if (text.length() <= limit) return;
    if (id != 303) vloRaise<TQUsageError>(PCoreStatics::coreMessage(id, ""), id, PThrowSite{function});
    vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + " " + field, 303, PThrowSite{function});
}

void trace(tqLog* logger, const char* text) {
    if (logger != nullptr && logger->isEnabled_trace()) logger->trace(text);
}

}  // namespace

void PUserMgmtImpFed::defineUser(TQUserDataFed* user, short action) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::defineUser";
    trace(_logger, "PUserMgmtImpFed::defineUser()");
    const TQString description = user->getDescription();
    const TQString dn = user->getUserDN();
    const TQString name = user->getName();
    checkLength(name, 32, 590, "name", FUNCTION);
    checkLength(description, 128, 303, "description", FUNCTION);
    checkLength(dn, 1024, 303, "userDN", FUNCTION);
    const TQString domainName = user->getDomainName();
    checkLength(domainName, 32, 303, "domainName", FUNCTION);
    long domain = user->getDomainId();
    if (domainName.length() != 0) {
        domain = retrieveID(17, domainName);
        // A named domain the server does not know is refused, not sent as
        // another domain.
        if (domain == -1)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2655) + domainName, 2655, PThrowSite{FUNCTION});
    }
    if (domain == -1) domain = 1000;
    const long privSet = user->getPrivSetCode();
    const long expiration = user->getPwdExpire();
    const int sys = user->isSysPswd();

    // The Base64 text of a password of 32 characters or more would not fit
    // the 48-byte parameter: every action refuses it before anything is sent.
    char password[48] = {};
    {
        TQString plain = user->getUserPWD();
        if (plain.length() >= 32) {
            wipe(plain);
            vloRaise<TQException>(PCoreStatics::coreMessage(583, "") + name, 583, PThrowSite{FUNCTION});
        }
        if (plain.length() != 0) {
            PBase64 encoder;
            TQString encoded = encoder.encode(plain);
            std::memcpy(password, static_cast<const char*>(encoded), encoded.length());
            wipe(encoded);
        }
        wipe(plain);
    }
    const bool hasPassword = password[0] != '\0';
    TQString expiry = sys == 0 ? getPswdExpireDate(static_cast<int>(expiration)) : TQString();

    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, FUNCTION);
    try {
        call.run([&] {
            char nameBuffer[33] = {}, descBuffer[129] = {}, dnBuffer[1025] = {}, expiryBuffer[11] = {};
            std::strncpy(nameBuffer, name, 32);
            std::strncpy(descBuffer, description, 128);
            std::strncpy(dnBuffer, dn, 1024);
            std::strncpy(expiryBuffer, expiry, 10);
            short actionValue = action, rm = 1, collection = 1;
            // SQL_C_LONG buffers are 32 bits wide.
            int32_t domainValue = static_cast<int32_t>(domain), setValue = static_cast<int32_t>(privSet),
                    grantValue = static_cast<int32_t>(privSet), aclValue = 1;
            long passwordIndicator = hasPassword ? 48 : SQL_NULL_DATA;
            long expiryIndicator = expiryBuffer[0] != '\0' ? SQL_NTS : SQL_NULL_DATA;
            long dnIndicator = dnBuffer[0] != '\0' ? SQL_NTS : SQL_NULL_DATA;
            call.open(0);
            call.bind(10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &actionValue, nullptr);
            call.bind(11, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, nameBuffer, nullptr);
            call.bind(12, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 128, descBuffer, nullptr);
            call.bind(13, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &domainValue, nullptr);
            call.bind(14, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &setValue, nullptr);
            call.bind(15, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &grantValue, nullptr);
            call.bind(16, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &aclValue, nullptr);
            call.bind(17, SQL_PARAM_INPUT_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &rm, nullptr);
            call.bind(18, SQL_PARAM_INPUT_OUTPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &collection, nullptr);
            call.bind(19, SQL_PARAM_INPUT_OUTPUT, SQL_C_BINARY, SQL_BINARY, 48, password, &passwordIndicator);
            call.bind(20, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, expiryBuffer, &expiryIndicator);
            call.bind(21, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 1024, dnBuffer, &dnIndicator);
            TQString state;
            const long rc = call.execute("KYTDEFINEUSER", 21, state);
            os::wipe(password, sizeof password);
            if (rc != 0) {
                // A failed change of one's own password is a failed update.
                const int message = action == 1 ? 2616 : action == 3 ? 2617 : 2619;
                vloRaise<TQException>(PClsEnvFed::gantryMsg(message, static_cast<int>(rc),
                                                             TQString(nameBuffer) + " : " + descBuffer),
                                      message, PThrowSite{FUNCTION}, PCoreStatics::emptyInserts(),
                                      rc, state);
            }
            call.release();
        });
    } catch (...) {
        os::wipe(password, sizeof password);
        throw;
    }
    trace(_logger, "- defineUser()");
}

void PUserMgmtImpFed::defineUserGroup(TQUserGroupDataFed* group, short action) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::defineUserGroup";
    trace(_logger, "+ defineUserGroup()");
    const TQString description = group->getDescription();
    const TQString name = group->getName();
    checkLength(name, 32, 591, "name", FUNCTION);
    checkLength(description, 128, 303, "description", FUNCTION);
    const TQString domainName = group->getDomainName();
    checkLength(domainName, 32, 303, "domainName", FUNCTION);
    long domain = 2;
    if (domainName.length() != 0) {
        domain = retrieveID(17, domainName);
        if (domain == -1)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2655) + domainName, 2655, PThrowSite{FUNCTION});
    }
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, FUNCTION);
    call.run([&] {
        char nameBuffer[33] = {}, descBuffer[129] = {};
        std::strncpy(nameBuffer, name, 32);
        std::strncpy(descBuffer, description, 128);
        short actionValue = action;
        int32_t domainValue = static_cast<int32_t>(domain), members = 0;   // SQL_C_LONG is 32 bits wide
        call.open(1);
        tqCollection* users = group->getUsers();
        if ((action == 1 || action == 3) && users != nullptr) {
            members = static_cast<int32_t>(users->cardinality());
            std::unique_ptr<tqIterator> it(users->createIterator());
            while (it->more() != 0) {
                auto* member = static_cast<TQUserDataFed*>(it->next()->value());
                const TQString memberName = member != nullptr ? member->getName() : TQString();
                if (memberName.length() == 0)
                    vloRaise<TQException>(PClsEnvFed::gantryMsg(2671), 2671, PThrowSite{FUNCTION});
                call.parameters().store(105, memberName, static_cast<long>(memberName.length()));
            }
        }
        call.bind(10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &actionValue, nullptr);
        call.bind(11, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, nameBuffer, nullptr);
        call.bind(12, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 128, descBuffer, nullptr);
        call.bind(13, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &domainValue, nullptr);
        call.bind(14, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &members, nullptr);
        call.bindBlock(15);
        TQString state;
        const long rc = call.execute("KYTDEFINEGROUP", 16, state);
        if (rc != 0) {
            int message = action == 1 ? 2600 : action == 2 ? 2598 : 2597;
            if (rc == 7023) message = 2660;
            if (rc == 7051) message = 2662;
            if (rc == 7052) message = 2663;
            const TQString detail = TQString(nameBuffer) + " : " + descBuffer;
            const PThrowSite site{FUNCTION};
            if (rc == 7010 || rc == 7027)
                vloRaise<TQAlreadyExistException>(PClsEnvFed::gantryMsg(2614, static_cast<int>(rc), detail), 2614, site,
                                                  PCoreStatics::emptyInserts(), rc, state);
            vloRaise<TQException>(PClsEnvFed::gantryMsg(message, static_cast<int>(rc), detail), message, site,
                                  PCoreStatics::emptyInserts(), rc, state);
        }
        call.release();
    });
    trace(_logger, "- defineUserGroup()");
}
