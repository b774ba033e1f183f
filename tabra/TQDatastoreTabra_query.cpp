// TQDatastoreTabra's queries: SQL text and query expressions run into
// cursors, their rows gathered, callbacks, and the translation of a query
// over schema mappings into one over the tables.
#include <memory>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQDatastoreTabra.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "TQResultSetCursorEmptyTabra.h"
#include "TQResultSetCursorTabra.h"
#include "TQResults.h"
#include "TQSQLQuery.h"
#include "tqAttrMapping.h"
#include "tqDatastoreDef.h"
#include "tqEntityDef.h"
#include "tqQuery.h"
#include "tqSchemaMapping.h"

using PCliTabra::cli;

namespace {

// Located in the class's own file, as the system names its locations.
const char* const SOURCE = "tabra/TQDatastoreTabra.cpp";

// The type name given to the TQHandle that wraps each statement handle in _runStatement.
constexpr const char* TYPE_NAME = "TABRA";

// A null wrapper gives a null raw handle, so callers need no test of their own.
void* raw(TQHandle* handle) { return handle ? handle->handle() : nullptr; }

// A text in one pair of double quotes without a further double quote
// inside comes back without them; any other text unchanged.
TQString unDoubleQuote(const TQString& text) {
    unsigned long n = text.length();
    const char* p = text;
    // At least two characters are needed, or a lone quote would count as both the opening and the
    // closing one.
    if (n < 2 || p[0] != '"' || p[n - 1] != '"') return text;
    // The scan stops before the closing quote. A quote in between means the outer two may belong
    // to separate pieces, as in "a" or "b", so the text is kept whole.
    for (unsigned long i = 1; i + 1 < n; ++i)
        if (p[i] == '"') return text;
    // For "ab" the length is 4, so the two characters from position 1 remain; a bare pair of
    // quotes gives an empty text.
    return TQString(p + 1, n - 2);
}

// The first word of a statement, in upper case.
std::string firstWord(const TQString& text) {
    // Opening parentheses are skipped along with the blanks, so (select 1) still yields SELECT.
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '(') ++p;
    std::string word;
    // The word ends at the first character that is no ASCII letter, the terminating zero included.
    // A text that begins with a digit or a comment therefore gives an empty word, which readsOnly
    // does not accept.
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p)
        word += static_cast<char>(*p >= 'a' ? *p - 'a' + 'A' : *p);
    return word;
}

// What a read-only datastore runs: queries, and the statements that set,
// end or undo the session's work. Anything else may write.
bool readsOnly(const TQString& text, SQLSMALLINT columns) {
    // The first word and the column count must agree: a SELECT with 3 columns passes, while a CALL
    // with 3 columns or an INSERT with none does not.
    const std::string word = firstWord(text);
    if (columns > 0) return word == "SELECT" || word == "VALUES" || word == "WITH";
    return word == "SET" || word == "COMMIT" || word == "ROLLBACK";
}

}  // namespace

// ------------------------------------------------------------------ queries

void TQDatastoreTabra::_classify(const TQString& text, int executeFailed, int textForm, const char* function,
                                 unsigned long line) {
    // Every path through this method ends in an exception, so callers put nothing after the call.
    // The failure is judged from _sqlCode and _sqlState, which is why callers fetch the error text
    // before they come here.
    const PCliDialect& dialect = PCliTabra::dialect(_connectionHandle ? _connectionHandle->handle() : nullptr);
    switch (PCliTabra::failureOf(dialect, _sqlCode, _sqlState, text)) {
    case PCliTabra::Failure::connection:
        PCliTabra::raise<TQLogonFailure>(text, _sqlCode, _sqlState, {SOURCE, function, line});
    case PCliTabra::Failure::duplicate:
    case PCliTabra::Failure::constraint:
        // Only a failed execution of a statement given as text keeps the database's own code and
        // state for these two kinds. The same failure from a query expression, or from an earlier
        // step, gets the general 468 below.
        if (executeFailed && textForm)
            PCliTabra::raise<TQUsageError>(text, _sqlCode, _sqlState, {SOURCE, function, line});
        break;
    case PCliTabra::Failure::deadlock:
        // Not the statement's fault: the same statement may succeed again.
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, {SOURCE, function, line});
    default: break;
    }
    vloRaise<TQUsageError>(text, 468, PThrowSite{SOURCE, function, line});
}

// Prepares the statement and lets its column count decide. With columns, the prepared statement
// passes to a new cursor without being executed here; without columns it is executed and dropped
// at once and null is returned.
tqResultSetCursor* TQDatastoreTabra::_runStatement(const TQString& text, const TQNVPair* options,
                                                   TQCQExpr* expression, int ownsExpression, int textForm,
                                                   const char* function) {
    const PTabraClient& c = cli();
    void* env = raw(_environmentHandle);
    void* dbc = raw(_connectionHandle);
    SQLHANDLE stmt = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLAllocHandle]", "");
        _classify(error, 0, textForm, function, __LINE__);
    }
    // The wrapper belongs to this method until release() hands it to a cursor; any raise before
    // that deletes it.
    std::unique_ptr<TQHandle> statement(new TQHandle(stmt, TYPE_NAME));
    // The diagnostics hang on the statement handle, so the text is read before the handle is
    // freed. The line is a parameter because __LINE__ inside the lambda would name the lambda and
    // not the call that failed.
    auto failWith = [&](const char* where, int executeFailed, unsigned long line) {
        TQString error = _getSQLErrorText(env, dbc, stmt, where, "");
        c.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        _classify(error, executeFailed, textForm, function, line);
    };
    SQLRETURN rc = c.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(text))),
                                SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) failWith("[SQLPrepare]", 0, __LINE__);
    SQLSMALLINT columns = 0;
    if (c.SQLNumResultCols(stmt, &columns) != SQL_SUCCESS) failWith("[SQLNumResultCols]", 0, __LINE__);
    // The test needs the column count, so it follows the prepare, and it precedes the execute, so
    // a refused statement has changed nothing.
    if (_readOnly && !readsOnly(text, columns)) {
        c.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        _refuseWrite(1, function, __LINE__);
    }
    if (columns > 0) {
        TQHandle* handed = statement.release();
        if (expression)
            return new TQResultSetCursorTabra(this, expression, ownsExpression, handed,
                                              static_cast<unsigned short>(columns));
        return new TQResultSetCursorTabra(this, text, options, handed, static_cast<unsigned short>(columns));
    }
    rc = c.SQLExecute(stmt);
    // SQL_NO_DATA counts as success: an UPDATE or DELETE whose condition matches no row ends that
    // way.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) failWith("[SQLExecute]", 1, __LINE__);
    statement.reset();
    // SQL_DROP frees the statement handle itself and not just its cursor, so after success stmt
    // must not be used again.
    if (c.SQLFreeStmt(stmt, SQL_DROP) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(env, dbc, stmt, "[SQLFreeStmt]", "");
        _classify(error, 0, textForm, function, __LINE__);
    }
    return nullptr;
}

tqResultSetCursor* TQDatastoreTabra::execute(const char* command, short commandLangType, const TQNVPair* parms) {
    const char* function = "TQDatastoreTabra::execute";
    TQString text(command);
    // The connection is tested first: an unconnected datastore reports 310 even when the language
    // type is wrong too.
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, {SOURCE, function, __LINE__}, "");
    if (commandLangType != 4) throwUsageError(303, {SOURCE, function, __LINE__}, "");
    return _runStatement(text, parms, nullptr, 0, 1, function);
}

tqResultSetCursor* TQDatastoreTabra::execute(tqQuery* query) {
    if (!query || query->qlType() != 4) throwUsageError(303, {SOURCE, "TQDatastoreTabra::execute", __LINE__}, "");
    // The query has to run before its cursor is asked for.
    query->execute(nullptr);
    return query->resultSetCursor();
}

// Translates the expression if it is over mappings, decides whether the database need be asked at
// all, and runs the SQL text made from the result. Null comes back when the translation leaves
// nothing or the statement has no result columns.
tqResultSetCursor* TQDatastoreTabra::execute(TQCQExpr* queryExpr) {
    const char* function = "TQDatastoreTabra::execute";
    if (!queryExpr) throwUsageError(303, {SOURCE, function, __LINE__}, "");
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, {SOURCE, function, __LINE__}, "");
    TQCQExpr* expression = queryExpr;
    int owned = 0;
    if (queryExpr->isTranslation()) {
        expression = _translate(queryExpr);
        if (!expression) return nullptr;
        // _translate may hand back its argument, so only a different pointer is this method's to
        // delete.
        owned = expression != queryExpr ? 1 : 0;
    }
    // Holds a translated expression so that a raise below, or the early return with an empty
    // cursor, deletes it. The caller's own expression is never held here.
    std::unique_ptr<TQCQExpr> ownedExpression(owned ? expression : nullptr);
    TQQExpr* q = expression->getQueryExpr();
    if (q && q->isLeaf() && q->getQLType() != 3 && q->getQLType() != 4)
        throwUsageError(471, {SOURCE, function, __LINE__}, TQString(static_cast<long>(q->getQLType())));
    // One sub-query without a mapping name, or with a search term, is enough to run the statement.
    // If each one is mapped and has no term, or there are no sub-queries, the caller gets a cursor
    // without rows and no SQL is run.
    bool ask = false;
    long count = q ? q->subQueryCount() : 0;
    for (long i = 0; i < count && !ask; ++i) {
        TQQSubExpr* sub = q->getSubQuery(i);
        if (sub->getMappingName().length() == 0 || sub->getQueryTerm() != nullptr) ask = true;
    }
    if (!ask) return new TQResultSetCursorEmptyTabra(this, nullptr);
    TQString text = expression->toSQL();
    tqResultSetCursor* cursor = _runStatement(text, nullptr, expression, owned, 0, function);
    // The cursor was told through the owned flag that it must delete the expression, so the local
    // ownership ends here. Without a cursor the expression goes when this method returns.
    if (cursor) ownedExpression.release();
    return cursor;
}

// Takes over the cursor and deletes it, also when a fetch raises. A null cursor gives an empty
// collection, so evaluate has a collection to return for a statement without result columns.
TQAny TQDatastoreTabra::_gather(tqResultSetCursor* cursor) {
    std::unique_ptr<TQResults> results(new TQResults(*this));
    if (cursor) {
        std::unique_ptr<tqResultSetCursor> owned(cursor);
        while (cursor->isValid()) {
            TQDDO* row = cursor->fetchNext();
            // A fetch may give no row although the cursor was still valid before it; such a null
            // is not added.
            if (row) results->addElement(TQAny(static_cast<tqDataObjectBase*>(row)));
        }
    }
    return TQAny(static_cast<tqCollection*>(results.release()));
}

TQAny TQDatastoreTabra::evaluate(const char* command, short commandLangType, const TQNVPair* parms) {
    return _gather(execute(command, commandLangType, parms));
}

TQAny TQDatastoreTabra::evaluate(TQCQExpr* queryExpr) {
    // execute makes the same test; it is made here first so that the error location names
    // evaluate.
    if (!queryExpr) throwUsageError(303, {SOURCE, "TQDatastoreTabra::evaluate", __LINE__}, "");
    return _gather(execute(queryExpr));
}

TQAny TQDatastoreTabra::evaluate(tqQuery* query) {
    if (!query || query->qlType() != 4) throwUsageError(303, {SOURCE, "TQDatastoreTabra::evaluate", __LINE__}, "");
    query->execute(nullptr);
    return query->result(1);
}

void TQDatastoreTabra::executeWithCallback(const char* command, short commandLangType, const TQNVPair* parms,
                                           tqCallback* callback) {
    // The statement is prepared, and one without result columns also executed, on the caller's
    // thread. Failures of these steps are raised to the caller before a worker or the callback is
    // involved.
    tqResultSetCursor* cursor = execute(command, commandLangType, parms);
    // A statement without result columns gives no cursor; the callback
    // still receives its one final call, from a cursor without rows.
    if (!cursor) cursor = new TQResultSetCursorEmptyTabra(this, nullptr);
    _startWorker(cursor, callback);
}

void TQDatastoreTabra::executeWithCallback(tqQuery* query, tqCallback* callback) {
    tqResultSetCursor* cursor = execute(query);
    if (!cursor) cursor = new TQResultSetCursorEmptyTabra(this, nullptr);
    _startWorker(cursor, callback);
}

void TQDatastoreTabra::executeWithCallback(TQCQExpr* queryExpr, tqCallback* callback) {
    tqResultSetCursor* cursor = execute(queryExpr);
    if (!cursor) cursor = new TQResultSetCursorEmptyTabra(this, nullptr);
    _startWorker(cursor, callback);
}

// The language type and the parameters are ignored; the text alone makes the query.
tqQuery* TQDatastoreTabra::createQuery(const char* command, short, const TQNVPair*) {
    return new TQSQLQuery(this, command);
}

tqQuery* TQDatastoreTabra::createQuery(TQCQExpr* queryExpr) {
    // Only expressions of type 4 become query objects; those of type 3, which execute accepts as
    // leaves, are refused with 303.
    if (!queryExpr || queryExpr->getQLType() != 4)
        throwUsageError(303, {SOURCE, "TQDatastoreTabra::createQuery", __LINE__}, "");
    return new TQSQLQuery(this, queryExpr);
}

// ---------------------------------------------------------- translation

TQCQExpr* TQDatastoreTabra::_translate(TQCQExpr* expression) {
    // An expression that needs no translation comes back as the same pointer, not as a copy, so a
    // caller must compare before deleting.
    if (!expression->isTranslation()) return expression;
    TQQExpr* tree = _translateQExpr(expression->getQueryExpr());
    // Null means that no part of the query could be carried over to the tables; execute passes
    // that on as a null cursor.
    if (!tree) return nullptr;
    TQCQExpr* translated = new TQCQExpr(tree);
    translated->setQLType(expression->getQLType());
    return translated;
}

// Works from the leaves up and builds a new tree, leaving the given one as it is. An inner node is
// rebuilt from its translated sides; a leaf is copied with each sub-query moved from the mapped
// entity and attributes to the native ones.
TQQExpr* TQDatastoreTabra::_translateQExpr(TQQExpr* node) {
    const char* function = "TQDatastoreTabra::_translateQExpr";
    if (!node) return nullptr;
    TQQExpr* left = node->left();
    TQQExpr* right = node->right();
    if (left || right) {
        // An inner node must have both sides; one side alone is an error and not a leaf.
        if (!left || !right) throwUsageError(303, {SOURCE, function, __LINE__}, "");
        // A side that is no translation counts as missing, just like one whose translation leaves
        // nothing. Holding the left result in a unique_ptr frees it should the right side raise.
        std::unique_ptr<TQQExpr> l(left->isTranslation() ? _translateQExpr(left) : nullptr);
        std::unique_ptr<TQQExpr> r(right->isTranslation() ? _translateQExpr(right) : nullptr);
        if (l && r) {
            TQQExpr* joined = new TQQExpr(l.release(), node->opCode(), r.release());
            joined->setQLType(node->getQLType());
            return joined;
        }
        // With one side left, operator 7 lets that side stand for the whole node; any other
        // operator needs both, so the node falls away. If neither side is left, 303 is raised
        // below.
        if (l || r) return node->opCode() == 7 ? (l ? l.release() : r.release()) : nullptr;
        throwUsageError(303, {SOURCE, function, __LINE__}, "");
    }

    std::unique_ptr<TQQExpr> leaf(new TQQExpr());
    leaf->setQLType(node->getQLType());
    long count = 0;
    // The list getters hand out arrays that are deleted here once the setter has had them; count
    // is reused for each list.
    TQNVPair* pairs = node->getOptionList(count);
    leaf->setOptionList(pairs, count);
    delete[] pairs;
    pairs = node->getParameterList(count);
    leaf->setParameterList(pairs, count);
    delete[] pairs;
    leaf->setDatastoreName(node->getDatastoreName());
    leaf->setDatastoreType(node->getDatastoreType());
    leaf->setAssociatedMapping(node->getAssociatedMapping());
    // Only leaves of type 3 can be translated, though execute also accepts type 4 for a leaf that
    // needs no translation.
    if (leaf->getQLType() != 3)
        throwUsageError(341, {SOURCE, function, __LINE__}, "TQDatastoreTabra::translate(text/image query)");

    long subCount = node->subQueryCount();
    for (long i = 0; i < subCount; ++i) {
        TQQSubExpr* sub = node->getSubQuery(i);
        TQString mappingName = sub->getMappingName();
        tqSchemaMapping* mapping = getMapping(mappingName);
        if (!mapping) vloRaiseCore<TQException>(476, {SOURCE, function, __LINE__}, mappingName);
        // The mapping found by name must also be for the entity the sub-query asks about, or
        // attribute names would be looked up in the wrong mapping.
        if (sub->getEntityName() != mapping->getMappedEntityName())
            vloRaiseCore<TQException>(477, {SOURCE, function, __LINE__}, mappingName);
        TQString nativeEntity = mapping->getEntityName();
        try {
            // The definition is fetched only to learn whether the native entity exists and is
            // deleted at once. A failure of the lookup becomes 478 with the entity name.
            delete static_cast<tqDatastoreDef*>(datastoreDef())->getEntity(nativeEntity);
        } catch (const TQException&) {
            throwUsageError(478, {SOURCE, function, __LINE__}, nativeEntity);
        }
        std::unique_ptr<TQQSubExpr> translated(new TQQSubExpr());
        translated->setEntityName(nativeEntity);
        // The mapping name stays on the translated sub-query because execute relies on it to
        // recognize a mapped sub-query that has no search term.
        translated->setMappingName(mapping->getName());

        long displayCount = 0;
        std::unique_ptr<TQString[]> display(sub->getDisplayList(displayCount));
        // Without a display list none is set on the translated sub-query.
        if (displayCount > 0) {
            std::vector<TQString> names;
            for (long d = 0; d < displayCount; ++d) {
                tqAttrMapping* attr = mapping->getAttrMappingByMappedName(display[d]);
                if (!attr) throwUsageError(481, {SOURCE, function, __LINE__}, display[d]);
                long mapToCount = 0;
                std::unique_ptr<TQString[]> mapTo(attr->listMapToAttrNames(mapToCount));
                // One mapped attribute may stand for several columns: two display names that map
                // to two columns and one column give a list of three, in the order asked.
                for (long m = 0; m < mapToCount; ++m) names.push_back(mapTo[m]);
            }
            translated->setDisplayList(names.empty() ? nullptr : names.data(), static_cast<long>(names.size()));
        }
        // May be null, either because there was no search term or because none of it could be
        // translated; execute tells mapped sub-queries apart by this.
        translated->setQueryTerm(_translateQTerm(sub->getQueryTerm(), mapping));
        pairs = sub->getOptionList(count);
        translated->setOptionList(pairs, count);
        delete[] pairs;
        pairs = sub->getParameterList(count);
        translated->setParameterList(pairs, count);
        delete[] pairs;
        leaf->addSubQuery(translated.release());
    }
    return leaf.release();
}

// Rebuilds a search term over the native column names, from the leaves up. Null means that the
// term, or a part it cannot do without, has no counterpart in the mapping; the caller decides by
// the operator whether the rest still holds.
TQQTerm* TQDatastoreTabra::_translateQTerm(TQQTerm* term, tqSchemaMapping* mapping) {
    if (!term) return nullptr;
    short op = term->getOpCode();
    TQQTerm* leftTerm = term->getLeft();
    TQQTerm* rightTerm = term->getRight();
    std::unique_ptr<TQQTerm> l(leftTerm ? _translateQTerm(leftTerm, mapping) : nullptr);
    std::unique_ptr<TQQTerm> r(rightTerm ? _translateQTerm(rightTerm, mapping) : nullptr);
    if (l && r) return new TQQTerm(l.release(), op, r.release());
    // Operator 7 keeps the side that is left. With another operator the term is dropped, since
    // half of it would select other rows than were asked for.
    if (l) return op == 7 ? l.release() : nullptr;
    if (r) {
        // Operator 8 is rebuilt with its operand on the right and nothing on the left.
        if (op == 8) return new TQQTerm(nullptr, 8, r.release());
        return op == 7 ? r.release() : nullptr;
    }
    // A term without sides arrives here, and so does one whose sides both came to nothing; either
    // is looked up by its own name, and an unknown name gives null.
    tqAttrMapping* attr = mapping->getAttrMappingByMappedName(term->getName());
    if (!attr) return nullptr;
    // A mapping that converts values would need the compared value converted too, so such terms
    // are refused with 341.
    if (attr->checkConversion() != 0)
        throwUsageError(341, {SOURCE, "TQDatastoreTabra::_translateQTerm", __LINE__},
                        "TQDatastoreTabra::translate(with conversion)");
    // The clone keeps the operator and whatever else the term holds; only the name and, if it was
    // quoted, the value are replaced.
    TQQTerm* clone = term->clone();
    clone->setName(attr->getMapToAttrName());
    TQString value = term->getValue();
    TQString unquoted = unDoubleQuote(value);
    // In SQL double quotes mark names and single quotes mark strings. A value "Smith" of 7
    // characters is cut to Smith and passed to formatWithSingleQuotes, while an unquoted 42 stays
    // as it is.
    if (unquoted != value || unquoted.length() != value.length())
        clone->setValue(TQQTerm::formatWithSingleQuotes(unquoted));
    return clone;
}
