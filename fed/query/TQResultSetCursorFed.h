#pragma once
// The result cursor of a federated query: the member datastores' cursors,
// added in the order their queries ran, read one after the other as one
// forward-only, read-only cursor. Nothing is merged or sorted across members.
//
// The cursor is listed with its datastore under a numeric id; the members a
// query used are filed under that id and go back to the datastore's pool
// when the cursor leaves the list (destroy or delete).
#include <vector>

#include "PDatastoreCursorFed.h"
#include "TQString.h"
#include "tqResultSetCursor.h"
#include "vloexport.h"

class TQDatastoreFed;
class tqLog;

class VLO_EXPORT TQResultSetCursorFed : public tqResultSetCursor, public PDatastoreCursorFed {
public:
    // Opens the cursor unless the options hold "Prepare Query" before "End",
    // then lists it with the datastore. A disconnected datastore gives 310.
    explicit TQResultSetCursorFed(TQDatastoreFed* datastore, const TQNVPair* options = nullptr);
    // Destroys the cursor while it is still usable, then deletes the member
    // cursors.
    ~TQResultSetCursorFed() override;

    int isScrollable() const override;
    int isUpdatable() const override;
    int isValid() const override;
    int isOpen() const override;
    int isBegin() const override;
    int isEnd() const override;
    int isInBetween() const override;
    long getPosition() const override;
    // Kind 2 moves forward by a non-negative long count, kind 7 by one.
    void setPosition(long posType, const TQAny& val) override;
    void setToNext() override;
    TQDDO* fetchObject() override;
    TQDDO* fetchNext() override;
    int fetchNextN(long howMany, tqCollection& coll) override;
    TQAny fetchObjectByName(const char* name) override;
    TQAny fetchNextByName(const char* name) override;
    int fetchNextNByName(const char* name, long howMany, TQAny* array, long arraySize) override;
    // Kind 7 only: the next object matching "name op value"; the objects
    // passed over are deleted.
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
    TQHandle* handle(const char* handleType) override;
    TQHandle* handle(long handleId) override;
    // The sum of the member cursors' counts; a member that fails is left out.
    unsigned long cardinality() override;

    // Appends a member cursor, which the cursor then owns.
    void addRSCursor(tqResultSetCursor* member);
    // The member cursors one at a time in the order added (still owned by
    // this cursor), then null setting the end, then null making it invalid.
    tqResultSetCursor* fetchNextRSCursor();
    // The datastore is going away: closes an open cursor and makes every
    // later use fail with 310, without touching the datastore's list.
    void datastoreDisconnected() override;
    // The id under which the datastore lists the cursor.
    TQString getCursorId();

private:
    TQResultSetCursorFed(const TQResultSetCursorFed&) = delete;
    TQResultSetCursorFed& operator=(const TQResultSetCursorFed&) = delete;

    void _checkConnected(const char* function, int line) const;
    void _checkUsable(const char* function, int line) const;
    void _getNextRSCursor();
    void _openRSCursors();
    void _closeRSCursors();
    unsigned long _sumRSCursorCardinality();
    // One move of the member cursor; with `row` the member hands its next
    // object over as it moves (its fetchNext), which spares building a copy
    // of every row.
    void _stepMember(tqResultSetCursor* member, TQDDO** row);
    // The walk step of setToNext and fetchNext.
    void _advance(TQDDO** row);
    // Lines are built only when their level is on: these run for every row.
    void _trace(const char* text) const;
    void _trace(const TQString& text) const;
    void _debug(const char* step, tqResultSetCursor* member) const;
    void _debug(const char* step, tqResultSetCursor* member, const TQString& tail) const;

    TQDatastoreFed* _datastore;
    int _atEnd = 0;
    int _valid = 0;
    long _position = 0;
    int _opened = 0;
    int _connected = 0;
    TQString _cursorId;
    tqResultSetCursor* _currentRSCursor = nullptr;
    std::vector<tqResultSetCursor*> _rsCursors;  // owned
    int _exhausted = 0;
    long _rsCursorNumber = 0;
    tqLog* _log;
    int _debugEnabled;
    int _traceEnabled;
};
