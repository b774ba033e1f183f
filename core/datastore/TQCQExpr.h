#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQQExpr;

// A query travelling as an object: the root of a query-expression tree
// with the query-language type, the datastore type and name it is meant for
// and the search template it came from. Questions about the whole tree go
// to the root; `toSQL` makes the SELECT statement of the first parametric
// leaf.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT TQCQExpr {
public:
    TQCQExpr();
    // Owns `expr` (null allowed) from then on.
    explicit TQCQExpr(TQQExpr* expr);
    virtual ~TQCQExpr();

    TQCQExpr(const TQCQExpr&) = delete;
    TQCQExpr& operator=(const TQCQExpr&) = delete;

    virtual short getQLType();
    virtual void setQLType(short qlType);
    virtual TQString getDatastoreType();
    virtual void setDatastoreType(const char* type);
    virtual TQString getDatastoreName();
    virtual void setDatastoreName(const char* name);
    // What the root answers; without a tree count 0 and null.
    virtual TQString* getMappingNames(long& count);
    virtual int* getMappingTypes(long& count);
    virtual TQString* getEntityNames(long& count);
    virtual int isTranslation();
    virtual TQQExpr* getQueryExpr();
    // Owns the new root; the previous one goes back to the caller.
    virtual void setQueryExpr(TQQExpr* expr);
    // " SELECT <display list or *> FROM <entity> WHERE <condition>" of the
    // first parametric leaf, or the empty text. An entity name or display
    // entry that is not an identifier is refused with TQUsageError 303, as
    // the condition refuses names and values (TQQTerm::toSQL).
    virtual TQString toSQL();
    virtual void setSearchTemplateName(const char* name);
    virtual TQString getSearchTemplateName();

private:
    static TQString _toSQL(TQQExpr* node);

    short _qlType;
    TQQExpr* _queryExpr;
    TQString _datastoreType;
    TQString _datastoreName;
    TQString _searchTemplateName;
};
