#pragma once
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "vloexport.h"

class tqAttrMapping;
class tqCollection;

// How one entity of a member datastore corresponds to the entity it is
// mapped to, with one attribute mapping per correspondence of attributes.
// It owns the attribute mappings added to it; one removed becomes the
// caller's again. Only subclasses are created; persistence and caching are
// theirs.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT tqSchemaMapping {
public:
    virtual ~tqSchemaMapping();

    // While no name is set: mapped entity, server and entity joined by ";",
    // composed once and kept.
    virtual TQString getName();
    virtual void setName(const char* name);
    virtual TQString getServerName();
    virtual void setServerName(const char* name);
    virtual TQString getServerType();
    virtual void setServerType(const char* type);
    virtual TQString getEntityName();
    virtual void setEntityName(const char* name);
    virtual TQString getMappedEntityName();
    virtual void setMappedEntityName(const char* name);
    virtual short getMappedEntityType();
    virtual void setMappedEntityType(short type);
    virtual TQString getAssocMappedEntityName();
    virtual void setAssocMappedEntityName(const char* name);
    virtual TQString getAssocEntityName();
    virtual void setAssocEntityName(const char* name);
    virtual TQString getAssocServerName();
    virtual void setAssocServerName(const char* name);
    // A mapping that maps an attribute name already mapped here raises 433
    // and stays the caller's; a null one raises 303.
    virtual void addAttrMapping(tqAttrMapping* mapping);
    virtual void removeAttrMapping(const char* name);
    virtual tqAttrMapping* getAttrMapping(const char* name);
    // A new collection (the caller's) of the attribute mappings as untyped
    // pointers; the mappings stay ours.
    virtual tqCollection* listAttrMappings();
    virtual TQString* listAttrMappingNames(long& count);
    virtual void retrieve();
    virtual void update();
    virtual void add();
    virtual void del();
    virtual tqAttrMapping* getAttrMappingByMappedName(const char* name);
    // Compares with the qualified names of the map-to attributes.
    virtual tqAttrMapping* getAttrMappingByMapToName(const char* name);
    virtual int isAssocEntityTextSearchable();
    virtual void setAssocEntityTextSearchable(int flag);
    virtual void clearCache();

protected:
    tqSchemaMapping();

    // Stored and read by subclasses only.
    TQString _furtherText;

private:
    tqSchemaMapping(const tqSchemaMapping&) = delete;
    tqSchemaMapping& operator=(const tqSchemaMapping&) = delete;

    TQString _name;
    TQString _serverName;
    TQString _serverType;
    TQString _entityName;
    TQString _mappedEntityName;
    short _mappedEntityType;
    TQString _assocMappedEntityName;
    TQString _assocEntityName;
    TQString _assocServerName;
    // The list of attribute mappings, made in place at the first one
    // added: a mapping is made for every object an operation routes, most
    // of them never hold one, and neither an allocation nor the making and
    // unmaking of an empty list is paid for those. Null until made.
    TQSequentialCollection* _list();
    alignas(TQSequentialCollection) unsigned char _attrMappingRoom[sizeof(TQSequentialCollection)];
    TQSequentialCollection* _attrMappings;
    int _assocEntityTextSearchable;
};
