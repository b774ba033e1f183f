#pragma once
#include "TQAny.h"
#include "TQString.h"
#include "tqResultSetCursor.h"
#include "vloexport.h"

class TQDatastoreTabra;
class TQNVPair;

// The cursor of a query that has nothing to ask the database (every
// condition was lost in translation to native names). It keeps the state
// of a cursor -- open, valid, at the end, its position -- but never
// delivers a row.
class VLO_EXPORT TQResultSetCursorEmptyTabra : public tqResultSetCursor {
public:
    // Opens at once unless `options` (ending with a pair named "End") holds
    // a pair named "Prepare Query".
    TQResultSetCursorEmptyTabra(TQDatastoreTabra* datastore, const TQNVPair* options);
    ~TQResultSetCursorEmptyTabra() override;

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

    // For the datastore's disconnect: closes when open and marks the cursor
    // disconnected, without unregistering.
    void destroyByDS();
    TQString cursorId();

private:
    TQResultSetCursorEmptyTabra(const TQResultSetCursorEmptyTabra&) = delete;
    TQResultSetCursorEmptyTabra& operator=(const TQResultSetCursorEmptyTabra&) = delete;

    void _check(const char* function, unsigned long line) const;
    void _checkConnected(const char* function, unsigned long line) const;

    TQDatastoreTabra* _datastore;
    int _atEnd;
    int _valid;
    long _position;
    int _open;
    int _updatable;
    int _hasCurrentRow;
    int _datastoreConnected;
    TQString _cursorId;
};
