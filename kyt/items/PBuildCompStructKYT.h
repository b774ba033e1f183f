#pragma once
// One component record of a create, update, prepare or move request: the
// component's action and ids, its attribute groups and, recursively, the
// records of its child components grouped by child component type.
#include <vector>

#include "PFirstUseLogKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class PVector;
class TQAny;
class TQAttrDefKYT;
class TQComponentTypeDefKYT;
class TQDDO;
class TQDDOBase;
class TQDatastoreDefKYT;
class tqAttrGroupDef;
class tqEntityDef;

class VLO_EXPORT PBuildCompStructKYT {
public:
    PBuildCompStructKYT();
    ~PBuildCompStructKYT();

    // The record of `ddo` (a component, or the copy a child collection kept
    // of a removed child) under `componentType`.
    void storeComponentStruct(TQDDOBase* ddo, PSpParmKYT* parm, short action, tqEntityDef* componentType, long lType);
    void storeAttributeStructs(TQDDOBase* ddo, PSpParmKYT* parm, short action, tqEntityDef* componentType, long lType);
    void storeChildTypeStructs(TQDDOBase* ddo, PSpParmKYT* parm, tqEntityDef* componentType, long lType);

    // A new vector of new attribute-value objects, the caller deletes both.
    PVector* checkAttributes(TQDDOBase* ddo, tqEntityDef* componentType, TQDatastoreDefKYT* def, long lType,
                             bool isUpdate);
    void checkReferenceAttributes(PVector* values, TQDDOBase* ddo, tqEntityDef* componentType,
                                  TQDatastoreDefKYT* def, long lType);
    void addRMSystemAttributes(PVector* values, TQDDOBase* ddo, tqEntityDef* componentType, TQDatastoreDefKYT* def,
                               long lType);

    // 2 for a stored child with a changed attribute, 0 for one without, 1
    // for a new child, which then takes the parent and its root.
    short getChildAction(TQDDOBase* child, TQDDOBase* parent, tqEntityDef* componentType);

    // Whether `ddo`'s child collections were last looked at here and every
    // one was found empty, with none of its children removed.
    bool foundChildless(const TQDDOBase* ddo) const { return ddo != nullptr && ddo == _childless; }

    // Deletes the attribute-value objects of a vector and the vector.
    static void deleteValues(PVector* values);
    // The update types send null values; the create types and the move do not.
    static bool isUpdateType(long lType) { return lType == 2 || lType == 4 || lType == 6 || lType == 8; }

    // TQException `messageId` with the connector's text and `text` appended,
    // logged at error level first.
    [[noreturn]] void throwKYTException(short messageId, TQString text);

private:
    PBuildCompStructKYT(const PBuildCompStructKYT&) = delete;
    PBuildCompStructKYT& operator=(const PBuildCompStructKYT&) = delete;

    // The attributes of one component type that a request reads, listed
    // once for a tree of components, and the item each was last found at
    // in a data object of the type: the components of one type hold their
    // items in one order, so each is found at the first try.
    struct AttrList {
        const TQComponentTypeDefKYT* type;
        std::vector<TQAttrDefKYT*> attrs;
        std::vector<unsigned short> at;
        // 1 once the type was found to hold no attribute group, 0 once it
        // was found to hold some (or to need the listing), -1 before.
        int noGroups = -1;
    };
    // One of a component's own values, read in place from its data object.
    struct OwnValue {
        TQAttrDefKYT* attr;
        const TQAny* value;
        short valueType;
    };
    // Ends a tree of components: the lists name definitions that may not
    // outlive it.
    struct TreeScope {
        explicit TreeScope(PBuildCompStructKYT& builder);
        ~TreeScope();
        PBuildCompStructKYT& builder;
    };

    void _checkReferenceAttrDefs(PVector* values, TQDDOBase* ddo, tqAttrGroupDef* group, TQDatastoreDefKYT* def,
                                 long lType);
    TQDatastoreDefKYT* _definitionOf(TQDDOBase* ddo);
    AttrList& _attrListOf(TQComponentTypeDefKYT* component);
    // The child type `name` of `type` as the cache holds it, or null where
    // retrieveSubEntity is to make a copy.
    tqEntityDef* _heldChildType(TQComponentTypeDefKYT* type, const TQString& name);
    // Whether every child collection of `ddo` is found empty, none of its
    // children removed, where the cache holds `component`'s child types;
    // false where that is not known so (storeChildTypeStructs then lists
    // them).
    bool _allChildrenEmpty(TQDDOBase* ddo, TQComponentTypeDefKYT* component);
    // Drops the list of a definition about to go.
    void _forget(const TQComponentTypeDefKYT* component);
    // The values checkAttributes makes objects of, in the same order and
    // with the same refusals, into `out`.
    void _readOwnValues(TQDDOBase* ddo, tqEntityDef* componentType, long lType, bool isUpdate,
                        std::vector<OwnValue>& out);

    // The lists a builder works in, kept by its thread for the next one:
    // a builder is made for every document sent, and its lists took their
    // room from the heap again each time.
    struct Kept;
    static Kept& _kept();

    // Made at the first level a line could be written at: a builder is made
    // for every document sent and nearly none writes.
    PLogManagerKYT* _log() { return _logger.get(); }
    PFirstUseLogKYT _logger{"PBuildCompStructKYT"};
    // The data object whose child collections storeChildTypeStructs last
    // found all empty; null when the last one it looked at had some.
    const TQDDOBase* _childless = nullptr;
    TQDatastoreDefKYT* _dsDef = nullptr;
    // The first _listsUsed are the current tree's; those after them keep
    // their room for the next types listed.
    std::vector<AttrList> _attrLists;
    std::size_t _listsUsed = 0;
    std::vector<OwnValue> _own;
    std::vector<unsigned short> _ids;
    int _depth = 0;
    Kept* _keptFrom = nullptr;  // the thread's lists this builder took, to give back
};
