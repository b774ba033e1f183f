#pragma once
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class TQDDO;
class TQHandle;
class TQNVPair;
class tqCollection;

// The forward cursor over the results of a query. Connectors derive their
// cursors from it; the order of the virtual operations is fixed and every
// one has a harmless default that raises nothing, so a connector overrides
// only what it supports.
class VLO_EXPORT tqResultSetCursor {
public:
    virtual ~tqResultSetCursor();

    virtual int isScrollable() const;
    virtual int isUpdatable() const;
    virtual int isValid() const;
    virtual int isOpen() const;
    virtual int isBegin() const;
    virtual int isEnd() const;
    virtual int isInBetween() const;
    virtual long getPosition() const;
    virtual void setPosition(long posType, const TQAny& val);
    virtual void setToNext();
    virtual TQDDO* fetchObject();
    virtual TQDDO* fetchNext();
    virtual int fetchNextN(long howMany, tqCollection& coll);
    virtual TQAny fetchObjectByName(const char* name);
    virtual TQAny fetchNextByName(const char* name);
    virtual int fetchNextNByName(const char* name, long howMany, TQAny* array, long arraySize);
    virtual TQDDO* findObject(long pos, const char* predicate);
    virtual void deleteObject();
    virtual void updateObject(TQDDO* ddo);
    virtual TQDDO* newObject();
    virtual void addObject(TQDDO* ddo);
    virtual void open(const TQNVPair* parms);
    virtual void open();
    virtual void close();
    virtual void destroy();
    virtual TQString datastoreName() const;
    virtual TQString datastoreType() const;
    virtual TQHandle* handle(const char* handleType);
    virtual TQHandle* handle(long handleId);
    virtual unsigned long cardinality();
    virtual TQString objectType();

protected:
    tqResultSetCursor();

private:
    tqResultSetCursor(const tqResultSetCursor&) = delete;
    tqResultSetCursor& operator=(const tqResultSetCursor&) = delete;
};
