#pragma once
// An attribute group as one component type (or component-type view) uses
// it: the group with the component type's id and name, the owning item
// type's id, the reference settings of this use and whether the component
// type is a view. It keeps its members in a list of its own, read by asking
// the datastore definition for the group as it stands in that component
// type; the base's member list stays unused.
//
// Ownership: the group owns its list and the attributes in it, never the
// entity it was read with, the datastore or its definition. It takes no
// locks: it belongs to one thread at a time.
#include <vector>

#include "TQAttrGroupDefKYT.h"
#include "vloexport.h"

class tqEntityDef;

class VLO_EXPORT TQComponentTypeAttrGroupDefKYT : public TQAttrGroupDefKYT {
public:
    TQComponentTypeAttrGroupDefKYT();
    explicit TQComponentTypeAttrGroupDefKYT(tqDatastore* datastore);
    // Kind 98: the reference group with those of the six reference
    // attributes the datastore definition knows.
    TQComponentTypeAttrGroupDefKYT(tqDatastore* datastore, long kind);
    TQComponentTypeAttrGroupDefKYT(const TQComponentTypeAttrGroupDefKYT& other);
    ~TQComponentTypeAttrGroupDefKYT() override;

    TQComponentTypeAttrGroupDefKYT* clone() const override;

    tqCollection* listAttrs() override;
    TQString* listAttrNames(long& count) override;
    void addAttr(tqAttrDef* attrDef) override;
    // By member name, blanks around both names ignored.
    void removeAttr(const char* memberName) override;
    void clearCache() override;
    int isRetrieved() override;
    void setRetrieved(int flag) override;
    void setAttrs(tqCollection* attrs) override;
    tqCollection* getAttrs(long selection) override;
    tqCollection* getAttrs() override;
    tqCollection* listAttrs(long selection) override;
    TQString* listAttrNames(long selection, long& count) override;
    // By composite id (group id x 65536 + member id).
    void removeAttr(long compositeId) override;
    void updateAttr(tqAttrDef* attrDef) override;
    // Searched from the end of the list.
    TQAttrDefKYT* getAttr(long memberId) override;
    TQAttrDefKYT* getAttr(const char* memberName) override;

    long getEntityId() const;
    void setEntityId(long id);
    TQString getEntityName() const;
    void setEntityName(const char* name);
    // Held, not owned.
    void setEntity(tqEntityDef* entity);
    // A new copy of the held entity that the caller deletes; null for none.
    tqEntityDef* getEntity();
    long getComponentTypeId() const;
    void setComponentTypeId(long id);
    TQString getComponentTypeName() const;
    void setComponentTypeName(const char* name);
    int isView() const;
    void setIsView(int flag);

    // 1 when the texts are equal byte for byte once blanks around both are
    // removed.
    static int equalsCaseSensitive(const char* a, const char* b);

protected:
    // The group's members as the datastore definition reads them for this
    // component type or view: new copies, or null.
    tqCollection* readAttrsFromDefinition();

private:
    TQComponentTypeAttrGroupDefKYT& operator=(const TQComponentTypeAttrGroupDefKYT&) = delete;
    void _deleteList();

    std::vector<TQAttrDefKYT*> _list;
    int _retrievedHere;
    long _entityId;
    TQString _entityName;
    tqEntityDef* _entity;
    long _componentTypeId;
    TQString _componentTypeName;
    int _isView;
};
