#pragma once
// Projection lists of item retrieval: per item-type view, the attributes of
// each component view to fetch. The qualified names of a list are resolved
// against the view definitions, the components are checked against their
// parents, and one table per item-type view is kept for writing the
// component projections into the get-item request.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class TQComponentTypeViewDefKYT;
class TQDatastoreDefKYT;
class TQNVPair;

// One component view named or implied by a list.
struct PProjectionEntryKYT {
    long pathLength = 0;
    long marked = 0;
    TQString parentName;
    std::vector<TQString> path;
    // Attribute names, ascending and each once.
    std::set<std::string> attributes;
};

// Component-view name to its entry, ascending by name.
using PProjectionTableKYT = std::map<std::string, std::unique_ptr<PProjectionEntryKYT>>;

class VLO_EXPORT PRetrieveProjectionUtilKYT {
public:
    static constexpr const char* ALL_ATTRS = "TQ_KYT_ALL_ATTRS";
    static constexpr const char* SYSTEM_ATTRS = "TQ_KYT_SYSTEM_ATTRS";

    explicit PRetrieveProjectionUtilKYT(TQDatastoreDefKYT* def);
    ~PRetrieveProjectionUtilKYT();

    // A later list for an item-type view replaces the table an earlier one
    // made for it.
    void processProjectionList(const TQNVPair* list, long count, long isFed);
    short getNumOfProjections(long itemTypeViewId, long compTypeViewId);
    // The finished table of the item-type view, or null.
    PProjectionTableKYT* getProjectionTable(const TQString& itemTypeViewName);
    // The keys of the table in its order; null (count 0) for an empty one.
    static TQString* getKeysFromTable(const PProjectionTableKYT* table, long& count);
    static void deleteKeys(TQString* keys, long count);
    void createProjectionStruct(long compTypeViewId, PSpParmKYT* parms, const TQString& compName,
                                PProjectionTableKYT* table);

private:
    PRetrieveProjectionUtilKYT(const PRetrieveProjectionUtilKYT&) = delete;
    PRetrieveProjectionUtilKYT& operator=(const PRetrieveProjectionUtilKYT&) = delete;

    void getAttrInfo(const TQString& qualifiedName);
    std::vector<TQString> parseQualifiedName(const TQString& qualifiedName);
    void storeDataCollected(const TQString& owner, const TQString& attr, const TQString& parent,
                            std::vector<TQString> path, long pathLength);
    TQComponentTypeViewDefKYT* ownerView(const char* fn, const TQString& owner, const TQString& name,
                                         int& mustDelete);
    bool verifyAttributeAndOwner(const TQString& owner, const TQString& attr);
    bool verifyAttributeGroupAndOwner(const TQString& owner, const TQString& group);
    void verifyChildParentRelationship();
    void verifyChildParentRelationship(PProjectionEntryKYT* entry, int depth);
    void validatePaths(const std::vector<std::string>& keys);
    void generateProjList(const TQString& component, int depth);
    void createAttributeStruct(const std::string& name, PSpParmKYT* parms);
    static PProjectionEntryKYT* retrieveFromTable(const PProjectionTableKYT* table, const TQString& name);

    // The text of failure `id` with `detail` after it, kept as the last
    // error's text.
    TQString _failure(unsigned long id, const TQString& detail);
    void enter(const char* fn);
    void leave(const char* fn);
    void traceValue(const char* label, const TQString& value);

    TQString _itemTypeName;
    TQString _errorText;
    long _isFed = 0;
    TQDatastoreDefKYT* _def;
    std::unique_ptr<PProjectionTableKYT> _currentTable;
    std::map<std::string, std::unique_ptr<PProjectionTableKYT>> _itemTypeTables;
    PLogHolderKYT _log;
    TQString _traceText;
};
