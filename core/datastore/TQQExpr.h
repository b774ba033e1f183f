#pragma once
#include "TQString.h"
#include "vloexport.h"

class PVector;
class TQAny;
class TQNVPair;
class TQQSubExpr;

// A node of a query-expression tree. An inner node joins two nodes with
// AND (6) or OR (7), or negates its right node with NOT (8); a leaf stands
// for one query in one query language and holds a list of sub-expressions.
// A node owns its children, sub-expressions, options and parameters.
//
// Unlike TQQTerm, replacing a child hands the previous one back to the
// caller. The order of the virtual operations is part of the interface;
// `and` and `or` are C++ keywords and are spelt and_ and or_.
class VLO_EXPORT TQQExpr {
public:
    // A leaf: query-language type 0, operator code 0.
    TQQExpr();
    // An inner node; refuses codes other than 6, 7, 8, a missing child of
    // AND or OR, and a left child of NOT with TQUsageError 303.
    TQQExpr(TQQExpr* left, short op, TQQExpr* right);
    virtual ~TQQExpr();

    TQQExpr(const TQQExpr&) = delete;
    TQQExpr& operator=(const TQQExpr&) = delete;

    virtual short getQLType();
    virtual void setQLType(short qlType);
    virtual TQString getDatastoreType();
    virtual void setDatastoreType(const char* type);
    virtual TQString getDatastoreName();
    virtual void setDatastoreName(const char* name);
    virtual int isTranslation();
    // Collected from the leaves' sub-expressions; new arrays (delete[]).
    virtual TQString* getMappingNames(long& count);
    virtual int* getMappingTypes(long& count);
    virtual TQString getAssociatedMapping();
    virtual void setAssociatedMapping(const char* mapping);
    virtual TQString* getEntityNames(long& count);
    virtual TQString getAssociatedEntityName();
    virtual long subQueryCount();
    // Appends a sub-expression, which the node owns from then on; returns
    // the new count.
    virtual long addSubQuery(TQQSubExpr* sub);
    // Deletes the sub-expression at the position.
    virtual void removeSubQuery(long position);
    // Unlinks without deleting; the position it had, or -1.
    virtual long removeSubQuery(TQQSubExpr* sub);
    virtual TQQSubExpr* getSubQuery(long position);

    // Returned pairs and arrays are copies that the caller deletes.
    virtual long optionCount();
    virtual TQNVPair* getOptionList(long& count);
    virtual void setOptionList(const TQNVPair* pairs, long count);
    virtual TQNVPair* getOption(const char* name);
    virtual TQNVPair* getOption(long position);
    virtual void setOption(const char* name, const TQAny& value);
    virtual void setOption(long position, const TQNVPair& pair);
    virtual long removeOption(const char* name);
    virtual void removeOption(long position);
    virtual long parameterCount();
    virtual TQNVPair* getParameterList(long& count);
    virtual void setParameterList(const TQNVPair* pairs, long count);
    virtual TQNVPair* getParameter(const char* name);
    virtual TQNVPair* getParameter(long position);
    virtual void setParameter(const char* name, const TQAny& value);
    virtual void setParameter(long position, const TQNVPair& pair);
    virtual long removeParameter(const char* name);
    virtual void removeParameter(long position);

    virtual short opCode();
    virtual TQQExpr* left();
    virtual TQQExpr* right();
    virtual int isLeaf();
    // New nodes that own this one and `other`; the caller owns the result.
    virtual TQQExpr* and_(TQQExpr* other);
    virtual TQQExpr* or_(TQQExpr* other);
    // The previous child is not deleted: it goes back to the caller.
    virtual void setLeft(TQQExpr* left);
    virtual void setRight(TQQExpr* right);

private:
    TQQSubExpr* _subAt(long position);
    long _subCount() const;

    short _qlType;
    short _opCode;
    TQString _datastoreType;
    TQString _datastoreName;
    TQString _associatedMapping;
    TQQExpr* _left;
    TQQExpr* _right;
    PVector* _subQueries;
    PVector* _options;
    PVector* _parameters;
};
