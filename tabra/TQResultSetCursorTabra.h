#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TQAny.h"
#include "TQString.h"
#include "tqResultSetCursor.h"
#include "vloexport.h"

class TQCQExpr;
class TQDDO;
class TQDatastoreTabra;
class TQHandle;
class TQNVPair;
class TQPid;
class TQQExpr;
class tqCollection;
class tqDataObjectBase;
class tqXDO;
struct PCursorColumnTabra;
struct PRowTerms;
class TQPidXDOTabra;
class TQQSubExpr;

// The relational connector's cursor over the result set of one prepared SQL
// statement. It moves forward only; each row it reaches becomes a TQDDO
// whose pid names the table and identifies the row by its key columns.
// Every object it hands out is a new copy that the caller owns. Only
// TQDatastoreTabra::execute makes cursors; the application owns them, but a
// cursor still registered when its datastore disconnects is destroyed and
// deleted by the datastore.
class VLO_EXPORT TQResultSetCursorTabra : public tqResultSetCursor {
public:
    TQResultSetCursorTabra(TQDatastoreTabra* datastore, const char* queryText, const TQNVPair* options,
                           TQHandle* statement, unsigned short columnCount);
    TQResultSetCursorTabra(TQDatastoreTabra* datastore, TQCQExpr* expression, int ownsExpression,
                           TQHandle* statement, unsigned short columnCount);
    ~TQResultSetCursorTabra() override;

    int isScrollable() const override;
    int isUpdatable() const override;
    int isValid() const override;
    int isOpen() const override;
    int isBegin() const override;
    int isEnd() const override;
    int isInBetween() const override;
    long getPosition() const override;
    void setPosition(long posType, const TQAny& val) override;
    void setToNext() override;
    TQDDO* fetchObject() override;
    TQDDO* fetchNext() override;
    int fetchNextN(long howMany, tqCollection& coll) override;
    TQAny fetchObjectByName(const char* name) override;
    TQAny fetchNextByName(const char* name) override;
    int fetchNextNByName(const char* name, long howMany, TQAny* array, long arraySize) override;
    TQDDO* findObject(long pos, const char* predicate) override;
    void deleteObject() override;
    void updateObject(TQDDO* ddo) override;
    TQDDO* newObject() override;
    void addObject(TQDDO* ddo) override;
    void open(const TQNVPair* parms) override;
    void open() override;
    void close() override;
    void destroy() override;
    TQString datastoreName() const override;
    TQString datastoreType() const override;
    using tqResultSetCursor::handle;
    TQHandle* handle(const char* handleType) override;
    unsigned long cardinality() override;
    TQString objectType() override;

    // For the datastore's disconnect: destroy without the connection check
    // and without unregistering.
    void destroyByDS();
    TQString cursorId();

private:
    TQResultSetCursorTabra(const TQResultSetCursorTabra&) = delete;
    TQResultSetCursorTabra& operator=(const TQResultSetCursorTabra&) = delete;

    void _init(TQDatastoreTabra* datastore, TQHandle* statement, unsigned short columnCount);
    void _finishConstruction(int prepareOnly);
    void _releaseColumns();
    void bindCols();
    void getDDO();
    // Builds the current row object from the bound buffers; the key lookup
    // runs only when asked (once per fetched row).
    void _buildCurrent(int lookUpKeys);
    // _buildCurrent's two ways: the short one for a row of the shared shape
    // without large objects or mapped items, and the whole one for any row;
    // `shaped` tells whether the row's keys leave it the shared shape.
    void _buildShapedRow();
    void _buildRow(int lookUpKeys, bool shaped);
    // The steps of the whole way.
    void _splitTableReference();
    bool _lookUpPrimaryKeys();
    bool _addMappedItems(TQDDO* row, const TQString& tableText, bool shaped, TQString& mappedType);
    TQQSubExpr* _selectingSubQuery(const TQString& tableText);
    unsigned short _columnItem(const PCursorColumnTabra& col, TQDDO* row, TQQSubExpr* selecting);
    void _fillColumn(PCursorColumnTabra& col, TQDDO* row, bool shaped, TQQSubExpr* selecting,
                     const TQString& tableText, PRowTerms& terms, std::unique_ptr<TQPidXDOTabra>& lobPid);
    void _keepRowShape(TQDDO* row, int typed);
    // The current row object, rebuilt from the buffers when it was lent to
    // the caller of fetchNext; null when there is none.
    TQDDO* _current();
    // Where an UPDATE (`update` 1) or DELETE of `table` ends: positioned on
    // the cursor, or by the values of the current row, whose parameters are
    // appended to `values`.
    TQString _currentRowCondition(const TQString& table, int update, const char* function,
                                  struct PPositionedValues& values);
    // The first `limit` values of the first column that a query with these
    // parameters gives, as texts (a count, row identities).
    std::vector<std::string> _firstTexts(const TQString& text, const char* function,
                                         struct PPositionedValues* values, size_t limit);
    void _dropCurrent();
    bool _fetchBlockRow();
    void _readCut(const char* function);
    int _isPrimaryKeyColumn(const char* name);
    TQDDO* _copyDDO(tqDataObjectBase* source);
    // A new large object of the same class and identifier without content,
    // as copies of rows carry them; null for any other content object.
    tqXDO* _contentlessCopy(tqXDO* lob);
    TQString _getSQLErrorText(void* environment, void* connection, void* statement, const char* where,
                              const char* extra);
    [[noreturn]] void _raiseSQL(const char* where, const char* function, unsigned long line);
    void _checkConnected(const char* function, unsigned long line) const;
    void _checkUsable(const char* function, unsigned long line) const;
    void _checkUpdatable(const char* function, unsigned long line) const;
    TQString _positionedTable(TQDDO* object, int renameItems);
    void _runPositioned(const TQString& text, const char* function, struct PPositionedValues* values);
    void* _env() const;
    void* _dbc() const;
    void* _stmt() const;

    TQDatastoreTabra* _datastore;
    tqCollection* _tables;
    TQString* _primaryKeyNames;
    long _primaryKeyCount;
    TQHandle* _connHandle;
    TQHandle* _envHandle;
    TQHandle* _stmtHandle;
    int _atEnd;
    int _valid;
    unsigned long _position;
    int _open;
    int _updatable;
    TQDDO* _currentDDO;
    // 1 when fetchNext handed the current row object itself to its caller:
    // the row is still current and the buffers still hold it.
    int _currentLent;
    // The shape every row of the cursor shares (items, names, data
    // properties, without values), taken from the first row built item by
    // item; null until then and whenever a row needs another shape.
    TQDDO* _rowShape;
    // The identifier rows of that shape start from when nothing but their
    // primary id differs: the datastore's type and name and the table text,
    // set once for the cursor. Null until the first such row.
    TQPid* _rowPid;
    // How many columns hold large objects, as the last row built item by
    // item found: without any, a lent row needs no contentless copies.
    unsigned short _lobColumns;
    // The columns whose items are keyed in the shared shape, as the last row
    // built item by item found them: the first KEYED_KEPT of them by place,
    // and their number (above KEYED_KEPT: too many kept, every column is
    // looked at).
    enum { KEYED_KEPT = 4 };
    unsigned short _keyedAt[KEYED_KEPT];
    unsigned short _keyedCount;
    TQString _queryText;
    TQString _countStatement;
    int _datastoreConnected;
    TQString _cursorId;
    TQString _cursorName;
    unsigned short _columnCount;
    PCursorColumnTabra* _columns;
    int _columnsBound;
    // The options the columns were bound with: every row is converted as
    // it was bound, whatever the datastore's options say later.
    int _boundTyped;
    int _boundLocators;
    long _sqlCode;
    TQString _sqlState;
    int _cardinalityKnown;
    unsigned long _cardinality;
    unsigned long _maxResults;
    int _fetchContent;
    TQCQExpr* _combinedExpression;
    TQQExpr* _queryExpression;
    int _ownsExpression;
    // The single table reference of the query, split once; the qualified
    // table and the schema in upper case.
    int _tableParsed;
    TQString _qualifiedTable;
    TQString _plainTable;
    TQString _tableSchema;
    // A read-only cursor over columns without large objects takes its rows
    // from the client this many at a time (1: one per fetch, bound to the
    // columns' own buffers): a call to the client for every row cost as
    // much as a good part of the row's own work. The last fetch gave
    // `_blockRows` rows, with their states; `_blockNext` is the next to read.
    unsigned long _blockSize;
    uint64_t _blockRows;
    unsigned long _blockNext;
    std::unique_ptr<unsigned short[]> _blockStatus;
};
