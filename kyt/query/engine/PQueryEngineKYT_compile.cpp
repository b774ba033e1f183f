// The compile pipeline of the query engine and the outputs the result
// cursor reads back.
#include <cstdio>
#include <memory>

#include "ParseNode.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PQueryEngineKYT.h"
#include "PQueryErrorsKYT.h"
#include "PQueryOptionsKYT.h"
#include "PQueryUtilKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "QEClassInstance.h"
#include "SQLOptimizer.h"
#include "SqlStatement.h"
#include "PQueryEngineWalkKYT.h"
#include "tqCollection.h"
#include "TQComponentTypeDefKYT.h"
#include "TQQueryException.h"
#include "XQPECatalogue.h"
#include "XQPEErrors.h"
#include "XQPELexer.h"
#include "XQPEParseResult.h"
#include "xqpe_tab.hpp"

namespace {
using querytrace::aboutToDelete;
using querytrace::formatLong;

// The parser's name look-ups, answered by the engine.
class EngineNames : public XQPECatalogue {
public:
    // Borrows the engine without owning it; _translate builds one on its stack for the length of a
    // single parse.
    explicit EngineNames(PQueryEngineKYT* qe) : _qe(qe) {}
    long getComponentID(const char* name, long left, long right) override {
        return _qe->getComponentID(name, left, right);
    }
    long getAttrID(const char* name, int isRef, long left, long right) override {
        return _qe->getAttrID(name, isRef, left, right);
    }
    long getDereferenceAttrID(const char* name, long left, long right) override {
        return _qe->getDereferenceAttrID(name, left, right);
    }

private:
    PQueryEngineKYT* _qe;
};
}  // namespace

TQString PQueryEngineKYT::process(const char* query) {
    const char* scope = "PQUERYENGINEKYT::PROCESS(str)";
    return inMethodFrameKYT(_logger, scope, [&] {
        _debug(scope, [&] { return TQString("parm queryString: <<") + (query ? query : "") + ">>"; });
        _qlString = query ? query : "";
        // sqlString compiles only while _rawSqlString is empty, so clearing it here is what sends
        // the new text through the pipeline. A null query counts as an empty one.
        _rawSqlString = "";
        sqlString();
        return _sqlString;
    });
}

// Returns the kept SQL if the current query text has already been compiled, and compiles it
// otherwise.
TQString PQueryEngineKYT::process() {
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::PROCESS()", [&] {
        sqlString();
        return _sqlString;
    });
}

// Stores the text and marks it as uncompiled. The trees and the order-by text of the earlier query
// stay in place until sqlString runs again.
void PQueryEngineKYT::setQueryString(const char* text) {
    const char* scope = "PQUERYENGINEKYT::SETQUERYSTRING(str)";
    PTraceScopeKYT trace(_logger, scope);
    _debug(scope, [&] { return TQString("parm string: <<") + (text ? text : "") + ">>"; });
    _qlString = text ? text : "";
    _sqlString = "";
    _rawSqlString = "";
}

TQString PQueryEngineKYT::getQueryString() {
    const char* scope = "PQUERYENGINEKYT::GETQUERYSTRING()";
    PTraceScopeKYT trace(_logger, scope);
    _debug(scope, [&] { return TQString("_qlString: <<") + _qlString + ">>"; });
    return _qlString;
}

TQString PQueryEngineKYT::getOrderByString() { return _orderByString; }

PQueryOptionsKYT* PQueryEngineKYT::getOptions() { return _options; }

// The engine owns opts from here on and deletes it when a different record replaces it; passing
// the record already held changes nothing.
void PQueryEngineKYT::setOptions(PQueryOptionsKYT* opts) {
    const char* scope = "PQUERYENGINEKYT::SETOPTIONS(opts)";
    PTraceScopeKYT trace(_logger, scope);
    _debug(scope, [&] { return formatLong("parm options null?: %d", opts == nullptr ? 1 : 0); });
    // A record set twice would otherwise leak the first one.
    if (_options != opts) delete _options;
    _options = opts;
}

void PQueryEngineKYT::cleanUpTrees() {
    const char* scope = "PQUERYENGINEKYT::CLEANUPTREES()";
    PTraceScopeKYT trace(_logger, scope);
    // Both tree pointers refer to nodes kept in this list, so they are cleared together with it
    // and must not be used afterwards. On a first compile the list is still null.
    QEClassInstance::deleteInstanceList(_treeObjects);
    _treeObjects = nullptr;
    _parseTree = nullptr;
    _sqlTree = nullptr;
}

void PQueryEngineKYT::_translate() {
    const char* scope = "PQUERYENGINEKYT::SQLSTRING()";
    // The lexer gets the address of _qlString, so the text has to stay unchanged until
    // xqpeRemoveLexer.
    xqpeInstallLexer(&_qlString);
    EngineNames names(this);
    XQPEParseResult parse(&names);
    yyparse(&parse);
    if (_logger->isEnabled_debug()) _logger->trace(TQString("  ") + scope + "=> done with initial parse");
    xqpeRemoveLexer();
    // A parse error is held in the result object and thrown here, once the lexer is gone. This has
    // to come before getRoot, so that a syntax error is reported as itself and not as a missing
    // root.
    parse.rethrowError();
    _parseTree = parse.getRoot();
    if (_parseTree == nullptr) PQueryUtilKYT::internalError("the parser built no query");
    _sqlTree = _parseTree->getSql(nullptr, this);
    if (_sqlTree->componentResult(this) == 0)
        vloRaiseKYT(xqpe::queryError(5001, _parseTree->getLeft(), _parseTree->getRight()),
                    qerr::at("PQueryEngineKYT::sqlString"));
    // The optimizer may hand back another root, so every later step, getResultItemTypes included,
    // has to work on the returned pointer.
    _sqlTree = SQLOptimizer().runOptimizations(_sqlTree, this);
    // toString passes ownership of a heap string, which the unique_ptr frees even if a later step
    // throws. A null result is taken as empty text.
    std::unique_ptr<TQString> text(_sqlTree->toString(this));
    _rawSqlString = text ? *text : TQString();
    _debug(scope, [&] { return aboutToDelete(text.get()); });
    text.reset(_sqlTree->orderByString(this));
    _orderByString = text ? *text : TQString();
    _debug(scope, [&] { return aboutToDelete(text.get()); });
    text.reset();
    _debug(scope, [&] { return TQString("order by string: <<") + _orderByString + ">>"; });
    // The nodes made during the compile are gathered per thread. Detaching them hands them to the
    // engine, which keeps the trees alive for getResultItemTypes until the next cleanUpTrees.
    _treeObjects = QEClassInstance::DetachForCurrentThread();
}

TQString PQueryEngineKYT::sqlString() {
    const char* scope = "PQUERYENGINEKYT::SQLSTRING()";
    return inMethodFrameKYT(_logger, scope, [&] {
        // The raw SQL doubles as the "already compiled" mark: while it is non-empty, the kept
        // _sqlString is returned and nothing below runs.
        if (_rawSqlString.length() == 0) {
            QEClassInstance::InitializeForCurrentThread();
            _aliasCount = 0;
            _sendAllItemTypes = 0;
            cleanUpTrees();
            deleteQueryParts();
            deleteMarkers();
            // Nothing of an earlier query may outlive a compile of another
            // one: a failed compile leaves no SQL text at all.
            _sqlString = "";
            _orderByString = "";
            _markers = new PVector(10, 10);
            // Clean-up shared by the failure paths of _translate. The lexer may still be installed
            // if the parser itself threw. Nodes built so far are adopted, not deleted, because the
            // handler for an oversized query still reads positions from _parseTree.
            auto takeOver = [&] {
                xqpeRemoveLexer();
                if (_treeObjects == nullptr) _treeObjects = QEClassInstance::DetachForCurrentThread();
                else QEClassInstance::deleteInstanceList(QEClassInstance::DetachForCurrentThread());
                _orderByString = "";
            };
            try {
                _translate();
            } catch (xqpe::TreeBudgetExceeded&) {
                takeOver();
                _rawSqlString = "";
                // _parseTree is still null if the budget ran out during the parse; the error then
                // carries the range 0, 0.
                const long left = _parseTree ? _parseTree->getLeft() : 0;
                const long right = _parseTree ? _parseTree->getRight() : 0;
                // An exception thrown inside a handler is not caught by the handlers beside it, so
                // the query text has to be attached in a try of its own.
                try {
                    vloRaiseKYT(
                        xqpe::queryError(5020, insertsKYT({TQString("query too large to translate")}), left, right),
                        qerr::at("PQueryEngineKYT::sqlString"));
                } catch (TQQueryException& e) {
                    e.setQueryString(_qlString);
                    throw;
                }
            } catch (TQQueryException& e) {
                if (_logger->isEnabled_debug()) _logger->trace(TQString("  ") + scope + "=> caught TQQUERYEXCEPTION");
                takeOver();
                // _translate may have set the raw SQL before it failed, for instance in
                // orderByString. Left non-empty, it would make the next call skip the compile.
                _rawSqlString = "";
                e.setQueryString(_qlString);
                e.addLocation(vloLocation("PQueryEngineKYT::sqlString"));
                throw;
            } catch (...) {
                if (_logger->isEnabled_debug()) _logger->trace(TQString("  ") + scope + "=> caught unknown exception");
                takeOver();
                _rawSqlString = "";
                throw;
            }
            _rawSqlString.strip();
            _debug(scope, [&] { return formatLong("length of sqlString: %lu", static_cast<long>(_rawSqlString.length())); });
            // A translation that yields only blanks becomes a valid statement that returns no
            // rows, as 1 = 2 never holds. It also keeps the raw SQL non-empty, so the result
            // counts as compiled.
            if (_rawSqlString.length() == 0)
                _rawSqlString = TQString(
                                    "SELECT DISTINCT '' AS ITEMID, '' AS COMPONENTID, 0 AS VERSIONID, 0 AS "
                                    "COMPONENTTYPEID, 0 AS ITEMTYPEID FROM ") +
                                getFictitiousTableName() + " WHERE 1 = 2";
            try {
                parseRawQuery();
            } catch (...) {
                // Emptying the raw SQL makes the next call compile from the start instead of
                // returning a half-finished result.
                _rawSqlString = "";
                _sqlString = "";
                _orderByString = "";
                deleteQueryParts();
                throw;
            }
        }
        _debug(scope, [&] { return TQString("sqlString: << ") + _sqlString + " >> "; });
        return _sqlString;
    });
}

// The caller receives a vector and has to free it along with its elements. Before any compile
// there is no tree, and the vector is empty.
PVector* PQueryEngineKYT::getResultItemTypes() {
    const char* scope = "PQUERYENGINEKYT::GETRESULTITEMTYPES()";
    return inMethodFrameKYT(_logger, scope, [&]() -> PVector* {
        if (_sqlTree == nullptr) return new PVector(10, 0);
        PVector* types = _sqlTree->getResultItemTypes(this);
        // A single -214, the id getItemTypeID gives for -211, -210 and -208, stands for no
        // particular item type and is replaced by the ids of the active item type views. Any other
        // list is returned as it is.
        if (types->size() != 1 || *static_cast<long*>((*types)[0]) != -214) return types;
        qwalk::Ids result(new PVector(10, 0));
        try {
            int mustDelete = 0;
            tqCollection* views = listActiveItemTypeViews(mustDelete);
            _debug(scope, formatLong("num active item type views: %lu",
                                     views ? static_cast<long>(views->cardinality()) : 0L));
            qwalk::eachView(views, mustDelete, [&](TQComponentTypeDefKYT* view) -> int {
                PQueryUtilKYT::PVectorAddLong(result.v, view->getItemTypeId());
                _debug(scope, [&] { return formatLong("added result type: %ld", view->getItemTypeId()); });
                return 0;
            });
        } catch (...) {
            // types is a raw pointer, so it needs freeing by hand on this path as well as on the
            // normal one below.
            PQueryUtilKYT::PVectorDeleteElements(types);
            delete types;
            throw;
        }
        PQueryUtilKYT::PVectorDeleteElements(types);
        _debug(scope, [&] { return aboutToDelete(types); });
        delete types;
        return result.release();
    });
}
