#pragma once
// A view of a component type: entity type 2, its own component view id
// beside the viewed component type's id, and the item-type view it belongs
// to.
//
// The access module the server builds for the view, its segment, creator
// and time stamp, and its attribute filter are plain values here.
//
// PLACEHOLDER: the view's own reads (attributes, groups, sub-entities and
// parent through the datastore definition) are still to come. The appended
// slots follow the component type's.
#include <memory>

#include "TQComponentTypeDefKYT.h"
#include "TQString.h"
#include "vloexport.h"

class TQTimestamp;

class VLO_EXPORT TQComponentTypeViewDefKYT : public TQComponentTypeDefKYT {
public:
    explicit TQComponentTypeViewDefKYT(tqDatastore* datastore = nullptr);
    TQComponentTypeViewDefKYT(const TQComponentTypeViewDefKYT& other);
    ~TQComponentTypeViewDefKYT() override;

    TQComponentTypeViewDefKYT* clone() const override;
    int isView() const override;
    long getComponentViewId() override;
    long getIntId() override;
    void setIntId(long id) override;

    // Appended slots.
    virtual void setComponentViewId(long id);
    virtual long getItemTypeViewId();
    virtual void setItemTypeViewId(long id);
    // Held, not owned, as the component type's setParent.
    virtual void setParent(tqEntityDef* parent);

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
    int isRowBasedFilterSet();
    void setRowBasedFilter(int set);
    int isFilterSet();
    TQString getFilterAttrName();

protected:
    // A non-empty name sets the filter; none clears the flag, keeping the name.
    void setFilterAttrName(const char* name);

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
};
