/*
 * Implements the objects the optimizer passes hand to one another, along with the trace helpers
 * they share. Much of the work runs inside opt::traced, so entry, exit and passing exceptions show
 * up in the trace. OptObjCol is the centre: it files objects in lists under a text key, keeps each
 * list to one type, and frees lists and objects through deletePVectorOfOptObj. Merging two
 * collections moves ownership from one to the other, so a list must leave its old slot before that
 * slot is cleared.
 */
#include <cstdio>
#include <unordered_set>

#include "OptObj.h"
#include "OptSupport.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "SqlStatement.h"

// --- shared support of the optimizer --------------------------------------

namespace opt {

PLogManagerKYT* log() { return PLogManagerKYT::getDefaultLogManager(); }

void Scope::_line(const char* sign) {
    PLogManagerKYT* logger = log();
    // The level is tested before the text is joined, so a walk with tracing off does not pay for
    // building strings.
    if (logger->isEnabled_trace()) logger->trace(TQString(sign) + _name);
}

void debug(const char* scope, const TQString& text) {
    PLogManagerKYT* logger = log();
    if (logger->isEnabled_debug()) logger->debug(TQString("  ") + scope + "=> " + text);
}

void diagnostic(const char* scope, const char* text) {
    PLogManagerKYT* logger = log();
    if (logger->isEnabled_debug()) logger->trace(TQString("  ") + scope + "=> " + text);
}

void traceDelete(const char* scope, const void* address) {
    // Tested here as well as in debug, to skip the formatting when the line would not be written.
    if (!log()->isEnabled_debug()) return;
    char line[64];
    std::snprintf(line, sizeof line, "about to delete addr: %p", address);
    debug(scope, TQString(line));
}

}  // namespace opt

// --- OptObj ---------------------------------------------------------------

void OptObj::deletePVectorOfOptObj(PVector* list) {
    opt::traced("OPTOBJ::DELETEPVECTOROFOPTOBJ(-)", [&] {
        if (!list) return;
        // The same object may stand in a list twice (nothing stops an
        // adder); it is freed once.
        std::unordered_set<OptObj*> freed;
        for (unsigned long i = 0; i < list->size(); ++i) {
            auto* obj = static_cast<OptObj*>((*list)[i]);
            // The set compares addresses only and never looks into an object, so it can still
            // recognise one that has already been freed. A repeated address makes insert report
            // false.
            if (obj && freed.insert(obj).second) delete obj;
        }
        delete list;
    });
}

// --- statement containers -------------------------------------------------

SqlResult* SqlSingleStatement::getResult() {
    // Class 5 is the primitive statement, the only one read for a select list here. The test must
    // come before the cast.
    if (!_statement || _statement->classId != 5) return nullptr;
    return static_cast<SqlPrimitiveStatement*>(_statement)->result;
}

SqlStatementGroup::SqlStatementGroup() : _statements(new PVector(10, 0)) {}

SqlStatementGroup::~SqlStatementGroup() { delete _statements; }

void SqlStatementGroup::addStatement(SqlStatement* statement) {
    opt::traced("SQLSTATEMENTGROUP::ADDSTATEMENT(-)", [&] {
        // Refusing null here lets getResult read the first statement without testing it.
        if (!statement)
            vloRaiseCore<TQException>(303, {opt::OBJECTS_FILE, "SqlStatementGroup::addStatement", __LINE__}, "");
        _statements->addLast(statement);
    });
}

unsigned long SqlStatementGroup::getNumStatements() { return _statements->size(); }

SqlStatement* SqlStatementGroup::getStatementAtPosition(unsigned long pos) {
    return opt::traced("SQLSTATEMENTGROUP::GETSTATEMENTATPOSITION",
                       [&] { return static_cast<SqlStatement*>((*_statements)[pos]); });
}

SqlResult* SqlStatementGroup::getResult() {
    if (_statements->size() == 0) return nullptr;
    // The cast is not tested, so a group whose result is asked for must start with a primitive
    // statement.
    return static_cast<SqlPrimitiveStatement*>((*_statements)[0])->result;
}

// --- BaseTableReplacementMap ------------------------------------------------

BaseTableReplacementMap::BaseTableReplacementMap(ComponentTableAlias* alias)
    : _alias(alias), _outerAlias(-1), _outerAliasSet(0) {}

void BaseTableReplacementMap::setOuterAlias(long alias) {
    static constexpr const char* SCOPE = "BASETABLEREPLACEMENTMAP::SETOUTERALIAS(long)";
    opt::traced(SCOPE, [&] {
        opt::debug(SCOPE, TQString("parm alias: ") + TQString(alias));
        _outerAlias = alias;
        // A separate flag records that a value was given, so -1 or another number can itself be an
        // outer alias. A later call overwrites the earlier one.
        _outerAliasSet = 1;
    });
}

long BaseTableReplacementMap::getOuterAlias() {
    return opt::traced("BASETABLEREPLACEMENTMAP::GETOUTERALIAS()", [&] {
        if (_outerAliasSet == 0)
            vloRaiseKYT(5002, {opt::OBJECTS_FILE, "BaseTableReplacementMap::getOuterAlias", __LINE__});
        return _outerAlias;
    });
}

unsigned long BaseTableReplacementMap::numAliases() {
    static constexpr const char* SCOPE = "BASETABLEREPLACEMENTMAP::NUMALIASES()";
    return opt::traced(SCOPE, [&] {
        const auto count = static_cast<unsigned long>(_aliases.numberOfElements());
        opt::debug(SCOPE, TQString("num aliases: ") + TQString(static_cast<long>(count)));
        return count;
    });
}

void BaseTableReplacementMap::addAlias(long alias) {
    static constexpr const char* SCOPE = "BASETABLEREPLACEMENTMAP::ADDALIAS(long)";
    opt::traced(SCOPE, [&] {
        opt::debug(SCOPE, TQString("parm alias: ") + TQString(alias));
        // The look-up makes repeated adds harmless: adding 3, 5 and 3 leaves two keys, and
        // numAliases gives 2. The marker's address is stored because a null element could not be
        // told from a missing key.
        if (_aliases.elementWithKey(alias) == nullptr) _aliases.add(&_marker, alias);
    });
}

int BaseTableReplacementMap::containsAlias(long alias) { return _aliases.elementWithKey(alias) != nullptr ? 1 : 0; }

// --- SqlJoinInfo ----------------------------------------------------------

void SqlJoinInfo::setComparison(QEClassInstance* comparison) {
    opt::traced("SQLJOININFO::SETCOMPARISON(-)", [&] {
        if (!comparison)
            vloRaiseCore<TQException>(303, {opt::OBJECTS_FILE, "SqlJoinInfo::setComparison", __LINE__}, "");
        _comparison = comparison;
    });
}

void SqlJoinInfo::setLeft(ComponentTableAlias* left) {
    opt::traced("SQLJOININFO::SETLEFT(-)", [&] {
        if (!left) vloRaiseCore<TQException>(303, {opt::OBJECTS_FILE, "SqlJoinInfo::setLeft", __LINE__}, "");
        _left = left;
    });
}

void SqlJoinInfo::setRight(ComponentTableAlias* right) {
    opt::traced("SQLJOININFO::SETRIGHT(-)", [&] {
        if (!right) vloRaiseCore<TQException>(303, {opt::OBJECTS_FILE, "SqlJoinInfo::setRight", __LINE__}, "");
        _right = right;
    });
}

// --- OptObjCol ------------------------------------------------------------

namespace {
// Gives the list deleter the void pointer signature that the collection's delete option takes.
void deleteList(void* list) { OptObj::deletePVectorOfOptObj(static_cast<PVector*>(list)); }

// One element can speak for its list because addObject and mergeItems keep a list to one type. An
// empty or null list gives null.
OptObj* firstOf(PVector* list) {
    return list && list->size() > 0 ? static_cast<OptObj*>((*list)[0]) : nullptr;
}
}  // namespace

// Registering deleteList is what makes the collection own its contents: a list it drops takes its
// objects with it.
OptObjCol::OptObjCol() : PKeyStringCollection(0, 1) { setDeleteOption(1, &deleteList); }

// Takes ownership of obj only on success; after an exception it still belongs to the caller. A
// StringObj added under a key that holds an IdObj raises 5002 and leaves that list unchanged.
void OptObjCol::addObject(const char* key, OptObj* obj) {
    opt::traced("OPTOBJCOL::ADD(const char*, UnionStatus*)", [&] {
        if (!obj) vloRaiseCore<TQException>(303, {opt::OBJECTS_FILE, "OptObjCol::addObject", __LINE__}, "");
        auto* list = static_cast<PVector*>(elementWithKey(TQString(key)));
        if (!list) {
            list = new PVector(10, 0);
            list->addLast(obj);
            try {
                add(list, TQString(key));
            } catch (...) {
                // The new list never reached the collection, so nothing else would free it. Only
                // the vector goes, not obj.
                delete list;
                throw;
            }
            return;
        }
        OptObj* first = firstOf(list);
        if (first && obj->isSameType(first) == 0)
            vloRaiseKYT(5002, {opt::OBJECTS_FILE, "OptObjCol::addObject", __LINE__});
        list->addLast(obj);
    });
}

PVector* OptObjCol::getObjects(const char* key) { return static_cast<PVector*>(elementWithKey(TQString(key))); }

// Answers whether the lists under the key could be joined. A key missing or empty on either side
// gives 1, since nothing conflicts; a null other gives 0.
int OptObjCol::containsSameType(OptObjCol* other, const char* key) {
    return opt::traced("OPTOBJCOL::CONTAINSSAMETIME(-)", [&] {
        if (!other) return 0;
        OptObj* mine = firstOf(getObjects(key));
        OptObj* theirs = firstOf(other->getObjects(key));
        if (mine && theirs) return mine->isSameType(theirs);
        return 1;
    });
}

// A type clash raises 5002 part way through: keys handled before it already stand here, while the
// clashing key and those after it remain in other. Both collections still own what they hold, so
// each can be deleted.
void OptObjCol::mergeItems(OptObjCol* other) {
    opt::traced("OPTOBJECTCOL::MERGEITEMS", [&] {
        if (!other) return;
        {
            Cursor cursor(*other);
            for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
                auto* theirs = static_cast<PVector*>(other->elementAt(cursor));
                if (!theirs) continue;
                const TQString key = other->keyAt(cursor);
                auto* mine = static_cast<PVector*>(elementWithKey(key));
                if (!mine) {
                    // The cursor stays valid: only this tree changes.
                    add(theirs, key);
                    // The slot is emptied because the list now belongs to this collection;
                    // otherwise the removeAll below would free it a second time.
                    other->updateAt(cursor, nullptr);
                    continue;
                }
                // Tested before the first element is copied, so the two lists are never left
                // partly joined.
                if (!containsSameType(other, key))
                    vloRaiseKYT(5002, {opt::OBJECTS_FILE, "OptObjCol::mergeItems", __LINE__});
                for (unsigned long i = 0; i < theirs->size(); ++i) mine->addLast((*theirs)[i]);
                delete theirs;  // the list only: its objects now stand here
                other->updateAt(cursor, nullptr);
            }
        }
        other->removeAll();
    });
}

// Takes over b in every case, so the caller must not use b afterwards unless it is what was
// returned. With one side null the other comes back as it is; with both null the result is null.
// If the merge throws, a stays with the caller and may hold part of b.
OptObjCol* OptObjCol::combineAndDelete(OptObjCol* a, OptObjCol* b) {
    return opt::traced("OPTOBJCOL::COMBINEANDDELETE(-)", [&] {
        if (!a) return b;
        if (!b) return a;
        try {
            a->mergeItems(b);
        } catch (...) {
            delete b;  // consumed either way
            throw;
        }
        delete b;
        return a;
    });
}

unsigned long OptObjCol::numberOfKeys() { return static_cast<unsigned long>(numberOfElements()); }
