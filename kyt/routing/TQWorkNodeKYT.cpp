/*
 * Implements a node definition that owns two collections, a cached item id and a private record.
 * Collections passed to the setters become the node's own, and the getters lend out the held ones,
 * so callers must not delete either. The resume list is tied to type 1: setType(1) has to come
 * before setCollectionResumeList, and the getter gives null for other types. The item id is
 * derived from the PID string, in setPidString or on the first getItemID call that finds none
 * cached.
 */
#include "TQWorkNodeKYT.h"

#include <climits>

#include "PClsEnvKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingListsKYT.h"
#include "TQCollectionResumeListEntryKYT.h"
#include "TQLogAccessor.h"
#include "tqLog.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkNodeContainerDefKYT.h"

// Private part of the node, defined here so that the header needs no more than a forward
// declaration. It has no destructor of its own, so deleting it does not free containerDefs;
// _deleteContainerDefs must run first.
struct PWorkNodeExtKYT {
    tqCollection* containerDefs = new TQSequentialCollection();
    TQString actionList{""};
    TQString longDescription{""};
};

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

}  // namespace

TQWorkNodeKYT::TQWorkNodeKYT()
    : _collectionResumeList(nullptr),
      _enterUserDll(""),
      _enterUserFunction(""),
      _itemId(nullptr),
      _leaveUserDll(""),
      _leaveUserFunction(""),
      _overloadUserDll(""),
      _overloadUserFunction(""),
      _overloadLimit(0),
      _timeLimit(0),
      _type(0),
      _ext(new PWorkNodeExtKYT()) {}

// The copy starts with a fresh private record. Resume entries are copied by
// what they are: a plain entry has no folder name to give, so its copy gets
// an empty one rather than one read from memory that is not there.
TQWorkNodeKYT::TQWorkNodeKYT(const TQWorkNodeKYT& other)
    : PRoutingNamedKYT(other),
      _collectionResumeList(nullptr),
      _enterUserDll(other._enterUserDll),
      _enterUserFunction(other._enterUserFunction),
      _itemId(other._itemId != nullptr ? new TQString(*other._itemId) : nullptr),
      _leaveUserDll(other._leaveUserDll),
      _leaveUserFunction(other._leaveUserFunction),
      _overloadUserDll(other._overloadUserDll),
      _overloadUserFunction(other._overloadUserFunction),
      _overloadLimit(other._overloadLimit),
      _timeLimit(other._timeLimit),
      _type(other._type),
      _ext(new PWorkNodeExtKYT()) {
    // Other types end up with a null list. Because the private record is fresh, the action list,
    // the long description and the container definitions are not carried over either.
    if (other._type != 1 || other._collectionResumeList == nullptr) return;
    auto* copy = new TQSequentialCollection();
    std::unique_ptr<tqIterator> it(other._collectionResumeList->createIterator());
    while (it->more()) {
        auto* source = static_cast<TQResumeListEntryKYT*>(it->next()->value());
        auto* entry = new TQCollectionResumeListEntryKYT();
        // The cast tells the two kinds apart at run time: a collecting entry is assigned whole, a
        // plain one fills just the base part of the new entry.
        if (auto* collecting = dynamic_cast<TQCollectionResumeListEntryKYT*>(source)) *entry = *collecting;
        else static_cast<TQResumeListEntryKYT&>(*entry) = *source;
        // A void pointer in a TQAny carries no entry type, so whoever reads or frees the elements
        // must cast them back.
        copy->addElement(TQAny(static_cast<void*>(entry)));
    }
    _collectionResumeList = copy;
}

TQWorkNodeKYT::~TQWorkNodeKYT() {
    _deleteResumeList();
    // Reads _ext, so it has to stay ahead of the delete of _ext below.
    _deleteContainerDefs();
    delete _itemId;
    delete _ext;
}

// Also runs for nodes that have no list, so the helper must cope with null. Clearing the pointer
// afterwards keeps a later call or the destructor from freeing the list twice.
void TQWorkNodeKYT::_deleteResumeList() {
    routing::deleteOwned<TQResumeListEntryKYT>(_collectionResumeList);
    _collectionResumeList = nullptr;
}

void TQWorkNodeKYT::_deleteContainerDefs() {
    routing::deleteOwned<TQWorkNodeContainerDefKYT>(_ext->containerDefs);
    _ext->containerDefs = nullptr;
}

TQString TQWorkNodeKYT::getEnterUserFunction() { return _enterUserFunction; }
TQString TQWorkNodeKYT::getEnterUserDll() { return _enterUserDll; }
TQString TQWorkNodeKYT::getLeaveUserFunction() { return _leaveUserFunction; }
TQString TQWorkNodeKYT::getLeaveUserDll() { return _leaveUserDll; }
TQString TQWorkNodeKYT::getOverloadUserFunction() { return _overloadUserFunction; }
TQString TQWorkNodeKYT::getOverloadUserDll() { return _overloadUserDll; }
TQString TQWorkNodeKYT::getActionList() { return _ext->actionList; }
TQString TQWorkNodeKYT::getLongDescription() { return _ext->longDescription; }
int TQWorkNodeKYT::getType() { return _type; }
int TQWorkNodeKYT::getTimeLimit() { return _timeLimit; }
int TQWorkNodeKYT::getOverloadLimit() { return _overloadLimit; }
tqCollection* TQWorkNodeKYT::getContainerDef() { return _ext->containerDefs; }

// The name needs a length of at least 1; the other texts start at 0 and may be empty, the ACL name
// included.
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setName, _name, "WORKNODENAME", 1, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setDescription, _description, "WORKNODEDESC", 0, 254)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setACLName, _aclName, "ACLName", 0, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setEnterUserFunction, _enterUserFunction, "EnterUserFunction", 0, 128)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setEnterUserDll, _enterUserDll, "EnterUserDLL", 0, 256)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setLeaveUserFunction, _leaveUserFunction, "LeaveUserFunction", 0, 128)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setLeaveUserDll, _leaveUserDll, "LeaveUserDLL", 0, 256)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setOverloadUserFunction, _overloadUserFunction, "OverloadUserFunction", 0, 128)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setOverloadUserDll, _overloadUserDll, "OverloadUserDLL", 0, 256)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setActionList, _ext->actionList, "ActionListName", 0, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkNodeKYT, setLongDescription, _ext->longDescription, "KYTWORKNODEDOC", 0, 2048)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkNodeKYT, setType, _type, "WORKNODETYPE", 0, 6)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkNodeKYT, setTimeLimit, _timeLimit, "MAXNODETIME", 0, LONG_MAX)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkNodeKYT, setOverloadLimit, _overloadLimit, "OVERLOADLIMIT", 0, LONG_MAX)

void TQWorkNodeKYT::setCollectionResumeList(tqCollection* list) {
    // Both checks come before the old list is touched, so on an error the node keeps its list and
    // the caller still owns the one passed in.
    if (_type != 1)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4059), 4059,
                               site("TQWorkNodeKYT::setCollectionResumeList", __LINE__));
    routing::checkPointer(list, "CollectionResumeList", site("TQWorkNodeKYT::setCollectionResumeList", __LINE__));
    if (list == _collectionResumeList) return;
    _deleteResumeList();
    _collectionResumeList = list;
}

tqCollection* TQWorkNodeKYT::getCollectionResumeList() {
    // A list stored while the node was type 1 is hidden here, not freed; it goes with the
    // destructor.
    if (_type != 1) return nullptr;
    // Made on demand, so a type 1 node gives a collection that callers can fill in place instead
    // of null.
    if (_collectionResumeList == nullptr) _collectionResumeList = new TQSequentialCollection();
    return _collectionResumeList;
}

// Handing back the collection the node holds keeps it: freeing it first
// would leave the node holding freed memory.
void TQWorkNodeKYT::setContainerDef(tqCollection* definitions) {
    if (definitions == _ext->containerDefs) return;
    // An exception while freeing the old definitions is logged and goes no further, so the new
    // collection is stored regardless. Null is accepted and leaves getContainerDef returning null.
    try {
        _deleteContainerDefs();
    } catch (...) {
        TQLogAccessor::getInstance()->fatal(routing::internalText(""));
    }
    _ext->containerDefs = definitions;
}

void TQWorkNodeKYT::setPidString(const char* pid) {
    _pidString = routing::stripped(pid);
    // Cleared before the parse: if TQPidKYT throws, _itemId is null rather than dangling, and
    // getItemID can try again from the stored PID.
    delete _itemId;
    _itemId = nullptr;
    TQPidKYT parsed(_pidString);
    _itemId = new TQString(parsed.getItemId());
}

TQString TQWorkNodeKYT::getItemID() {
    if (_itemId != nullptr) return *_itemId;
    if (_pidString.length() == 0) return TQString("");
    TQPidKYT parsed(_pidString);
    TQString id = parsed.getItemId();
    id.strip();
    // An id that is blank after stripping is not cached, so the next call parses the PID again.
    if (id.length() > 0) _itemId = new TQString(id);
    return id;
}
