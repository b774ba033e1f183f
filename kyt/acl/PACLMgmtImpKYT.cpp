/*
 * Runs the library server's access-control listing procedures and turns their rows into
 * privileges, groups, sets, ACLs, keywords, names or codes. Each listing copies its inputs into
 * locals and gives runSpKYT three callbacks: one binds the parameters, one reads the rows, one
 * frees what was built if the call fails later. In the listOrRetrieve methods the request number
 * picks the shape of the TQAny result, and dropResult must know the same shapes to free them.
 * Columns are bound once to buffers that every fetch refills, so the builders copy out of them row
 * by row. Pointers in a result belong to the caller.
 */
#include "PACLMgmtImpKYT.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "PACLMgmtImpHelpersKYT.h"
#include "PAdminDomainsMgmtImpKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PPatronInfoKYT.h"
#include "PPrivilegeListKYT.h"
#include "PSessionKYT.h"
#include "PSpCallKYT.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQSortString.h"
#include "tqDatastore.h"

using namespace parmelement;

using namespace paclimp;

namespace {

PSpSiteKYT site(const char* method) { return PSpSiteKYT{method}; }

}  // namespace

namespace paclimp {

// Strips a copy, so the row buffer behind the pointer stays as fetched. Null gives an empty
// string.
TQString trimmed(const char* text) {
    TQString t(text != nullptr ? text : "");
    t.strip();
    return t;
}

TQString upper(const TQString& text) {
    TQString t = text;
    t.upperCase();
    return t;
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Carries a number in the pointer itself, for vectors that hold codes. Such an element must not be
// dereferenced or deleted, and code 0 becomes a null pointer.
void* asPointer(long value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

// Each size must be the full length of its array in bytes, so that the last byte is zeroed too and
// the text stays terminated.
void clearBuffers(std::initializer_list<std::pair<char*, unsigned>> buffers) {
    for (auto& b : buffers) std::memset(b.first, 0, b.second);
}

// The caller owns the new domain until it hands it to a privilege set or an ACL.
TQAdminDomainDefKYT* newDomain(tqDatastore* ds, long code, const TQString& name, const char* description) {
    auto* d = new TQAdminDomainDefKYT(ds);
    d->setID(code);
    d->setName(name);
    d->setDescription(description);
    return d;
}

TQNLSKeywordDefKYT* newKeyword(tqDatastore* ds, long code, const TQString& name, const char* description) {
    auto* k = new TQNLSKeywordDefKYT(ds);
    k->setCode(code);
    k->setName(name);
    k->setDescription(description);
    return k;
}


// What a listing built before a later step of its call failed: freed by
// the kind (P privileges, G groups, S sets, A ACLs) and the request.
void dropResult(TQAny& result, char kind, short request) {
    void* made = result.value();
    // Results that are plain codes or names (requests 9 and 10) own nothing through a pointer, and
    // a lookup without a match holds null; both are left as they are.
    if (made == nullptr || (result.typeCode() != TQAny::tc_collection && result.typeCode() != TQAny::tc_voidptr))
        return;
    // The collections went into the result as tqCollection pointers, so they must come back out of
    // void* as that same type. The cases that hold a single object or a PVector use made instead.
    auto* list = static_cast<tqCollection*>(made);
    // ACL requests return other containers under the same numbers, so they are moved up by 100.
    // Request 2 for privileges is a collection of TQString and lands in case 2; request 2 for ACLs
    // is a PVector of TQString and lands in case 102.
    switch (kind == 'A' ? request + 100 : request) {
    case 1:
        if (kind == 'P') pacl::destroy<TQPrivilegeKYT>(list);
        else if (kind == 'G') pacl::destroy<TQPrivilegeGroupKYT>(list);
        else pacl::destroy<TQPrivilegeSetKYT>(list);
        break;
    case 2: pacl::destroy<TQString>(list); break;
    case 6:
    case 7:
        if (kind == 'P') delete static_cast<TQPrivilegeKYT*>(made);
        else if (kind == 'G') delete static_cast<TQPrivilegeGroupKYT*>(made);
        else delete static_cast<TQPrivilegeSetKYT*>(made);
        break;
    case 8:
    case 108: PACLMgmtImpKYT::freeKeywords(static_cast<PVector*>(made)); break;
    case 102: {
        auto* names = static_cast<PVector*>(made);
        for (unsigned long i = 0; i < names->size(); ++i) delete static_cast<TQString*>((*names)[i]);
        delete names;
        break;
    }
    // The elements are ACL codes stored by asPointer, not objects, so the vector alone is deleted.
    case 103: delete static_cast<PVector*>(made); break;
    case 104: pacl::destroy<TQACLData>(list); break;
    case 105:
    case 107: delete static_cast<TQAccessControlListKYT*>(made); break;
    case 111: {
        auto* table = static_cast<PKeyLongCollection*>(made);
        {
            // The inner block ends the cursor's life before the table it walks is deleted.
            PKeyLongCollection::Cursor at(*table);
            for (at.setToFirst(); at.isValid(); at.setToNext())
                delete static_cast<TQAccessControlListKYT*>(at.element());
        }
        delete table;
        break;
    }
    default: break;
    }
    // Empties the result so that no pointer to freed objects stays behind in the caller's
    // variable.
    result = TQAny();
}

}  // namespace paclimp

PACLMgmtImpKYT::PACLMgmtImpKYT(tqDatastore* ds)
    : _ds(datastoreKYTOf(ds)),
      _log(PLogManagerKYT::makeLogManager("PACLMgmtImpKYT", ds)),
      _domains(nullptr),
      _patrons(nullptr) {
    // The null test has to come first, because the connection state is asked through _ds. Both
    // helper objects start as null and are made on first use.
    if (_ds == nullptr || baseOfKYT(_ds)->isConnected() == 0) {
        vloRaiseCore<TQDatastoreError>(310, "PACLMgmtImpKYT::PACLMgmtImpKYT", "");
    }
}

// The connection's handle and the datastore definition with the
// administration it holds belong to the session: a disconnect frees them and
// a new connect makes others, so they are taken from the datastore at each
// call (TQDatastoreError 310 when not connected).
PConnectHandleKYT* PACLMgmtImpKYT::_session() {
    TQHandle* connection = baseOfKYT(_ds)->isConnected() != 0 ? baseOfKYT(_ds)->connection() : nullptr;
    auto* handle = connection != nullptr ? static_cast<PConnectHandleKYT*>(connection->handle()) : nullptr;
    if (handle == nullptr) vloRaiseCore<TQDatastoreError>(310, "PACLMgmtImpKYT::_session", "");
    return handle;
}

PACLMgmtImpKYT::~PACLMgmtImpKYT() {
    // Either helper may never have been created; deleting null does nothing. The datastore is not
    // owned and stays.
    delete _domains;
    delete _patrons;
}

PPatronInfoKYT* PACLMgmtImpKYT::_patronInfo() {
    // Made at the first call, then reused until the destructor deletes it; _domainImp works the
    // same way.
    if (_patrons == nullptr) _patrons = PPatronInfoKYT::make(baseOfKYT(_ds));
    return _patrons;
}

PAdminDomainsMgmtImpKYT* PACLMgmtImpKYT::_domainImp() {
    if (_domains == nullptr) _domains = new PAdminDomainsMgmtImpKYT(baseOfKYT(_ds));
    return _domains;
}

// Reduces the session's database type to 1 for type 1 and 0 for the rest. oracleDescription asks
// this before it puts an object's name in place of an empty description.
int PACLMgmtImpKYT::isOracle() { return sessionOfKYT(*_ds).dbType() == 1 ? 1 : 0; }

// Searches a vector such as request 8 returns, whose elements must be TQNLSKeywordDefKYT. The
// first exact match wins; -1 means no vector or no match, and a null name is compared as an empty
// one.
long PACLMgmtImpKYT::getKeywordCode(PVector* keywords, const char* name) {
    if (keywords == nullptr) return -1;
    const TQString wanted(orEmpty(name));
    for (unsigned long i = 0; i < keywords->size(); ++i) {
        auto* k = static_cast<TQNLSKeywordDefKYT*>((*keywords)[i]);
        if (k->getName() == wanted) return k->getCode();
    }
    return -1;
}

void PACLMgmtImpKYT::freeKeywords(PVector* keywords) {
    if (keywords == nullptr) return;
    // Takes elements off the end, so the index is computed anew on each pass and the remaining
    // elements keep their places. The keywords are deleted one by one because the vector holds
    // bare pointers.
    while (keywords->size() > 0) {
        const unsigned long last = keywords->size() - 1;
        delete static_cast<TQNLSKeywordDefKYT*>((*keywords)[last]);
        keywords->remove(last);
    }
    delete keywords;
}

// ---------------------------------------------------------------- list or retrieve

namespace {

// The three columns of the privilege and privilege-group listings.
struct PlainRow {
    int32_t code = 0;
    char name[kName] = {};
    char description[kDescription] = {};
    // Ties the columns to this object's own members, so the row must stay alive and in place until
    // the last fetch.
    void bind(KYT::ResultSet& rows) { bindColumnsKYT(rows, code, name, description); }
    // Run before each fetch, so that a column the fetch leaves unfilled cannot show the previous
    // row's value.
    void clear() {
        code = 0;
        clearBuffers({{name, kName}, {description, kDescription}});
    }
};

// T needs a constructor from a datastore plus setName, setDescription and setID. The name comes
// separately from the row, so the caller decides in which form it is kept.
template <class T>
T* makePlain(tqDatastore* ds, const PlainRow& row, const TQString& name) {
    auto* made = new T(ds);
    made->setName(name);
    made->setDescription(row.description);
    made->setID(row.code);
    return made;
}

// The requests every listing answers alike, over its `next` (clears the
// row, then fetches it) and the row's name as the listing compares it.

// Request 8: a keyword of each row, as `keyword` makes it.
template <class Next, class Keyword>
TQAny readKeywords(Next next, Keyword keyword) {
    auto keywords = std::make_unique<PVector>(10, 10);
    try {
        while (next()) keywords->addLast(keyword());
    } catch (...) {
        // The unique_ptr would free just the vector, not the keywords in it, so ownership moves to
        // freeKeywords, which frees both.
        PACLMgmtImpKYT::freeKeywords(keywords.release());
        throw;
    }
    return TQAny(static_cast<void*>(keywords.release()));
}

// Request 9: the code of the first row named `wanted`, -1 for none.
template <class Next, class Name>
TQAny codeNamed(Next next, const TQString& wanted, Name name, const int32_t& code) {
    // code is a reference to the bound buffer and so follows each fetch; passed by value it would
    // keep what it held before the first row. With rows (5, "A") and (9, "B") and "B" wanted, the
    // second fetch matches and 9 is returned.
    while (next())
        if (name() == wanted) return TQAny(static_cast<long>(code));
    return TQAny(-1L);
}

// Request 10: the name of the first row, nothing for none.
template <class Next, class Name>
TQAny firstName(Next next, Name name) {
    // Fetches a single row. The empty TQAny for no rows differs from a row whose name is empty.
    if (next()) return TQAny(name());
    return TQAny();
}

// Requests that privileges and privilege groups answer alike; `trim` says
// whether names are compared and given trimmed (privileges) or as delivered
// (groups).
template <class T>
TQAny buildPlain(tqDatastore* ds, KYT::ResultSet& rows, short request, const TQString& wanted, bool trim) {
    PlainRow row;
    row.bind(rows);
    auto named = [&](const PlainRow& r) { return trim ? trimmed(r.name) : TQString(r.name); };
    auto next = [&] {
        row.clear();
        return rows.next();
    };
    // The answers are: 1 objects, 2 names, 6 the object with the wanted name, 7 the object of the
    // last row, 8 keywords, 9 a code, 10 a name. A new request that returns a pointer also needs
    // its case in dropResult, whose default frees nothing.
    switch (request) {
    case 1:
    case 2: {
        auto list = std::make_unique<TQSequentialCollection>();
        try {
            // The clear stands in the loop's step expression, so it also runs after a continue and
            // no fetch starts with old values.
            for (row.clear(); rows.next(); row.clear()) {
                // Rows of code 0 are left out of the two lists; the other requests do not filter
                // them.
                if (row.code == 0) continue;
                if (request == 1) list->addElement(TQAny(static_cast<void*>(makePlain<T>(ds, row, row.name))));
                else list->addElement(TQAny(static_cast<void*>(new TQString(row.name))));
            }
        } catch (...) {
            // The list stores untyped pointers, so the elements have to be cleared as the type
            // that was added: T for request 1, TQString for request 2. The list itself goes with
            // its unique_ptr.
            if (request == 1) pacl::clear<T>(list.get());
            else pacl::clear<TQString>(list.get());
            throw;
        }
        return TQAny(static_cast<tqCollection*>(list.release()));
    }
    case 6:
        // Only the comparison is trimmed for privileges. The object made from the matching row
        // takes its name as delivered, padding included.
        for (row.clear(); rows.next(); row.clear())
            if (named(row) == wanted) return TQAny(static_cast<void*>(makePlain<T>(ds, row, row.name)));
        // No match gives a pointer-typed result holding null, not an empty TQAny as for an unknown
        // request.
        return TQAny(static_cast<void*>(nullptr));
    case 7: {
        // Each row replaces the object of the row before, which reset deletes. Rows with codes 3,
        // 4 and 5 leave the object for 5; no rows leave null.
        std::unique_ptr<T> last;
        for (row.clear(); rows.next(); row.clear()) last.reset(makePlain<T>(ds, row, row.name));
        return TQAny(static_cast<void*>(last.release()));
    }
    case 8: return readKeywords(next, [&] { return newKeyword(ds, row.code, row.name, row.description); });
    case 9: return codeNamed(next, wanted, [&] { return named(row); }, row.code);
    case 10: return firstName(next, [&] { return named(row); });
    default: return TQAny();
    }
}

// Privilege sets' request 1 and ACLs' request 11: each entity once by its
// code, with one domain per row of it; a row of code 0 is passed over where
// `skipNone`. On a failure what was made is freed.
template <class T, class Next, class Make, class AddDomain>
void collectByCode(PKeyLongCollection& byCode, Next next, const int32_t& code, bool skipNone, Make make,
                   AddDomain addDomain) {
    // Remembers the new entities apart from the table, which does not own its elements, so a
    // failure can free exactly those made here. Rows with codes 4, 4 and 7 make two entities; the
    // first receives two domains and the second one.
    std::vector<T*> made;
    try {
        while (next()) {
            if (skipNone && code == 0) continue;
            auto* entity = static_cast<T*>(byCode.elementWithKey(code));
            if (entity == nullptr) {
                entity = make();
                made.push_back(entity);
                byCode.add(entity, code);
            }
            addDomain(entity);
        }
    } catch (...) {
        // The table is emptied before the entities are deleted, so it never holds pointers to
        // freed objects.
        byCode.removeAll();
        for (T* e : made) delete e;
        throw;
    }
}

// ACLs' request 7: the ACL with every rule, and its domains in the order
// the rows first name them. Rules read from the server are attached as
// they are: the checks of addACLData are for applications, and would ask
// the server per rule.
template <class Next, class DomainOf>
TQAccessControlListKYT* wholeACL(tqDatastore* ds, AclRow& row, Next next, DomainOf domainOf) {
    std::unique_ptr<TQAccessControlListKYT> acl;
    PKeyLongCollection domains(0, 1);
    std::vector<TQAdminDomainDefKYT*> made;
    try {
        while (next()) {
            // Name, description, code and type come from the first row; later rows add just rules
            // and domains.
            if (!acl) acl.reset(row.acl(ds, row.name));
            acl->attachACLData(row.rule(ds));
            // Each row gives a rule, but a domain code is taken once. Rows with domain codes 7, 2
            // and 7 give three rules and two domains.
            if (domains.elementWithKey(row.domainCode) == nullptr) {
                made.push_back(domainOf(row.domainName));
                domains.add(made.back(), row.domainCode);
            }
        }
    } catch (...) {
        // The domains are not attached to the ACL until all rows are read, so they must be freed
        // here; the ACL is freed by its unique_ptr.
        for (auto* d : made) delete d;
        throw;
    }
    if (acl) {
        TQSequentialCollection ordered;
        PKeyLongCollection::Cursor at(domains);
        for (at.setToFirst(); at.isValid(); at.setToNext()) ordered.addElement(TQAny(at.element()));
        acl->setAdminDomains(&ordered);
    } else {
        for (auto* d : made) delete d;
    }
    // Drops the table's entries without deleting the domains, which the ACL has been given by now.
    domains.removeAll();
    return acl.release();
}

}  // namespace

TQAny PACLMgmtImpKYT::listOrRetrievePrivileges(const char* name, short request, long code, long scope) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrievePrivileges";
    const TQString wanted = trimmed(name);
    // The procedure's parameters are bound to these 32-bit copies, so they must outlive the call.
    // The code and language are bound INOUT and may be written back, which leaves the arguments
    // themselves unchanged.
    int32_t scopeValue = static_cast<int32_t>(scope);
    int32_t codeValue = static_cast<int32_t>(code);
    char language[kLanguage] = {};
    // Copies at most three characters; the zero-filled fourth byte ends the text even when the
    // language code is longer.
    std::strncpy(language, _session()->getLanguageCode(), kLanguage - 1);
    // Declared outside the callbacks because the reader fills it and the drop callback may have to
    // free it afterwards.
    TQAny result;
    runSpKYT(_ds, _session(), site(method), "KYTLISTPRIVILEGE", 0, 3768,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, scopeValue, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, codeValue, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_INOUT, nullptr);
                 call.resultSet(13, 3);
             },
             nullptr,
             [&](PSpCallKYT& call) { result = buildPlain<TQPrivilegeKYT>(baseOfKYT(_ds), *call.rows, request, wanted, true); },
             [&] { dropResult(result, 'P', request); });
    // These are exactly the requests that buildPlain answers with an empty TQAny.
    if (request < 1 || request > 10 || request == 3 || request == 4 || request == 5)
        if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::listOrRetrievePrivileges");
    return result;
}

TQAny PACLMgmtImpKYT::listOrRetrievePrivilegeGroups(const char* name, short request, long code, long /*scope*/) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrievePrivilegeGroups";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::listPrivGroup");
    // Group names are compared untrimmed on both sides, unlike those of privileges and privilege
    // sets, so the wanted name must match the column as delivered.
    const TQString wanted(orEmpty(name));
    int32_t codeValue = static_cast<int32_t>(code);
    char language[kLanguage] = {};
    std::strncpy(language, _session()->getLanguageCode(), kLanguage - 1);
    TQAny result;
    runSpKYT(_ds, _session(), site(method), "KYTLISTPRIVGROUP", 0, 3770,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, codeValue, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.resultSet(12, 3);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 result = buildPlain<TQPrivilegeGroupKYT>(baseOfKYT(_ds), *call.rows, request, wanted, false);
             },
             [&] { dropResult(result, 'G', request); });
    return result;
}

TQAny PACLMgmtImpKYT::listOrRetrievePrivilegeSets(const char* name, short request, long code, long scope) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrievePrivilegeSets";
    if (_log->isEnabled_trace()) _log->trace("In PACLMgmtImpKYT + listPrivSet");
    const TQString wanted = trimmed(name);
    int32_t domainValue = static_cast<int32_t>(scope);
    int32_t codeValue = static_cast<int32_t>(code);
    char language[kLanguage] = {};
    std::strncpy(language, _session()->getLanguageCode(), kLanguage - 1);
    TQAny result;
    runSpKYT(_ds, _session(), site(method), "KYTLISTPRIVSET", 0, 3769,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, domainValue, KYT::PARAM_INOUT, nullptr);
                 call.statement->bind(11, codeValue, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_INOUT, nullptr);
                 call.resultSet(13, 6);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 KYT::ResultSet& rows = *call.rows;
                 // A non-zero domain value means six columns with the domain in front; zero means
                 // the three plain columns. The test reads the bound INOUT variable, not the scope
                 // argument.
                 const bool withDomains = domainValue != 0;
                 int32_t domainCode = -1;
                 char domainName[kName] = {};
                 char domainDescription[kDescription] = {};
                 PlainRow row;
                 if (withDomains) {
                     bindColumnsKYT(rows, domainCode, domainName, domainDescription, row.code, row.name,
                                    row.description);
                 } else {
                     row.bind(rows);
                 }
                 auto next = [&] {
                     row.clear();
                     domainCode = -1;
                     clearBuffers({{domainName, kName}, {domainDescription, kDescription}});
                     return rows.next();
                 };
                 // Also runs for the three-column layout, where next has left the domain at code
                 // -1 with empty name and description; the set then gets one such domain per row.
                 auto addDomain = [&](TQPrivilegeSetKYT* set) {
                     set->getAdminDomains()->addElement(
                         TQAny(static_cast<void*>(newDomain(baseOfKYT(_ds), domainCode, domainName, domainDescription))));
                 };
                 auto makeSet = [&](const TQString& setName) {
                     auto* set = new TQPrivilegeSetKYT(baseOfKYT(_ds));
                     set->setName(setName);
                     set->setDescription(row.description);
                     set->setID(row.code);
                     return set;
                 };
                 switch (request) {
                 case 1: {
                     PKeyLongCollection byCode(0, 1);
                     // A set comes back once per domain. Rows (domain 1, set 4), (domain 2, set 4)
                     // and (domain 1, set 7) give set 4 with two domains and set 7 with one. The
                     // pointers then move to the list, and the table is emptied without deleting
                     // them.
                     collectByCode<TQPrivilegeSetKYT>(
                         byCode, next, row.code, true, [&] { return makeSet(trimmed(row.name)); }, addDomain);
                     auto* list = new TQSequentialCollection();
                     PKeyLongCollection::Cursor at(byCode);
                     for (at.setToFirst(); at.isValid(); at.setToNext()) list->addElement(TQAny(at.element()));
                     byCode.removeAll();
                     result = TQAny(static_cast<tqCollection*>(list));
                     break;
                 }
                 case 2: {
                     auto* list = new TQSequentialCollection();
                     // The result is set before the list is filled, so the drop callback can reach
                     // the names added so far if a fetch fails.
                     result = TQAny(static_cast<tqCollection*>(list));
                     std::unique_ptr<tqIterator> it(list->createIterator());
                     while (next()) {
                         if (row.code == 0 || !isNewName(row.name, it.get())) continue;
                         list->addElement(TQAny(static_cast<void*>(new TQString(row.name))));
                     }
                     break;
                 }
                 case 6:
                 case 7: {
                     std::unique_ptr<TQPrivilegeSetKYT> set;
                     while (next()) {
                         // Request 6 passes over rows with other names, while request 7 takes them
                         // all. The first accepted row makes the set and each accepted row adds
                         // its domain; with none the result is null.
                         if (request == 6 && trimmed(row.name) != wanted) continue;
                         if (!set) set.reset(makeSet(row.name));
                         addDomain(set.get());
                     }
                     result = TQAny(static_cast<void*>(set.release()));
                     break;
                 }
                 case 8:
                     result = readKeywords(
                         next, [&] { return newKeyword(baseOfKYT(_ds), row.code, trimmed(row.name), row.description); });
                     break;
                 case 9: result = codeNamed(next, wanted, [&] { return trimmed(row.name); }, row.code); break;
                 case 10: result = firstName(next, [&] { return trimmed(row.name); }); break;
                 default: break;
                 }
             },
             [&] { dropResult(result, 'S', request); });
    return result;
}

TQAny PACLMgmtImpKYT::listOrRetrieveACLs(const char* name, short request, long code, long scope) {
    const char* const method = "PACLMgmtImpKYT::listOrRetrieveACLs";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::listOrRetrieveACLs +");
    const TQString wanted(orEmpty(name));
    int32_t domainValue = static_cast<int32_t>(scope);
    int32_t codeValue = static_cast<int32_t>(code);
    // This one flag sets both the column count and the bindings, which have to agree. Scope 1 with
    // code 0 gives the long layout; scope 1 with code -1, or scope 0 with whatever code, gives the
    // short one.
    const bool longLayout = scope != 0 && code >= 0;
    // Without the type column, aclType keeps the 0 that clear gives it, and the ACLs are made with
    // type 0.
    const bool withType = _session()->isLSVersion83() != 0 && code > 0;
    char language[kLanguage] = {};
    std::strncpy(language, _session()->getLanguageCode(), kLanguage - 1);
    TQAny result;
    runSpKYT(_ds, _session(), site(method), "KYTLISTACL", 0, 3771,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, domainValue, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, codeValue, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.resultSet(13, longLayout ? 14 : 8);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 AclRow row;
                 // The reader keeps the address of row and a reference to the result set, so both
                 // must stay in place while next is in use.
                 auto next = row.boundTo(*call.rows, longLayout, withType);
                 // The code and description are taken from the current row, so this must be called
                 // before the next fetch.
                 auto domainOf = [&](const TQString& domainName) {
                     return newDomain(baseOfKYT(_ds), row.domainCode, domainName, row.domainDescription);
                 };
                 switch (request) {
                 case 2:
                 case 3: {
                     auto vector = std::make_unique<PVector>(10, 10);
                     try {
                         while (next()) {
                             if (request == 2) {
                                 if (isNewName(row.name, vector.get())) vector->addLast(new TQString(row.name));
                             } else if (isNewElement(asPointer(row.code), vector.get())) {
                                 vector->addLast(asPointer(row.code));
                             }
                         }
                     } catch (...) {
                         // For request 3 the elements are codes in pointer form, so there is
                         // nothing to delete but the vector.
                         if (request == 2)
                             for (unsigned long i = 0; i < vector->size(); ++i)
                                 delete static_cast<TQString*>((*vector)[i]);
                         throw;
                     }
                     result = TQAny(static_cast<void*>(vector.release()));
                     break;
                 }
                 case 4: {
                     auto list = std::make_unique<TQSequentialCollection>();
                     try {
                         while (next()) list->addElement(TQAny(static_cast<void*>(row.rule(baseOfKYT(_ds)))));
                     } catch (...) {
                         pacl::clear<TQACLData>(list.get());
                         throw;
                     }
                     result = TQAny(static_cast<tqCollection*>(list.release()));
                     break;
                 }
                 case 5: {
                     std::unique_ptr<TQAccessControlListKYT> acl;
                     while (next()) {
                         // The two comparisons differ only when code does not fit in 32 bits.
                         // Matching rows each add a domain, without the check for repeated codes
                         // that request 7 makes.
                         if (row.code != codeValue && row.code != code) continue;
                         if (!acl) acl.reset(row.acl(baseOfKYT(_ds), row.name));
                         TQAdminDomainDefKYT* domain = domainOf(trimmed(row.domainName));
                         acl->getAdminDomains()->addElement(TQAny(static_cast<void*>(domain)));
                     }
                     result = TQAny(static_cast<void*>(acl.release()));
                     break;
                 }
                 case 7: result = TQAny(static_cast<void*>(wholeACL(baseOfKYT(_ds), row, next, domainOf))); break;
                 case 8:
                     result = readKeywords(next, [&] { return newKeyword(baseOfKYT(_ds), row.code, row.name, row.description); });
                     break;
                 case 9: result = codeNamed(next, wanted, [&] { return TQString(row.name); }, row.code); break;
                 case 10: result = firstName(next, [&] { return TQString(row.name); }); break;
                 case 11: {
                     auto table = std::make_unique<PKeyLongCollection>(0, 1);
                     // Unlike the privilege-set listing, rows of code 0 are kept. The caller
                     // receives the table and must free the ACLs in it as well, as case 111 of
                     // dropResult does.
                     collectByCode<TQAccessControlListKYT>(
                         *table, next, row.code, false, [&] { return row.acl(baseOfKYT(_ds), trimmed(row.name)); },
                         [&](TQAccessControlListKYT* acl) {
                             acl->getAdminDomains()->addElement(TQAny(static_cast<void*>(domainOf(row.domainName))));
                         });
                     result = TQAny(static_cast<void*>(table.release()));
                     break;
                 }
                 default:
                     if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::listACLs");
                     break;
                 }
             },
             [&] { dropResult(result, 'A', request); });
    return result;
}

// Gives a table from ACL code to a PVector of privilege codes in pointer form, or null when the
// server returns no rows. The caller owns the table and its vectors.
PKeyLongCollection* PACLMgmtImpKYT::listCompiledACL(const char* userName) {
    const char* const method = "PACLMgmtImpKYT::listCompiledACL";
    if (_log->isEnabled_trace()) _log->trace(TQString("listCompiledACLs(), userName = ") + orEmpty(userName));
    // The buffer and the flag below live in the method, not in the binding callback, because the
    // statement still reads them after that callback has returned.
    char user[kName];
    short one = 1;
    std::unique_ptr<PKeyLongCollection> table;
    auto dropTable = [&] {
        if (!table) return;
        {
            PKeyLongCollection::Cursor at(*table);
            // Deletes the vectors but not their elements, which are numbers. The cursor's block
            // closes before the table is reset.
            for (at.setToFirst(); at.isValid(); at.setToNext()) delete static_cast<PVector*>(at.element());
        }
        table.reset();
    };
    runSpKYT(_ds, _session(), site(method), "KYTLISTCOMPILEDACL", 1, 5022,
             [&](PSpCallKYT& call) {
                 copyFieldKYT(user, kName, userName, "userName", PFieldKYT::userId, site(method));
                 call.parms->store(kAclCode, -1L);
                 call.statement->bindChar(10, user, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, one, KYT::PARAM_IN, nullptr);
                 call.parms->bind(12, KYT::PARAM_IN);
                 call.resultSet(14, 3);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 KYT::ResultSet& rows = *call.rows;
                 int32_t aclCode = 0;
                 int32_t privilege = 0;
                 rows.bind(2, aclCode);
                 rows.bind(3, privilege);
                 PVector* current = nullptr;
                 int32_t currentCode = 0;
                 while (rows.next()) {
                     if (!table) table = std::make_unique<PKeyLongCollection>(0, 1);
                     // The null test covers the first row: currentCode starts at 0, so a first row
                     // with ACL code 0 would otherwise look like a continuation and use a null
                     // vector.
                     if (current == nullptr || aclCode != currentCode) {
                         // Rows of one ACL need not come together: a code
                         // seen before continues its own vector.
                         current = static_cast<PVector*>(table->elementWithKey(aclCode));
                         if (current == nullptr) {
                             auto vector = std::make_unique<PVector>(10, 10);
                             // The table gets the vector before the unique_ptr lets go, so a
                             // failing add still frees it. Rows (5, 1), (8, 1) and (5, 3) end as 5
                             // with 1 and 3, and 8 with 1.
                             table->add(vector.get(), aclCode);
                             current = vector.release();
                         }
                         currentCode = aclCode;
                     }
                     current->addLast(asPointer(privilege));
                 }
             },
             dropTable);
    return table.release();
}
