/*
 * Declares a node that can be copied but not assigned, since it owns what its raw pointers refer
 * to and a memberwise assignment would make two nodes free the same memory. The rarer attributes
 * sit behind _ext, whose layout is known to the implementation alone.
 */
#pragma once
// A work node of a routing process: its type, names, limits, user exits,
// the resume list of a collecting node (type 1), its container-data
// definitions and its action list.
#include "PRoutingNamedKYT.h"
#include "TQString.h"
#include "vloexport.h"

class tqCollection;
class TQDocRoutingServiceMgmtKYT;
struct PWorkNodeExtKYT;

class VLO_EXPORT TQWorkNodeKYT : public PRoutingNamedKYT {
public:
    TQWorkNodeKYT();
    TQWorkNodeKYT(const TQWorkNodeKYT& other);
    TQWorkNodeKYT& operator=(const TQWorkNodeKYT&) = delete;
    virtual ~TQWorkNodeKYT();

    TQString getEnterUserFunction();
    TQString getEnterUserDll();
    TQString getLeaveUserFunction();
    TQString getLeaveUserDll();
    TQString getOverloadUserFunction();
    TQString getOverloadUserDll();
    TQString getActionList();
    TQString getLongDescription();
    int getType();
    int getTimeLimit();
    int getOverloadLimit();
    TQString getItemID();
    // Null unless the type is 1; otherwise the node's own collection, made if there was none. Do
    // not delete it.
    tqCollection* getCollectionResumeList();
    tqCollection* getContainerDef();

    void setName(const char* name);
    void setDescription(const char* description);
    void setACLName(const char* name);
    void setType(int type);
    void setTimeLimit(int limit);
    void setOverloadLimit(int limit);
    void setEnterUserFunction(const char* name);
    void setEnterUserDll(const char* name);
    void setLeaveUserFunction(const char* name);
    void setLeaveUserDll(const char* name);
    void setOverloadUserFunction(const char* name);
    void setOverloadUserDll(const char* name);
    void setActionList(const char* name);
    void setLongDescription(const char* text);
    // Takes the list over, with its entries, and frees the previous one. The type must already be
    // 1.
    void setCollectionResumeList(tqCollection* list);
    void setContainerDef(tqCollection* definitions);
    void setPidString(const char* pid);

private:
    // The definition manager fills nodes read from the server directly.
    friend class TQDocRoutingServiceMgmtKYT;

    void _deleteResumeList();
    void _deleteContainerDefs();

    tqCollection* _collectionResumeList;
    TQString _enterUserDll;
    TQString _enterUserFunction;
    // Cached item id from the PID string, null until one has been derived.
    TQString* _itemId;
    TQString _leaveUserDll;
    TQString _leaveUserFunction;
    TQString _overloadUserDll;
    TQString _overloadUserFunction;
    int _overloadLimit;
    int _timeLimit;
    int _type;
    // Owned and created by both constructors, so methods use it without a null test.
    PWorkNodeExtKYT* _ext;
};
