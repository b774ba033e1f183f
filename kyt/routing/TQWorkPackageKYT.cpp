/*
 * Carries the state of one work package and fetches its two larger parts, the resume list and the
 * container data, when they are first asked for. A bit mask in the private record remembers which
 * part has been read, so a getter goes to the service once and then answers from memory. The
 * service is reached through a weak anchor, and a package that outlives it still answers for its
 * plain fields. The resume list is lent out, whereas container data is copied on the way in and
 * out through the public methods.
 */
#include "TQWorkPackageKYT.h"

#include <climits>
#include <memory>

#include "PClsEnvKYT.h"
#include "PRoutingAnchorKYT.h"
#include "PRoutingCheckKYT.h"
#include "PRoutingListsKYT.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQResumeListEntryKYT.h"
#include "TQSequentialCollection.h"

struct PWorkPackageExtKYT {
    TQTimestamp completion{1970, 1, 1, 0, 0, 0, 0, -1, '-'};
    // Bit 1 stands for the resume list, bit 2 for the container data; 3 means both are in.
    int loaded = 0;
    tqCollection* containerData = nullptr;
    // Weak, so a work package does not keep its service's anchor alive.
    std::weak_ptr<PRoutingAnchorKYT> service;

    // The pairs are stored by value, so deleting the collection is enough; the resume list holds
    // pointers and needs _deleteResumeList.
    ~PWorkPackageExtKYT() { delete containerData; }
};

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

// The service a work package loads through, or TQUsageError 458 when it is
// gone.
TQDocRoutingServiceKYT* serviceOf(const std::weak_ptr<PRoutingAnchorKYT>& anchor, const char* method) {
    std::shared_ptr<PRoutingAnchorKYT> held = anchor.lock();
    // Two cases count as gone: the anchor has been destroyed, or it still exists but its service
    // pointer is null.
    if (held == nullptr || held->service == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(458), 458, site(method, __LINE__));
    return held->service;
}

// A new collection of pairs whose values are the text forms of `data`'s.
tqCollection* copyOfPairs(tqCollection* data, const char* method) {
    // Owned by the smart pointer until release, so a failure halfway through frees the partial
    // copy.
    auto copy = std::make_unique<TQSequentialCollection>();
    try {
        std::unique_ptr<tqIterator> it(data->createIterator());
        while (it->more()) {
            TQNVPair pair = static_cast<TQNVPair>(*it->next());
            copy->addElement(TQAny(TQNVPair(pair.getName(), TQAny(pair.getValue().toString()))));
        }
    } catch (TQException& e) {
        // The same exception travels on with this method added to its trail; anything that is not
        // a TQException becomes one with code 562 below.
        e.addLocation(vloLocation(method));
        throw;
    } catch (...) {
        const PThrowSite at = site(method, __LINE__);
        vloRaise<TQException>(routing::internalText(at), 562, at);
    }
    return copy.release();
}

}  // namespace

TQWorkPackageKYT::TQWorkPackageKYT(TQDocRoutingServiceKYT* service)
    : _instance(0),
      _notifyState(0),
      _priority(0),
      _suspendState(0),
      _resumeList(nullptr),
      _itemPidString(""),
      _owner(""),
      _pidString(""),
      _processName(""),
      _userLastMoved(""),
      _workNodeName(""),
      _timeLastMoved(1970, 1, 1, 0, 0, 0, 0, -1, '-'),
      _ext(new PWorkPackageExtKYT()) {
    // Null is allowed: the package then works for its plain fields, but a part not yet loaded
    // raises error 458 when asked for.
    if (service != nullptr) _ext->service = service->_anchorOf();
}

TQWorkPackageKYT::~TQWorkPackageKYT() {
    delete _ext;
    _deleteResumeList();
}

void TQWorkPackageKYT::_deleteResumeList() {
    routing::deleteOwned<TQResumeListEntryKYT>(_resumeList);
    _resumeList = nullptr;
}

TQString TQWorkPackageKYT::getPidString() { return _pidString; }
TQString TQWorkPackageKYT::getItemPidString() { return _itemPidString; }
TQString TQWorkPackageKYT::getProcessName() { return _processName; }
TQString TQWorkPackageKYT::getWorkNodeName() { return _workNodeName; }
TQString TQWorkPackageKYT::getUserLastMoved() { return _userLastMoved; }
TQString TQWorkPackageKYT::getOwner() { return _owner; }
int TQWorkPackageKYT::getPriority() { return _priority; }
int TQWorkPackageKYT::getSuspendState() { return _suspendState; }
int TQWorkPackageKYT::getNotifyState() { return _notifyState; }
int TQWorkPackageKYT::getInstance() { return _instance; }
TQTimestamp TQWorkPackageKYT::getTimeLastMoved() { return _timeLastMoved; }
TQTimestamp TQWorkPackageKYT::getNotifyTime() { return _notifyTime; }
TQTimestamp TQWorkPackageKYT::getResumeTime() { return _resumeTime; }
TQTimestamp TQWorkPackageKYT::getProcessCompletionTime() { return _ext->completion; }

// Null is stored as an empty text, and no length is checked, unlike the macro-made setters further
// down.
void TQWorkPackageKYT::setPidString(const char* pid) { _pidString = pid != nullptr ? pid : ""; }
void TQWorkPackageKYT::setItemPidString(const char* pid) { _itemPidString = pid != nullptr ? pid : ""; }
void TQWorkPackageKYT::setPriority(int priority) { _priority = priority; }
void TQWorkPackageKYT::setInstance(int instance) { _instance = instance; }
void TQWorkPackageKYT::setTimeLastMoved(TQTimestamp time) { _timeLastMoved = time; }
void TQWorkPackageKYT::setNotifyTime(TQTimestamp time) { _notifyTime = time; }
void TQWorkPackageKYT::setResumeTime(TQTimestamp time) { _resumeTime = time; }

// Process and work node name must not be set to an empty text, though both are empty until first
// set; user and owner may be empty.
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkPackageKYT, setProcessName, _processName, "PROCESSNAME", 1, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkPackageKYT, setWorkNodeName, _workNodeName, "WORKNODENAME", 1, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkPackageKYT, setUserLastMoved, _userLastMoved, "UserLastMoved", 0, 32)
VLO_KYT_ROUTING_TEXT_SETTER(TQWorkPackageKYT, setOwner, _owner, "OWNER", 0, 32)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkPackageKYT, setSuspendState, _suspendState, "SuspendState", 0, 2)
VLO_KYT_ROUTING_VALUE_SETTER(TQWorkPackageKYT, setNotifyState, _notifyState, "NotifyState", 0, 2)

tqCollection* TQWorkPackageKYT::getResumeList() {
    if ((_ext->loaded & 1) == 0) {
        TQDocRoutingServiceKYT* service = serviceOf(_ext->service, "TQWorkPackageKYT::getResumeList");
        TQPidKYT pid(_pidString);
        TQAny found = service->_getWork(0, pid.getComponentId(), pid.getItemId(), "", 0, 4);
        auto* list = static_cast<tqCollection*>(found);
        // The list that was just read may be the held one, and freeing it then would leave
        // _resumeList pointing at freed memory.
        if (list != _resumeList) _deleteResumeList();
        _resumeList = list;
        // Set last, so that an exception during the read leaves the bit clear and the next call
        // tries again.
        _ext->loaded |= 1;
    }
    return _resumeList;
}

void TQWorkPackageKYT::setResumeList(tqCollection* list) {
    routing::checkPointer(list, "ResumeListCollection", site("TQWorkPackageKYT::setResumeList", __LINE__));
    // Handing back the list from getResumeList changes nothing; any other list replaces the held
    // one and belongs to the package from here on.
    if (list == _resumeList) return;
    _deleteResumeList();
    _resumeList = list;
}

tqCollection* TQWorkPackageKYT::getContainerData() {
    if ((_ext->loaded & 2) == 0) {
        TQDocRoutingServiceKYT* service = serviceOf(_ext->service, "TQWorkPackageKYT::getContainerData");
        tqCollection* read = nullptr;
        try {
            read = service->getWorkPackageContainerData(_pidString);
        } catch (TQException& e) {
            e.addLocation(vloLocation("TQWorkPackageKYT::getContainerData"));
            throw;
        } catch (...) {
            const PThrowSite at = site("TQWorkPackageKYT::getContainerData", __LINE__);
            vloRaise<TQException>(routing::internalText(at), 562, at);
        }
        // Hands the collection to the package, which frees it later; the bit follows once it is
        // stored.
        _setContainerData(read);
        _ext->loaded |= 2;
    }
    // No data and an empty collection look the same to the caller: both give null.
    if (_ext->containerData == nullptr || _ext->containerData->cardinality() == 0) return nullptr;
    // Each call makes a new copy, so changes the caller makes to it do not reach the held data.
    return copyOfPairs(_ext->containerData, "TQWorkPackageKYT::getContainerData");
}

void TQWorkPackageKYT::setContainerData(tqCollection* data) {
    if (data == nullptr) return;
    // The copy is finished before the old data is deleted, so a failure while copying leaves the
    // package as it was. The caller keeps `data`.
    _setContainerData(copyOfPairs(data, "TQWorkPackageKYT::setContainerData"));
}

void TQWorkPackageKYT::_setProcessCompletionTime(const TQTimestamp& time) { _ext->completion = time; }

// A part marked here is no longer read by its getter, which then returns what is held:
// _markLoaded(1) settles the resume list.
void TQWorkPackageKYT::_markLoaded(int bits) { _ext->loaded |= bits; }

// Takes over `data` itself without copying, unlike setContainerData; null drops what was held.
void TQWorkPackageKYT::_setContainerData(tqCollection* data) {
    if (data == _ext->containerData) return;
    delete _ext->containerData;
    _ext->containerData = data;
}
