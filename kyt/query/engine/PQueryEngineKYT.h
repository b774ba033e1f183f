#pragma once
// The context of one compile: the compiler asks it every catalogue question
// (names, tables, columns, joins, component and attribute paths), the
// optimizer asks it for alias numbers and records its access-control
// markers through it, and the result cursor reads the query parts back.
//
// One engine serves one query on one thread and takes no locks; the
// catalogue it reads serialises its own calls.
//
// Ids: a positive component id is a component-type view, one below -1 a
// system component (-299 the one-row table, -216 KYTPARTS, -215
// REFERENCEDBY, -213 the NLS keywords, -211 ITEMS, -210 ITEMVERSIONS, -209
// "..", -208 "*", -204 KYTCHECKEDOUT, -203 INBOUNDLINK, -202 OUTBOUNDLINK);
// -1 is no component. An attribute id below -1 is a system attribute
// (-117 to -51); any other is a catalogue attribute's integer id, a group
// member's holding the group id in its upper 16 bits.
//
// Id vectors and path lists handed out are new PVectors of new longs (of
// new id vectors) that the caller frees (PQueryUtilKYT).
//
// The members the compiler's SQL tree calls are virtual so that its tests
// can print trees over a scripted engine.
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "PLogHolderKYT.h"
#include "KYTDBType.h"
#include "MarkerInfo.h"
#include "TQString.h"
#include "vloexport.h"

class ExpressionWithOptionalSortBy;
class LUDatetimeMap;
class PFilterAnalyzerKYT;
class PLogManagerKYT;
class PQueryCatalogueKYT;
class PQueryOptionsKYT;
class PVector;
class SqlStatement;
class TQComponentTypeDefKYT;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class tqCollection;

// Reference status of a table alias.
constexpr long QE_NO_REFERENCE_STATUS = 0;
constexpr long QE_BEFORE_REFERENCE_STATUS = 1;
constexpr long QE_AFTER_REFERENCE_STATUS = 2;
constexpr long QE_AFTER_BACKWARD_REFERENCE_STATUS = 3;

namespace qwalk {
struct View;
}

class VLO_EXPORT PQueryEngineKYT {
public:
    // A null dbType: the datastore's kind, owned by the engine. A null
    // catalogue: the datastore's own (PDatastoreCatalogueKYT); one passed in
    // stays the caller's. Without a datastore, dbType must be given.
    PQueryEngineKYT(TQDatastoreKYT* ds, KYTDBType* dbType, PQueryCatalogueKYT* catalogue = nullptr);
    virtual ~PQueryEngineKYT();
    PQueryEngineKYT(const PQueryEngineKYT&) = delete;
    PQueryEngineKYT& operator=(const PQueryEngineKYT&) = delete;

    // The compile: process(query) always compiles; process() and
    // sqlString() compile only when no result is held, and hand back the
    // final SQL text.
    TQString process(const char* query);
    TQString process();
    TQString sqlString();
    void setQueryString(const char* text);
    TQString getQueryString();
    TQString getOrderByString();
    // A new vector of new longs: the item types the compiled query returns.
    PVector* getResultItemTypes();
    PQueryOptionsKYT* getOptions();
    // Takes the record over.
    void setOptions(PQueryOptionsKYT* opts);

    // Outputs and flags of the compile.
    QueryPart** getQueryParts(long& num);
    int getSendAllItemTypes();
    void setSendAllItemTypes();
    PFilterAnalyzerKYT* getFilterAnalyzer();
    // internal: the catalogue the engine reads (5002 when it has none).
    PQueryCatalogueKYT* getCatalogue();

    // Settings and database kind.
    void setOptimizationLevel(unsigned long optLevel);
    int isOptimizationEnabled(unsigned long optFlag);
    virtual const char* getFictitiousTableName();
    short getAttrType(long attrID);
    LUDatetimeMap* getDatetimeMap();
    virtual KYTDBType getDBType();
    // internal: the catalogue's lists of views (see PQueryCatalogueKYT).
    tqCollection* listActiveItemTypeViews(int& mustDelete);
    tqCollection* listActiveCompTypeViews(int& mustDelete);
    tqCollection* listChildren(TQComponentTypeDefKYT* view, int& mustDelete);

    // Names and ids.
    long getComponentID(const char* name, long left, long right);
    long getCompIDByName(const char* name, long left, long right);
    TQString getCompNameByID(long compID);
    virtual TQString getComponentName(long compID);
    TQString getSysComponentName(long compID);
    virtual long getAttrID(const char* name, int isRefAttr, long left, long right);
    long getDereferenceAttrID(const char* attrName, long left, long right);
    TQString getAttrName(long attrID, int isRefAttr);
    long getLinkTypeID(const char* linkTypeName);
    virtual long getItemTypeID(long compID);

    // Classification.
    static int isSysComp(long componentID) { return componentID < -1 ? 1 : 0; }
    static int isSysAttr(long attributeID) { return attributeID < -1 ? 1 : 0; }
    int isSysRootComp(long compID);  // internal
    int isRootComp(long componentID);
    int isFirstLevelChildComp(long componentID);
    int isMappedAttr(TQComponentTypeDefKYT* comp, long attrId, int isRefAttr);  // internal

    // Tables and columns.
    virtual TQString createTableName(long viewID);
    TQString getTableName(const char* compName);
    virtual TQString createColumnName(long groupID, long attrID);
    TQString createColumnName(long attrID);
    TQString getSysAttrName(long attributeID);
    TQString schemaName();

    // Join columns: a new PVector of new TQAny values.
    PVector* getSysAttrID(long leftComponentID, long rightComponentID, int isRight, long leftAttrID,
                          long leftReferenceStatus, int forceJoinToTable);
    int isPIDAttr(long attrID, int isRefAttr);
    long getJoinColumnForPIDAttr(long attrID, int isRefAttr, long compTypeViewId, long compReferenceStatus);
    long getJoinColumnForCompTypeIdAttr(long compTypeViewId, long compReferenceStatus);

    // Component-type-view lookups.
    long getCompTypeId(long compTypeViewId);          // internal
    long getRootCompTypeViewId(long compTypeViewId);  // internal
    long getParentCompId(long compId);
    void remapCompTypeViewIdsToCompTypeIds(PVector* listOfCompTypeViewIds);  // internal

    // Reference and dereference attributes.
    int isDereferenceAttr(long attrID);
    int isDereferenceAttr(const char* attrName);
    int isLinkDereferenceAttr(long attrID);
    int isLinkDereferenceAttr(const char* attrName);
    int isLinkAttr(long attrId);
    int isReferenceAttr(long attrID);
    int isReferenceAttr(const char* attrName);
    int containsReferenceAttr(TQComponentTypeDefKYT* view);
    // A new collection of TQAny view pointers; the views are the caller's
    // only when mustDelete is 1.
    tqCollection* listActiveCompTypeViewsWithReferences(int isRootOnly, int& mustDelete, long includeFilteredViews);

    // Document and parts views.
    int isDocumentComponentTypeView(TQComponentTypeDefKYT* componentTypeView);
    int isKYTPARTSComponentTypeView(TQComponentTypeDefKYT* componentTypeView);
    long getKYTPARTSComponentTypeViewID(TQComponentTypeDefKYT* document);
    long getKYTPARTSComponentTypeViewID(long docID);
    PVector* getAllKYTPARTSComponents(long includeFilteredViews);
    // A new long[2] (delete[]): item type id, item-type view id.
    long* getItemIdInfo(long compId);

    // Component paths.
    PVector* getIntermediate(long contextCompId, long compId, int child, int isDereference, long referenceStatus,
                             long referenceTargetCompTypeId, int checkForFilteringOnTarget, int wildcardAttrsOnly);
    PVector* getDirectPath(long contextCompID, TQComponentTypeDefKYT* target, int directChildrenOnly,
                           int includeContextInPath);  // internal
    void addPathsToChildren(PVector* result, long contextCompID, TQComponentTypeDefKYT* view, int directChildrenOnly,
                            int includeContextInPath);  // internal
    PVector* getAllComponents(int isRootOnly, long includeFilteredViews);
    PVector* getAllComponentsWithReferences(int isRootOnly, long includeFilteredViews);  // internal
    PVector* getPathsToComponents(PVector* components, int bDeleteVector);               // internal

    // Attribute paths.
    PVector* attrGetIntermediate(long contextCompId, long attrId, int child, int isRefAttr,
                                 long contextReferenceStatus, long contextReferenceTargetCompTypeID, int* out);
    PVector* getParents(long attrId, int isRootOnly, int isRefAttr, long includeFilteredViews);

    // Aliases and markers.
    virtual long aliasNumber();
    long markerNumber();
    void addMarker(MarkerInfo* marker);
    TQString getMarkerInfo();

private:
    friend class PQueryEngineTestAccessKYT;

    PVector* getPathsToLinkAttr(long linkAttrId);
    void addPathsToChildrenWithAttr(PVector* result, long contextCompID, TQComponentTypeDefKYT* comp, long attrID,
                                    int directChildrenOnly, int isRefAttr, int includeContextInPath);
    int containsAttr(TQComponentTypeDefKYT* comp, long attrId, int isRefAttr);
    // The steps of getIntermediate and attrGetIntermediate, by the
    // context's reference status, over what one expansion asks.
    struct CompPathQuery;
    void _compPathDirect(CompPathQuery& q, long ctx);
    PVector* _compPathsOfWildcard(CompPathQuery& q, bool roots, long filterScope, long wildcard,
                                  std::initializer_list<long> fallback);
    PVector* _compPathsBeforeReference(CompPathQuery& q);
    PVector* _compPathsAfterReference(CompPathQuery& q);
    PVector* _compPathsAfterBackwardReference(CompPathQuery& q);
    void _addReferencingAncestors(CompPathQuery& q);
    PVector* _compPathsWithoutReference(CompPathQuery& q);
    void _compPathsFromStar(CompPathQuery& q);
    void _compPathsFromUserContext(CompPathQuery& q);
    struct AttrPathQuery;
    PVector* _attrLinkPaths(AttrPathQuery& q);
    PVector* _attrPathsAfterReference(AttrPathQuery& q);
    PVector* _attrPathsAfterBackwardReference(AttrPathQuery& q);
    PVector* _attrPathsWithoutReference(AttrPathQuery& q);
    PVector* _attrPathsFromStar(AttrPathQuery& q);

    // Cuts _rawSqlString at its markers into _queryParts and _sqlString.
    void parseRawQuery();
    void deleteQueryParts();
    void deleteMarkers();
    void cleanUpTrees();
    // Steps 6 to 16 of a compile, the guarded stage.
    void _translate();

    // The catalogue; an engine made without one raises 5002.
    PQueryCatalogueKYT* _cat();
    // A view that must exist: 7088 (reason 7) with the id otherwise.
    TQComponentTypeDefKYT* _viewOrRaise(long id, int& mustDelete, const char* function);
    // The same view held by its guard.
    qwalk::View _requiredView(long id, const char* function);
    int _filtered(long id);
    void _debug(const char* scope, const TQString& text);
    // The same line, its text made only when debug lines are written: a
    // compile passes here dozens of times with the level off.
    template <class Make>
        requires std::is_invocable_v<Make>
    void _debug(const char* scope, Make&& make) {
        if (_debugOn()) _debug(scope, TQString(make()));
    }
    bool _debugOn();
    // One line a number, each its value put into its printf pattern.
    void _debugValues(const char* scope, std::initializer_list<std::pair<const char*, long>> lines);

    long _aliasCount;
    PQueryOptionsKYT* _options;
    TQDatastoreKYT* _ds;
    TQDatastoreDefKYT* _dsDef;
    TQString _sqlString;
    TQString _rawSqlString;
    QueryPart** _queryParts;
    long _numQueryParts;
    PVector* _markers;
    int _sendAllItemTypes;
    unsigned long _optLevel;
    LUDatetimeMap* _datetimeMap;
    KYTDBType* _dbType;
    int _ownsDBType;
    PLogHolderKYT _logger;
    PFilterAnalyzerKYT* _filterAnalyzer;
    TQString _qlString;
    ExpressionWithOptionalSortBy* _parseTree;
    SqlStatement* _sqlTree;
    TQString _orderByString;
    PVector* _treeObjects;
    PQueryCatalogueKYT* _catalogue;
    int _ownsCatalogue;
};
