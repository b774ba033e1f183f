#pragma once
#include "TQString.h"
#include "tqQueryBase.h"
#include "vloexport.h"

class tqDatastore;

// A query bound to the datastore that runs it: the datastore (never owned),
// the query-language type and the query text. Query objects do no query
// processing of their own; the concrete classes forward every prepare and
// execute to the datastore and read the results through its cursor.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT tqQuery : public tqQueryBase {
public:
    explicit tqQuery(tqDatastore* datastore);
    tqQuery(tqDatastore* datastore, const char* queryString);
    tqQuery(const tqQuery& other);
    ~tqQuery() override;

    virtual tqDatastore* datastore();
    virtual short qlType() const;
    virtual TQString queryString();

protected:
    virtual void setQLType(short qlType);

private:
    tqQuery& operator=(const tqQuery&) = delete;

    tqDatastore* _datastore;
    short _qlType;
    TQString _queryString;
};
