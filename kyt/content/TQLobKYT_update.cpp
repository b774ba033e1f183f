// Updating and deleting a stored content object: the versioning rule of the
// item type decides whether new content replaces the stored content or is
// stored as a new version; the library server is prepared before the
// content goes to the resource manager and updated after it. Also the
// store-from and replace-from transfers, the link update and the queued
// original file name that the store and update paths share.
//
// On an item that carries links an update whose content did not change is
// refused by the version handler (341); only that refusal becomes an update
// of the links alone. A missing file or any other failure rolls back and
// reaches the caller, so that no failed update looks like a success.
#include <istream>
#include <memory>

#include "PItemOptionsKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQAny.h"
#include "TQByteArray.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQNVPair.h"
#include "pHTTPStreamKYT.h"
#include "tqDatastore.h"

using lobkyt::traced;

namespace {

// Raised by _versionAlwaysEnabledHandler and tested by _linksOnlyAfter. Both must use the same
// number, or an update of links alone would fail.
constexpr int kVersionRefused = 341;
constexpr const char* kHeldPartLine = "TQLobKYT.update():Part cannot directly updated to Tabra Luvia";

}  // namespace

// ---- checks and shared steps ------------------------------------------------

void TQLobKYT::_checkUpdate(const char* partLine) {
    // _validateVersioning uses the datastore without a test of its own, so the update family has
    // to pass here first.
    if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::update", __LINE__}, "");
    if (_isPart()) {
        if (_logManager->isEnabled_error()) _logManager->error(partLine);
        vloRaiseCore<TQUsageError>(7181, {"TQLobKYT", "TQLobKYT::update", __LINE__}, "");
    }
}

// False makes the caller rethrow. True means the links are written and the transaction is already
// committed, so the caller must return without reaching _finishUpdate, which would commit again. A
// failure of the link update itself leaves through _updateContent's outer handler and is rolled
// back.
bool TQLobKYT::_linksOnlyAfter(const TQException& e) {
    if (e.errorId() != kVersionRefused || PUtilCRUDKYT::ddoHasLinks(static_cast<TQDDO*>(this)) == 0) return false;
    _updateLinks();
    _commitImplicit();
    return true;
}

// Acts on the two flags that _validateVersioning set, so it must run after it. An exception from a
// step skips the commit, and _updateContent rolls back. replaceSource matters to a replacement
// alone; storeResource is not given it.
void TQLobKYT::_finishUpdate(int option, int replaceSource) {
    if (_createNewVersion) {
        setInputUpdateDate("");
        _lobUtil->prepareUpdateItem(this, option);
        storeResource();
        // Cleared after the store has returned, so a store that throws does not reach this line.
        _resourceMeta->setMetaDataOnly(0);
    } else if (_replaceContent) {
        setInputUpdateDate("");
        _lobUtil->prepareUpdateItem(this, option);
        _validatePrimaryRMForStoreOrReplace(RM_REPLACE, replaceSource);
        _resourceMeta->setMetaDataOnly(0);
    } else {
        // Content changed to nothing is not sent. The mark set here makes _versionDisabledHandler
        // choose a store next time: 500 stored bytes updated to none end in this branch, and new
        // bytes given later go through storeResource instead of a replacement.
        if (isContentChanged() && _resourceMeta->getContentLength() == 0.0) {
            setInputUpdateDate("");
            _resourceMeta->setMetaDataOnly(1);
        }
        // No transfer runs in this branch, so the base parameters that _storeOnObjectServer sets
        // for a replacement are set here.
        _setBaseParms();
    }
    _lobUtil->updateItem(this, option);
    _commitImplicit();
}

void TQLobKYT::_failUpdate() {
    _rollBackImplicit();
    // A positive value is the version number to return to. With 3 the identifier gets "3" again
    // and the state becomes -1, so a second failure does not write it once more; 0 or less changes
    // nothing.
    const short saved = _resourceMeta->getUpdateState();
    if (saved > 0) {
        auto* pid = const_cast<TQPidKYT*>(getPidObject());
        if (pid != nullptr) pid->setVersionNumber(static_cast<char*>(TQString(static_cast<long>(saved))));
        _resourceMeta->setUpdateState(-1);
    }
}

// ---- the update family --------------------------------------------------------

// The update of the content held in memory or named by the input file, or,
// given `fileName`, of that file, which becomes the input file. `partLine`
// is the refusal of a part on a datastore that takes none; `extraBits` join
// the option the version check leaves for the send. Answers false when only
// the links were written.
bool TQLobKYT::_updateContent(int option, int extraBits, const char* partLine, const TQString* fileName) {
    // Stands before the transaction and outside the try: a refused call has started nothing that
    // would need a rollback.
    _checkUpdate(partLine);
    _startImplicit();
    try {
        if (fileName != nullptr || getInputFilename().length() > 0) {
            const TQString name = fileName != nullptr ? *fileName : getFullFileName();
            // Checked before the object's input file is changed, so a file that fails the check
            // leaves the earlier name and path in place.
            _validateFile(name);
            if (fileName != nullptr) {
                // The given name stands for the whole path, so a path left from an earlier call is
                // emptied.
                setInputFilepath("");
                setInputFilename(name);
            }
            // An original name already marked as changed wins over the name of the file. The
            // queueing below must follow, since it reads this name and its mark.
            if (!_resourceMeta->isOrgFileNameChanged()) _resourceMeta->setOrgFileName(name);
        }
        _setOrgFileNameToUpdate();
        // The inner try covers the version check alone, so a 341 from the later transfer or item
        // update is not taken for a links-only update.
        try {
            _validateVersioning(option);
        } catch (const TQException& e) {
            if (_linksOnlyAfter(e)) return false;
            throw;
        }
        // A file passed to this call wins over bytes in memory, while bytes in memory win over an
        // input file named earlier. Without bytes the source is the file.
        const bool fromMemory = fileName == nullptr && getContentBytes() != nullptr;
        // The version check takes option by reference and may have added the new-version bit.
        // extraBits join afterwards, so they have no say in the choice between new version and
        // replacement.
        _finishUpdate(option | extraBits, fromMemory ? CONTENT_FROM_MEM : CONTENT_FROM_FILE);
    } catch (...) {
        _failUpdate();
        throw;
    }
    return true;
}

tqDataObjectBase& TQLobKYT::update() {
    return traced(_logManager, "TQLobKYT::update()", [&]() -> tqDataObjectBase& {
        // After a links-only result the changed marks stay as they are, because no content was
        // written.
        if (_updateContent(kItemCheckInOnCreate, 0, kHeldPartLine)) _clearChangedFlags();
        return static_cast<TQDDO&>(*this);
    });
}

void TQLobKYT::update(int option) {
    traced(
        _logManager, "TQLobKYT::update(int)",
        [&] {
            // Here kItemCheckInOnCreate is an extra bit, so the version check sees the caller's
            // option as given; update() passes it as the option itself.
            if (_updateContent(option, kItemCheckInOnCreate, kHeldPartLine)) _clearChangedFlags();
        },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::update(TQString fileName) {
    return traced(
        _logManager, "TQLobKYT::update(TQString)", [&]() -> tqDataObjectBase& { return update(fileName, kItemCheckInOnCreate); },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::update(TQString fileName, int option) {
    return traced(
        _logManager, "TQLobKYT::update(TQString, int)",
        [&]() -> tqDataObjectBase& {
            // fileName is this method's own copy, so its address stays valid for the whole call.
            // No extra bits are joined: the caller's option is used as it is.
            if (_updateContent(option, 0, "TQLobKYT.udpate(TQString):Part cannot directly updated to Tabra Luvia",
                            &fileName))
                _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

// The checks and the read of both stream updates; the caller runs the update.
void TQLobKYT::_contentFromStream(std::istream* in, long length, const char* partLine) {
    if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::update", __LINE__}, "");
    if (in == nullptr || length < 0)
        vloRaiseCore<TQUsageError>(385, {"TQLobKYT", "TQLobKYT::update", __LINE__}, "TQLobKYT::update(strstream,in)");
    // The length is cast to int below, and 2147483647 is the largest value a 32-bit int holds, so
    // 2147483648 is refused. Where long has 32 bits the test cannot be true.
    if (length > 2147483647L)
        vloRaiseCore<TQUsageError>(303, {"TQLobKYT", "TQLobKYT::update", __LINE__}, "TQLobKYT::update(strstream,in)");
    // A part is refused before the stream is read, so the stream keeps its position.
    _checkUpdate(partLine);
    // The unique_ptr frees the array when this method ends, so the object must not depend on this
    // pointer afterwards. Without an array the content is set to length 0 instead of keeping the
    // former bytes.
    std::unique_ptr<TQByteArray> bytes(_readContentToMem(in, static_cast<int>(length)));
    if (bytes) setContent(bytes.get());
    else setContent(const_cast<char*>(""), 0);
}

tqDataObjectBase& TQLobKYT::update(std::istream* in, long length) {
    return traced(
        _logManager, "TQLobKYT::update(strstream *,long)",
        [&]() -> tqDataObjectBase& {
            _contentFromStream(in, length, "TQLobKYT.udpate(istream,long):Part cannot directly updated to Tabra Luvia");
            // A replacement sends the bytes now in memory even if an input file was named earlier,
            // though _updateContent still validates that file.
            update();
            // update() leaves the marks alone when it wrote just the links; this call clears them
            // in that case too.
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::update(std::istream* in, long length, int option) {
    return traced(
        _logManager, "TQLobKYT::update(strstream *,long, int option)",
        [&]() -> tqDataObjectBase& {
            _contentFromStream(in, length,
                               "TQLobKYT.udpate(istream,long,int):Part cannot directly updated to Tabra Luvia");
            update(option);
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

// ---- versioning ---------------------------------------------------------------

int TQLobKYT::_validateVersioning(int& iOption) {
    // Leaves its decision in _replaceContent and _createNewVersion, which _finishUpdate and
    // replaceFrom read, and may add the new-version bit to iOption. The answer repeats
    // _createNewVersion.
    return traced(_logManager, "TQLobKYT::_validateVersioning(int &iOption)", [&] {
        auto* def = static_cast<TQDatastoreDefKYT*>(getDatastore()->datastoreDef());
        const TQString type = getObjectType();
        int mustDelete = 0;
        tqEntityDef* entity = def->retrieveEntity_RO(static_cast<char*>(const_cast<TQString&>(type)), mustDelete);
        if (entity == nullptr)
            vloRaiseKYT<TQException>(3854, {"TQLobKYT", "TQLobKYT::_validateVersioning", __LINE__}, TQString(" ") + type);
        // These values stay for an entity that is neither kind, and a control of 0 leads to the
        // disabled handler.
        short classification = -1;
        short control = 0;
        if (auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity)) {
            classification = itemType->getClassification();
            control = itemType->getVersionControl();
        } else if (auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(entity)) {
            classification = view->getClassification();
            control = view->getVersionControl();
        }
        // The casts above point into the entity, so it is released after both values are copied
        // out. With mustDelete at 0 it is not this method's to free.
        if (mustDelete) delete entity;
        _versionControl = classification == TQ_KYT_CLASS_DOCUMENT_PART ? _resourceMeta->getVersionFlag() : control;
        // 0 takes the disabled handler, 1 the version handler, and 2 depends on the object and the
        // option. Another value calls no handler and leaves both flags as they were.
        switch (_versionControl) {
        case 0:
            _versionDisabledHandler();
            break;
        case 1:
            _versionAlwaysEnabledHandler();
            break;
        case 2:
            // A part takes the version handler whatever the option says; getNewVersion just adds
            // the bit of value 2 for the item update that follows.
            if (_isPart()) {
                _versionAlwaysEnabledHandler();
                if (getNewVersion()) iOption |= 2;
            } else if (_parseNewVersionOption(iOption) == 1) {
                _versionAlwaysEnabledHandler();
            } else {
                _versionDisabledHandler();
            }
            break;
        default:
            break;
        }
        return _createNewVersion;
    });
}

void TQLobKYT::_versionAlwaysEnabledHandler() {
    traced(_logManager, "TQLobKYT::_versionAlwaysEnabledHandler()", [&] {
        if (!isContentChanged())
            vloRaiseCore<TQUsageError>(kVersionRefused, {"TQLobKYT", "TQLobKYT::_versionAlwaysEnabledHandler", __LINE__},
                                            "TQLobKYT::feature not supported 'version handler'");
        _replaceContent = 0;
        // Changed content of length 0 makes no version: both flags are then 0 and _finishUpdate
        // takes its branch without a transfer.
        _createNewVersion = getInputContentlength() != 0.0 ? 1 : 0;
    });
}

void TQLobKYT::_versionDisabledHandler() {
    traced(_logManager, "TQLobKYT::_versionDisabledHandler()", [&] {
        const double length = getInputContentlength();
        // Tested before the length and the changed mark, so a metadata-only object is stored and
        // not replaced, even with a length of 0.
        if (_resourceMeta->isMetaDataOnly()) {
            _replaceContent = 0;
            _createNewVersion = 1;
        } else if (length != 0.0 && isContentChanged()) {
            _replaceContent = 1;
            _createNewVersion = 0;
        } else {
            _replaceContent = 0;
            _createNewVersion = 0;
        }
    });
}

int TQLobKYT::_parseNewVersionOption(int option) {
    // Tests the bit of value 2: options 2 and 3 give 1, options 1 and 4 give 0.
    return traced(_logManager, "TQLobKYT::_parseNewVersionOption(int option)", [&] { return (option >> 1) & 1; });
}

// ---- delete and catalog -------------------------------------------------------

tqDataObjectBase& TQLobKYT::del() {
    return traced(_logManager, "TQLobKYT::del()", [&]() -> tqDataObjectBase& {
        TQDDO::del();
        return static_cast<TQDDO&>(*this);
    });
}

tqDataObjectBase& TQLobKYT::del(long option) {
    return traced(_logManager, "TQLobKYT::del(long)", [&]() -> tqDataObjectBase& {
        // Another value is refused before TQDDO::del runs, so nothing is deleted by then.
        if (option != 0 && option != -1 && option != 131072 && option != 131071)
            vloRaiseCore<TQUsageError>(312, {"TQLobKYT", "TQLobKYT::del", __LINE__}, "");
        TQDDO::del(option);
        return static_cast<TQDDO&>(*this);
    });
}

// A plain integer literal picks this overload: del(5) passes 5 as flush, while del(5L) goes to the
// long form and is refused with 312.
tqDataObjectBase& TQLobKYT::del(int flush) {
    return traced(_logManager, "TQLobKYT::del(TQBoolean)", [&]() -> tqDataObjectBase& {
        delet(flush);
        return static_cast<TQDDO&>(*this);
    });
}

void TQLobKYT::catalogContent(TQString fileName, TQString filePath) {
    traced(
        _logManager, "TQLobKYT::catalogContent(TQString,TQString)",
        [&] {
            if (fileName.length() == 0)
                vloRaiseCore<TQUsageError>(486, {"TQLobKYT", "TQLobKYT::catalogContent", __LINE__},
                                                "TQLobKYT::catalogContent(TQString, TQString)");
            _startImplicit();
            try {
                setInputFilename(fileName);
                setInputFilepath(filePath);
                _lobUtil->prepCreateItem(this, 0);
                // No body follows the header. The order stands between preparing and creating the
                // item, so a refusal by the manager keeps createItem from running and ends in the
                // rollback below.
                _validatePrimaryRMForStoreOrReplace(RM_CATALOG, CONTENT_NO_CONTENT);
                _resourceMeta->setMetaDataOnly(0);
                _lobUtil->createItem(this, 0);
                _commitImplicit();
            } catch (...) {
                _rollBackImplicit();
                throw;
            }
        },
        PTraceScopeKYT::PERF_SCOPE);
}

// ---- store-from, replace-from, links, original file name -------------------

void TQLobKYT::_setRemoteAccess() {
    pHTTPStreamKYT& http = *_httpStream;
    http.setHostName(static_cast<char*>(_thirdPartyHostname));
    http.setUserId(static_cast<char*>(_thirdPartyUserid));
    http.setPassword(static_cast<char*>(_thirdPartyPassword));
    http.setThirdPartyPort(_thirdPartyPort);
}

// Must run before the transfer, since the build functions take no arguments and the stream has to
// hold these values by then.
void TQLobKYT::_setRemoteParms() {
    _setRemoteAccess();
    _httpStream->setFileList(static_cast<char*>(_inputFilelist));
    _httpStream->setProtocol(static_cast<char*>(_inputProtocol));
}

void TQLobKYT::storeFrom() {
    traced(
        _logManager, "TQLobKYT::storeFrom()",
        [&] {
            // Checked before any value reaches the stream. This method neither starts nor commits
            // a transaction itself.
            _check3rdPartyParameters(RM_STORE_FROM);
            _setRemoteParms();
            _validatePrimaryRMForStoreOrReplace(_asyncFlag ? RM_STORE_FROM_ASYNC : RM_STORE_FROM, CONTENT_NO_CONTENT);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

void TQLobKYT::replaceFrom() {
    traced(
        _logManager, "TQLobKYT::replaceFrom()",
        [&] {
            _check3rdPartyParameters(RM_REPLACE_FROM);
            _checkResourceFlag();
            _storeForNewVersion = 0;
            // The bytes lie on the remote host, so the mark is set by hand; without it
            // _versionAlwaysEnabledHandler could refuse the call with 341.
            setContentChanged(true);
            setInputUpdateDate("");
            int option = kItemCheckInOnCreate;
            _validateVersioning(option);
            if (_createNewVersion) {
                _debug("\n\tCreating a new version ..");
                _storeForNewVersion = 1;
                storeFrom();
            } else {
                _setRemoteParms();
                if (_asyncFlag) {
                    _validatePrimaryRMForStoreOrReplace(RM_REPLACE_FROM_ASYNC, CONTENT_NO_CONTENT);
                    // Set after the order has returned, so an order the manager refuses throws
                    // past it and leaves no pending mark.
                    _resourceMeta->setReplacePending(true);
                } else {
                    _validatePrimaryRMForStoreOrReplace(RM_REPLACE_FROM, CONTENT_NO_CONTENT);
                }
            }
            // The transfer clears this mark when it succeeds, so it is set again for what follows
            // the call.
            setContentChanged(true);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

void TQLobKYT::_setVideoParms() {
    // Sends nothing: the values wait in the stream for a later order.
    traced(_logManager, "TQLobKYT::_setVideoParms()", [&] {
        pHTTPStreamKYT& http = *_httpStream;
        http.setMode(static_cast<char*>(_streamAccessMode));
        http.setStreamMode(static_cast<char*>(_streamMode));
        http.setStartTime(static_cast<char*>(_playStart));
        http.setStopTime(static_cast<char*>(_playStop));
        http.setGroup(static_cast<char*>(_assetGroup));
        http.setServerPort(_serverPort);
        http.setOffline(_offline);
        http.setBitRate(_bitRate);
        http.setDuration(_duration);
    });
}

void TQLobKYT::_updateLinks() {
    traced(_logManager, "TQLobKYT::_updateLinks()", [&] {
        std::unique_ptr<PLinkCRUDKYT> links;
        try {
            links = std::make_unique<PLinkCRUDKYT>(_kytDatastore(), 0, _getTxManager());
        } catch (const std::bad_alloc&) {
            vloRaiseKYT<TQDatastoreError>(5372, {"TQLobKYT", "TQLobKYT::_updateLinks", __LINE__});
        }
        // Works with the object's transaction manager but does not commit; _linksOnlyAfter does
        // that after the call.
        if (links->ddoHasLinks(this) == 1) links->createAddedLinks(this);
    });
}

int TQLobKYT::_isOrgFileNameChanged() {
    return traced(_logManager, "TQLobKYT::_isOrgFileNameChanged()", [&] {
        // The object's own mark first: the server's version is read only
        // for a name that changed, and every part stored asks.
        const int result = _resourceMeta->isOrgFileNameChanged() == 1 &&
                                   PUtilCRUDKYT::isLSVersionAbove(static_cast<TQDDO*>(this), 8, 2, 0, 699) == 1
                               ? 1
                               : 0;
        _debugWith([&] {
            return TQString("TQLobKYT::_isOrgFileNameChanged(), the result is: ") + TQString(static_cast<long>(result));
        });
        return result;
    });
}

void TQLobKYT::_setOrgFileNameToUpdate() {
    traced(_logManager, "TQLobKYT::_setOrgFileNameToUpdate()", [&] {
        // A changed name is not queued either where the server version test fails.
        if (_isOrgFileNameChanged() != 1) return;
        _resourceMeta->setMetaChanged(1);
        const TQString name = _resourceMeta->getOrgFileName();
        // The nothrow form returns null when the pair cannot be allocated, which the next line
        // turns into error 5375. Once handed to the metadata the pair is not freed here.
        TQNVPair* pair = new (std::nothrow) TQNVPair("ORIFNAME", TQAny(name));
        if (pair == nullptr) vloRaiseKYT<TQSystemError>(5375, {"TQLobKYT", "TQLobKYT::_setOrgFileNameToUpdate", __LINE__});
        _resourceMeta->addResAttrToUpdate(pair);
        _debugWith([&] { return TQString("TQLobKYT::_setOrgFileNameToUpdate(), original file name set to: ") + name; });
    });
}
