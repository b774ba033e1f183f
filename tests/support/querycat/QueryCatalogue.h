#pragma once
// The scripted catalogue every query test reads: item-type views with their
// trees of component-type views, attributes and attribute groups, link
// types and the library server's version, served to a query engine through
// its catalogue interface. Views are held as definition objects made
// through their public setters; with copies on, every view is handed out as
// a new copy (mustDelete 1), so that a test under AddressSanitizer shows
// each copy freed exactly once. No GoogleTest: fuzzers and benchmarks use
// it too.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PQueryCatalogueKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"


namespace querycat {

// Attribute type codes as the definitions carry them.
constexpr short kCharacter = 1;
constexpr short kInteger = 4;
constexpr short kDecimal = 6;
constexpr short kDate = 7;
constexpr short kTime = 8;
constexpr short kTimestamp = 9;

class QueryCatalogue : public PQueryCatalogueKYT {
public:
    QueryCatalogue();
    ~QueryCatalogue() override;
    QueryCatalogue(const QueryCatalogue&) = delete;
    QueryCatalogue& operator=(const QueryCatalogue&) = delete;

    // Hand views out as copies (mustDelete 1) instead of held objects.
    bool copies = false;
    // The library server's version.
    int version[4] = {8, 3, 0, 0};
    // Look-ups by name, for the benchmark's and tests' counts.
    long lookUps = 0;
    // Reads so far; when failAt is reached, that read throws
    // TQDatastoreError as a lost connection would (0: never).
    long reads = 0;
    long failAt = 0;

    // An item type and its item-type view: the root of a tree, whose view
    // id, component type id and item type id are all `id`.
    void addItemType(long id, const char* name, short classification = 0);
    // A component-type view below parentId, of component type compTypeId.
    void addView(long id, long compTypeId, long parentId, const char* name, short compClass = 0);
    void addAttr(long id, const char* name, short type);
    void addGroup(long id, const char* name, bool reference);
    // A member of a group: its integer id is group << 16 | member.
    void addMember(long groupId, long memberId, const char* name, short type);
    // The view carries an attribute (by integer id) or a group with its
    // members.
    void carry(long viewId, long attrIntId);
    void carryGroup(long viewId, long groupId);
    void addLinkType(const char* name, long code);
    // The view's filter: its attribute `attrName` (carried by the view)
    // must compare by `op` (1: equal) with `value`.
    void filter(long viewId, const char* attrName, const char* value, short op = 1);

    // The model the query tests share (see QueryCatalogue.cpp).
    static void standard(QueryCatalogue& catalogue);
    // The standard model with filtered views added (see QueryCatalogue.cpp).
    static void filtered(QueryCatalogue& catalogue);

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
    void _read();
    struct AttrRec {
        long intId;
        std::string name;
        short type;
        long groupId;
        long memberId;
    };
    struct GroupRec {
        long id;
        std::string name;
        bool reference;
    };
    TQComponentTypeDefKYT* _out(TQComponentTypeDefKYT* held, int& mustDelete);
    tqCollection* _list(const std::vector<TQComponentTypeDefKYT*>& views, int& mustDelete);

    // Views in the order they were added; roots are item-type views.
    std::vector<std::unique_ptr<TQComponentTypeDefKYT>> _views;
    std::vector<AttrRec> _attrs;
    std::vector<GroupRec> _groups;
    std::map<long, std::vector<long>> _carriedAttrs;
    std::map<long, std::vector<long>> _carriedGroups;
    std::map<std::string, long> _linkTypes;
    struct FilterRec {
        std::string attrName;
        std::unique_ptr<TQAttrDefKYT> attr;
    };
    std::map<long, FilterRec> _filters;
    // Positions in _views and _attrs by name, as a cache keeps them.
    std::map<std::string, size_t> _viewByName;
    std::map<std::string, size_t> _attrByName;
};

}  // namespace querycat
