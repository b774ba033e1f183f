#pragma once
// Brings one Oracle text index up to date on the library server, and the
// plain decimal text of a number that the call and the index's settings
// use.
#include <sstream>
#include <string>

#include "OracleTextIndexImpl.h"

class tqLog;
namespace KYT {
class Connection;
}

namespace TextIndexImpl {

// The number in plain decimal: a leading "-" when negative, no grouping.
template <class T>
TQString toString(const T& number) {
    std::stringstream stream;
    stream << number;
    std::string word;
    stream >> word;
    return TQString(word.c_str());
}

class VLO_EXPORT SyncHandler {
public:
    explicit SyncHandler(KYT::Connection* connection);
    virtual ~SyncHandler();

    // Nothing for an index that is not an Oracle index or has no name.
    virtual void index(tqOracleTextIndexKYT* index);

private:
    SyncHandler(const SyncHandler&) = delete;
    SyncHandler& operator=(const SyncHandler&) = delete;

    KYT::Connection* _connection;
    tqLog* _log;
};

}  // namespace TextIndexImpl
