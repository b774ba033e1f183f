// Which resource manager an order goes to and the request fields it
// carries: the base set-up of every order that is not a retrieval, the
// LAN-cache decision of every retrieval, the retrieve options, the metadata
// fetch, the byte range, and the three transfer entry points.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "PBase64.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreOption.h"
#include "PHeldDefKYT.h"
#include "PItemOptionsKYT.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PPidReadKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PStackRoom.h"
#include "PStampFormKYT.h"
#include "PTxManagerKYT.h"
#include "TQAccessTypeDef.h"
#include "TQAny.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQRMInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "os/OsWipe.h"
#include "pHTTPStreamKYT.h"
#include "tqDatastore.h"

using lobkyt::traced;

namespace {

// A record whose flag was never reported (-1) carries no marks.
long marks(long flag) { return flag < 0 ? 0 : flag; }

const char* availability(long flag) { return (marks(flag) & 0x04) ? "not available" : "available"; }
const char* online(long flag) { return (marks(flag) & 0x02) ? "offline" : "online"; }
bool usable(long flag) { return (marks(flag) & 0x06) == 0; }

// A manager's definition where the configuration holds it (a copy of its
// own only when the configuration keeps none); none for a code below 1, as
// TQLobKYT::_rmDef answers.
void heldRM(TQRMConfigurationMgmtKYT* configuration, int rmCode, PHeldDefKYT<TQResourceMgrDefKYT>& held) {
    if (configuration == nullptr || rmCode < 1) return;
    held.def = configuration->_getResourceMgrDefById_RO(static_cast<short>(rmCode), &held.mustDelete);
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The manager's user and password, joined (and trimmed) in room on the
// stack and encoded, into the request and the record only: nothing here
// writes them to a log, and the plain copies are wiped.
void setCredentials(pHTTPStreamKYT& http, PBase64& base64, TQRMInfoKYT* rm, TQResourceMgrDefKYT* def,
                    bool trimmed) {
    const TQString user = def->getRMUserid();
    TQString password = def->getRMPasswd();
    const char* const userText = user.GetString();
    const char* const passwordText = password.GetString();
    const size_t userLength = std::strlen(userText), passwordLength = std::strlen(passwordText);
    const size_t length = userLength + 1 + passwordLength;
    PStackRoom<256> room(length + 1);
    char* const joined = room.data();
    std::memcpy(joined, userText, userLength);
    joined[userLength] = ':';
    std::memcpy(joined + userLength + 1, passwordText, passwordLength);
    joined[length] = '\0';
    os::wipe(password);
    char* first = joined;
    if (trimmed) {
        char* last = joined + length;
        while (first < last && blank(*first)) ++first;
        while (last > first && blank(last[-1])) --last;
        *last = '\0';
    }
    TQString encoded = base64.encode(first);
    os::wipe(joined, length + 1);
    http.setAuthorization(static_cast<char*>(encoded));
    rm->setRMTuple(static_cast<char*>(encoded));
}

// A stamp in the manager's form (blank and colons at 10, 13 and 16), as
// TQLobKYT::_convertToRMDate writes it, into the request's field from room
// on the stack: every part stored or retrieved sends two.
void setRMDate(pHTTPStreamKYT& http, void (pHTTPStreamKYT::*set)(const char*), const TQString& stamp) {
    const size_t length = static_cast<size_t>(stamp.length());
    PStackRoom<64> room(length + 1);
    putStampForm(stamp.GetString(), length, ' ', ':', room.data());
    (http.*set)(room.data());
}

}  // namespace

// The request fields every order names the object and its item by: the
// user, MIME type, library, item, the manager's collection and
// transaction, the client file, range and version. The object's dates
// follow from the caller: an order that is not a retrieval sends the
// manager's record's own dates where it has them.
void TQLobKYT::_fillItemFields(TQRMInfoKYT* rm, double contentLength) {
    pHTTPStreamKYT& http = *_httpStream;
    http.setUser(static_cast<char*>(getDatastore()->userName()));
    _checkMimeType();
    http.setContentType(static_cast<char*>(getMimeType()));
    http.setLibName(static_cast<char*>(_getLSTuple()));
    // The object's own identifier, read in place: every part retrieved
    // comes through here.
    auto& pid = const_cast<TQPidKYT&>(*getPidObject());
    TQString room;
    http.setItemId(PPidReadKYT::text(pid, PPidReadKYT::itemId, room).GetString());
    http.setCollection(rm->getCollection());
    http.setTxId(rm->getTxId());
    http.setToken(rm->getToken());
    http.setFileName(static_cast<char*>(getInputFilename()));
    http.setContentLength(contentLength);
    http.setFilePath(static_cast<char*>(_inputFilepath));
    http.setContentRange(static_cast<char*>(_contentRange));
    http.setVersion(static_cast<short>(std::atoi(PPidReadKYT::text(pid, PPidReadKYT::versionNumber, room).GetString())));
}

// Of an object with replicas: the primary when it is usable, else the next
// best replica when that one is; else the primary again, unless the
// administrator has marked it unavailable.
TQRMInfoKYT* TQLobKYT::_chooseReplica(unsigned long n) {
    PLogManagerKYT* log = _logManager;
    _replicaInfo->resetPriorityRMTracker();
    TQRMInfoKYT* primary = _replicaInfo->getSpecificRMInfo(0);
    _debugWith([&] {
        return TQString("\n\tPrimary RM Code : ") + TQString(primary->getRMCode()) +
               "\n\tPrimary RM Coll Code : " + TQString(primary->getCollectionId()) +
               "\n\tPrimary RM rmflag : " + TQString(primary->getRMFlag()) +
               "\n\tSys Admin says status of primary RM : " + availability(primary->getRMFlag()) +
               "\n\tLibrary Server watchdog says status of primary RM : " + online(primary->getRMFlag()) +
               "\n\tNumber of replicas : " + TQString(n - 1);
    });
    if (usable(primary->getRMFlag())) return primary;
    TQRMInfoKYT* best = _replicaInfo->getNextBestRMInfo();
    if (best != nullptr)
        _debugWith([&] {
            return TQString("\n\tReplica #1 : ") + TQString(best->getRMCode()) +
                   "\n\t\trmflag : " + TQString(best->getRMFlag()) +
                   "\n\t\tSys Admin says status of this RM : " + availability(best->getRMFlag()) +
                   "\n\t\tLibrary Server watchdog says status of this RM : " + online(best->getRMFlag());
        });
    if (best != nullptr && usable(best->getRMFlag())) return best;
    if (marks(primary->getRMFlag()) & 0x04) {
        TQString first = primary->getRMName();
        TQString second = best != nullptr ? TQString(best->getRMName()) : TQString("-");
        if (first == second) {
            if (log->isEnabled_error())
                log->error(TQString("TQLobKYT::_setBaseParms() \n Note:  initial RM & best replica are "
                                    "the same RM (initial RM = '") +
                           first + "', best replica = '" + second +
                           "').  This is just a note and no direct indication of an error.");
            second = "-";
        }
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7188, static_cast<char*>(first)) + " [" + second + "]", 7188,
                               PThrowSite{"TQLobKYT", "TQLobKYT::_setBaseParms", __LINE__});
    }
    return primary;
}

void TQLobKYT::_setBaseParms() {
    PLogManagerKYT* log = _logManager;
    if (log->isEnabled_trace_entry_exit()) log->trace_entry_exit("+ TQLobKYT::_setBaseParms()");
    try {
        _initRMConfig();
        const unsigned long n = _replicaInfo->cardinality();
        const short before = _resourceMeta->getResourceFlag();
        short after = _resourceMeta->getContentLength() > 0.0 ? static_cast<short>(before & 0xff73)
                                                              : static_cast<short>((before | 0x04) & 0xff77);
        _setResourceFlag(after);
        _debugWith([&] {
            return TQString("\n\tReplica cardinality including primary RM : ") + TQString(n) +
                   "\n\tResource flag before: " + TQString(before) + "\n\tResource flag after: " + TQString(after);
        });

        TQRMInfoKYT* chosen = nullptr;
        // The definition is read where the configuration holds it, not
        // copied: this runs for every part stored.
        TQRMConfigurationMgmtKYT* configuration = _rmConfiguration();
        PHeldDefKYT<TQResourceMgrDefKYT> held;
        if (n > 1) {
            chosen = _chooseReplica(n);
            _setRMCode(chosen->getRMCode());
            _setCollCode(chosen->getCollectionId());
            if (getAsyncFlag()) _setResourceFlag(_resourceMeta->getResourceFlag() | 0x10);
            heldRM(configuration, chosen->getRMCode(), held);
        } else {
            const int code = _getRMCode();
            const int coll = _getCollCode();
            chosen = getORCreateRMInfo(code, coll);
            heldRM(configuration, code, held);
            _debugWith([&] {
                return TQString("\n\tPrimary RM Code : ") + TQString(code) +
                       "\n\tPrimary RM Coll Code : " + TQString(coll) +
                       "\n\tPrimary rmflag : " + TQString(chosen->getRMFlag()) +
                       "\n\tSys Admin says status of primary RM : " + availability(chosen->getRMFlag());
            });
            if (marks(chosen->getRMFlag()) & 0x04)
                vloRaiseNamedKYT<TQUsageError>(7186, {"TQLobKYT", "TQLobKYT::_setBaseParms", __LINE__}, chosen->getRMName());
        }
        if (chosen->getRMCode() <= 0) _initUserDfltRMInfo(chosen);
        if (_resourceMeta->getDatastore() == nullptr) _resourceMeta->setDatastore(getDatastore());

        pHTTPStreamKYT& http = *_httpStream;
        http.setServlet(chosen->getServlet());
        http.setManagerName(chosen->getRMName());
        http.setHost(chosen->getHost());
        http.setPort(chosen->getPort());
        _fillItemFields(chosen, getInputContentlength());
        // The object's stamps are made now when it has none, whichever dates
        // the request then carries.
        const TQString created = getCreatedTimestamp();
        const TQString updated = getUpdatedTimestamp();
        if (held.def) setCredentials(http, *_base64, chosen, held.def, true);
        http.setObjName(static_cast<char*>(_resourceMeta->getResourceName()));
        http.setRCList(n > 1 ? static_cast<char*>(_replicaInfo->getReplicaTupleList(chosen->getRMCode(),
                                                                                      chosen->getCollectionId()))
                             : "");
        // The manager's record's dates where it has them, else the object's:
        // each is converted once, for the one the request carries.
        const TQString rmCreated = chosen->getCreatedTimestamp();
        const TQString rmUpdated = chosen->getUpdatedTimestamp();
        setRMDate(http, &pHTTPStreamKYT::setCreateDate, rmCreated.length() > 1 ? rmCreated : created);
        setRMDate(http, &pHTTPStreamKYT::setUpdateDate, rmUpdated.length() > 1 ? rmUpdated : updated);
    } catch (...) {
        PTraceScopeKYT::tracePropagated(log, "TQLobKYT::_setBaseParms()");
        throw;
    }
    if (log->isEnabled_trace_entry_exit()) log->trace_entry_exit("- TQLobKYT::_setBaseParms()");
}

int TQLobKYT::isLanCacheEnabled(TQString lanCache) {
    return traced(_logManager, "TQLobKYT::isLanCacheEnabled(TQString lanCache)", [&] {
        _debugWith([&] { return TQString("\n\tlanCache : ") + lanCache; });
        bool viaCache = false;
        // One look-up of the configuration, in the frame its first look-up
        // has always had, serves both definitions below: this runs for
        // every part retrieved.
        TQRMConfigurationMgmtKYT* configuration =
            traced(_logManager, "TQLobKYT::_initRMConfig()", [&] { return _rmConfiguration(); });
        PConnectHandleKYT* handle = _getConnectHandle();
        const int defaultCode = handle != nullptr ? handle->getRMCode() : 0;
        TQAny option;
        getDatastore()->getOption(kOptionLanCache, option);
        const long cacheOption = option.typeCode() >= 1 && option.typeCode() <= 4 ? static_cast<long>(option) : 0;
        // The definitions are read where the configuration holds them, not
        // copied: this runs for every part retrieved.
        PHeldDefKYT<TQResourceMgrDefKYT> defaultHeld;
        bool excluded = false;
        if (defaultCode > 0) {
            heldRM(configuration, defaultCode, defaultHeld);
            if (!defaultHeld.def) vloRaiseKYT<TQUsageError>(3901, {"TQLobKYT", "TQLobKYT::isLanCacheEnabled", __LINE__});
            excluded = defaultHeld.def->getPlatform() == 3;
        }
        if (cacheOption == 1 && defaultCode > 0 && _getRMCode() != defaultCode && !excluded &&
            _resourceMeta->isLanCacheAllowed() && _resourceMeta->isLanCacheAllowedFor(0) &&
            _resourceMeta->isLanCacheAllowedFor(1)) {
            const long maxSize = defaultHeld.def->getMaxFileSize();
            viaCache = maxSize == 0 || static_cast<double>(maxSize) >= _resourceMeta->getContentLength();
        }
        _debugWith([&] { return TQString("\n\tLAN cache chosen : ") + TQString(viaCache ? 1 : 0); });
        if (getPidObject() == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, {"TQLobKYT", "TQLobKYT::isLanCacheEnabled", __LINE__},
                                            "\nThe TQPidKYT object for Lob does not exist.");
        TQRMInfoKYT* owner = getORCreateRMInfo(_getRMCode(), _getCollCode());
        if (!viaCache && (marks(owner->getRMFlag()) & 0x06) != 0) {
            TQRMInfoKYT* first = _replicaInfo->getSpecificRMInfo(0);
            if (first == nullptr || (marks(first->getRMFlag()) & 0x04) != 0)
                vloRaiseNamedKYT<TQUsageError>(7186, {"TQLobKYT", "TQLobKYT::isLanCacheEnabled", __LINE__}, owner->getRMName());
            owner = first;
            _setRMCode(first->getRMCode());
        }
        pHTTPStreamKYT& http = *_httpStream;
        if (viaCache) {
            std::unique_ptr<TQAccessTypeDef> type(_lobUtil->getHttpAccessType(defaultHeld.def));
            if (!type) vloRaiseKYT<TQUsageError>(3901, {"TQLobKYT", "TQLobKYT::isLanCacheEnabled", __LINE__});
            http.setServlet(static_cast<char*>(type->getAccessData()));
            http.setPort(static_cast<int>(type->getPortNumber()));
            http.setManagerName(static_cast<char*>(defaultHeld.def->getName()));
            http.setHost(static_cast<char*>(defaultHeld.def->getINETAddress()));
            http.setRMName(static_cast<char*>(getRMName()));
        } else {
            http.setServlet(owner->getServlet());
            http.setManagerName(owner->getRMName());
            http.setHost(owner->getHost());
            http.setPort(owner->getPort());
            http.setRMName("");
        }
        if (owner->getRMCode() <= 0) _initUserDfltRMInfo(owner);
        if (_resourceMeta->getDatastore() == nullptr) _resourceMeta->setDatastore(getDatastore());
        _fillItemFields(owner, _resourceMeta->getContentLength());
        setRMDate(http, &pHTTPStreamKYT::setCreateDate, getCreatedTimestamp());
        setRMDate(http, &pHTTPStreamKYT::setUpdateDate, getUpdatedTimestamp());
        http.setObjName(static_cast<char*>(_resourceMeta->getResourceName()));
        http.setOrgFileName(static_cast<char*>(_resourceMeta->getOrgFileName()));
        http.setRCList("");
        http.setAuthorization("");
        if (!viaCache) {
            // The owner is mostly the user's default manager, read above.
            const int ownerCode = _getRMCode();
            const bool asDefault = ownerCode == defaultCode && defaultHeld.def != nullptr;
            PHeldDefKYT<TQResourceMgrDefKYT> ownerHeld;
            if (!asDefault) heldRM(configuration, ownerCode, ownerHeld);
            TQResourceMgrDefKYT* ownerDef = asDefault ? defaultHeld.def : ownerHeld.def;
            if (!ownerDef) vloRaiseKYT<TQUsageError>(3901, {"TQLobKYT", "TQLobKYT::isLanCacheEnabled", __LINE__});
            if (ownerDef->getPlatform() == 3) setCredentials(http, *_base64, owner, ownerDef, false);
        }
        return viaCache ? 1 : 0;
    });
}

int TQLobKYT::_validateRetrieveOption(int option) {
    return traced(_logManager, "TQLobKYT::_validateRetrieveOption(int option)", [&] {
        if ((option & kRetrieveCheckOut) != 0 && _isPart()) {
            if (_logManager->isEnabled_error())
                _logManager->error("TQLobKYT.retrieve():Part cannot be directly checked out");
            vloRaiseCore<TQUsageError>(314, {"TQLobKYT", "TQLobKYT::_validateRetrieveOption", __LINE__},
"TQLobKYT::_validateRetrieveOption");
        }
        return 1;
    });
}

void TQLobKYT::_parseOptions(int option) {
    traced(_logManager, "TQLobKYT::_parseOptions(int option)", [&] {
        _debugWith([&] { return TQString("\n\toption : ") + TQString(option); });
        _optBit512 = (option & 0x200) != 0;
        _optBit1 = (option & 0x1) != 0;
        _optBit1024 = (option & 0x400) != 0;
    });
}

int TQLobKYT::_isOptionSet(int option) {
    return traced(_logManager, "TQLobKYT::_isOptionSet(int option)", [&] {
        switch (option) {
        case 512: return _optBit512;
        case 1: return _optBit1;
        case 1024: return _optBit1024;
        default: return 0;
        }
    });
}

void TQLobKYT::_retrieveMeta(int ddoOptions) {
    traced(_logManager, "TQLobKYT::_retrieveMeta(int ddoOptions)", [&] {
        if (!_metaRetrieved) {
            // The data object's own retrieve: this class's would come back here.
            if (ddoOptions >= 0) TQDDO::retrieve(static_cast<long>(ddoOptions));
            else TQDDO::retrieve();
            _metaRetrieved = 1;
        }
        const int rm = _resourceMeta->getRMCode();
        const int coll = _resourceMeta->getCollCode();
        if (rm > 0 && coll > 0) getORCreateRMInfo(rm, coll);
    });
}

TQString TQLobKYT::_computeContentRange(long offset, long length, long resourcelen) {
    return traced(_logManager, "TQLobKYT::_computeContentRange(long offset , long length , long resourcelen)", [&] {
        if (offset < 0) offset = 0;
        if (length == -1) length = resourcelen - offset;
        const long last = offset + length - 1;
        return TQString("bytes ") + TQString(offset) + "-" + TQString(last) + "/" + TQString(resourcelen);
    });
}

void TQLobKYT::_buildContentRange(TQBoolean partial, int offset, int length) {
    traced(_logManager, "TQLobKYT::_buildContentRange(TQBoolean partial,int offset,int length)", [&] {
        const double total = getInputContentlength();
        if (!(total > 0.0)) {
            _contentRange = "";
            return;
        }
        // A whole length, as every stored length is, is its own count; any
        // other goes through the printed form it has always been read from.
        long n = 0;
        if (total < 9007199254740992.0 && total == std::floor(total)) {
            n = static_cast<long>(total);
        } else {
            char text[64];
            snprintf(text, sizeof text, "%.6f", total);
            n = std::atol(text);
        }
        if (partial) {
            _contentRange = "";
            _contentRange = _computeContentRange(offset, length, n);
            _httpStream->setUseRangeLength(true);
            _httpStream->setRangeLength(static_cast<double>(length));
        } else {
            // Written in one go: this runs for every part retrieved.
            // (each number takes at most 20 characters)
            char range[64] = "bytes 0-";
            char* slash = std::to_chars(range + 8, range + 30, n - 1).ptr;
            *slash = '/';
            char* const end = std::to_chars(slash + 1, slash + 22, n).ptr;
            // Set in place: an assignment hands back a copy nobody reads.
            _contentRange.SetString(range, static_cast<unsigned long>(end - range));
        }
    });
}

bool TQLobKYT::_isPart() { return _lobUtil->isPart(this); }

void TQLobKYT::storeResource() {
    traced(_logManager, "TQLobKYT::storeResource()", [&] {
        if (!isSet()) _updateObjectData();
        if (getInputFilename().length() > 0) {
            TQString name = getFullFileName();
            _validateFile(name);
            if (!_resourceMeta->isOrgFileNameChanged()) _resourceMeta->setOrgFileName(name);
            _validatePrimaryRMForStoreOrReplace(RM_STORE, CONTENT_FROM_FILE);
        } else if (getContentBytes() != nullptr) {
            _validatePrimaryRMForStoreOrReplace(RM_STORE, CONTENT_FROM_MEM);
        } else {
            _resourceMeta->setMetaDataOnly(1);
            TQString ts = _convertToLSDate(_createTimeStamp());
            _resourceMeta->setCreatedTimestamp(ts);
            _resourceMeta->setUpdatedTimestamp(ts);
            setContentChanged(false);
        }
        _setOrgFileNameToUpdate();
    });
}

void TQLobKYT::updateResource() {
    traced(_logManager, "TQLobKYT::updateResource()", [&] {
        if (getDatastore() == nullptr)
            vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::updateResource", __LINE__}, "");
        setInputUpdateDate("");
        if (getInputFilename().length() > 0) {
            TQString name = getFullFileName();
            _validateFile(name);
            if (!_resourceMeta->isOrgFileNameChanged()) _resourceMeta->setOrgFileName(name);
        }
        if (_isPart() && (getNewVersion() != 0 || _resourceMeta->isMetaDataOnly()) && getInputContentlength() != 0.0) {
            storeResource();
            setContentChanged(true);
            return;
        }
        _resourceMeta->setMetaDataOnly(0);
        _setOrgFileNameToUpdate();
        if (getContentBytes() != nullptr) {
            _validatePrimaryRMForStoreOrReplace(RM_REPLACE, CONTENT_FROM_MEM);
            setContentChanged(true);
        } else if (getInputContentlength() != 0.0) {
            _validatePrimaryRMForStoreOrReplace(RM_REPLACE, CONTENT_FROM_FILE);
            setContentChanged(true);
        } else {
            if (!_resourceMeta->isMetaDataOnly() && getNewVersion() == 0) setContentChanged(true);
            _resourceMeta->setMetaDataOnly(1);
            TQString ts = _convertToLSDate(_createTimeStamp());
            _resourceMeta->setCreatedTimestamp(ts);
            _resourceMeta->setUpdatedTimestamp(ts);
        }
    });
}

void TQLobKYT::retrieveResource() {
    traced(
        _logManager, "TQLobKYT::retrieveResource()",
        [&] {
            if (getDatastore() == nullptr)
                vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::retrieveResource", __LINE__}, "");
            const int option = 512;
            _validateRetrieveOption(option);
            _parseOptions(option);
            if (_isOptionSet(1)) {
                _retrieveMeta(option);
            } else {
                _retrieveMeta(option);
                _retrieveFromObjectServer(RM_RETRIEVE, CONTENTTO_MEM);
            }
            _clearChangedFlags();
        },
        PTraceScopeKYT::PERF_SCOPE);
}

void TQLobKYT::_clearChangedFlags() {
    _resourceMeta->setMetaChanged(0);
    _resourceMeta->setOrgFileNameChanged(0);
}

TQString TQLobKYT::getFullFileName() {
    return traced(_logManager, "TQLobKYT::getFullFileName()", [&] {
        if (_inputFilepath.length() == 0) return _inputFilename;
        const std::string path(static_cast<char*>(_inputFilepath));
        const char last = path.back();
        if (last == '/' || last == '\\') return _inputFilepath + _inputFilename;
        return _inputFilepath + "/" + _inputFilename;
    });
}
