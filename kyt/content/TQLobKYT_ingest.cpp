// Remote ingest: the resource manager fetches the content itself from an
// HTTP, FTP or file location named on the object ("store-from",
// "replace-from" and their asynchronous forms), while the library server is
// prepared before the order and written after it as for an ordinary add or
// update.
//
// The remote password goes only into the order's "password:" line; the
// request writer masks that line in its traces and no line here names it. A
// value holding CR or LF is refused by the request writer before anything
// is sent. An asynchronous ingest marks the content copy pending before its
// order goes out; when the call fails the mark it set is taken back, since
// no copy is pending then and every later retrieve would be refused.
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"

using lobkyt::traced;

namespace {

constexpr int kIngest = 8192;
constexpr int kIngestAsync = 16384;

}  // namespace

void TQLobKYT::_storeRemoteLocation(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                                    TQString filename) {
    _thirdPartyHostname = hostname;
    _thirdPartyUserid = userid;
    _thirdPartyPassword = passwd;
    _inputProtocol = protocol;
    _thirdPartyPort = port;
    _inputFilename = filename;
}

tqDataObjectBase& TQLobKYT::addFrom() {
    return traced(
        _logManager, "TQLobKYT::addFrom()",
        [&]() -> tqDataObjectBase& {
            if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::addFrom", __LINE__}, "");
            _check3rdPartyParameters(RM_STORE_FROM);
            int option = kIngest;
            const bool markedHere = _asyncFlag && !_resourceMeta->isCopyPending();
            if (_asyncFlag) {
                _resourceMeta->setCopyPending(true);
                option = kIngestAsync;
            }
            try {
                _startImplicit();
                try {
                    if (!_storeForNewVersion) _lobUtil->prepCreateItem(this, option);
                    _setRemoteParms();
                    if (_inputFilename.length() > 0) {
                        if (!_resourceMeta->isOrgFileNameChanged()) _resourceMeta->setOrgFileName(getFullFileName());
                    }
                    _setOrgFileNameToUpdate();
                    _validatePrimaryRMForStoreOrReplace(_asyncFlag ? RM_STORE_FROM_ASYNC : RM_STORE_FROM,
                                                        CONTENT_NO_CONTENT);
                    if (!_storeForNewVersion) _lobUtil->createItem(this, option);
                    _commitImplicit();
                } catch (...) {
                    _rollBackImplicit();
                    throw;
                }
            } catch (...) {
                if (markedHere) _resourceMeta->setCopyPending(false);
                throw;
            }
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::addFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                                    TQString filename) {
    return traced(
        _logManager, "TQLobKYT::addFrom(TQString, TQString, TQString, TQString, int, TQString)",
        [&]() -> tqDataObjectBase& {
            _storeRemoteLocation(hostname, userid, passwd, protocol, port, filename);
            _asyncFlag = 0;
            return addFrom();
        },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::addFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol,
                                         int port, TQString filename) {
    return traced(_logManager, "TQLobKYT::addFromAsync(TQString, TQString, TQString, TQString, int, TQString)",
                  [&]() -> tqDataObjectBase& {
                      _storeRemoteLocation(hostname, userid, passwd, protocol, port, filename);
                      _asyncFlag = 1;
                      return addFrom();
                  });
}

tqDataObjectBase& TQLobKYT::addFromAsync() {
    return traced(_logManager, "TQLobKYT::addFromAsync()", [&]() -> tqDataObjectBase& {
        _asyncFlag = 1;
        return addFrom();
    });
}

void TQLobKYT::updateFrom(int Option) {
    traced(
        _logManager, "TQLobKYT::updateFrom(int)",
        [&] {
            if (getDatastore() == nullptr) {
                if (_logManager->isEnabled_error()) _logManager->error("TQLobKYT::updateFrom: no datastore");
                vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::updateFrom", __LINE__}, "");
            }
            if (_asyncFlag) Option |= kIngestAsync;
            _check3rdPartyParameters(RM_REPLACE_FROM);
            _checkResourceFlag();
            _storeForNewVersion = 0;
            setContentChanged(true);
            setInputUpdateDate("");
            try {
                _validateVersioning(Option);
            } catch (TQException& e) {
                // Only the "content not changed" refusal may become an
                // update of the links alone.
                if (e.errorId() == 341 && PUtilCRUDKYT::ddoHasLinks(static_cast<TQDDO*>(this)) != 0) {
                    _startImplicit();
                    try {
                        _updateLinks();
                        _commitImplicit();
                    } catch (...) {
                        _rollBackImplicit();
                        throw;
                    }
                    return;
                }
                e.addLocation(vloLocation({"TQLobKYT", "TQLobKYT::updateFrom", __LINE__}));
                throw;
            }
            bool markedHere = false;
            try {
                _lobUtil->prepareUpdateItem(this, Option);
                if (_createNewVersion) {
                    _debug("Creating a new version ..");
                    _storeForNewVersion = 1;
                    addFrom();
                } else if (_replaceContent) {
                    if (_asyncFlag && !_resourceMeta->isCopyPending()) {
                        _resourceMeta->setCopyPending(true);
                        markedHere = true;
                    }
                    _setRemoteParms();
                    if (_inputFilename.length() > 0 && !_resourceMeta->isOrgFileNameChanged())
                        _resourceMeta->setOrgFileName(getFullFileName());
                    _setOrgFileNameToUpdate();
                    _validatePrimaryRMForStoreOrReplace(_asyncFlag ? RM_REPLACE_FROM_ASYNC : RM_REPLACE_FROM,
                                                        CONTENT_NO_CONTENT);
                } else {
                    _resourceMeta->setMetaDataOnly(1);
                    _setBaseParms();
                }
                _lobUtil->updateItem(this, Option);
                _commitImplicit();
            } catch (...) {
                if (markedHere) _resourceMeta->setCopyPending(false);
                _rollBackImplicit();
                throw;
            }
            _clearChangedFlags();
        },
        PTraceScopeKYT::PERF_SCOPE);
}

void TQLobKYT::updateFrom() {
    traced(_logManager, "TQLobKYT::updateFrom()", [&] { updateFrom(_asyncFlag ? kIngestAsync : kIngest); });
}

void TQLobKYT::updateFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                          TQString filename) {
    traced(_logManager, "TQLobKYT::updateFrom(TQString, TQString, TQString, TQString, int, TQString)", [&] {
        _storeRemoteLocation(hostname, userid, passwd, protocol, port, filename);
        _asyncFlag = 0;
        updateFrom();
    });
}

void TQLobKYT::updateFrom(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                          TQString filename, int Option) {
    traced(_logManager, "TQLobKYT::updateFrom(TQString, TQString, TQString, TQString, int, TQString, int)", [&] {
        _storeRemoteLocation(hostname, userid, passwd, protocol, port, filename);
        _asyncFlag = 0;
        updateFrom(Option);
    });
}

void TQLobKYT::updateFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                               TQString filename) {
    traced(_logManager, "TQLobKYT::updateFromAsync(TQString, TQString, TQString, TQString, int, TQString)", [&] {
        _storeRemoteLocation(hostname, userid, passwd, protocol, port, filename);
        _asyncFlag = 1;
        updateFrom();
    });
}

void TQLobKYT::updateFromAsync(TQString hostname, TQString userid, TQString passwd, TQString protocol, int port,
                               TQString filename, int Option) {
    traced(_logManager, "TQLobKYT::updateFromAsync(TQString, TQString, TQString, TQString, int, TQString, int)", [&] {
        _storeRemoteLocation(hostname, userid, passwd, protocol, port, filename);
        _asyncFlag = 1;
        updateFrom(Option);
    });
}

void TQLobKYT::updateFromAsync() {
    traced(_logManager, "TQLobKYT::updateFromAsync()", [&] {
        _asyncFlag = 1;
        updateFrom();
    });
}

void TQLobKYT::updateFromAsync(int Option) {
    traced(_logManager, "TQLobKYT::updateFromAsync(int)", [&] {
        _asyncFlag = 1;
        updateFrom(Option);
    });
}
