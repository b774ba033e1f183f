#include "PBuildCreateUpdateStructKYT.h"

#include "PRaiseKYT.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "PBuildCompStructKYT.h"
#include "PClsEnvKYT.h"
#include "PExactCast.h"
#include "PFirstUseLogKYT.h"
#include "PHeldDefKYT.h"
#include "PItemOptionsKYT.h"
#include "PItemRequestKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PPidReadKYT.h"
#include "PResourceMetaKYT.h"
#include "PSPBuilderKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PSpParmRunKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "TQAccessTypeDef.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQLogPriority_default.h"
#include "TQPidKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "os/OsProcess.h"
#include "tqDatastore.h"

namespace {

const char* const kClass = "PBuildCreateUpdateStructKYT";

using namespace parmelement;

constexpr long kNoComponentData = 0x400;
constexpr long kDestroyDelete = 0x20000;

bool isCreateType(long t) { return t == 1 || t == 3 || t == 5 || t == 7; }
bool isPreparingType(long t) { return t == 3 || t == 4 || t == 7 || t == 8; }

TQPidKYT* kytPid(TQDDO* ddo) {
    return ddo != nullptr ? vloExactCast<TQPidKYT>(const_cast<TQPid*>(ddo->getPidObject())) : nullptr;
}

// The id's text where it is held, or "0" for none.
const char* orZero(const TQString& text) { return text.GetLength() != 0 ? text.GetString() : "0"; }

// A version text that does not begin with a number reads as 0.
short pidVersion(TQDDO* ddo) {
    TQPidKYT* pid = kytPid(ddo);
    TQString room;
    return pid != nullptr
               ? static_cast<short>(std::atoi(PPidReadKYT::text(*pid, PPidReadKYT::versionNumber, room).GetString()))
               : 0;
}

PResourceMetaKYT* metaOf(TQDDO* ddo) {
    auto* lob = PItemRequestKYT::contentOf(ddo);
    return lob != nullptr ? lob->_getResourceMeta() : nullptr;
}

void putShortProperty(TQDDO* ddo, const char* name, short value) {
    const unsigned short id = ddo->propertyId(name);
    if (id > 0)
        ddo->setProperty(id, TQAny(value));
    else
        ddo->addProperty(name, TQAny(value));
}

using HeldView = PHeldDefKYT<TQItemTypeViewDefKYT>;

}  // namespace

// The manager is made by the first store, for the item's datastore: none is
// made here only to be given back at once.
PBuildCreateUpdateStructKYT::PBuildCreateUpdateStructKYT() = default;

PBuildCreateUpdateStructKYT::~PBuildCreateUpdateStructKYT() = default;

void PBuildCreateUpdateStructKYT::_remakeLogger(TQDDO* pDdo) {
    // The log follows the item's datastore: the items of one request share
    // theirs. It is made when a line could be written at all.
    tqDatastore* ds = pDdo != nullptr ? pDdo->getDatastore() : nullptr;
    if (_logged && ds == _loggedFor) return;
    _logger.reset(ds);
    _loggedFor = ds;
    _logged = true;
}

namespace {
// Up to this many views are found by walking the list: fewer than a
// table's upkeep costs.
constexpr std::size_t kWalkedViews = 16;
}  // namespace

void PBuildCreateUpdateStructKYT::_noteViewRead(const TQDDO* pDdo, TQItemTypeViewDefKYT* view) {
    if (_viewsRead.empty()) {
        if (_firstCount < kFirstViews) {
            _firstViews[_firstCount++] = ViewRead{pDdo, view};
            return;
        }
        _viewsRead.assign(_firstViews, _firstViews + _firstCount);
        _firstCount = 0;
    }
    _viewsRead.push_back(ViewRead{pDdo, view});
    if (_viewsRead.size() < kWalkedViews || pDdo == nullptr) return;
    if (2 * _viewsRead.size() <= _viewSlots.size()) {
        _slotView(pDdo, view);
        return;
    }
    std::size_t size = 4 * kWalkedViews;
    while (size < 4 * _viewsRead.size()) size *= 2;
    _viewSlots.assign(size, ViewRead{nullptr, nullptr});
    for (const ViewRead& read : _viewsRead)
        if (read.ddo != nullptr) _slotView(read.ddo, read.view);
}

bool PBuildCreateUpdateStructKYT::foundChildless(const TQDDO* pDdo) const {
    return _components.has_value() && _components->foundChildless(pDdo);
}

void PBuildCreateUpdateStructKYT::_slotView(const TQDDO* pDdo, TQItemTypeViewDefKYT* view) {
    const std::size_t mask = _viewSlots.size() - 1;
    std::size_t at = _slotOf(pDdo) & mask;
    while (_viewSlots[at].ddo != nullptr) at = (at + 1) & mask;
    _viewSlots[at] = ViewRead{pDdo, view};
}

short PBuildCreateUpdateStructKYT::headerVersion(TQDDO* pDdo, long lType, bool bIsResource) {
    short version = 0;
    switch (lType) {
        case 1:
        case 3:
        case 5:
        case 7: version = -1; break;
        case 2: {
            PResourceMetaKYT* meta = bIsResource ? metaOf(pDdo) : nullptr;
            version = meta != nullptr ? meta->getUpdateState() : pidVersion(pDdo);
            break;
        }
        case 4:
        case 8: {
            version = pidVersion(pDdo);
            // Kept for the update that follows the content transfer.
            PResourceMetaKYT* meta = pDdo->protocol() == 13 ? metaOf(pDdo) : nullptr;
            if (meta != nullptr)
                meta->setUpdateState(version);
            else
                putShortProperty(pDdo, "OLDVERSION", version);
            break;
        }
        case 6: {
            PResourceMetaKYT* meta = pDdo->protocol() == 13 ? metaOf(pDdo) : nullptr;
            if (meta != nullptr) {
                version = meta->getUpdateState();
            } else if (pDdo->propertyId("OLDVERSION") > 0) {
                version = static_cast<short>(pDdo->getPropertyByName("OLDVERSION"));
            } else {
                version = -1;
            }
            break;
        }
        default: version = pidVersion(pDdo); break;
    }
    return version == 0 ? static_cast<short>(-1) : version;
}

void PBuildCreateUpdateStructKYT::store(PSpParmKYT* pSpParms, TQDDO* pDdo, long lOptions, bool bIsResource,
                                        long lType, short sAction) {
    storeCreateBaseStruct(pSpParms, pDdo, lType, lOptions, bIsResource, sAction);
    if (bIsResource) _storeResourcePart(pSpParms, pDdo, lType);
}

void PBuildCreateUpdateStructKYT::store(PSpParmKYT* pSpParms, TQDDO* pDdo, long lVersionCtr, long lOptions,
                                        bool bIsResource, short sNewVersion, short sVersionFlag, long lType) {
    store(pSpParms, pDdo, lOptions, bIsResource, lType, 2);
    pSpParms->store(kVersion, sNewVersion);
    if (lType == kOpUpdateDocPart || lType == kOpPrepareUpdateDocPart) {
        // A pending move to another storage collection keeps the version.
        auto* lob = bIsResource ? PItemRequestKYT::contentOf(pDdo) : nullptr;
        pSpParms->store(kVersionFlag, lob != nullptr && lob->isChangeSMSRequested() ? static_cast<short>(0) : sVersionFlag);
    } else if (lVersionCtr == 0 || lVersionCtr == 1) {
        pSpParms->store(kVersionFlag, static_cast<short>(0));
    } else if (lVersionCtr == 2) {
        pSpParms->store(kVersionFlag, sVersionFlag);
    }
}

void PBuildCreateUpdateStructKYT::storeCreateBaseStruct(PSpParmKYT* pSpParms, TQDDO* pDdo, long lType, long lOptions,
                                                        bool bIsResource, short sAction) {
    const char* const fn = "PBuildCreateUpdateStructKYT::storeCreateBaseStruct";
    _remakeLogger(pDdo);
    if (_logger.writesAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT))
        _logger.get()->trace_entry_exit(" + PBuildCreateUpdateStructKYT::storeCreateBaseStruct");
    tqDatastore* ds = pDdo != nullptr ? pDdo->getDatastore() : nullptr;
    if (ds == nullptr) vloRaiseCore<TQDatastoreAccessError>(391, fn, "");
    auto* dsDef = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    HeldView held;
    if (pDdo == _lentFor && _lentView != nullptr) {
        held.def = _lentView;  // the caller's, not deleted here
    } else if (TQItemTypeViewDefKYT* read = viewReadFor(pDdo)) {
        held.def = read;  // read for an earlier call of the same document, held by the cache
    } else {
        held.def = PItemRequestKYT::getItemTypeViewDefFromDDO(pDdo, dsDef, held.mustDelete);
        if (!held.mustDelete) _noteViewRead(pDdo, held.def);
    }
    TQItemTypeViewDefKYT* view = held.def;

    const bool destroy = (lOptions & kDestroyDelete) != 0;
    // The server's level is the session's: asked once for the items of one
    // datastore in a request.
    if (ds != _levelOf) {
        _destroyKnown = PUtilCRUDKYT::isLSVersionAbove(pDdo, 8, 2, 0, 19) != 0;
        _levelOf = ds;
    }
    const bool destroyKnown = _destroyKnown;
    if (destroy && !destroyKnown) {
        if (_logger.writesAt(TQLogPriority_default::ERROR_INT))
            _logger.get()->error("\n\tPBuildCreateUpdateStructKYT::storeCreateBaseStruct() \n\tLS version does not support Destroy option");
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(7191), 7191, PThrowSite{fn});
    }

    // An item a first call of the request wrote has its values as read then.
    const std::size_t at = _headerNext++;
    const bool known = at < _headerCount && _headerAt(at).ddo == pDdo;
    long semanticType = 1;
    if (known) {
        semanticType = _headerAt(at).semanticType;
    } else if (const unsigned short semantic = pDdo->propertyId("semantic-type"); semantic > 0) {
        semanticType = static_cast<long>(pDdo->getProperty(semantic));  // found once, not looked up again by name
    }
    const bool checkIn = isCreateType(lType) ? (lOptions & kItemCheckInOnCreate) != 0 : (lOptions & TQ_LU_CHECKIN) != 0;
    TQPidKYT* pid = kytPid(pDdo);

    using Run = PSpParmRunKYT;
    {
        const long itemTypeId = view->getItemTypeId();
        const long viewId = view->getIntId();
        const long compViewId = view->getComponentViewId();
        const long aclCode = known ? _headerAt(at).aclCode : PItemRequestKYT::getACLCode(pDdo, dsDef);
        if (_keepsHeaders && !known && at == _headerCount) {
            const HeaderRead read{pDdo, semanticType, aclCode};
            if (_headerCount < kFirstHeaders) _firstHeaders[_headerCount] = read;
            else _moreHeaders.push_back(read);
            ++_headerCount;
        }
        constexpr long releaseLength = static_cast<long>(std::char_traits<char>::length(kClientRelease));
        Run::store(*pSpParms, Run::asText(kRelease, kClientRelease, releaseLength),
                   Run::asLong(kSemanticType, semanticType), Run::asLong(kItemTypeId, itemTypeId),
                   Run::asLong(kItemTypeViewId, viewId), Run::asLong(kCompViewId, compViewId),
                   Run::asShort(kCheckInOut, static_cast<short>(checkIn ? 1 : 0)), Run::asLong(kAclCode, aclCode));
    }
    if (destroyKnown) pSpParms->store(kDestroy, static_cast<short>(destroy ? 1 : 0));
    const bool components = (lOptions & kNoComponentData) == 0;
    {
        // Read where the identifier holds them, each into a room of its own:
        // both are written in one run.
        TQString itemRoom;
        TQString componentRoom;
        const char* itemId = pid != nullptr ? orZero(PPidReadKYT::text(*pid, PPidReadKYT::itemId, itemRoom)) : "0";
        const char* componentId =
            pid != nullptr ? orZero(PPidReadKYT::text(*pid, PPidReadKYT::componentId, componentRoom)) : "0";
        Run::store(*pSpParms, Run::asText(kItemId, itemId), Run::asText(kCompId, componentId),
                   Run::asShort(kVersion, headerVersion(pDdo, lType, bIsResource)),
                   Run::asShort(kComponentFlag, static_cast<short>(components ? 1 : 0)));
    }
    if (components) {
        // One component builder serves the items of a datastore: it keeps
        // that datastore's definition.
        if (!_components.has_value() || _componentsFor != ds) {
            _components.reset();
            _components.emplace();
            _componentsFor = ds;
        }
        _components->storeComponentStruct(pDdo, pSpParms, sAction, view, lType);
    }
    if (_logger.writesAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT))
        _logger.get()->trace_entry_exit(" - PBuildCreateUpdateStructKYT::storeCreateBaseStruct");
}

void PBuildCreateUpdateStructKYT::_storeResourcePart(PSpParmKYT* pSpParms, TQDDO* pDdo, long lType) {
    if (isPreparingType(lType)) {
        // The server chooses the resource manager and returns the object token.
        using Run = PSpParmRunKYT;
        Run::store(*pSpParms, Run::asShort(kRetObjToken, 1), Run::asShort(kActualRM, 0), Run::asShort(kActualColl, 0),
                   Run::asShort(kNumOfReplicas, 0), Run::asShort(kNUVRefFlag, 0));
        return;
    }
    auto* lob = PItemRequestKYT::contentOf(pDdo);
    if (lob == nullptr)
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854) + "\nResource item is not a content object.", 3854,
                              PThrowSite{"PBuildCreateUpdateStructKYT::store"});
    TQReplicaInfoKYT* replicas = lob->getReplicaInfo();
    TQRMInfoKYT* best = nullptr;
    if (replicas != nullptr && replicas->getCount() > 0) {
        replicas->resetPriorityRMTracker();
        best = replicas->getRMInfo();
    }
    const long count = replicas != nullptr ? static_cast<long>(replicas->getCount()) : 0;
    using Run = PSpParmRunKYT;
    Run::store(*pSpParms, Run::asShort(kRetObjToken, 0),
               Run::asShort(kActualRM, static_cast<short>(best != nullptr ? best->getRMCode() : lob->_getRMCode())),
               Run::asShort(kActualColl,
                            static_cast<short>(best != nullptr ? best->getCollectionId() : lob->_getCollCode())),
               Run::asShort(kNumOfReplicas, static_cast<short>(count > 0 ? count - 1 : 0)));
    for (long i = 1; i < count; ++i) {
        TQRMInfoKYT* next = replicas->getNextBestRMInfo();
        Run::store(*pSpParms, Run::asShort(kReplRM, static_cast<short>(next != nullptr ? next->getRMCode() : 0)),
                   Run::asShort(kReplColl, static_cast<short>(next != nullptr ? next->getCollectionId() : 0)),
                   Run::asShort(kPriority, static_cast<short>(next != nullptr ? next->getPriority() : 0)));
    }
    PResourceMetaKYT* meta = lob->_getResourceMeta();
    const short searchable = meta != nullptr ? static_cast<short>(meta->getTextSearchable()) : 0;
    pSpParms->store(kNUVRefFlag, searchable);
    if (searchable > 0) _createNUVRefStruct(pSpParms, pDdo);
}

namespace {

// Element 43 of the text-search reference: two lower-case letters that the
// text index expects in every request, the same for the installation. It
// protects nothing; it is a setting so that an installation can match its
// text index, and it is never traced.
// Read for every text part sent: the thread's mark spares the search of an
// environment that has not changed since, and a change still takes effect.
const char* textSearchKey() {
    thread_local os::EnvironmentMark mark;
    const char* key = os::environmentText("ORVANELUNUVKEY", mark);
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    if (key == nullptr || !lower(key[0]) || !lower(key[1]) || key[2] != '\0') return "nv";
    return key;
}

}  // namespace

void PBuildCreateUpdateStructKYT::_createNUVRefStruct(PSpParmKYT* pSpParms, TQDDO* pDdo) {
    const char* const fn = "PBuildCreateUpdateStructKYT::_createNUVRefStruct";
    auto* lob = PItemRequestKYT::contentOf(pDdo);
    TQPidKYT* pid = kytPid(pDdo);
    PLobUtilKYT* util = lob != nullptr ? lob->getLobUtil() : nullptr;
    if (util == nullptr || pid == nullptr)
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{fn});
    const int rmCode = lob->_getRMCode();
    // A resource manager or access type that is not defined is logged with
    // the code, then refused.
    auto refuse = [&](const char* what) {
        PLogHolderKYT log(PLogManagerKYT::makeLogManager(kClass, pDdo));
        if (log->isEnabled_error())
            log->error((std::string("PBuildCreateUpdateStructKYT::_createNUVRefStruct-->") + what + "(" +
                        std::to_string(rmCode))
                           .c_str());
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{fn});
    };
    // The definition is read where the configuration holds it: a copy made
    // for every text part sent would only give its address and be freed.
    int rmCopied = 0;
    TQResourceMgrDefKYT* rm = util->heldRM(static_cast<short>(rmCode), &rmCopied);
    std::unique_ptr<TQResourceMgrDefKYT> rmCopy(rmCopied != 0 ? rm : nullptr);
    if (rm == nullptr) refuse("RMdefintion not found for rmcode");
    // Read where the manager's definition holds it, which is held here
    // until the group is written: a copy would only be read and freed.
    TQAccessTypeDef* access = util->heldHttpAccessType(rm);
    if (access == nullptr) refuse("No Access Types Defined");
    tqDatastore* ds = pDdo->getDatastore();
    const TQString user = ds != nullptr ? ds->userName() : TQString();
    TQString room;
    using Run = PSpParmRunKYT;
    Run::store(*pSpParms, Run::asText(kItemId, PPidReadKYT::text(*pid, PPidReadKYT::itemId, room).GetString()),
               Run::asShort(kVersion, pidVersion(pDdo)), Run::asText(kUserId, static_cast<const char*>(user)),
               Run::asText(kInetAddress, static_cast<const char*>(rm->getINETAddress())),
               Run::asText(kCollName, static_cast<const char*>(lob->getSMSCollName())),
               Run::asText(kExtObjName, static_cast<const char*>(lob->getResourceName())),
               Run::asText(kSecurityToken, "", 0),
               Run::asText(kAccessData, static_cast<const char*>(access->getAccessData())),
               Run::asText(kEncryptionKey, textSearchKey()));
    pSpParms->store(kResourceLength, lob->getInputContentlength());
    Run::store(*pSpParms, Run::asLong(kPort, access->getPortNumber()), Run::asShort(kAccessTokenType, 1),
               Run::asText(kPrefetchCollName, "", 0));
}
