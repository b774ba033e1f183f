#pragma once
// What the query engine reads of its datastore's catalogue.
//
// Everything the engine asks of the catalogue goes through here.
// PDatastoreCatalogueKYT answers from the datastore definition (and so from
// the definition cache when caching is on); tests put a scripted catalogue
// in its place.
//
// Views are TQComponentTypeDefKYT objects: component-type views, and the
// item-type views as the roots of their trees. A view comes with a
// mustDelete flag: 1 for a copy that the caller deletes, 0 for one the
// catalogue keeps. Collections hold the views as TQAny pointer values
// (tqEntityDef*); the caller always deletes the collection, and the views in
// it only when mustDelete is 1.
#include <vector>

#include "TQString.h"
#include "vloexport.h"

class TQAttrDefKYT;
class TQComponentTypeDefKYT;
class tqCollection;

class VLO_EXPORT PQueryCatalogueKYT {
public:
    // An attribute as a view carries it.
    struct Attr {
        long intId;     // the group id in the upper 16 bits for a group member
        long groupId;   // 0 for an attribute in no group
        long memberId;  // the attribute's own id in no group
    };
    struct Group {
        long id;
        TQString name;
    };

    virtual ~PQueryCatalogueKYT();

    // Null when no view has that id or name.
    virtual TQComponentTypeDefKYT* getView(long id, int& mustDelete) = 0;
    virtual TQComponentTypeDefKYT* getView(const char* name, int& mustDelete) = 0;
    // The parent view; null for a root view.
    virtual TQComponentTypeDefKYT* getParent(TQComponentTypeDefKYT* view, int& mustDelete) = 0;
    // The view's item-type view id (its own id for an item-type view), and
    // the item type's classification (0 item, 1 resource, 2 document,
    // 3 part) for an item-type view, -1 for any other view.
    virtual long getItemTypeViewId(TQComponentTypeDefKYT* view) = 0;
    virtual short getClassification(TQComponentTypeDefKYT* view) = 0;
    virtual tqCollection* listActiveItemTypeViews(int& mustDelete) = 0;
    virtual tqCollection* listActiveCompTypeViews(int& mustDelete) = 0;
    virtual tqCollection* listChildren(TQComponentTypeDefKYT* view, int& mustDelete) = 0;
    // Every item-type view, as copies (the caller deletes each).
    virtual tqCollection* listItemTypeViews() = 0;

    // The attribute's type code, -3 when there is no such attribute.
    virtual short getAttrType(long attrId) = 0;
    virtual long getAttrIdByName(const char* name) = 0;        // -1: none
    virtual TQString getAttrNameByID(long id) = 0;              // "": none
    virtual long getAttrGroupIdByName(const char* name) = 0;   // -1: none
    virtual TQString getAttrGroupNameById(long id) = 0;         // "": none
    virtual long getLinkTypeCode(const char* name) = 0;         // -1: none
    // The reference attribute groups of the datastore, or of one view.
    virtual std::vector<Group> listReferenceGroups() = 0;
    virtual std::vector<Group> listReferenceGroups(TQComponentTypeDefKYT* view) = 0;
    // Every attribute of a view, the members of its groups included.
    virtual std::vector<Attr> listAllAttributes(TQComponentTypeDefKYT* view) = 0;

    // A view's filter: the name of its filter attribute, "" for a view
    // without a filter; and the attribute of a name as the view carries it,
    // with its view operator and compare value (null when the view carries
    // none; mustDelete as for views). The base answers (no view filtered)
    // serve a catalogue that holds no filters.
    virtual TQString getFilterAttrName(TQComponentTypeDefKYT* view);
    virtual TQAttrDefKYT* getViewAttr(TQComponentTypeDefKYT* view, const char* name, int& mustDelete);

    // Whether the library server reported at least that version.
    virtual int isLSVersionAtLeast(int major, int minor, int release, int fix) = 0;
};
