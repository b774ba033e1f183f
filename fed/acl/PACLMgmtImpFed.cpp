/*
 * Answers questions about privileges, privilege groups and privilege sets by calling catalogue
 * stored procedures and turning their rows into objects. A numeric action picks the form of the
 * answer: a collection of objects or names, keywords, one object, a code or a name, wrapped in a
 * TQAny. The work goes in two steps: rows are copied into plain structs while the statement is
 * open, and objects are built from them once it is released. The "with privileges" listings go
 * further and run a membership call for each group or set. Collections and the objects in them are
 * handed over as raw pointers.
 */
#include "PACLMgmtImpFed.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PAdminDomainsMgmtImpFed.h"
#include "PCatalogueSessionFed.h"
#include "PCliDiagnostic.h"
#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PSpCallFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PUserMgmtImpFed.h"
#include "PVector.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqLog.h"

PACLMgmtImpFed::PACLMgmtImpFed(tqDatastore* datastore)
    : PCatalogueSessionFed(datastore, "PACLMgmtImpFed::_catalogDatastore", "PACLMgmtImpFed::_dsfedHandle") {
    // The short-circuit keeps isConnected from being called on a null pointer. Both cases raise
    // the same error 310, so a constructed object started out with a connected datastore.
    if (datastore == nullptr || datastore->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PACLMgmtImpFed::PACLMgmtImpFed", "");
    // The logger may be null, which is why each use below tests the pointer before asking whether
    // tracing is on.
    _logger = TQLogAccessor::getInstance("PACLMgmtImpFed");
}

PACLMgmtImpFed::~PACLMgmtImpFed() {
    // Both helper objects are owned here; deleting one that is still null does nothing.
    delete _userMgmt;
    delete _domainMgmt;
}

// Only the statement handle is used; the connection and the other handle are accepted and ignored.
void PACLMgmtImpFed::freeHandle(void* hstmt, PConnectHandleFed*, TQHandle*) {
    _releaseStatement(hstmt, "PACLMgmtImpFed::freeHandle");
}

// One three-column listing (code, name, description) of privileges or
// privilege groups: the rows an action needs, read in the frame. `strip`
// says whether names are compared and given stripped (privileges) or as
// read (groups).
std::vector<PrivilegeRow> PACLMgmtImpFed::_readDefinitions(const char* function, const char* procedure, int count,
                                                           int message, short action, long code, long domainCode,
                                                           const TQString& wanted, bool strip) {
    // Any other action still executes the procedure, so its errors are raised, but fetches nothing
    // and returns an empty vector.
    const bool readsRows = (action >= 6 && action <= 10) || action == 1 || action == 2;
    std::vector<PrivilegeRow> rows;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, function);
    call.run([&] {
        call.open(0);
        // SQL_C_LONG buffers are 32 bits wide.
        int32_t domain = static_cast<int32_t>(domainCode);
        // The bound variables are locals of this lambda because the client reads them, and may
        // write back to them, when the statement executes; they must outlive executeOrRaise.
        int32_t wantedCode = static_cast<int32_t>(code);
        int number = 10;
        // These procedures take their own parameters from marker 10 on. With count 12 the domain
        // is 10, the code 11 and the language 12; with count 11 no domain is bound, so the code
        // moves to 10 and the language to 11.
        if (count == 12) call.bind(number++, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &domain, nullptr);
        call.bind(number++, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &wantedCode, nullptr);
        call.bindLanguage(number, SQL_PARAM_INPUT_OUTPUT);
        call.executeOrRaise(procedure, count, message);
        int32_t rowCode = 0;
        // Each text buffer includes room for the terminating zero: 33 bytes hold a name of 32, and
        // 255 a description of 254.
        char rowName[33] = {};
        char rowDescription[255] = {};
        long codeIndicator = 0, nameIndicator = 0, descriptionIndicator = 0;
        call.bindColumn(1, SQL_C_LONG, &rowCode, 0, &codeIndicator);
        call.bindColumn(2, SQL_C_CHAR, rowName, sizeof rowName, &nameIndicator);
        call.bindColumn(3, SQL_C_CHAR, rowDescription, sizeof rowDescription, &descriptionIndicator);
        while (readsRows && call.fetch()) {
            PrivilegeRow row;
            // A NULL column leaves its buffer untouched, so without the indicator test the value
            // of the previous row would show through. A NULL code becomes 0, which the listing
            // actions later skip.
            row.code = codeIndicator != SQL_NULL_DATA ? rowCode : 0;
            // The unstripped name is kept beside the compared one because some answers must give
            // the name exactly as the catalogue holds it.
            row.rawName = nameIndicator != SQL_NULL_DATA ? rowName : "";
            row.name = row.rawName;
            if (strip) row.name.strip();
            row.description = descriptionIndicator != SQL_NULL_DATA ? rowDescription : "";
            const bool matches = row.name == wanted;
            rows.push_back(row);
            // The row is stored before the test, so the match itself is in the result. Actions 6
            // and 9 need nothing after it, and action 10 needs just the first row; action 7 reads
            // to the end, since its answer is the last row.
            if ((action == 6 || action == 9) && matches) break;
            if (action == 10) break;
        }
        // Both the early breaks and the normal end of the loop arrive here, so a cursor with
        // unread rows is released too.
        call.release();
    });
    return rows;
}

namespace {

// Fills each set or group of a listing with the privileges the server lists
// for it, and marks it read. Should one fail, the listing and every holder in
// it are freed before the error goes on, so the caller is left owning nothing.
template <class Holder, class ListMembers>
tqCollection* withPrivileges(std::unique_ptr<tqCollection> holders, ListMembers listMembers) {
    try {
        // The unique_ptr owns the collection only. Its elements are raw pointers inside TQAny
        // values, which is why the handler below has to delete them one by one.
        std::unique_ptr<tqIterator> it(holders->createIterator());
        while (it->more() != 0) {
            auto* holder = static_cast<Holder*>(it->next()->value());
            std::unique_ptr<tqCollection> privileges(listMembers(holder->getID()));
            std::unique_ptr<tqIterator> each(privileges->createIterator());
            while (each->more() != 0) {
                // The privilege stays owned here until addPrivilege has returned; if that call
                // throws, the privilege is freed during unwinding. Releasing it earlier would lose
                // it.
                std::unique_ptr<TQPrivilegeFed> privilege(static_cast<TQPrivilegeFed*>(each->next()->value()));
                holder->addPrivilege(privilege.get());
                privilege.release();
            }
            holder->setRetrieved(1);
        }
    } catch (...) {
        // A new iterator is needed because the failed one stopped partway, and holders before and
        // after that point must both be deleted. The collection itself goes when the rethrow
        // unwinds `holders`.
        std::unique_ptr<tqIterator> it(holders->createIterator());
        while (it->more() != 0) delete static_cast<Holder*>(it->next()->value());
        throw;
    }
    return holders.release();
}

// Action 8: a keyword per row, named as the listing names its keywords.
TQAny keywordsOf(const std::vector<PrivilegeRow>& rows, tqDatastore* datastore, bool stripped) {
    // The vector travels as a void pointer, so the receiver has to cast it back to PVector and
    // takes over both it and the keywords.
    auto* keywords = new PVector(10, 0);
    for (const PrivilegeRow& row : rows) {
        auto* keyword = new TQNLSKeywordDefKYT(datastore);
        keyword->setCode(row.code);
        // Sets are read with stripping but pass false here, so their keywords carry the raw name;
        // for groups the two names are the same.
        keyword->setName(stripped ? row.name : row.rawName);
        keyword->setDescription(row.description);
        keywords->addLast(keyword);
    }
    return TQAny(static_cast<void*>(keywords));
}

// The result of a listing action from its rows; `make` builds one object.
template <class Make>
TQAny definitionResult(const std::vector<PrivilegeRow>& rows, short action, const TQString& wanted, Make make) {
    // Action 8 does not come here: callers turn it into keywords first. An action without a case
    // gives an empty TQAny.
    switch (action) {
        case 1: {
            auto* list = new TQSequentialCollection();
            for (const PrivilegeRow& row : rows) {
                // Code 0 is what a NULL code was read as, so a row without a usable code is left
                // out of the list.
                if (row.code == 0) continue;
                TQAny element(static_cast<void*>(make(row)));
                list->addElement(element);
            }
            // The cast to tqCollection* fixes the pointer type put into the TQAny; callers cast
            // the value back to that same type, not to TQSequentialCollection.
            return TQAny(static_cast<tqCollection*>(list));
        }
        case 2: {
            auto* list = new TQSequentialCollection();
            for (const PrivilegeRow& row : rows) {
                if (row.code == 0) continue;
                // Each name is a separate heap string that the receiver must delete, as
                // listPrivilegeGroupNames does.
                TQAny element(static_cast<void*>(new TQString(row.rawName)));
                list->addElement(element);
            }
            return TQAny(static_cast<tqCollection*>(list));
        }
        case 6:
            for (const PrivilegeRow& row : rows)
                if (row.name == wanted) return TQAny(static_cast<void*>(make(row)));
            // No match is a TQAny holding a null pointer, not an empty TQAny, so callers must test
            // the pointer.
            return TQAny(static_cast<void*>(nullptr));
        case 7:
            // The last row wins if there are several; `back` on an empty vector would be
            // undefined, hence the test.
            return TQAny(rows.empty() ? static_cast<void*>(nullptr) : static_cast<void*>(make(rows.back())));
        case 9:
            for (const PrivilegeRow& row : rows)
                if (row.name == wanted) return TQAny(row.code);
            // Here -1 stands for "no such name", so it cannot be told from a row whose code is
            // really -1.
            return TQAny(-1L);
        case 10:
            return rows.empty() ? TQAny() : TQAny(rows.front().name);
        default:
            return TQAny();
    }
}

}  // namespace

TQAny PACLMgmtImpFed::listOrRetrievePrivileges(const char* name, short action, long code, long domainCode) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listOrRetrievePrivileges";
    // The wanted name is stripped because the row names are stripped as well; a null name is
    // looked up as "".
    const TQString wanted = fedStripped(name != nullptr ? name : "");
    const std::vector<PrivilegeRow> rows =
        _readDefinitions(FUNCTION, "KYTLISTPRIVILEGE", 12, 2568, action, code, domainCode, wanted, true);
    if (action == 8) return keywordsOf(rows, _datastore, true);
    TQAny result = definitionResult(rows, action, wanted, [&](const PrivilegeRow& row) {
        auto* privilege = new TQPrivilegeFed(_datastore);
        privilege->setName(row.name);
        privilege->setDescription(row.description);
        privilege->setID(row.code);
        return privilege;
    });
    // Action 10 is excluded because it gives an empty TQAny for an empty listing as well as for no
    // answer at all.
    if (result.typeCode() == TQAny().typeCode() && action != 10 && _logger != nullptr && _logger->isEnabled_trace())
        _logger->trace("- listOrRetrievePrivileges()");
    return result;
}

TQAny PACLMgmtImpFed::listOrRetrievePrivilegeGroups(const char* name, short action, long code) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listOrRetrievePrivilegeGroups";
    if (_logger != nullptr && _logger->isEnabled_trace()) _logger->trace("+ PACLMgmtImpFed::listPrivGroup");
    // Group names are compared as read, so the wanted name is not stripped either; stripping just
    // one side would lose matches.
    const TQString wanted = name != nullptr ? name : "";
    const std::vector<PrivilegeRow> rows =
        _readDefinitions(FUNCTION, "KYTLISTPRIVGROUP", 11, 2570, action, code, 0, wanted, false);
    if (action == 8) return keywordsOf(rows, _datastore, false);
    return definitionResult(rows, action, wanted, [&](const PrivilegeRow& row) {
        auto* group = new TQPrivilegeGroupFed(_datastore);
        group->setName(row.name);
        group->setDescription(row.description);
        group->setID(row.code);
        return group;
    });
}

// Costs one call for the listing and two for each group, as listPrivInGroup fetches the member
// codes and then the whole privilege listing: five groups take 1 + 5 * 2 = 11 procedure calls.
tqCollection* PACLMgmtImpFed::listPrivilegeGroupsWithPrivileges() {
    std::unique_ptr<tqCollection> groups(static_cast<tqCollection*>(listOrRetrievePrivilegeGroups("", 1, -1).value()));
    return withPrivileges<TQPrivilegeGroupFed>(std::move(groups),
                                               [this](long code) { return listPrivInGroup(code); });
}

// Returns an array made with new[], to be freed with delete[], and its length in `count`. With no
// groups it returns null and leaves `count` at 0, which is set first so that it also holds if the
// listing throws.
TQString* PACLMgmtImpFed::listPrivilegeGroupNames(long& count) {
    count = 0;
    std::unique_ptr<tqCollection> names(static_cast<tqCollection*>(listOrRetrievePrivilegeGroups("", 2, -1).value()));
    std::vector<TQString> texts;
    std::unique_ptr<tqIterator> it(names->createIterator());
    while (it->more() != 0) {
        // Takes over the heap string of this element, so it is freed as soon as its text has been
        // copied.
        std::unique_ptr<TQString> name(static_cast<TQString*>(it->next()->value()));
        texts.push_back(*name);
    }
    if (texts.empty()) return nullptr;
    auto* out = new TQString[texts.size()];
    for (size_t i = 0; i < texts.size(); ++i) out[i] = texts[i];
    count = static_cast<long>(texts.size());
    return out;
}

namespace {

// A KYTLISTPRIVSET row with its domain columns.
struct SetRow {
    // A set that belongs to several domains comes as several rows, alike in `set` and differing in
    // the domain fields.
    int32_t domainCode;
    TQString domainName, domainDescription;
    PrivilegeRow set;
};

// The rows, while the action reads rows; 9 stops at the set wanted, 10 at
// the first. A NULL column reads as 0 or "".
void readSetRows(PSpCallFed& call, short action, const TQString& wanted, std::vector<SetRow>& rows) {
    // Action 8 is not among these, so with a domain given it reads no rows and setsResult answers
    // with an empty TQAny.
    const bool readsRows = action == 1 || action == 2 || action == 6 || action == 7 || action == 9 || action == 10;
    int32_t domainColumn = 0, setCode = 0;
    char domainName[33] = {}, domainDescription[255] = {}, setName[33] = {}, setDescription[255] = {};
    long indicators[6] = {};
    call.bindColumn(1, SQL_C_LONG, &domainColumn, 0, &indicators[0]);
    call.bindColumn(2, SQL_C_CHAR, domainName, sizeof domainName, &indicators[1]);
    call.bindColumn(3, SQL_C_CHAR, domainDescription, sizeof domainDescription, &indicators[2]);
    call.bindColumn(4, SQL_C_LONG, &setCode, 0, &indicators[3]);
    call.bindColumn(5, SQL_C_CHAR, setName, sizeof setName, &indicators[4]);
    call.bindColumn(6, SQL_C_CHAR, setDescription, sizeof setDescription, &indicators[5]);
    // `column` is the zero-based indicator index, one less than the column number bound above: the
    // set name is column 5 and indicator 4.
    auto textOf = [&](const char* buffer, int column) { return TQString(indicators[column] != SQL_NULL_DATA ? buffer : ""); };
    while (readsRows && call.fetch()) {
        SetRow row;
        row.domainCode = indicators[0] != SQL_NULL_DATA ? domainColumn : 0;
        row.domainName = textOf(domainName, 1);
        row.domainDescription = textOf(domainDescription, 2);
        row.set.code = indicators[3] != SQL_NULL_DATA ? setCode : 0;
        row.set.rawName = textOf(setName, 4);
        row.set.name = fedStripped(row.set.rawName);
        row.set.description = textOf(setDescription, 5);
        rows.push_back(row);
        // Action 6 does not stop at its match, unlike in _readDefinitions, because later rows of
        // the same set may carry further domains. Action 9 needs only the code, so the first match
        // is enough.
        if (action == 9 && row.set.name == wanted) break;
        if (action == 10) break;
    }
}

// What the action answers, from the rows of sets with their domains.
TQAny setsResult(tqDatastore* datastore, const std::vector<SetRow>& rows, short action, const TQString& wanted) {
    auto addDomain = [&](TQPrivilegeSetFed* set, const SetRow& row) {
        auto* domain = new TQAdminDomainDefFed(datastore);
        domain->setID(row.domainCode);
        domain->setName(row.domainName);
        domain->setDescription(row.domainDescription);
        TQAny element(static_cast<void*>(domain));
        // The domain object is added to the set's own collection, so it is reached through the set
        // from here on.
        set->getAdminDomains()->addElement(element);
    };
    auto newSet = [&](const PrivilegeRow& row, const TQString& setName) {
        auto* set = new TQPrivilegeSetFed(datastore);
        set->setName(setName);
        set->setDescription(row.description);
        set->setID(row.code);
        return set;
    };
    switch (action) {
        case 1: {
            // Each set once, with one domain per row of it, in code order
            // whatever the order of the rows.
            std::map<long, TQPrivilegeSetFed*> byCode;
            for (const SetRow& row : rows) {
                if (row.set.code == 0) continue;
                // The reference is to the map's own slot, which operator[] creates as null for a
                // new code, so the assignment below stores the set in the map. Rows with codes 7,
                // 3, 7 give the list 3, 7, where set 7 has two domains.
                TQPrivilegeSetFed*& set = byCode[row.set.code];
                if (set == nullptr) set = newSet(row.set, row.set.name);
                addDomain(set, row);
            }
            auto* list = new TQSequentialCollection();
            for (auto& [setCode, set] : byCode) {
                TQAny element(static_cast<void*>(set));
                list->addElement(element);
            }
            return TQAny(static_cast<tqCollection*>(list));
        }
        case 2: {
            auto* list = new TQSequentialCollection();
            std::vector<TQString> seen;
            for (const SetRow& row : rows) {
                if (row.set.code == 0) continue;
                bool known = false;
                // Names repeat when a set has several domains. They are compared raw and kept in
                // the order of their first row, not in code order as in action 1.
                for (const TQString& n : seen) known = known || n == row.set.rawName;
                if (known) continue;
                seen.push_back(row.set.rawName);
                TQAny element(static_cast<void*>(new TQString(row.set.rawName)));
                list->addElement(element);
            }
            return TQAny(static_cast<tqCollection*>(list));
        }
        case 6:
        case 7: {
            TQPrivilegeSetFed* set = nullptr;
            for (const SetRow& row : rows) {
                // Action 7 filters nothing here: the first row gives the set its code and name,
                // and every row adds a domain to it. It therefore depends on the procedure
                // returning rows of one set for the code passed in.
                if (action == 6 && row.set.name != wanted) continue;
                if (set == nullptr) set = newSet(row.set, row.set.rawName);
                addDomain(set, row);
            }
            // Stays null when no row qualified, so "not found" is a null pointer inside the TQAny,
            // as in definitionResult.
            return TQAny(static_cast<void*>(set));
        }
        case 9:
            for (const SetRow& row : rows)
                if (row.set.name == wanted) return TQAny(row.set.code);
            return TQAny(-1L);
        case 10:
            return rows.empty() ? TQAny() : TQAny(rows.front().set.name);
        default:
            return TQAny();
    }
}

}  // namespace

TQAny PACLMgmtImpFed::listOrRetrievePrivilegeSets(const char* name, short action, long code, long domainCode) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::listOrRetrievePrivilegeSets";
    if (_logger != nullptr && _logger->isEnabled_trace()) _logger->trace("+ PACLMgmtImpFed::listPrivSet");
    const TQString wanted = fedStripped(name != nullptr ? name : "");
    // Only 0 takes this branch. A domain code of -1, as listPrivilegeSetsWithPrivileges passes,
    // goes on to the six-column reading below, and the sets come back with their domains.
    if (domainCode == 0) {
        // Without domain columns: the three-column rows of the other lists.
        const std::vector<PrivilegeRow> rows =
            _readDefinitions(FUNCTION, "KYTLISTPRIVSET", 12, 2569, action, code, 0, wanted, true);
        if (action == 8) return keywordsOf(rows, _datastore, false);
        std::vector<PrivilegeRow> unique;
        for (const PrivilegeRow& row : rows) {
            bool seen = false;
            for (const PrivilegeRow& kept : unique) seen = seen || kept.rawName == row.rawName;
            // Only the name listing drops repeated names, keeping the first; for the other actions
            // every row is copied over, so searches and the last-row rule of action 7 see the full
            // list.
            if (action != 2 || !seen) unique.push_back(row);
        }
        return definitionResult(unique, action, wanted, [&](const PrivilegeRow& row) {
            auto* set = new TQPrivilegeSetFed(_datastore);
            // The object listing gives stripped names, while a single retrieved set keeps its name
            // as stored; setsResult makes the same distinction.
            set->setName(action == 1 ? row.name : row.rawName);
            set->setDescription(row.description);
            set->setID(row.code);
            return set;
        });
    }

    // Declared outside the lambda so that the rows outlive the statement and the objects can be
    // built after its release.
    std::vector<SetRow> rows;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, FUNCTION);
    call.run([&] {
        call.open(0);
        int32_t domain = static_cast<int32_t>(domainCode);
        int32_t wantedCode = static_cast<int32_t>(code);
        call.bind(10, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &domain, nullptr);
        call.bind(11, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &wantedCode, nullptr);
        call.bindLanguage(12, SQL_PARAM_INPUT_OUTPUT);
        call.executeOrRaise("KYTLISTPRIVSET", 12, 2569);
        readSetRows(call, action, wanted, rows);
        call.release();
    });

    return setsResult(_datastore, rows, action, wanted);
}

tqCollection* PACLMgmtImpFed::listPrivilegeSetsWithPrivileges() {
    // The domain argument -1 is nonzero, so each set arrives with its admin domains before its
    // privileges are added.
    std::unique_ptr<tqCollection> sets(static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 1, -1, -1).value()));
    return _setsWithPrivileges(std::move(sets));
}

tqCollection* PACLMgmtImpFed::_setsWithPrivileges(std::unique_ptr<tqCollection> sets) {
    return withPrivileges<TQPrivilegeSetFed>(std::move(sets), [this](long code) { return listPrivInSet(code); });
}

tqCollection* PACLMgmtImpFed::listPrivInSet(long setCode) {
    return _listPrivIn("KYTLISTPRIVINSET", setCode, true, "PACLMgmtImpFed::listPrivInSet");
}

tqCollection* PACLMgmtImpFed::listPrivInGroup(long groupCode) {
    return _listPrivIn("KYTLISTPRIVINGROUP", groupCode, false, "PACLMgmtImpFed::listPrivInGroup");
}

tqCollection* PACLMgmtImpFed::_listPrivIn(const char* procedure, long code, bool ofSet, const char* function) {
    const bool tracing = _logger != nullptr && _logger->isEnabled_trace();
    if (tracing) _logger->trace(ofSet ? "+ listPrivInSet()" : "+ listPrivInGroup()");
    std::vector<long> codes;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, function);
    call.run([&] {
        call.open(0);
        // The group or set whose members are wanted, narrowed to 32 bits to match SQL_C_LONG.
        int32_t owner = static_cast<int32_t>(code);
        call.bind(10, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &owner, nullptr);
        TQString state;
        const long rc = call.execute(procedure, 10, state);
        // Any nonzero return code ends the call with error 2568; for a group the exception also
        // carries the return code and the SQL state.
        if (rc != 0) {
            if (ofSet)
                vloRaise<TQException>(PClsEnvFed::gantryMsg(2568), 2568, PThrowSite{function});
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2568, static_cast<int>(rc)), 2568,
                                  PThrowSite{function}, PCoreStatics::emptyInserts(), rc, state);
        }
        int32_t privilege = -1;
        long indicator = 0;
        call.bindColumn(1, SQL_C_LONG, &privilege, 0, &indicator);
        while (call.fetch()) codes.push_back(privilege);
        call.release();
    });

    // The codes are all read and the first statement released before this second call starts. The
    // custom deleter frees the privileges along with the collection, also when something below
    // throws.
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> all(
        static_cast<tqCollection*>(listOrRetrievePrivileges("", 1, -1, 0).value()), fedDeleteAll<TQPrivilegeFed>);
    auto result = std::make_unique<TQSequentialCollection>();
    // The result follows the order of the codes. A code absent from the full listing is silently
    // dropped, and a repeated one yields a copy each time: codes 4, 9, 4 with no privilege 9 give
    // two copies of 4.
    for (long wanted : codes) {
        std::unique_ptr<tqIterator> it(all->createIterator());
        while (it->more() != 0) {
            auto* privilege = static_cast<TQPrivilegeFed*>(it->next()->value());
            if (privilege->getID() != wanted) continue;
            // A copy is needed because the original is deleted with `all` when this method
            // returns.
            TQAny element(static_cast<void*>(new TQPrivilegeFed(*privilege)));
            result->addElement(element);
            break;
        }
    }
    if (tracing) _logger->trace(ofSet ? "- listPrivInSet()" : "- listPrivInGroup()");
    return result.release();
}
