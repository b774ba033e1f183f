#pragma once
#include "TQString.h"
#include "os/OsObject.h"
#include "vloexport.h"

// The root of the exception tree: the type through which the log takes
// exceptions. It knows its catalogue message number, its texts and its name.
class VLO_EXPORT tqLogException : public os::ExceptionRoot {
public:
    tqLogException();
    explicit tqLogException(long messageId);
    ~tqLogException() override;

    virtual TQString toString() const = 0;
    virtual const char* name() const = 0;

    long errorMessageId() const;

protected:
    tqLogException(const tqLogException&) = default;
    tqLogException& operator=(const tqLogException&) = default;

private:
    long _messageId;
};
