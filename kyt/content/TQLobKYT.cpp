// Construction, binding to a datastore, the content flags, copying and
// cloning of the content object.
#include "TQLobKYT.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "KYTStrStream.h"
#include "PBase64.h"
#include "PExactCast.h"
#include "PKeptRooms.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PStorageInfoKYT.h"
#include "TQByteArray.h"
#include "TQExceptionLocation.h"
#include "TQLobKYTScope.h"
#include "TQNVPair.h"
#include "TQImageKYT.h"
#include "TQStorageManageInfoKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"
#include "pHTTPStreamKYT.h"
#include "tqDatastore.h"

using lobkyt::traced;

namespace {

// A datastore of another type than "KYT" is refused before anything binds.
void checkType(tqDatastore* ds, const char* function, unsigned long line) {
    if (ds == nullptr) return;
    TQString type = ds->datastoreType();
    if (!(type == "KYT")) vloRaiseCore<TQUsageError>(342, {"TQLobKYT", function, line}, TQString(" : ") + type);
}

// The identifier a content object of the usual object type starts with, as
// a new one with that object type set: one for the process, only ever
// copied (every part a factory makes is of that type until its datastore
// sets its own). Never freed, so that no object made while statics go
// finds it gone.
const TQPidKYT& usualPid() {
    static const TQPidKYT* const pid = [] {
        auto* made = new TQPidKYT();
        made->setObjectType("TQLobKYT");
        return made;
    }();
    return *pid;
}

}  // namespace

TQLobKYT::TQLobKYT() : tqResource("TQLobKYT", 0) { _construct(nullptr, "TQLobKYT"); }

TQLobKYT::TQLobKYT(TQDatastoreKYT* ds) : tqResource("TQLobKYT", 0) { _construct(ds, "TQLobKYT"); }

TQLobKYT::TQLobKYT(TQDatastoreKYT* ds, TQByteArray* content) : tqResource("TQLobKYT", 0) {
    _construct(ds, "TQLobKYT");
    if (content != nullptr) {
        _resourceMeta->setData(content);
        setContentChanged(true);
    }
}

TQLobKYT::TQLobKYT(TQDatastoreKYT* ds, const char* objectType) : tqResource("TQLobKYT", 0) {
    _construct(ds, objectType != nullptr && *objectType != '\0' ? objectType : "TQLobKYT");
}

void TQLobKYT::_construct(TQDatastoreKYT* ds, const char* objectType) {
    _httpStream = nullptr;
    _outStream = nullptr;
    _storageManageInfo = nullptr;
    _logManager.reset(ds != nullptr ? PLogManagerKYT::makeLogManager("TQLobKYT", baseOfKYT(ds))
                                : PLogManagerKYT::makeLogManager("TQLobKYT"));
    try {
        checkType(baseOfKYT(ds), "TQLobKYT::TQLobKYT", __LINE__);
        _initDataMembers();
        if (std::strcmp(objectType, "TQLobKYT") == 0) {
            tqResource::setPidObject(&usualPid());
        } else {
            TQPidKYT pid;
            pid.setObjectType(objectType);
            tqResource::setPidObject(&pid);
        }
        if (ds != nullptr) setDatastore(ds);
    } catch (...) {
        // The destructor does not run for an object that was never made.
        PStorageInfoKYT::drop(_storageManageInfo);
        throw;
    }
}

void TQLobKYT::_initDataMembers() {
    _replicaInfo = std::make_unique<TQReplicaInfoKYT>();
    // The texts were made empty with the object; those that start with a
    // value take its bytes in place (a text's assignment hands back a copy,
    // made and freed at once, and every part is made this way).
    const auto put = [](TQString& field, std::string_view text) { field.SetString(text.data(), text.size()); };
    put(_inputProtocol, "ftp");
    _inputContentlength = 0.0;
    _inputRetention = 0;
    _thirdPartyPort = 0;
    _replaceContent = _createNewVersion = _thirdPartyIngest = _asyncFlag = 0;
    _classOpenHandlerSynchronous = 1;
    _metaRetrieved = _storeForNewVersion = _newVersion = _changeSMSRequested = 0;
    put(_classOpenHandler, "IEXPLORE");
    put(_playStart, "00:00:00:00");
    put(_playStop, "00:00:00:00");
    put(_assetGroup, "AG");
    _versionControl = 0;
    _serverPort = _offline = _bitRate = _duration = 0;
    _rmCode = _collCode = 0;
    _inputNewVersionFlag = 0;
    _optBit512 = _optBit1 = _optBit1024 = 0;
    _httpStream = PKeptStreamsKYT::make(getDatastore());
    _resourceMeta = std::make_unique<PLobResourceKYT>();
    _lobUtil = std::make_unique<PLobUtilKYT>();
    _base64 = std::make_unique<PBase64>();
    _storageManageInfo = PStorageInfoKYT::notMade();
    _txManager = nullptr;
    _resourceMeta->setContentSet(0);
    _resourceMeta->setContentLoaded(0);
    _resourceMeta->setInstanceOpenHandler(_classOpenHandler, true);
    _httpStream->setTimeOut(86400, 0);
    // The identifier is set by the construction that called this, with its
    // object type: one made here would be replaced at once.
    // The resource's class name sets the data object's as well.
    tqResource::setClassName("TQLobKYT");
}

namespace {
// Every kind of content object is made in a room of the largest kind's
// size, so that a text, image or stream part (what a find mostly returns)
// reuses a room freed by a part of any kind instead of taking the heap's
// slow path; the kinds differ by a few bytes.
constexpr std::size_t kLobRoom =
    std::max({sizeof(TQLobKYT), sizeof(TQTextKYT), sizeof(TQImageKYT), sizeof(TQStreamKYT), sizeof(TQVideoStreamKYT)});

// A document's parts, and the parts of the documents a find returns, as a
// thread frees them: enough for the parts of a fetched block of the
// cursor's usual size, which are all made before the first is freed;
// about 160 KB a thread at most.
using LobRooms = PKeptRooms<kLobRoom, 64>;

// A class's own operator new and delete get the size of the object's own
// class, so a room is taken and given back at the common size for every
// kind; a larger derived class of a caller's goes to the heap both ways.
struct KeptLobs {
    static void* take(std::size_t bytes) { return bytes <= kLobRoom ? LobRooms::take(kLobRoom) : ::operator new(bytes); }
    static void give(void* room, std::size_t bytes) noexcept {
        if (bytes <= kLobRoom)
            LobRooms::give(room, kLobRoom);
        else
            ::operator delete(room);
    }
};
}  // namespace

VLO_KEPT_ROOMS_DEFINE(TQLobKYT, KeptLobs)

TQLobKYT::~TQLobKYT() {
    PStorageInfoKYT::drop(_storageManageInfo);
    delete _outStream;
    PKeptStreamsKYT::keep(std::move(_httpStream));
}

const TQPidKYT* TQLobKYT::getPidObject() { return vloExactCast<const TQPidKYT>(tqResource::getPidObject()); }

TQDatastoreKYT* TQLobKYT::_kytDatastore() { return datastoreKYTOf(getDatastore()); }

bool TQLobKYT::_debugOn() const { return _logManager->isEnabled_debug(); }

void TQLobKYT::_debug(const TQString& text) {
    if (_logManager->isEnabled_debug()) _logManager->debug(static_cast<char*>(const_cast<TQString&>(text)));
}

void TQLobKYT::_trace(const TQString& text) {
    if (_logManager->isEnabled_trace()) _logManager->trace(static_cast<char*>(const_cast<TQString&>(text)));
}

void TQLobKYT::setDatastore(tqDatastore* ds) {
    if (ds == nullptr) {
        // Unbinding leaves the content as it is.
        tqResource::setDatastore(nullptr);
        return;
    }
    checkType(ds, "TQLobKYT::setDatastore", __LINE__);
    setDatastore(datastoreKYTOf(ds));
}

void TQLobKYT::setDatastore(TQDatastoreKYT* ds) {
    tqDatastore* base = baseOfKYT(ds);
    if (ds == nullptr || base == getDatastore()) return;
    // The logger changes first, so the trace lines go to the new datastore.
    PLogManagerKYT* logger = PLogManagerKYT::makeLogManager("TQLobKYT", base);
    _logManager.reset(logger);
    traced(_logManager, "TQLobKYT::setDatastore(TQDatastoreKYT *ds)", [&] {
        checkType(base, "TQLobKYT::setDatastore", __LINE__);
        if (!base->isConnected()) vloRaiseCore<TQUsageError>(310, {"TQLobKYT", "TQLobKYT::setDatastore", __LINE__}, "");
        tqResource::setDatastore(base);
        _httpStream->setDatastore(baseOfKYT(ds));
        _txManager = sessionOfKYT(*ds).txManager();
        base->datastoreDef();   // the session's; taken again at each use
        _replicaInfo->setDatastore(ds);
        _lobUtil->setDatastore(baseOfKYT(ds));
        _resourceMeta->setDatastore(baseOfKYT(ds));
        _resourceMeta->setContentLoaded(0);
        _resourceMeta->setContentLength(0.0);
        _resourceMeta->setTransferState(0);
        _resourceMeta->setOpenState(0);
        _resourceMeta->setContentKind(getXDOClassId());
    });
}

int TQLobKYT::isContentChanged() const { return _resourceMeta->isContentChanged(); }

void TQLobKYT::setContentChanged(bool changed) { _resourceMeta->setContentChanged(changed ? 1 : 0); }

int TQLobKYT::isSet() const { return _resourceMeta->isContentSet(); }

int TQLobKYT::isNull() const { return _resourceMeta->isNull() ? 1 : 0; }

void TQLobKYT::setNull() { _resourceMeta->setNull(); }

tqDataObjectBase& TQLobKYT::copyData(const tqXDO& other) {
    return traced(_logManager, "TQLobKYT::copyData(const tqXDO& other)", [&]() -> tqDataObjectBase& {
        const auto* from = dynamic_cast<const TQLobKYT*>(&other);
        if (from != nullptr && from != this && from->_resourceMeta->getContent() != nullptr)
            _resourceMeta->setData(from->_resourceMeta->getContent());
        setContentChanged(true);
        return static_cast<TQDDO&>(*this);
    });
}

int TQLobKYT::compareData(const tqXDO& other) {
    return traced(_logManager, "TQLobKYT::compareData(tqXDO *)", [&] {
        const auto* that = dynamic_cast<const TQLobKYT*>(&other);
        if (that == nullptr) return 1;
        const TQByteArray* a = _resourceMeta->getContent();
        const TQByteArray* b = that->_resourceMeta->getContent();
        const long la = a != nullptr ? a->length() : 0;
        const long lb = b != nullptr ? b->length() : 0;
        if (la != lb) return 1;
        if (la == 0) return 0;
        return std::memcmp(a->getData(), b->getData(), static_cast<size_t>(la)) == 0 ? 0 : 1;
    });
}

int TQLobKYT::compareData(tqXDO* other) { return other == nullptr ? 1 : compareData(*other); }

tqXDO* TQLobKYT::cloneSkeleton() {
    return traced(_logManager, "TQLobKYT::cloneSkeleton()", [&]() -> tqXDO* {
        auto clone = std::make_unique<TQLobKYT>(_kytDatastore());
        _copySkeletonTo(*clone);
        return static_cast<tqXDO*>(clone.release());
    });
}

void TQLobKYT::_copySkeletonTo(TQLobKYT& clone) {
    clone.tqResource::setPidObject(getPidObject());
    clone.setPartNumber(getPartNumber());
    const unsigned short count = propertyCount();
    for (unsigned short id = 1; id <= count; ++id)
        clone.addProperty(static_cast<char*>(getPropertyName(id)), getProperty(id));
    clone.setNewVersion(getNewVersion());
}

tqXDO* TQLobKYT::_finishSkeleton(TQLobKYT* fresh, const char* className, const char* function) {
    std::unique_ptr<TQLobKYT> clone(fresh);
    if (!clone)
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375, PThrowSite{className, function, __LINE__});
    try {
        _copySkeletonTo(*clone);
    } catch (TQUsageError& e) {
        e.addLocation(TQExceptionLocation(className, function, __LINE__));
        throw;
    }
    return static_cast<tqXDO*>(clone.release());
}

void TQLobKYT::_queueResAttr(const char* name, const TQAny& value, const char* className, const char* function) {
    TQNVPair* pair = new (std::nothrow) TQNVPair(name, value);
    if (pair == nullptr)
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375, PThrowSite{className, function, __LINE__});
    _getResourceMeta()->addResAttrToUpdate(pair);
}

short TQLobKYT::_getResourceFlag() { return _resourceMeta->getResourceFlag(); }

void TQLobKYT::_setResourceFlag(int flag) { _resourceMeta->setResourceFlag(flag); }

int TQLobKYT::getPartNumber() {
    return traced(_logManager, "TQLobKYT::getPartNumber()", [&] { return _resourceMeta->getPartNumber(); });
}

void TQLobKYT::setPartNumber(int partNum) {
    traced(_logManager, "TQLobKYT::setPartNumber(int partNum)", [&] { _resourceMeta->setPartNumber(partNum); });
}

PResourceMetaKYT* TQLobKYT::_getResourceMeta() { return _resourceMeta.get(); }

pHTTPStreamKYT* TQLobKYT::_getHttpStream() { return _httpStream.get(); }

std::iostream* TQLobKYT::_takeOutStream() {
    std::iostream* out = _outStream;
    _outStream = nullptr;
    return out;
}

PLobUtilKYT* TQLobKYT::getLobUtil() {
    return traced(_logManager, "TQLobKYT::getLobUtil()", [&] { return _lobUtil.get(); });
}
