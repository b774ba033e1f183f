#include "KYTDriver.h"

// The key functions of the contract classes live here, so that their type
// information has one home that every driver plug-in shares.
namespace KYT {

IConnection::~IConnection() = default;
IStatement::~IStatement() = default;
IResultSet::~IResultSet() = default;
IBlob::~IBlob() = default;
IClob::~IClob() = default;
IDate::~IDate() = default;
ITime::~ITime() = default;
ITimestamp::~ITimestamp() = default;
StatementCallSpec::~StatementCallSpec() = default;
CallSpec::~CallSpec() = default;

}  // namespace KYT
