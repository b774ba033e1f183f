#pragma once
// The query engine's catalogue over its datastore's definition (see
// PQueryCatalogueKYT), which serves the views, attributes and groups from
// the definition cache when caching is on and as fresh copies otherwise.
// Views are looked up among the component-type views first, then among the
// item-type views (the roots).
//
// A view's filter is what the item-type reading put on the view: the name
// of its filter attribute, and on that attribute of the view its operator
// and compare value.
#include "PQueryCatalogueKYT.h"

class TQDatastoreDefKYT;
class TQDatastoreKYT;

class VLO_EXPORT PDatastoreCatalogueKYT : public PQueryCatalogueKYT {
public:
    explicit PDatastoreCatalogueKYT(TQDatastoreKYT* ds);
    ~PDatastoreCatalogueKYT() override;

    TQComponentTypeDefKYT* getView(long id, int& mustDelete) override;
    TQComponentTypeDefKYT* getView(const char* name, int& mustDelete) override;
    TQComponentTypeDefKYT* getParent(TQComponentTypeDefKYT* view, int& mustDelete) override;
    long getItemTypeViewId(TQComponentTypeDefKYT* view) override;
    short getClassification(TQComponentTypeDefKYT* view) override;
    tqCollection* listActiveItemTypeViews(int& mustDelete) override;
    tqCollection* listActiveCompTypeViews(int& mustDelete) override;
    tqCollection* listChildren(TQComponentTypeDefKYT* view, int& mustDelete) override;
    tqCollection* listItemTypeViews() override;
    short getAttrType(long attrId) override;
    long getAttrIdByName(const char* name) override;
    TQString getAttrNameByID(long id) override;
    long getAttrGroupIdByName(const char* name) override;
    TQString getAttrGroupNameById(long id) override;
    long getLinkTypeCode(const char* name) override;
    std::vector<Group> listReferenceGroups() override;
    std::vector<Group> listReferenceGroups(TQComponentTypeDefKYT* view) override;
    std::vector<Attr> listAllAttributes(TQComponentTypeDefKYT* view) override;
    TQString getFilterAttrName(TQComponentTypeDefKYT* view) override;
    TQAttrDefKYT* getViewAttr(TQComponentTypeDefKYT* view, const char* name, int& mustDelete) override;
    int isLSVersionAtLeast(int major, int minor, int release, int fix) override;

private:
    TQDatastoreDefKYT* _def();
    TQDatastoreKYT* _ds;
};
