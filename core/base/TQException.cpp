#include "TQException.h"

TQException::TQException(const char* text, unsigned long errorId, TQSeverity severity,
                         long errorCode, const char* errorState,
                         const TQLogMessageInserts& inserts)
    : TQExceptionBase(text, errorId, severity, errorCode, errorState, inserts),
      _errorCode(errorCode),
      _errorState(errorState),
      _errorProvided(errorCode != 0 || (errorState && *errorState) ? 1 : 0) {}

TQException::TQException(const char* text, unsigned long errorId, const char* errorState,
                         long errorCode, const TQLogMessageInserts& inserts)
    : TQException(text, errorId, TQ_SEVERITY_DEFAULT, errorCode, errorState, inserts) {}

TQException::TQException(const TQException& other) = default;

TQException::~TQException() = default;

const char* TQException::name() const { return "TQException"; }

const char* TQException::errorState() const { return _errorState; }

long TQException::errorCode() const { return _errorCode; }

int TQException::errorProvided() const { return _errorProvided; }

short TQException::exceptionId() const { return 1; }

#define VLO_DEFINE_EXCEPTION(Class, Base, id)                                                       \
    Class::Class(const char* text, unsigned long errorId, TQSeverity severity, long errorCode,      \
                 const char* errorState, const TQLogMessageInserts& inserts)                        \
        : Base(text, errorId, severity, errorCode, errorState, inserts) {}                          \
    Class::Class(const char* text, unsigned long errorId, const char* errorState, long errorCode,   \
                 const TQLogMessageInserts& inserts)                                                \
        : Base(text, errorId, TQ_SEVERITY_DEFAULT, errorCode, errorState, inserts) {}               \
    Class::Class(const Class& other) = default;                                                     \
    Class::~Class() = default;                                                                      \
    const char* Class::name() const { return #Class; }                                              \
    short Class::exceptionId() const { return id; }

VLO_DEFINE_EXCEPTION(TQDatastoreError, TQException, 2)
VLO_DEFINE_EXCEPTION(TQSystemError, TQException, 3)
VLO_DEFINE_EXCEPTION(TQUsageError, TQException, 4)
VLO_DEFINE_EXCEPTION(TQInvalidParameterException, TQUsageError, 4)
VLO_DEFINE_EXCEPTION(TQNotExistException, TQException, 4)
VLO_DEFINE_EXCEPTION(TQAlreadyExistException, TQException, 4)
VLO_DEFINE_EXCEPTION(TQXDOError, TQException, 5)
VLO_DEFINE_EXCEPTION(TQDatastoreAccessError, TQException, 6)
VLO_DEFINE_EXCEPTION(TQXDOAccessError, TQDatastoreAccessError, 7)
VLO_DEFINE_EXCEPTION(TQDataObjectNotFound, TQDatastoreAccessError, 8)
VLO_DEFINE_EXCEPTION(TQDataObjectAlreadyExists, TQDatastoreAccessError, 9)
VLO_DEFINE_EXCEPTION(TQDataObjectNotUnique, TQDatastoreAccessError, 10)
VLO_DEFINE_EXCEPTION(TQLogonFailure, TQDatastoreAccessError, 11)
VLO_DEFINE_EXCEPTION(TQLogonPromptException, TQDatastoreAccessError, 12)
VLO_DEFINE_EXCEPTION(TQServerNotAvailable, TQDatastoreAccessError, 13)
VLO_DEFINE_EXCEPTION(TQDatabaseLogonFailure, TQLogonFailure, 16)
VLO_DEFINE_EXCEPTION(TQPasswordExpiredException, TQLogonFailure, 19)
VLO_DEFINE_EXCEPTION(TQNotCheckedOutException, TQDatastoreAccessError, 4)
