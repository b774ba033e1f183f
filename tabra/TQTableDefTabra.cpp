#include "TQTableDefTabra.h"

#include <memory>

#include "PSqlText.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQColumnDefTabra.h"
#include "TQDatastoreDefTabra.h"
#include "TQException.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"
#include "tqIterator.h"

namespace {

TQDatastoreDefTabra* definitionOf(tqDatastore* datastore) {
    return static_cast<TQDatastoreDefTabra*>(datastore->datastoreDef());
}

}  // namespace

TQTableDefTabra::TQTableDefTabra(tqDatastore* datastore)
    : tqEntityDef(datastore), _columnClauses(new PVector(10, 10)) {
    if (!datastore) {
        delete _columnClauses;
        throwUsageError(303, "TQTableDefTabra::TQTableDefTabra");
    }
}

TQTableDefTabra::~TQTableDefTabra() {
    _clearClauses();
    delete _columnClauses;
}

void TQTableDefTabra::_clearClauses() {
    for (unsigned long i = 0; i < _columnClauses->size(); ++i) delete static_cast<TQString*>((*_columnClauses)[i]);
    // The vector never shrinks: a fresh one is the empty list.
    delete _columnClauses;
    _columnClauses = new PVector(10, 10);
}

TQString TQTableDefTabra::_columnClause(tqAttrDef* column) {
    TQString clause = PSqlText::quoteName(column->getName(), PSqlText::Kind::tabra);
    switch (column->getType()) {
        case 1: clause += TQString(" VARCHAR(") + TQString(column->getSize()) + ") "; break;
        case 2: clause += TQString(" CHAR(") + TQString(column->getSize()) + ") "; break;
        case 3: clause += " SMALLINT "; break;
        case 4: clause += " INTEGER "; break;
        case 5: clause += TQString(" FLOAT(") + TQString(column->getSize()) + ") "; break;
        case 6:
            clause += TQString(" DECIMAL(") + TQString(column->getSize()) + ", " + TQString(column->getScale()) + ") ";
            break;
        case 7: clause += " DATE "; break;
        case 8: clause += " TIME "; break;
        case 9: clause += " TIMESTAMP "; break;
        case 10: clause += " DOUBLE "; break;
        default: break;
    }
    if (!column->isNullable()) clause += " NOT NULL ";
    return clause;
}

void TQTableDefTabra::add(tqAttrDef* column) {
    if (!column || column->getName().length() == 0)
        throwUsageError(303, "TQTableDefTabra::add");
    _columnClauses->addLast(new TQString(_columnClause(column)));
}

void TQTableDefTabra::add() {
    TQString statement = TQString("CREATE TABLE ") + PSqlText::quoteName(getName(), PSqlText::Kind::tabra) + " ( ";
    for (unsigned long i = 0; i < _columnClauses->size(); ++i) {
        if (i > 0) statement += " , ";
        statement += *static_cast<TQString*>((*_columnClauses)[i]);
    }
    statement += ")";
    _clearClauses();
    tqDatastore* datastore = getDatastore();
    delete datastore->execute(statement, 4, nullptr);
    datastore->commit();
}

void TQTableDefTabra::del(tqAttrDef*) {
    throwUsageError(341, "TQTableDefTabra::del", "TQTableDefTabra::del(tqAttrDef*)");
}

void TQTableDefTabra::del() {
    if (getName().length() == 0) throwUsageError(303, "TQTableDefTabra::del");
    TQString statement = TQString("DROP TABLE ") + PSqlText::quoteName(getName(), PSqlText::Kind::tabra);
    tqDatastore* datastore = getDatastore();
    delete datastore->execute(statement, 4, nullptr);
    datastore->commit();
}

tqAttrDef* TQTableDefTabra::createAttr() { return new TQColumnDefTabra(getDatastore()); }

tqAttrDef* TQTableDefTabra::getAttr(const char* name) {
    tqCollection* listing = definitionOf(getDatastore())->listEntityAttrs(getName());
    TQString wanted(name ? name : "");
    TQColumnDefTabra* found = nullptr;
    {
        std::unique_ptr<tqIterator> it(listing->createIterator());
        while (it->more()) {
            auto* column = static_cast<TQColumnDefTabra*>(it->next()->value());
            if (column->getName() == wanted) {
                delete found;
                found = column;
            } else {
                delete column;
            }
        }
    }
    delete listing;
    return found;
}

tqCollection* TQTableDefTabra::listAttrs() { return definitionOf(getDatastore())->listEntityAttrs(getName()); }

TQString* TQTableDefTabra::listAttrNames(long& count) {
    return definitionOf(getDatastore())->listEntityAttrNames(getName(), count);
}

void TQTableDefTabra::setSchemaName(const char* schema) { _schemaName = schema ? schema : ""; }

TQString TQTableDefTabra::getSchemaName() { return _schemaName; }

TQString* TQTableDefTabra::listPrimaryKeyNames(long& count) {
    return definitionOf(getDatastore())->listPrimaryKeyNames(getName(), count);
}

TQString* TQTableDefTabra::listForeignKeyNames(long& count) {
    return definitionOf(getDatastore())->listForeignKeyNames(getName(), count);
}
