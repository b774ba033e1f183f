/*
 * Gives the system a tree of exception types, so that a handler picks by catch type how much it
 * wants to handle. TQException adds an error code and an error state to the texts, severity and
 * locations kept by TQExceptionBase. The macro below stamps out the rest of the tree; those
 * classes add no data, only their own name() and exceptionId(), so a handler that catches by base
 * reference can still tell them apart through the virtual calls.
 */
#pragma once
#include "TQExceptionBase.h"
#include "TQString.h"
#include "vloexport.h"

// The exceptions the system throws. Each class has the same three
// constructors: the full form, the short form (state before code, severity
// 0) and the copy constructor that every throw by value runs.
class VLO_EXPORT TQException : public TQExceptionBase {
public:
    TQException(const char* text, unsigned long errorId, TQSeverity severity, long errorCode,
                const char* errorState, const TQLogMessageInserts& inserts);
    // State and code stand in the opposite order to the full form. A literal 0 as third argument
    // here is a null state, not a severity.
    TQException(const char* text, unsigned long errorId, const char* errorState, long errorCode,
                const TQLogMessageInserts& inserts);
    TQException(const TQException& other);
    ~TQException() override;

    const char* name() const override;
    virtual const char* errorState() const;
    virtual long errorCode() const;
    virtual int errorProvided() const;
    virtual short exceptionId() const;

private:
    // TQExceptionBase puts at most one of code and state into its text and keeps neither as a
    // value, so these fields are what lets a handler test them without parsing text.
    long _errorCode;
    TQString _errorState;
    int _errorProvided;
};

// Declares one exception class of the tree: the same constructors as its
// base, its own name() and exceptionId().
#define VLO_DECLARE_EXCEPTION(Class, Base)                                                          \
    class VLO_EXPORT Class : public Base {                                                          \
    public:                                                                                         \
        Class(const char* text, unsigned long errorId, TQSeverity severity, long errorCode,         \
              const char* errorState, const TQLogMessageInserts& inserts);                          \
        Class(const char* text, unsigned long errorId, const char* errorState, long errorCode,      \
              const TQLogMessageInserts& inserts);                                                  \
        Class(const Class& other);                                                                  \
        ~Class() override;                                                                          \
        const char* name() const override;                                                          \
        short exceptionId() const override;                                                         \
    }

VLO_DECLARE_EXCEPTION(TQDatastoreError, TQException);
VLO_DECLARE_EXCEPTION(TQSystemError, TQException);
VLO_DECLARE_EXCEPTION(TQUsageError, TQException);
// A handler for TQUsageError catches this one too, so a more specific handler has to stand before
// it.
VLO_DECLARE_EXCEPTION(TQInvalidParameterException, TQUsageError);
VLO_DECLARE_EXCEPTION(TQNotExistException, TQException);
VLO_DECLARE_EXCEPTION(TQAlreadyExistException, TQException);
VLO_DECLARE_EXCEPTION(TQXDOError, TQException);
// Derives from TQException directly: a handler for TQDatastoreError catches neither this class nor
// those built on it.
VLO_DECLARE_EXCEPTION(TQDatastoreAccessError, TQException);
VLO_DECLARE_EXCEPTION(TQXDOAccessError, TQDatastoreAccessError);
// Not related to TQNotExistException, despite the similar meaning; a handler that wants both must
// name both.
VLO_DECLARE_EXCEPTION(TQDataObjectNotFound, TQDatastoreAccessError);
VLO_DECLARE_EXCEPTION(TQDataObjectAlreadyExists, TQDatastoreAccessError);
VLO_DECLARE_EXCEPTION(TQDataObjectNotUnique, TQDatastoreAccessError);
VLO_DECLARE_EXCEPTION(TQLogonFailure, TQDatastoreAccessError);
VLO_DECLARE_EXCEPTION(TQLogonPromptException, TQDatastoreAccessError);
VLO_DECLARE_EXCEPTION(TQServerNotAvailable, TQDatastoreAccessError);
// Third level below TQException: caught as TQLogonFailure, then as TQDatastoreAccessError.
// TQLogonPromptException is outside the TQLogonFailure branch.
VLO_DECLARE_EXCEPTION(TQDatabaseLogonFailure, TQLogonFailure);
VLO_DECLARE_EXCEPTION(TQPasswordExpiredException, TQLogonFailure);
VLO_DECLARE_EXCEPTION(TQNotCheckedOutException, TQDatastoreAccessError);
