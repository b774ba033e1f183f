// The access-control lists as the federated library server lists them
// (KYTLISTACL, KYTLISTUSERACL), the compiled table of the privileges a user
// holds through each ACL (KYTLISTCOMPILEDACL), and the listings of ACLs,
// privileges and privilege sets that the access-control facade hands out,
// whole or of one administration domain. Rules read from the server are
// attached as read: the server has already applied its own checks.
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "PACLMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PKeyCollection.h"
#include "PSpCallFed.h"
#include "PSpParmFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

// The locations name the class's one source file.
constexpr const char* FILE_NAME = "fed/PACLMgmtImpFed.cpp";

void* codeAsPointer(long code) { return reinterpret_cast<void*>(static_cast<intptr_t>(code)); }
long pointerAsCode(void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }

// The fields of one KYTLISTACL row, back at their starting values before
// each fetch so that a NULL column never carries the previous row's value.
struct ACLRow {
    int32_t aclCode;
    char aclName[33];
    char aclDescription[255];
    int32_t setCode;
    char setName[33];
    char setDescription[255];
    int16_t patronType;
    char patron[33];
    char longText[129];
    int32_t domainCode;
    char domainName[129];
    char domainDescription[255];
    char shortText[4];
    int16_t aclType;

    void reset() {
        std::memset(this, 0, sizeof *this);
        aclCode = -1;
        setCode = -1;
        patronType = -1;
        domainCode = -1;
    }
};

// What one row gives, kept until the statement is released.
struct ReadRow {
    long aclCode;
    TQString aclName, aclDescription;
    long setCode;
    TQString setName, setDescription;
    short patronType;
    TQString patron;
    long domainCode;
    TQString domainName, domainDescription;
    short aclType;
};

TQAdminDomainDefFed* domainOf(tqDatastore* datastore, const ReadRow& row, bool strip) {
    auto* domain = new TQAdminDomainDefFed(datastore);
    domain->setID(row.domainCode);
    domain->setName(strip ? fedStripped(row.domainName) : row.domainName);
    domain->setDescription(row.domainDescription);
    return domain;
}

void appendDomain(TQAccessControlListFed* acl, TQAdminDomainDefFed* domain) {
    TQAny element(static_cast<void*>(domain));
    acl->getAdminDomains()->addElement(element);
}

TQACLData* ruleOf(tqDatastore* datastore, const ReadRow& row) {
    auto set = std::make_unique<TQPrivilegeSetFed>(datastore);
    set->setID(row.setCode);
    set->setName(row.setName);
    set->setDescription(row.setDescription);
    return new TQACLData(set.release(), row.patron, row.patronType);
}

TQAccessControlListFed* aclOf(tqDatastore* datastore, const ReadRow& row, bool stripName) {
    auto* acl = new TQAccessControlListFed(datastore);
    acl->setName(stripName ? fedStripped(row.aclName) : row.aclName);
    acl->setDescription(row.aclDescription);
    acl->setID(row.aclCode);
    acl->setACLType(row.aclType);
    return acl;
}

// Deletes the objects of a keyed collection of ACLs, then the collection.
void freeACLTable(PKeyLongCollection* table) {
    if (table == nullptr) return;
    {
        PKeyLongCollection::Cursor cursor(*table);
        for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext())
            delete static_cast<TQAccessControlListFed*>(cursor.element());
    }
    delete table;
}

void freeStrings(PVector* names) {
    if (names == nullptr) return;
    for (unsigned long i = 0; i < names->size(); ++i) delete static_cast<TQString*>((*names)[i]);
    delete names;
}

TQString* arrayOf(const std::vector<TQString>& names, long& count) {
    count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

// The names of a vector of new strings, which it frees.
std::vector<TQString> takeNames(PVector* names) {
    std::vector<TQString> out;
    if (names == nullptr) return out;
    for (unsigned long i = 0; i < names->size(); ++i) out.push_back(*static_cast<TQString*>((*names)[i]));
    freeStrings(names);
    return out;
}

// The names of a collection of new strings, which it frees.
std::vector<TQString> takeNames(tqCollection* names) {
    std::vector<TQString> out;
    if (names == nullptr) return out;
    std::unique_ptr<tqCollection> owned(names);
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQString> name(static_cast<TQString*>(it->next()->value()));
        if (name != nullptr) out.push_back(*name);
    }
    return out;
}

void trace(tqLog* logger, const char* line) {
    if (logger != nullptr && logger->isEnabled_trace()) logger->trace(line);
}

}  // namespace

namespace {

// The KYTLISTACL rows (columns in the layout the call asked for) while the
// request reads rows; request 9 stops at the name wanted, 10 at the first.
void readACLRows(PSpCallFed& call, long aclCode, long domainCode, short request, const TQString& wanted,
                 std::vector<ReadRow>& rows) {
    const bool readsRows = request >= 2 && request <= 11 && request != 6;
    const bool longLayout = domainCode != 0 && aclCode >= 0;
    ACLRow row;
    row.reset();
    long indicators[14] = {};
    int column = 1;
    auto bindLong = [&](int32_t* buffer) { call.bindColumn(column, SQL_C_LONG, buffer, 0, &indicators[column - 1]); ++column; };
    auto bindShort = [&](int16_t* buffer) { call.bindColumn(column, SQL_C_SHORT, buffer, 0, &indicators[column - 1]); ++column; };
    auto bindText = [&](char* buffer, long size) { call.bindColumn(column, SQL_C_CHAR, buffer, size, &indicators[column - 1]); ++column; };
    bindLong(&row.aclCode);
    bindText(row.aclName, sizeof row.aclName);
    bindText(row.aclDescription, sizeof row.aclDescription);
    if (longLayout) {
        bindLong(&row.setCode);
        bindText(row.setName, sizeof row.setName);
        bindText(row.setDescription, sizeof row.setDescription);
        bindShort(&row.patronType);
        bindText(row.patron, sizeof row.patron);
        bindText(row.longText, sizeof row.longText);
        bindLong(&row.domainCode);
        bindText(row.domainName, sizeof row.domainName);
        bindText(row.domainDescription, sizeof row.domainDescription);
        bindText(row.shortText, sizeof row.shortText);
    } else {
        bindText(row.shortText, sizeof row.shortText);
        bindLong(&row.domainCode);
        bindText(row.domainName, sizeof row.domainName);
        bindText(row.domainDescription, sizeof row.domainDescription);
    }
    // The type column only answers for one ACL asked by its code.
    if (aclCode > 0) bindShort(&row.aclType);
    while (readsRows) {
        row.reset();
        if (!call.fetch()) break;
        ReadRow read{row.aclCode,   row.aclName,    row.aclDescription,    row.setCode,
                     row.setName,   row.setDescription, row.patronType,    row.patron,
                     row.domainCode, row.domainName, row.domainDescription, row.aclType};
        rows.push_back(read);
        if (request == 9 && read.aclName == wanted) break;
        if (request == 10) break;
    }
}

// One ACL with all its rules, and its administration domains in the order
// the rows first name them.
// Each ACL once by its code, with one domain per row of it.
PKeyLongCollection* aclTable(tqDatastore* datastore, const std::vector<ReadRow>& rows) {
    auto* table = new PKeyLongCollection(0, 1);
    for (const ReadRow& row : rows) {
        auto* acl = static_cast<TQAccessControlListFed*>(table->elementWithKey(row.aclCode));
        if (acl == nullptr) {
            acl = aclOf(datastore, row, true);
            table->add(acl, row.aclCode);
        }
        appendDomain(acl, domainOf(datastore, row, false));
    }
    return table;
}

// A failure rolls the catalogue back.
TQAccessControlListFed* aclWithDomains(tqDatastore* datastore, tqDatastore* catalogue,
                                       const std::vector<ReadRow>& rows) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listOrRetrieveACLs";
    std::unique_ptr<TQAccessControlListFed> acl(aclOf(datastore, rows.front(), false));
    PKeyLongCollection domains;
    try {
        for (const ReadRow& row : rows) {
            if (domains.elementWithKey(row.domainCode) == nullptr)
                domains.add(domainOf(datastore, row, false), row.domainCode);
            std::unique_ptr<TQACLData> rule(ruleOf(datastore, row));
            acl->attachACLData(rule.get());
            rule.release();
        }
    } catch (TQException& e) {
        PKeyLongCollection::Cursor cursor(domains);
        for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext())
            delete static_cast<TQAdminDomainDefFed*>(cursor.element());
        catalogue->rollback();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation({FILE_NAME, FUNCTION, __LINE__}));
        throw;
    }
    TQSequentialCollection ordered;
    PKeyLongCollection::Cursor cursor(domains);
    for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext()) {
        TQAny element(cursor.element());
        ordered.addElement(element);
    }
    acl->setAdminDomains(&ordered);
    return acl.release();
}

}  // namespace

TQAny PACLMgmtImpFed::listOrRetrieveACLs(const char* name, short request, long aclCode, long domainCode) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listOrRetrieveACLs";
    trace(_logger, "+ PACLMgmtImpFed::listOrRetrieveACLs");
    const TQString wanted = name != nullptr ? name : "";
    std::vector<ReadRow> rows;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, FUNCTION, __LINE__});
    call.run([&] {
        call.open(0);
        int32_t domain = static_cast<int32_t>(domainCode);   // SQL_C_LONG is 32 bits wide
        int32_t code = static_cast<int32_t>(aclCode);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &domain, nullptr);
        call.bind(11, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &code, nullptr);
        call.bindLanguage(12, SQL_PARAM_INPUT);
        call.executeOrRaise("KYTLISTACL", 12, 2571);
        readACLRows(call, aclCode, domainCode, request, wanted, rows);
        call.release();
    });

    switch (request) {
        case 2: {
            auto* names = new PVector(10, 10);
            std::vector<TQString> seen;
            for (const ReadRow& row : rows) {
                bool known = false;
                for (const TQString& n : seen) known = known || n == row.aclName;
                if (known) continue;
                seen.push_back(row.aclName);
                names->addLast(new TQString(row.aclName));
            }
            return TQAny(static_cast<void*>(names));
        }
        case 3: {
            auto* codes = new PVector(10, 10);
            for (const ReadRow& row : rows) {
                bool known = false;
                for (unsigned long i = 0; i < codes->size(); ++i) known = known || pointerAsCode((*codes)[i]) == row.aclCode;
                if (!known) codes->addLast(codeAsPointer(row.aclCode));
            }
            return TQAny(static_cast<void*>(codes));
        }
        case 4: {
            auto rules = std::make_unique<TQSequentialCollection>();
            for (const ReadRow& row : rows) {
                TQAny element(static_cast<void*>(ruleOf(_datastore, row)));
                rules->addElement(element);
            }
            return TQAny(static_cast<tqCollection*>(rules.release()));
        }
        case 5: {
            std::unique_ptr<TQAccessControlListFed> acl;
            for (const ReadRow& row : rows) {
                if (row.aclCode != aclCode) continue;
                if (acl == nullptr) acl.reset(aclOf(_datastore, row, false));
                appendDomain(acl.get(), domainOf(_datastore, row, true));
            }
            return TQAny(static_cast<void*>(acl.release()));
        }
        case 7:
            if (rows.empty()) return TQAny(static_cast<void*>(nullptr));
            return TQAny(static_cast<void*>(aclWithDomains(_datastore, _catalogDatastore(), rows)));
        case 8: {
            auto* keywords = new PVector(10, 10);
            for (const ReadRow& row : rows) {
                auto* keyword = new TQNLSKeywordDefKYT(_datastore);
                keyword->setCode(row.aclCode);
                keyword->setName(row.aclName);
                keyword->setDescription(row.aclDescription);
                keywords->addLast(keyword);
            }
            return TQAny(static_cast<void*>(keywords));
        }
        case 9:
            for (const ReadRow& row : rows)
                if (row.aclName == wanted) return TQAny(row.aclCode);
            return TQAny(-1L);
        case 10:
            return rows.empty() ? TQAny() : TQAny(rows.front().aclName);
        case 11:
            return TQAny(static_cast<void*>(aclTable(_datastore, rows)));
        default:
            trace(_logger, "- PACLMgmtImpFed::listOrRetrieveACLs");
            return TQAny();
    }
}

PKeyLongCollection* PACLMgmtImpFed::listCompiledACL(const char* userName) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listCompiledACL";
    const TQString user = userName != nullptr ? userName : "";
    if (_logger != nullptr && _logger->isEnabled_trace())
        _logger->trace(TQString("+ PACLMgmtImpFed::listCompiledACL -> userName = ") + user);
    // A cut name would list another user's privileges.
    if (user.length() > 32) throwUsageError(590, {FILE_NAME, FUNCTION, __LINE__}, "");
    std::vector<std::pair<long, long>> rows;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, FUNCTION, __LINE__});
    call.run([&] {
        call.open(1);
        call.parameters().store(136, -1L);
        char name[33] = {};
        std::strncpy(name, user, 32);
        int16_t one = 1;
        call.bind(10, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, name, nullptr);
        call.bind(11, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &one, nullptr);
        call.bindBlock(12);
        call.executeOrRaise("KYTLISTCOMPILEDACL", 13, 2654);
        int32_t acl = -1, privilege = -1;
        long aclIndicator = 0, privilegeIndicator = 0;
        call.bindColumn(2, SQL_C_LONG, &acl, 0, &aclIndicator);
        call.bindColumn(3, SQL_C_LONG, &privilege, 0, &privilegeIndicator);
        for (;;) {
            acl = -1;
            privilege = -1;
            if (!call.fetch()) break;
            rows.emplace_back(acl, privilege);
        }
        call.release();
    });
    _catalogDatastore()->commit();
    if (rows.empty()) return nullptr;
    // Rows of one ACL that do not come together still make one entry.
    auto table = std::make_unique<PKeyLongCollection>(0, 1);
    PVector* current = nullptr;
    long currentCode = 0;
    for (const auto& [acl, privilege] : rows) {
        if (current == nullptr || acl != currentCode) {
            current = static_cast<PVector*>(table->elementWithKey(acl));
            if (current == nullptr) {
                current = new PVector(10, 10);
                table->add(current, acl);
            }
            currentCode = acl;
        }
        current->addLast(codeAsPointer(privilege));
    }
    return table.release();
}

TQAny PACLMgmtImpFed::listUserACLs(short option, TQString userName, short mode) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listUserACLs";
    trace(_logger, "+ PACLMgmtImpFed::listUserACLs");
    if (userName.length() > 32) throwUsageError(590, {FILE_NAME, FUNCTION, __LINE__}, "");
    const bool readsRows = mode == 2 || mode == 11;
    std::vector<ReadRow> rows;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, FUNCTION, __LINE__});
    call.run([&] {
        call.open(0);
        int32_t zero = 0;
        int16_t optionValue = option;
        char user[33] = {};
        std::strncpy(user, userName, 32);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &zero, nullptr);
        call.bind(11, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &optionValue, nullptr);
        call.bindLanguage(12, SQL_PARAM_INPUT);
        call.bind(13, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, user, nullptr);
        call.executeOrRaise("KYTLISTUSERACL", 13, 2571);
        ACLRow row;
        long indicators[8] = {};
        call.bindColumn(1, SQL_C_LONG, &row.aclCode, 0, &indicators[0]);
        call.bindColumn(2, SQL_C_CHAR, row.aclName, sizeof row.aclName, &indicators[1]);
        call.bindColumn(3, SQL_C_CHAR, row.aclDescription, sizeof row.aclDescription, &indicators[2]);
        call.bindColumn(4, SQL_C_CHAR, row.shortText, sizeof row.shortText, &indicators[3]);
        call.bindColumn(5, SQL_C_LONG, &row.domainCode, 0, &indicators[4]);
        call.bindColumn(6, SQL_C_CHAR, row.domainName, sizeof row.domainName, &indicators[5]);
        call.bindColumn(7, SQL_C_CHAR, row.domainDescription, sizeof row.domainDescription, &indicators[6]);
        call.bindColumn(8, SQL_C_SHORT, &row.aclType, 0, &indicators[7]);
        while (readsRows) {
            row.reset();
            if (!call.fetch()) break;
            rows.push_back(ReadRow{row.aclCode, row.aclName, row.aclDescription, -1, "", "", -1, "",
                                   row.domainCode, row.domainName, row.domainDescription, row.aclType});
        }
        call.release();
    });
    if (mode == 2) {
        auto* names = new PVector(10, 10);
        for (const ReadRow& row : rows)
            if (isNameAbsent(row.aclName, names) != 0) names->addLast(new TQString(row.aclName));
        return TQAny(static_cast<void*>(names));
    }
    if (mode == 11) {
        return TQAny(static_cast<void*>(aclTable(_datastore, rows)));
    }
    trace(_logger, "- PACLMgmtImpFed::listUserACLs");
    return TQAny();
}

// Every ACL of the table, in code order, given its rules; the table (not
// its ACLs) is freed. On failure the ACLs are freed too.
tqCollection* PACLMgmtImpFed::_withRules(PKeyLongCollection* acls) {
    if (acls == nullptr) return nullptr;
    std::unique_ptr<PKeyLongCollection, void (*)(PKeyLongCollection*)> table(acls, freeACLTable);
    auto result = std::make_unique<TQSequentialCollection>();
    {
        PKeyLongCollection::Cursor cursor(*table);
        for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext()) {
            auto* acl = static_cast<TQAccessControlListFed*>(cursor.element());
            std::unique_ptr<tqCollection> rules(listACLData(acl->getID()));
            if (rules == nullptr) continue;
            fedHandOverEach<TQACLData>(rules.get(), [&](TQACLData* rule) { acl->attachACLData(rule); });
        }
    }
    PKeyLongCollection::Cursor cursor(*table);
    for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext()) {
        TQAny element(cursor.element());
        result->addElement(element);
    }
    table->removeAll();
    return result.release();
}

tqCollection* PACLMgmtImpFed::listUserAccessControlLists(short option, const char* userName) {
    const TQString user = userName != nullptr ? userName : "";
    if (option != 1 && user.length() != 0) return nullptr;
    TQAny found = listUserACLs(option, user, 11);
    return _withRules(static_cast<PKeyLongCollection*>(found.value()));
}

TQString* PACLMgmtImpFed::listUserAccessControlListNames(short option, const char* userName, long& count) {
    count = 0;
    const TQString user = userName != nullptr ? userName : "";
    if (option != 1 && user.length() != 0) return nullptr;
    return arrayOf(takeNames(static_cast<PVector*>(listUserACLs(option, user, 2).value())), count);
}

tqCollection* PACLMgmtImpFed::listACLData(const char* aclName) {
    long code = -1;
    try {
        code = getCodeByName(13, aclName);
    } catch (TQUsageError& e) {
        // No keyword of that name: no ACL of that name.
        if (e.errorId() != 3859) throw;
    }
    if (code == -1)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2589), 2589,
                                      PThrowSite{FILE_NAME, "PACLMgmtImpFed::listACLData", __LINE__});
    return listACLData(code);
}

tqCollection* PACLMgmtImpFed::listACLData(long aclCode) {
    return static_cast<tqCollection*>(listOrRetrieveACLs("", 4, aclCode, -1).value());
}

long PACLMgmtImpFed::_domainCode(const char* domainName, const char* function) {
    const TQString name = domainName != nullptr ? domainName : "";
    return _knownDomain(getCodeByName(17, name), name, {FILE_NAME, function, __LINE__});
}

TQString* PACLMgmtImpFed::listACLNames(const char* domainName, long& count) {
    count = 0;
    const long domain = _domainCode(domainName, "PACLMgmtImpFed::listACLNames");
    std::vector<TQString> names = takeNames(static_cast<PVector*>(listOrRetrieveACLs("", 2, -1, domain).value()));
    count = static_cast<long>(names.size());
    // A domain without ACLs answers an array of no element.
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

TQString* PACLMgmtImpFed::listACLNames(long& count) {
    count = 0;
    std::vector<TQString> names = takeNames(static_cast<PVector*>(listOrRetrieveACLs("", 2, -1, -1).value()));
    count = static_cast<long>(names.size());
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

tqCollection* PACLMgmtImpFed::listACLs(const char* domainName) {
    const long domain = _domainCode(domainName, "PACLMgmtImpFed::listACLs");
    std::unique_ptr<PVector> codes(static_cast<PVector*>(listOrRetrieveACLs("", 3, -1, domain).value()));
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        for (unsigned long i = 0; i < codes->size(); ++i) {
            TQAccessControlListFed* acl = retrieveACL(pointerAsCode((*codes)[i]));
            if (acl == nullptr) continue;
            TQAny element(static_cast<void*>(acl));
            result->addElement(element);
        }
    } catch (...) {
        std::unique_ptr<tqIterator> it(result->createIterator());
        while (it->more() != 0) delete static_cast<TQAccessControlListFed*>(it->next()->value());
        throw;
    }
    return result.release();
}

tqCollection* PACLMgmtImpFed::listACLs() {
    auto* table = static_cast<PKeyLongCollection*>(listOrRetrieveACLs("", 11, -1, -1).value());
    if (table == nullptr || table->isEmpty() != 0) {
        delete table;
        return nullptr;
    }
    return _withRules(table);
}

tqCollection* PACLMgmtImpFed::listPrivileges() {
    return static_cast<tqCollection*>(listOrRetrievePrivileges("", 1, -1, 0).value());
}

TQString* PACLMgmtImpFed::listPrivilegeNames(long& count) {
    count = 0;
    return arrayOf(takeNames(static_cast<tqCollection*>(listOrRetrievePrivileges("", 2, -1, 0).value())), count);
}

TQString* PACLMgmtImpFed::listPrivilegeSetNames(long& count) {
    count = 0;
    return arrayOf(takeNames(static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 2, -1, -1).value())), count);
}

TQString* PACLMgmtImpFed::listPrivilegeSetNames(const char* domainName, long& count) {
    count = 0;
    const long domain = _domainCode(domainName, "PACLMgmtImpFed::listPrivilegeSetNames");
    return arrayOf(takeNames(static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 2, -1, domain).value())),
                   count);
}

tqCollection* PACLMgmtImpFed::listPrivilegeSets(const char* domainName) {
    const long domain = _domainCode(domainName, "PACLMgmtImpFed::listPrivilegeSets");
    std::unique_ptr<tqCollection> sets(
        static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 1, -1, domain).value()));
    if (sets == nullptr) return nullptr;
    return _setsWithPrivileges(std::move(sets));
}

tqCollection* PACLMgmtImpFed::listPrivInSet(const char* setName) {
    const long code = getCodeByName(11, setName);
    if (code == -1) return new TQSequentialCollection();
    return listPrivInSet(code);
}

tqCollection* PACLMgmtImpFed::listPrivInGroup(const char* groupName) {
    const long code = getCodeByName(12, groupName);
    if (code == -1) return new TQSequentialCollection();
    return listPrivInGroup(code);
}
