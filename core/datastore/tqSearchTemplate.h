#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQCQExpr;
class TQSearchCriteria;
class tqCollection;
class tqDatastore;

// A named, stored search form: the entity it searches, its criteria, the
// users and groups allowed to use it, and the means to turn the filled-in
// criteria into a combined query expression. The base keeps the plain
// fields; storing, listing and building the expression are the connector's.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT tqSearchTemplate {
public:
    tqSearchTemplate();
    explicit tqSearchTemplate(tqDatastore* datastore);
    virtual ~tqSearchTemplate();

    virtual short getId();
    virtual void setId(short id);
    // The datastore is never owned.
    virtual tqDatastore* getDatastore();
    virtual void setDatastore(tqDatastore* datastore);
    virtual void add(TQSearchCriteria* criteria) = 0;
    virtual void add() = 0;
    virtual void del(const char* name) = 0;
    virtual void del() = 0;
    virtual void update(TQSearchCriteria* criteria) = 0;
    virtual void update() = 0;
    virtual TQSearchCriteria* retrieve(const char* name) = 0;
    virtual void retrieve() = 0;
    virtual void addCriteria(TQSearchCriteria* criteria) = 0;
    virtual void removeCriteria(const char* name) = 0;
    virtual void updateCriteria(TQSearchCriteria* criteria) = 0;
    virtual TQSearchCriteria* getCriteria(const char* name) = 0;
    virtual tqCollection* listCriteria() = 0;
    virtual TQString* listCriteriaNames(long& count) = 0;
    virtual TQString* listDisplayNames(long& count) = 0;
    virtual void setParametricOp(short op) = 0;
    virtual short getParametricOp() = 0;
    virtual long* getSortOrders(long& count) = 0;
    virtual void setSortOrders(long* orders, long count) = 0;
    virtual void addUser(const char* user, short access) = 0;
    virtual void addGroup(const char* group, short access) = 0;
    virtual void removeUser(const char* user) = 0;
    virtual void removeGroup(const char* group) = 0;
    virtual TQString* listUsers(long& count) = 0;
    virtual TQString* listGroups(long& count) = 0;
    // A new expression that belongs to the caller.
    virtual TQCQExpr* createQueryExpr() = 0;
    virtual void clearCache();

    TQString getName();
    void setName(const char* name);
    TQString getDescription();
    void setDescription(const char* description);
    TQString getEntityName();
    void setEntityName(const char* name);

private:
    tqSearchTemplate(const tqSearchTemplate&) = delete;
    tqSearchTemplate& operator=(const tqSearchTemplate&) = delete;

    TQString _name;
    TQString _description;
    short _id;
    TQString _entityName;
    tqDatastore* _datastore;
};
