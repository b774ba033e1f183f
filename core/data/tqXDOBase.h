#pragma once
#include "TQString.h"
#include "tqDataObjectBase.h"
#include "vloexport.h"

// The value side that every content object shares: getting and setting the
// value, comparison, assignment and opening the content with a handler
// program. The core knows nothing about where content lives, so what a
// connector must supply raises TQUsageError 341 here and what has a
// harmless answer (no handler, synchronous) answers that.
class VLO_EXPORT tqXDOBase : public tqDataObjectBase {
public:
    ~tqXDOBase() override;

    short protocol() const override;
    virtual void setNull() = 0;
    virtual int isNull() const = 0;
    virtual void setValue(void* value);
    virtual void getValue(void*& value);
    virtual void setValueString(const char* text, long length);
    virtual void getValueString(const char*& text, long& length);
    virtual void deletingValue();
    virtual tqDataObjectBase& operator=(const tqDataObjectBase& other);
    virtual int operator==(const tqDataObjectBase& other) const;
    virtual int operator!=(const tqDataObjectBase& other) const;
    virtual void open(const char* fileName);
    virtual void open();
    // Handler for this object / for every object of the class; the flag
    // tells whether open waits for the program to end.
    virtual void setInstanceOpenHandler(const char* handler, int newSynchronousFlag);
    virtual void setClassOpenHandler(const char* handler, int newSynchronousFlag);
    virtual TQString getOpenHandler();
    virtual int isOpenSynchronous();

protected:
    tqXDOBase();
    tqXDOBase(const tqXDOBase& other);
    tqXDOBase& operator=(const tqXDOBase&) = default;
};
