#pragma once
#include "TQAny.h"
#include "vloexport.h"

class TQNVPair;
class tqResultSetCursor;

// Query-language types: every query object carries one.
constexpr short TQ_LU_TEXT_QL_TYPE = 1;
constexpr short TQ_LU_IMAGE_QL_TYPE = 2;
constexpr short TQ_LU_PARAMETRIC_QL_TYPE = 3;
constexpr short TQ_LU_SQL_QL_TYPE = 4;
// The federated connector's query strings.
constexpr short TQ_FED_QL_TYPE = 6;
constexpr short TQ_LU_XQPE_QL_TYPE = 7;

// What a query holds: results not yet taken, or none.
enum TQQueryStatus { TQ_QUERY_RESULTS_READY = 0, TQ_QUERY_NO_RESULTS = 1 };

// The six operations of a query object: prepare once, execute as often as
// wanted, and take the results as one collection or as a cursor.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT tqQueryBase {
public:
    tqQueryBase();
    tqQueryBase(const tqQueryBase& other);
    virtual ~tqQueryBase();

    // Options are arrays of pairs ended by one named "End"; null means none.
    virtual void prepare(const TQNVPair* options) = 0;
    virtual void execute(const TQNVPair* options) = 0;
    virtual TQQueryStatus status() = 0;
    virtual TQAny result(int release) = 0;
    virtual tqResultSetCursor* resultSetCursor() = 0;
    virtual unsigned long numberOfResults() = 0;

private:
    tqQueryBase& operator=(const tqQueryBase&) = delete;
};
