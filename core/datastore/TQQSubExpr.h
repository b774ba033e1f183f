#pragma once
#include "TQString.h"
#include "vloexport.h"

class PVector;
class TQAny;
class TQNVPair;
class TQQTerm;

// One part of a query-expression leaf: the entities it addresses, the
// mapping it goes through, the attributes to return (the display list) and
// its condition as a term tree, with options and parameters. It only holds
// and hands out this information; the SQL text of a parametric leaf is made
// by TQCQExpr.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT TQQSubExpr {
public:
    TQQSubExpr();
    virtual ~TQQSubExpr();

    TQQSubExpr(const TQQSubExpr&) = delete;
    TQQSubExpr& operator=(const TQQSubExpr&) = delete;

    // The first entity name; setEntityName replaces all by one.
    virtual TQString getEntityName();
    virtual void setEntityName(const char* name);
    virtual void setAssociatedEntityName(const char* name);
    virtual TQString getAssociatedEntityName();
    // New arrays (delete[]) of copies; null when there are none.
    virtual TQString* getEntityNames(long& count);
    virtual void setEntityNames(const TQString* names, long count);
    virtual TQString getMappingName();
    virtual void setMappingName(const char* name);
    virtual int getMappingType();
    virtual void setMappingType(int type);
    virtual int isTranslation();
    virtual void setTranslation(int flag);
    virtual TQString* getDisplayList(long& count);
    virtual void setDisplayList(const TQString* names, long count);
    // The term stays owned; setQueryTerm deletes the one held unless it is
    // the one given.
    virtual TQQTerm* getQueryTerm();
    virtual void setQueryTerm(TQQTerm* term);

    // Returned pairs and arrays are copies that the caller deletes.
    virtual long optionCount();
    virtual TQNVPair* getOptionList(long& count);
    virtual void setOptionList(const TQNVPair* pairs, long count);
    virtual TQNVPair* getOption(const char* name);
    virtual TQNVPair* getOption(long position);
    virtual void setOption(const char* name, const TQAny& value);
    virtual void setOption(long position, const TQNVPair& pair);
    virtual void removeOption(const char* name);
    virtual void removeOption(long position);
    virtual long parameterCount();
    virtual TQNVPair* getParameterList(long& count);
    virtual void setParameterList(const TQNVPair* pairs, long count);
    virtual TQNVPair* getParameter(const char* name);
    virtual TQNVPair* getParameter(long position);
    virtual void setParameter(const char* name, const TQAny& value);
    virtual void setParameter(long position, const TQNVPair& pair);
    virtual void removeParameter(const char* name);
    virtual void removeParameter(long position);

protected:
    virtual TQString toString();

private:
    long _entityNameCount;
    TQString* _entityNames;
    TQString _associatedEntityName;
    long _displayCount;
    TQString* _displayList;
    TQQTerm* _queryTerm;
    TQString _mappingName;
    int _mappingType;
    int _translation;
    PVector* _options;
    PVector* _parameters;
};
