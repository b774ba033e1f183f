#pragma once
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "vloexport.h"

class tqAttrDef;
class tqSchemaMapping;

// How attributes of a member datastore correspond to the attributes they are
// mapped to, with the names of the routines (and their libraries) that
// convert values to and from the member's native form. It owns every
// definition added to either list; a definition removed from a list becomes
// the caller's again. Only subclasses are created; persistence is theirs.
//
// The order of the virtual operations is part of the interface.
class VLO_EXPORT tqAttrMapping {
public:
    virtual ~tqAttrMapping();

    // The first mapped attribute's name once there is one (and from then on
    // kept, even after that attribute is removed); else the name set.
    virtual TQString getName();
    virtual void setName(const char* name);
    // A definition whose name the list already holds raises 433 and stays
    // the caller's; a null one raises 303.
    virtual void addMappedAttr(tqAttrDef* attr);
    virtual void removeMappedAttr(const char* name);
    virtual short numberOfMappedAttr();
    // Counted from 1; null outside 1..number.
    virtual tqAttrDef* getMappedAttr(short n);
    virtual tqAttrDef* getMappedAttr();
    virtual TQString getMappedAttrName(short n);
    virtual TQString getMappedAttrName();
    // A new array (delete[]) of the plain names; null when count is 0.
    virtual TQString* listMappedAttrNames(long& count);
    virtual void addMapToAttr(tqAttrDef* attr);
    // Matches plain names, as the duplicate test of addMapToAttr does.
    virtual void removeMapToAttr(const char* name);
    virtual short numberOfMapToAttr();
    virtual tqAttrDef* getMapToAttr(short n);
    virtual tqAttrDef* getMapToAttr();
    // Map-to attributes are named by their qualified names; a definition
    // that cannot give one answers the empty text.
    virtual TQString getMapToAttrName(short n);
    virtual TQString getMapToAttrName();
    virtual TQString* listMapToAttrNames(long& count);
    virtual void setToNative(const char* routine);
    virtual TQString getToNative();
    virtual void setFromNative(const char* routine);
    virtual TQString getFromNative();
    virtual void setToDLLName(const char* library);
    virtual TQString getToDLLName();
    virtual void setFromDLLName(const char* library);
    virtual TQString getFromDLLName();
    // 0 one-to-one without conversion, 1 one-to-one, 2 one-to-many and 3
    // many-to-one with both routines, -1 for anything else.
    virtual short checkConversion();

    void setSchemaMapping(tqSchemaMapping* mapping);
    tqSchemaMapping* getSchemaMapping() const { return _schemaMapping; }

protected:
    tqAttrMapping();
    explicit tqAttrMapping(tqSchemaMapping* mapping);

private:
    tqAttrMapping(const tqAttrMapping&) = delete;
    tqAttrMapping& operator=(const tqAttrMapping&) = delete;

    void _add(TQSequentialCollection* list, tqAttrDef* attr, const char* function, unsigned long line);
    static void _removeByName(TQSequentialCollection* list, const char* name);
    static tqAttrDef* _at(TQSequentialCollection* list, short n);
    static TQString _qualifiedName(tqAttrDef* attr);

    TQString _name;
    TQString _fromNative;
    TQString _toNative;
    TQString _fromDLLName;
    TQString _toDLLName;
    // Held in place, as a schema mapping holds its list.
    TQSequentialCollection _mappedAttrList;
    TQSequentialCollection _mapToAttrList;
    TQSequentialCollection* _mappedAttrs;
    TQSequentialCollection* _mapToAttrs;
    tqSchemaMapping* _schemaMapping;
};
