// The plan of TQDatastoreTabra's row operations: the object checked, its
// table's columns matched to its data items, the row predicate and the
// WHERE clause built from its key values; and createDDO, the empty object
// of a table row.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PClsEnv.h"
#include "PRowPlanTabra.h"
#include "PSqlText.h"
#include "TQColumnDefTabra.h"
#include "TQDatastoreDefTabra.h"
#include "TQHandle.h"
#include "TQPid.h"
#include "tqAttrDef.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqEntityDef.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"

namespace {

// Located in the row operations' own file, as the system names its locations.
const char* const SOURCE = "tabra/TQDatastoreCRUDTabra.cpp";

// Ties the type code of a column definition to two numbers: sqlType is declared to the client for
// a bound parameter, itemType becomes the "type" property of a data item. Code 3, for example,
// binds as SQL type 5 and yields item type 3.
struct TypeRow {
    short code;
    short sqlType;  // 0: rejected
    short itemType;
};
// Rows with a nonzero sqlType mirror TQDatastoreDefTabra::_mapSQLTypeToAttrType: that switch turns
// SQL type 12 into code 1, and the first row here turns code 1 back into 12. Change both together.
// Codes 11, 13 and 14 have no SQL type but still an item type, so the first conversion below
// raises 396 for them and the second does not.
constexpr TypeRow TYPES[] = {{1, 12, 1},     {2, 1, 1},      {3, 5, 3},     {4, 4, 4},       {5, 6, 5},
                             {6, 3, 1},      {7, 91, 7},     {8, 92, 8},    {9, 93, 9},      {10, 8, 10},
                             {11, 0, 1},     {12, 2, 1},     {13, 0, 1},    {14, 0, 1},      {15, 7, 1},
                             {16, -2, 1},    {17, -3, 1},    {18, -98, 49}, {19, -99, 49},   {23, -95, 1},
                             {24, -96, 1},   {25, -350, 49}, {118, -4, 49}, {119, -1, 49},   {125, -97, 49}};

const TypeRow* typeRow(short code) {
    for (const TypeRow& row : TYPES)
        if (row.code == code) return &row;
    return nullptr;
}

// The value goes to the client as characters, and sqlType tells it what to convert them to, so
// numbers and dates need no binding of their own. The text is copied into the buffer, and length
// later serves as the bound length indicator.
PRowValueTabra textBinding(const TQString& text, SQLSMALLINT sqlType) {
    PRowValueTabra b;
    b.cType = SQL_C_CHAR;
    b.sqlType = sqlType;
    b.buffer.assign(static_cast<const char*>(text), text.length());
    b.length = static_cast<SQLLEN>(text.length());
    return b;
}

// The column definitions of a table, each owned.
std::vector<std::unique_ptr<TQColumnDefTabra>> columnDefinitions(TQDatastoreDefTabra* definition,
                                                                 const TQString& table) {
    // listEntityAttrs hands over both the collection and the definitions in it. The collection
    // holds bare pointers, so each definition gets a unique_ptr of its own here and the collection
    // is deleted separately.
    std::unique_ptr<tqCollection> columns(definition->listEntityAttrs(table));
    std::vector<std::unique_ptr<TQColumnDefTabra>> out;
    if (columns) {
        std::unique_ptr<tqIterator> it(columns->createIterator());
        while (it->more()) out.emplace_back(static_cast<TQColumnDefTabra*>(static_cast<void*>(*it->next())));
    }
    return out;
}

// Reads one term value of a row predicate: a character literal (quotes
// doubled inside) or a plain number, date or time text without blanks.
bool readLiteral(const char*& p, std::string& value) {
    // On success p stands just behind the literal; on failure it may stop in the middle, and the
    // caller then gives up the whole text. The literal 'it''s' yields it's, and two quotes alone
    // yield an empty value that counts as read.
    value.clear();
    if (*p == '\'') {
        ++p;
        for (;;) {
            if (!*p) return false;
            if (*p == '\'') {
                if (p[1] == '\'') {
                    value += '\'';
                    p += 2;
                    continue;
                }
                ++p;
                return true;
            }
            value += *p++;
        }
    }
    // Characters are filtered here, not parsed: 2024-01-31 and 1.5E-3 both pass, and their form is
    // left to the client's conversion of the bound text. A blank ends the value, and no character
    // at all means failure.
    while (*p && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.' || *p == 'E' || *p == 'e' ||
                  *p == ':'))
        value += *p++;
    return !value.empty();
}

}  // namespace

// --------------------------------------------------------------- conversions

short TQDatastoreTabra::_convertTQTypeToSQLType(short code) {
    const TypeRow* row = typeRow(code);
    if (!row || row->sqlType == 0)
        throwUsageError(396, {SOURCE, "TQDatastoreTabra::_convertTQTypeToSQLType", __LINE__},
                        TQString(" TQ_LU_TYPE : ") + TQString(code));
    return row->sqlType;
}

short TQDatastoreTabra::_convertTQTypeToDataItemType(short code) {
    const TypeRow* row = typeRow(code);
    if (!row)
        throwUsageError(396, {SOURCE, "TQDatastoreTabra::_convertTQTypeToDataItemType", __LINE__},
                        TQString(" TQ_LU_TYPE : ") + TQString(code));
    return row->itemType;
}

// ------------------------------------------------------------------ checks

void TQDatastoreTabra::_verifyObject(tqDataObject* object) {
    // The checks run from the connection to the pid, and the first that fails raises its own error
    // number. An empty datastore type or name is filled in from this datastore, while a different
    // one is refused.
    const char* function = "TQDatastoreTabra::_verifyObject";
    if (!_connected) vloRaiseCore<TQDatastoreAccessError>(391, {SOURCE, function, __LINE__}, "");
    if (!object) throwUsageError(385, {SOURCE, function, __LINE__}, "");
    short protocol = object->protocol();
    if (protocol != 5 && protocol != 1) throwUsageError(386, {SOURCE, function, __LINE__}, "");
    // The values filled in below change this local pid and reach the object through setPid at the
    // end; that call is skipped when nothing was missing.
    TQPid pid(object->getPid());
    int filled = 0;
    if (pid.getDatastoreType().length() == 0) {
        pid.setDatastoreType(datastoreType());
        filled = 1;
    } else if (pid.getDatastoreType() != datastoreType()) {
        throwUsageError(387, {SOURCE, function, __LINE__}, "");
    }
    if (pid.getDatastoreName().length() == 0) {
        pid.setDatastoreName(datastoreName());
        filled = 1;
    } else if (pid.getDatastoreName() != datastoreName()) {
        throwUsageError(388, {SOURCE, function, __LINE__}, "");
    }
    if (pid.getObjectType().length() == 0) throwUsageError(389, {SOURCE, function, __LINE__}, "");
    if (filled) object->setPid(pid);
}

// The columns of the object's table, their data items, and the row
// predicate with its key values.
void TQDatastoreTabra::_planRow(tqDataObject* object, const char* operation, PRowPlan& plan) {
    TQString function = TQString("TQDatastoreTabra::") + operation;
    _verifyObject(object);
    plan.object = object;
    plan.ddo = dynamic_cast<TQDDO*>(object);
    if (!plan.ddo) throwUsageError(386, {SOURCE, function, __LINE__}, "");
    plan.operation = operation;
    // The pid is read after _verifyObject, which may have replaced it through setPid; a pointer
    // taken earlier could be out of date.
    TQPid* pid = const_cast<TQPid*>(object->getPidObject());
    plan.objectType = pid->getObjectType();
    plan.primaryId = pid->getPrimaryId();
    if (!_definition) datastoreDef();

    tqSchemaMapping* mapping = nullptr;
    // Without mappings the object type is the table name; with them the mapping names the table.
    // An unmapped type passes under its own name when indexOf(';') gives 0, and otherwise raises
    // 476. The variable mapping stays null except in the mapped case, and the column loop below
    // relies on that.
    if (!_mappings) {
        plan.table = plan.objectType;
    } else if ((mapping = getMapping(plan.objectType)) != nullptr) {
        plan.table = mapping->getEntityName();
    } else if (plan.objectType.indexOf(';') == 0) {
        // Called for its check: getEntity raises an error when the table does not exist. The
        // definition it returns belongs to the caller and is deleted at once.
        delete _definition->getEntity(plan.objectType);
        plan.table = plan.objectType;
    } else {
        throwUsageError(476, {SOURCE, function, __LINE__}, plan.objectType);
    }

    const std::vector<std::unique_ptr<TQColumnDefTabra>> definitions = columnDefinitions(_definition, plan.table);
    if (definitions.empty()) throwUsageError(490, {SOURCE, function, __LINE__}, plan.table);

    TQDDO* ddo = plan.ddo;
    int allKeys = 1;
    const PCliDialect& dialect = PCliTabra::dialect(_connectionHandle ? _connectionHandle->handle() : nullptr);
    for (const std::unique_ptr<TQColumnDefTabra>& definition : definitions) {
        PRowPlan::Column column;
        column.name = definition->getName();
        column.sqlName = PCliTabra::sqlName(column.name, dialect);
        column.type = static_cast<short>(definition->getType());
        column.scale = definition->getScale();
        column.key = definition->isPrimaryKey() ? 1 : 0;
        if (mapping) {
            tqAttrMapping* attr = mapping->getAttrMappingByMapToName(column.name);
            // A column the mapping does not cover is left out of the plan altogether: it is
            // neither selected nor counted as a key.
            if (!attr) continue;
            if (attr->checkConversion() != 0)
                throwUsageError(341, {SOURCE, function, __LINE__}, function + "(with conversion)");
            column.itemName = attr->getMappedAttrName();
        } else {
            column.itemName = column.name;
        }
        column.item = ddo->dataId(column.itemName);
        if (column.key) {
            ++plan.keyCount;
            // An add or update needs an item for each planned key column. Other operations may
            // lack one, since the primary id can take its place.
            bool adding = plan.operation == "addObject" || plan.operation == "updateObject";
            if (!column.item && adding) throwUsageError(376, {SOURCE, function, __LINE__}, "");
            if (column.item && hasValue(ddo, column.item)) {
                TQAny value = ddo->getData(column.item);
                TQString text = value.toString();
                TQString literal;
                // Numbers stay bare, dates and times get plain quotes, and the rest goes through
                // quoteLiteral. An ID of type 4 holding 42 and a DAY of type 7 holding 2024-01-31
                // give ID = 42 AND DAY = '2024-01-31', a form that _whereClause can read back.
                if (column.type == 3 || column.type == 4 || column.type == 5 || column.type == 6 ||
                    column.type == 10)
                    literal = text;
                else if (column.type == 7 || column.type == 8 || column.type == 9)
                    literal = TQString("'") + text + "'";
                else
                    literal = PSqlText::quoteLiteral(text, PSqlText::Kind::tabra);
                if (plan.predicate.length() > 0) plan.predicate += " AND ";
                plan.predicate += column.name + " = " + literal;
                // keyValues grows in the order of the key columns, and _whereClause pairs them by
                // position. A code without an SQL type, such as 11, is bound as SQL_VARCHAR.
                const TypeRow* row = typeRow(column.type);
                plan.keyValues.push_back(textBinding(text, row && row->sqlType ? row->sqlType : SQL_VARCHAR));
            } else {
                allKeys = 0;
            }
        }
        plan.columns.push_back(column);
    }
    // Two key columns with one value set give keyCount 2 but complete 0, and keyValues then holds
    // one entry. An incomplete plan needs the primary id to find its row.
    plan.complete = plan.keyCount > 0 && allKeys;

    if (plan.keyCount == 0 && plan.primaryId.length() == 0) {
        if (plan.operation == "addObject") {
            std::cerr << " *** warning : " << static_cast<const char*>(PClsEnv::gantryMsg(488)) << plan.objectType
                      << std::endl;
            throwUsageError(489, {SOURCE, function, __LINE__}, plan.objectType);
        }
        throwUsageError(488, {SOURCE, function, __LINE__}, plan.objectType);
    }
    if (plan.keyCount > 0 && !plan.complete && plan.primaryId.length() == 0)
        throwUsageError(489, {SOURCE, function, __LINE__}, plan.objectType);
}

// The WHERE clause of retrieve, update and delete. Key values always travel
// as parameters. A primary id set by the application is used only when it
// reads as this connector's own row predicate -- terms "column = literal"
// over columns of the table, joined by AND -- and its literals are bound
// as well, so no text of a pid ever becomes part of a statement.
void TQDatastoreTabra::_whereClause(PRowPlan& plan, int fromPrimaryId, const char* function) {
    plan.where = TQString();
    plan.whereValues.clear();
    if (!fromPrimaryId) {
        // k counts key columns, not all columns. Callers may pass 0 for fromPrimaryId only with a
        // complete plan, since otherwise keyValues has fewer entries than there are key columns.
        size_t k = 0;
        for (const PRowPlan::Column& column : plan.columns) {
            if (!column.key) continue;
            if (plan.where.length() > 0) plan.where += " AND ";
            plan.where += column.sqlName + " = ?";
            plan.whereValues.push_back(plan.keyValues[k++]);
        }
        return;
    }
    const char* p = plan.primaryId;
    auto skipBlanks = [&]() {
        while (*p == ' ') ++p;
    };
    // Raises an error and does not return; the lines after each call count on that, for instance
    // where match is dereferenced.
    auto refuse = [&]() { throwUsageError(303, {SOURCE, function, __LINE__}, TQString(" [") + plan.primaryId + "]"); };
    skipBlanks();
    while (*p) {
        std::string name;
        if (*p == '"') {
            ++p;
            // A doubled quote inside a quoted name stands for one: "A""B" is read as A"B. The loop
            // stops at a quote not followed by another, or at the end of the text.
            while (*p && !(*p == '"' && p[1] != '"')) {
                if (*p == '"') ++p;
                name += *p++;
            }
            if (*p != '"') refuse();
            ++p;
        } else {
            while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_' ||
                   *p == '$' || *p == '#' || *p == '@')
                name += *p++;
        }
        const PRowPlan::Column* match = nullptr;
        for (const PRowPlan::Column& column : plan.columns)
            if (!name.empty() && column.name == name.c_str()) match = &column;
        if (!match) refuse();
        skipBlanks();
        if (*p != '=') refuse();
        ++p;
        skipBlanks();
        std::string literal;
        if (!readLiteral(p, literal)) refuse();
        if (plan.where.length() > 0) plan.where += " AND ";
        plan.where += match->sqlName + " = ?";
        const TypeRow* row = typeRow(match->type);
        plan.whereValues.push_back(textBinding(TQString(literal.data(), literal.size()),
                                               row && row->sqlType ? row->sqlType : SQL_VARCHAR));
        skipBlanks();
        if (!*p) break;
        // The tests stop at the first character that does not fit, the terminator included, so a
        // short rest such as AN is not read past its end. AND is accepted in either case but needs
        // a blank behind it, and a further term must follow.
        if (!((p[0] == 'A' || p[0] == 'a') && (p[1] == 'N' || p[1] == 'n') && (p[2] == 'D' || p[2] == 'd') &&
              p[3] == ' '))
            refuse();
        p += 4;
        skipBlanks();
        if (!*p) refuse();
    }
}

// ---------------------------------------------------------------- createDDO

TQDDO* TQDatastoreTabra::createDDO(const char* objectType, long flags) {
    const char* function = "TQDatastoreTabra::createDDO";
    TQString entity(objectType);
    if (entity.length() == 0) throwUsageError(389, {SOURCE, function, __LINE__}, "");
    // The lower 16 bits must be 0 or 4; higher bits are not looked at, so 0x10004 passes and 5 is
    // refused.
    long low = flags & 0xFFFF;
    if (low != 0 && low != 4)
        throwUsageError(303, {SOURCE, function, __LINE__},
                        TQString(" TQDatastoreTabra::createDDO() Flags = ") + TQString(flags));
    if (!_definition) datastoreDef();

    TQPid pid;
    pid.setDatastoreType("TABRA");
    pid.setDatastoreName(datastoreName());
    pid.setObjectType(entity);

    // The unique_ptr deletes the half-built object if a later step raises; release() hands it to
    // the caller at the end.
    std::unique_ptr<TQDDO> ddo;
    if (_mappings && entity.indexOf(';') != 0) {
        tqSchemaMapping* mapping = getMapping(entity);
        if (!mapping) vloRaiseCore<TQException>(476, {SOURCE, function, __LINE__}, entity);
        TQString native = mapping->getEntityName();
        if (native.length() == 0) throwUsageError(470, {SOURCE, function, __LINE__}, "");
        // The catalogue is asked here just to make sure the mapped table has columns; names and
        // types of the items come from the mapping.
        if (columnDefinitions(_definition, native).empty())
            throwUsageError(490, {SOURCE, function, __LINE__}, entity);
        ddo.reset(new TQDDO(this, pid, 10));
        std::unique_ptr<tqCollection> attrs(mapping->listAttrMappings());
        std::unique_ptr<tqIterator> it(attrs->createIterator());
        while (it->more()) {
            tqAttrMapping* attr = static_cast<tqAttrMapping*>(static_cast<void*>(*it->next()));
            if (attr->numberOfMappedAttr() != 1) continue;
            tqAttrDef* def = attr->getMappedAttr();
            short code = static_cast<short>(def->getType());
            short type;
            // This choice is narrower than TYPES: code 5 becomes item type 1 here but 5 there, and
            // a code such as 12 raises 396 instead of giving 1.
            switch (code) {
            case 1: case 2: case 5: case 6: type = 1; break;
            case 3: type = 3; break;
            case 4: type = 4; break;
            case 7: case 8: case 9: case 10: type = code; break;
            case 18: case 19: case 25: type = 49; break;
            case 0: throwUsageError(396, {SOURCE, function, __LINE__}, "");
            default: throwUsageError(396, {SOURCE, function, __LINE__}, TQString(code));
            }
            unsigned short id = ddo->addData(def->getName());
            ddo->addDataProperty(id, "type", TQAny(type));
            ddo->addDataProperty(id, "nullable", TQAny(static_cast<int>(def->isNullable() ? 1 : 0)));
        }
    } else {
        if (entity.indexOf(';') != 0) throwUsageError(400, {SOURCE, function, __LINE__}, entity);
        const std::vector<std::unique_ptr<TQColumnDefTabra>> definitions = columnDefinitions(_definition, entity);
        if (definitions.empty()) throwUsageError(490, {SOURCE, function, __LINE__}, entity);
        ddo.reset(new TQDDO(this, pid, 10));
        TQAny option;
        getOption(OPT_TYPED_ACCESS, option);
        // With the option at 0 all items are typed 1 and the column type is not looked up, so a
        // column of unmapped type passes; otherwise such a type raises 396.
        const bool text = static_cast<long>(option) == 0;
        for (const std::unique_ptr<TQColumnDefTabra>& column : definitions) {
            unsigned short id = ddo->addData(column->getName());
            unsigned short type =
                text ? 1 : static_cast<unsigned short>(_convertTQTypeToDataItemType(static_cast<short>(column->getType())));
            ddo->addDataProperty(id, "type", TQAny(type));
            if (column->isNullable()) ddo->addDataProperty(id, "nullable", TQAny(1));
            if (column->isPrimaryKey()) ddo->addDataProperty(id, "primary key", TQAny(1));
        }
    }
    ddo->addProperty("item-type", TQAny(static_cast<unsigned short>(4)));
    return ddo.release();
}
