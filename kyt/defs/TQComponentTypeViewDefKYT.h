#pragma once
// A view of a component type: entity type 2, its own component view id
// beside the viewed component type's id, and the item-type view it belongs
// to.
//
// The access module the server builds for the view, its segment, creator
// and time stamp, and its attribute filter are plain values here.
//
// Its attributes, groups and sub-entities are the datastore definition's
// view answers for the view's name and component view id; its parent is
// the view of the parent's id, fetched once and kept. The appended slots
// follow the component type's.
#include <memory>

#include "DefinitionMembers.h"
#include "TQComponentTypeDefKYT.h"
#include "TQString.h"
#include "vloexport.h"

class TQTimestamp;

class VLO_EXPORT TQComponentTypeViewDefKYT : public TQComponentTypeDefKYT {
public:
    VLO_KYT_DEFINITION_MEMBERS(TQComponentTypeViewDefKYT);

    TQComponentTypeViewDefKYT* clone() const override;
    int isView() const override;
    // Whether the view has child views: its component type's answer.
    int hasSubEntityViews();
    long getComponentViewId() override;
    long getIntId() override;
    void setIntId(long id) override;
    tqEntityDef* createSubEntity() override;
    tqEntityDef* retrieveParent() override;
    tqCollection* listSubEntityInternal() override;
    tqEntityDef* retrieveSubEntityInternal(const char* name) override;
    tqCollection* listAttrsInternal() override;
    tqAttrDef* retrieveAttrInternal(const char* name) override;
    tqCollection* listAttrGroupsInternal() override;
    tqAttrGroupDef* retrieveAttrGroupInternal(const char* name) override;

    // Appended slots.
    virtual void setComponentViewId(long id);
    virtual long getItemTypeViewId();
    virtual void setItemTypeViewId(long id);
    // Held, not owned, as the component type's setParent; the parent id
    // becomes the parent's component view id.
    virtual void setParent(tqEntityDef* parent);
    // On when the view shows only the rows its attribute's compare value
    // picks.
    int isRowBasedFilterSet() const;
    void setRowBasedFilter(int flag);

    short getSegmentId();
    void setSegmentId(short id);
    TQString getAccessModuleName();
    void setAccessModuleName(const char* name);
    // -1 until known: read from the server once, failures swallowed.
    short getAccessModuleStatus();
    void setAccessModuleStatus(short status);
    long getAccessModuleResult();
    void setAccessModuleResult(long result);
    short getAccessModuleVers();
    void setAccessModuleVers(short version);
    TQString getPrevAccessModule();
    void setPrevAccessModule(const char* name);
    TQString getUserId();
    void setUserId(const char* id);
    // The view's own copy (null when none); a null argument keeps it.
    TQTimestamp* getCreatedTimestamp();
    void setCreatedTimestamp(TQTimestamp* stamp);
    int isFilterSet();
    TQString getFilterAttrName();

protected:
    // The item-type worker sets the filter of the views it reads.
    friend class PItemTypeDefImpKYT;
    // A non-empty name sets the filter; none clears the flag, keeping the name.
    void setFilterAttrName(const char* name);
    tqEntityDef* retrieveParentInternal(int readOnly) override;
    tqEntityDef* retrieveParent_RO(int& mustDelete) override;

private:
    TQComponentTypeViewDefKYT& operator=(const TQComponentTypeViewDefKYT&) = delete;

    long _componentViewId;
    long _itemTypeViewId;
    short _segmentId = 0;
    TQString _accessModuleName;
    short _accessModuleStatus = -1;
    long _accessModuleResult = 0;
    short _accessModuleVers = 0;
    TQString _prevAccessModule;
    TQString _userId;
    std::unique_ptr<TQTimestamp> _createdTimestamp;
    int _rowBasedFilter = 0;
    TQString _filterAttrName;
    int _filterSet = 0;
    // The parent given to setParent (not owned), and a parent this view
    // fetched itself, which it owns. A copy starts without either.
    tqEntityDef* _parentObject = nullptr;
    std::unique_ptr<tqEntityDef> _fetchedParent;
};
