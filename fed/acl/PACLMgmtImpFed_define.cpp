// The definition calls of federated access control: ACLs (KYTDEFINEACL),
// privilege sets with their member privileges (KYTDEFINEPRIVSET),
// privileges (KYTDEFINEPRIVILEGE) and the rules of a user ACL
// (KYTDEFINEUSERACL, which also searches ACL names). Every value travels as
// a bound parameter or in the parameter block; none of the calls commits,
// except a search that found names.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "PACLMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpCallFed.h"
#include "PSpParmFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

// The locations name the class's one source file.
constexpr const char* FILE_NAME = "fed/PACLMgmtImpFed.cpp";

void trace(tqLog* logger, const char* line) {
    if (logger != nullptr && logger->isEnabled_trace()) logger->trace(line);
}

// A text longer than its parameter would reach the server cut, naming
// another definition: refused, naming the field.
void refuseLonger(const TQString& text, unsigned long limit, const char* field, const char* function) {
    if (text.length() > limit)
        vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + " " + field, 303,
                               PThrowSite{FILE_NAME, function, __LINE__});
}

// A return code a definition call is refused with: the message, and whether
// it says the object exists already.
struct Refusal {
    long rc;
    int message;
    bool exists = false;
};

// The message of the refusal that names `rc`; any other code but 0 is the
// action's own failure (`failure` for an add, update and delete: 1, 2, 3).
void refuseReturnCode(long rc, const TQString& state, std::initializer_list<Refusal> refusals, short action,
                      const int (&failure)[3], const char* function, unsigned long line) {
    for (const Refusal& refusal : refusals) {
        if (refusal.rc != rc) continue;
        if (refusal.exists)
            vloRaiseLSFed<TQAlreadyExistException>(refusal.message, {FILE_NAME, function, line}, rc, state);
        vloRaiseLSFed<TQException>(refusal.message, {FILE_NAME, function, line}, rc, state);
    }
    const int message = failure[action == 1 ? 0 : action == 2 ? 1 : 2];
    if (rc != 0) vloRaiseLSFed<TQException>(message, {FILE_NAME, function, line}, rc, state);
}

// A definition's name and description as its call sends them.
struct NameAndDescription {
    TQString name;
    TQString description;
};

// Refused when longer than their parameters; `what` names the kind of
// definition in the refusal.
template <class D>
NameAndDescription checkedTexts(D* definition, const std::string& what, const char* function) {
    NameAndDescription texts{definition->getName(), definition->getDescription()};
    refuseLonger(texts.name, 32, (what + " name").c_str(), function);
    refuseLonger(texts.description, 254, (what + " description").c_str(), function);
    return texts;
}

// The parameters every definition call starts with, from number 10: the
// action, the language, then the name and the description, and the code
// (in and out) either before the name (at 12) or after the description (at
// 14).
struct DefinitionParameters {
    int16_t action;
    char name[33] = {};
    char description[255] = {};

    DefinitionParameters(short sent, const NameAndDescription& texts) : action(sent) {
        std::strncpy(name, texts.name, 32);
        std::strncpy(description, texts.description, 254);
    }

    void bind(PSpCallFed& call, int32_t& code, int codeAt) {
        const int nameAt = codeAt == 12 ? 13 : 12;
        call.bind(10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &action, nullptr);
        call.bindLanguage(11, SQL_PARAM_INPUT);
        call.bind(codeAt, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &code, nullptr);
        call.bind(nameAt, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, name, nullptr);
        call.bind(nameAt + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 254, description, nullptr);
    }
};

}  // namespace

// The code to send for an update or delete: the object's own, or the one
// its name has; refused for a name the server does not know and for a
// system-defined object to delete.
long PACLMgmtImpFed::_definitionCode(short kind, long code, const TQString& name, short action, unsigned long missing,
                                     unsigned long system, const char* function) {
    if (action == 1) return 0;
    if (code < 0) {
        try {
            code = getCodeByName(kind, name);
        } catch (TQUsageError& e) {
            // An ACL name without a keyword: no ACL of that name.
            if (e.errorId() != 3859) throw;
            code = -1;
        }
        if (code == -1) vloRaiseFed(missing, {FILE_NAME, function, __LINE__}, TQString(" [") + name + "]");
    }
    if (action == 3 && code < 1000) vloRaiseFed(system, {FILE_NAME, function, __LINE__}, TQString(" [") + name + "]");
    return code;
}

// The codes of a set's or group's privileges, in their order; a privilege
// without a code gets the code of its name, looked up once for all.
std::vector<long> PACLMgmtImpFed::_memberCodes(tqCollection* privileges, bool usageError, const char* function) {
    std::vector<long> members;
    if (privileges == nullptr || privileges->cardinality() == 0) return members;
    if (privileges->cardinality() > 32767) throwUsageError(303, {FILE_NAME, function, __LINE__}, " privileges");
    PVector* keywords = nullptr;
    try {
        std::unique_ptr<tqIterator> it(privileges->createIterator());
        while (it->more() != 0) {
            auto* privilege = static_cast<TQPrivilegeFed*>(it->next()->value());
            if (privilege == nullptr) continue;
            if (privilege->getID() == -1) {
                const TQString name = privilege->getName();
                if (name.length() == 0)
                    vloRaise<TQException>(PClsEnvFed::gantryMsg(2669), usageError ? 2669 : 0,
                                          PThrowSite{FILE_NAME, function, __LINE__});
                if (keywords == nullptr) keywords = listNLSKeywords(10);
                const long found = findNLSKeywordCode(keywords, name);
                if (found == -1) {
                    const TQString text = PClsEnvFed::gantryMsg(2586) + " [" + name + "]";
                    if (usageError) vloRaise<TQUsageError>(text, 2586, PThrowSite{FILE_NAME, function, __LINE__});
                    vloRaise<TQNotExistException>(text, 2586, PThrowSite{FILE_NAME, function, __LINE__});
                }
                privilege->setID(found);
            }
            members.push_back(privilege->getID());
        }
    } catch (...) {
        freeNLSKeywords(keywords);
        throw;
    }
    freeNLSKeywords(keywords);
    return members;
}

long PACLMgmtImpFed::defineACL(TQAccessControlListFed* acl, short action) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::defineACL";
    const NameAndDescription texts = checkedTexts(acl, "ACL", FUNCTION);
    const long code = _definitionCode(13, acl->getID(), texts.name, action, 2589, 2574, FUNCTION);
    int32_t result = static_cast<int32_t>(code);   // SQL_C_LONG is 32 bits wide
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, FUNCTION, __LINE__});
    call.run([&] {
        call.open(0);
        const short sent = acl->getACLType() == 1 ? static_cast<short>(action + 10) : action;
        DefinitionParameters parameters(sent, texts);
        parameters.bind(call, result, 12);
        TQString state;
        const long rc = call.execute("KYTDEFINEACL", 14, state);
        refuseReturnCode(rc, state, {{7010, 2593, true}, {7027, 2593}, {7051, 2574}, {7052, 2575}}, action,
                         {2556, 2558, 2557}, FUNCTION, __LINE__);
        call.release();
    });
    return result;
}

long PACLMgmtImpFed::definePrivilege(TQPrivilegeFed* privilege, short action) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::definePrivilege";
    const NameAndDescription texts = checkedTexts(privilege, "privilege", FUNCTION);
    const long code = _definitionCode(10, privilege->getID(), texts.name, action, 2586, 2576, FUNCTION);
    int32_t result = static_cast<int32_t>(code);
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, FUNCTION, __LINE__});
    call.run([&] {
        call.open(0);
        DefinitionParameters parameters(action, texts);
        parameters.bind(call, result, 14);
        TQString state;
        const long rc = call.execute("KYTDEFINEPRIVILEGE", 14, state);
        refuseReturnCode(rc, state,
                         {{7010, 2590, true}, {7027, 2590, true}, {7023, 2543}, {7051, 2576}, {7052, 2577}}, action,
                         {2544, 2546, 2545}, FUNCTION, __LINE__);
        call.release();
    });
    trace(_logger, "- PACLMgmtImpFed::definePrivilege");
    return result;
}

// KYTDEFINEPRIVSET and KYTDEFINEPRIVGROUP take the same parameters: the
// member codes as a block, then the action, language, code (in and out),
// name, description and member count. `check` raises for a return code that
// means failure; the call is released only after it has passed.
void PACLMgmtImpFed::_sendMembers(const char* procedure, short action, const std::vector<long>& members,
                                  const TQString& name, const TQString& description, int32_t& result,
                                  const char* function, const std::function<void(long, const TQString&)>& check) {
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, function, __LINE__});
    call.run([&] {
        call.open(1);
        for (long member : members) call.parameters().store(85, member);
        int16_t count = static_cast<int16_t>(members.size());
        DefinitionParameters parameters(action, {name, description});
        parameters.bind(call, result, 12);
        call.bind(15, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &count, nullptr);
        call.bindBlock(16);
        TQString state;
        const long rc = call.execute(procedure, 17, state);
        check(rc, state);
        call.release();
    });
}

long PACLMgmtImpFed::definePrivilegeSet(TQPrivilegeSetFed* set, short action) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::definePrivilegeSet";
    const NameAndDescription texts = checkedTexts(set, "privilege set", FUNCTION);
    const TQString& name = texts.name;
    const TQString& description = texts.description;
    long code = set->getID();
    if (action == 1) {
        if (code == -1) code = 0;
    } else {
        code = _definitionCode(11, code, name, action, 2587, 2578, FUNCTION);
    }

    std::vector<long> members;
    if (action == 1 || action == 3) members = _memberCodes(set->getPrivileges(), false, FUNCTION);

    int32_t result = static_cast<int32_t>(code);
    const auto check = [&](long rc, const TQString& state) {
        refuseReturnCode(rc, state,
                         {{7010, 2591, true}, {7027, 2564, true}, {7051, 2578}, {7052, 2579}, {7015, 2586}, {-530, 2586}},
                         action, {2548, 2550, 2549}, FUNCTION, __LINE__);
    };
    _sendMembers("KYTDEFINEPRIVSET", action, members, name, description, result, FUNCTION, check);
    return result;
}

TQString* PACLMgmtImpFed::defineUserACL(TQAccessControlListFed* acl, short action, long value, long* count) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::defineUserACL";
    trace(_logger, "+ PACLMgmtImpFed::defineUserACL");
    if (count != nullptr) *count = 0;
    const NameAndDescription texts = checkedTexts(acl, "ACL", FUNCTION);
    const TQString& name = texts.name;
    const TQString& description = texts.description;

    // One pair per rule, in the byte order of the upper-cased names; of two
    // rules whose names differ only in case, the first one's set is sent.
    struct Rule {
        std::string name;
        long setCode;
    };
    std::vector<Rule> rules;
    tqCollection* held = acl->getACLData();
    if (held != nullptr) {
        std::unique_ptr<tqIterator> it(held->createIterator());
        while (it->more() != 0) {
            auto* rule = static_cast<TQACLData*>(it->next()->value());
            if (rule == nullptr) continue;
            TQString upper = rule->getUserGroupName();
            upper.upperCase();
            refuseLonger(upper, 32, "user or group name", FUNCTION);
            auto* set = static_cast<TQPrivilegeSetFed*>(rule->getPrivilegeSet());
            rules.push_back({static_cast<const char*>(upper), set != nullptr ? set->getID() : -1});
        }
    }
    std::vector<std::string> sorted;
    for (const Rule& rule : rules) sorted.push_back(rule.name);
    std::sort(sorted.begin(), sorted.end());

    std::vector<TQString> names;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, FUNCTION, __LINE__});
    call.run([&] {
        call.open(1);
        int16_t sent = action;
        int32_t sentValue = static_cast<int32_t>(value);
        int16_t type = acl->getACLType();
        int32_t code = static_cast<int32_t>(acl->getID());
        int16_t ruleCount = static_cast<int16_t>(rules.size());
        char nameBuffer[33] = {}, descriptionBuffer[255] = {};
        std::strncpy(nameBuffer, name, 32);
        std::strncpy(descriptionBuffer, description, 254);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &sent, nullptr);
        call.bind(11, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &sentValue, nullptr);
        call.bind(12, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &type, nullptr);
        call.bindLanguage(13, SQL_PARAM_INPUT);
        call.bind(14, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &code, nullptr);
        call.bind(15, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, nameBuffer, nullptr);
        call.bind(16, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 254, descriptionBuffer, nullptr);
        call.bind(17, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &ruleCount, nullptr);
        for (const std::string& wanted : sorted) {
            for (const Rule& rule : rules) {
                if (rule.name != wanted) continue;
                call.parameters().store(105, wanted.c_str(), static_cast<long>(wanted.size()));
                call.parameters().store(156, rule.setCode);
                break;
            }
        }
        call.bindBlock(18);
        TQString state;
        const long rc = call.execute("KYTDEFINEUSERACL", 19, state);
        if (rc != 0) vloRaiseLSFed<TQException>(action == 4 ? 2559 : 2558, {FILE_NAME, FUNCTION, __LINE__}, rc, state);
        char row[33] = {};
        long indicator = 0;
        call.bindColumn(2, SQL_C_CHAR, row, sizeof row, &indicator);
        for (bool more = true; more;) {
            std::memset(row, 0, sizeof row);
            more = call.fetch();
            if (!more || action != 4) break;
            const TQString found = indicator != SQL_NULL_DATA ? row : "";
            if (std::find(names.begin(), names.end(), found) == names.end()) names.push_back(found);
        }
        call.release();
    });
    if (count != nullptr) *count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    _catalogDatastore()->commit();
    return out;
}

TQString* PACLMgmtImpFed::storeUserACL(TQAccessControlListFed* acl) {
    long count = 0;
    return defineUserACL(acl, 6, 0, &count);
}

TQString* PACLMgmtImpFed::search(TQAccessControlListFed* acl, long value, long* count) {
    return defineUserACL(acl, 4, value, count);
}

long PACLMgmtImpFed::definePrivilegeGroup(TQPrivilegeGroupFed* group, short action) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::definePrivilegeGroup";
    const NameAndDescription texts = checkedTexts(group, "privilege group", FUNCTION);
    const TQString& name = texts.name;
    const TQString& description = texts.description;
    // An add names the group by its code when it has one, as for privilege
    // sets: the privileges an update adds go to that group.
    const long code = action == 1 ? (group->getID() == -1 ? 0 : group->getID())
                                  : _definitionCode(12, group->getID(), name, action, 2588, 2580, FUNCTION);
    std::vector<long> members;
    if (action == 1 || action == 3) members = _memberCodes(group->getPrivileges(), true, FUNCTION);
    int32_t result = static_cast<int32_t>(code);
    const auto check = [&](long rc, const TQString& state) {
        refuseReturnCode(rc, state, {}, action, {2552, 2554, 2553}, FUNCTION, __LINE__);
    };
    _sendMembers("KYTDEFINEPRIVGROUP", action, members, name, description, result, FUNCTION, check);
    trace(_logger, "- PACLMgmtImpFed::definePrivilegeGroup");
    return result;
}

// Adds privilege sets (ACLs) to an administration domain or removes them:
// the domain by code, or by name when the code is negative; the items by
// code, or by name when no codes are given.
void PACLMgmtImpFed::_defineDomainItems(bool ofACLs, const char* domainName, const char** names, long domainCode,
                                        long* codes, long count, short action) {
    const char* const function = ofACLs ? "PACLMgmtImpFed::defineDomainACL" : "PACLMgmtImpFed::defineDomainPrivilegeSet";
    trace(_logger, ofACLs ? "+ defineDomainACL()" : "+ defineDomainPrivilegeSet()");
    // The count travels as a short: more items would be sent as fewer.
    if (count < 0 || count > 32767) throwUsageError(303, {FILE_NAME, function, __LINE__}, " count");
    long domain = domainCode;
    if (domain < 0) {
        const TQString name = domainName != nullptr ? domainName : "";
        domain = getCodeByName(17, name);
        if (domain == -1)
            vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2655) + " [" + name + "]", 2655,
                                          PThrowSite{FILE_NAME, function, __LINE__});
    }
    std::vector<long> items;
    if (codes != nullptr) {
        for (long i = 0; i < count; ++i) items.push_back(codes[i]);
    } else if (count > 0) {
        PVector* keywords = listNLSKeywords(ofACLs ? 13 : 11);
        try {
            for (long i = 0; i < count; ++i) {
                const TQString name = names != nullptr && names[i] != nullptr ? names[i] : "";
                const long found = findNLSKeywordCode(keywords, name);
                if (found == -1) {
                    const unsigned long message = ofACLs ? 2589 : 2587;
                    vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(message) + " [" + name + "]", message,
                                                  PThrowSite{FILE_NAME, function, __LINE__});
                }
                items.push_back(found);
            }
        } catch (...) {
            freeNLSKeywords(keywords);
            throw;
        }
        freeNLSKeywords(keywords);
    }
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, function, __LINE__});
    call.run([&] {
        call.open(1);
        for (long item : items) call.parameters().store(ofACLs ? 136 : 156, item);
        int16_t sent = action;
        int32_t domainValue = static_cast<int32_t>(domain);
        int16_t sentCount = static_cast<int16_t>(items.size());
        call.bind(10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &sent, nullptr);
        call.bind(11, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &domainValue, nullptr);
        call.bind(12, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &sentCount, nullptr);
        call.bindBlock(13);
        TQString state;
        const long rc = call.execute(ofACLs ? "KYTDEFINEDOMAINACL" : "KYTDEFDOMPRIVSET", 14, state);
        if (rc != 0 && (action == 1 || action == 3)) {
            const int message = ofACLs ? (action == 1 ? 2658 : 2659) : (action == 1 ? 2656 : 2657);
            vloRaiseLSFed<TQException>(message, {FILE_NAME, function, __LINE__}, rc, state);
        }
        call.release();
    });
    trace(_logger, ofACLs ? "- defineDomainACL()" : "- defineDomainPrivilegeSet()");
}

void PACLMgmtImpFed::defineDomainPrivilegeSet(const char* domainName, const char** names, long domainCode, long* codes,
                                              long count, short action) {
    _defineDomainItems(false, domainName, names, domainCode, codes, count, action);
}

void PACLMgmtImpFed::defineDomainACL(const char* domainName, const char** names, long domainCode, long* codes,
                                     long count, short action) {
    _defineDomainItems(true, domainName, names, domainCode, codes, count, action);
}
