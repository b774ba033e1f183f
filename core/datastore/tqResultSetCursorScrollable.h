#pragma once
#include "TQAny.h"
#include "tqResultSetCursor.h"
#include "vloexport.h"

class TQDDO;
class tqCollection;

// The base of cursors that can also move backward and jump to either end.
// Each added operation does nothing and finds nothing by default, so a
// connector's cursor overrides only the movements it supports.
class VLO_EXPORT tqResultSetCursorScrollable : public tqResultSetCursor {
public:
    ~tqResultSetCursorScrollable() override;

    virtual void setToPrevious();
    virtual TQDDO* fetchPrevious();
    virtual TQDDO* fetchFirst();
    virtual TQDDO* fetchLast();
    virtual int fetchPreviousN(long count, tqCollection& into);
    virtual TQAny fetchPreviousByName(const char* name);
    virtual int fetchPreviousNByName(const char* name, long count, TQAny* values, long size);

protected:
    tqResultSetCursorScrollable();
};
