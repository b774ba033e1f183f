// Adding a resource item: the item on the library server and its content on
// a resource manager inside one implicit transaction, from memory, a client
// file or a stream, or without content; and the check of a remote source.
#include <istream>
#include <memory>

#include "PItemOptionsKYT.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "TQByteArray.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"

using lobkyt::traced;

namespace {

// A document part is added through its document, never by itself.
void refusePart(PLogManagerKYT* log, const char* line, const char* function, unsigned long at) {
    if (log->isEnabled_error()) log->error(line);
    vloRaiseCore<TQUsageError>(7180, {"TQLobKYT", function, at}, "");
}

}  // namespace

tqDataObjectBase& TQLobKYT::add() {
    return traced(_logManager, "TQLobKYT::add()", [&]() -> tqDataObjectBase& {
        if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::add", __LINE__}, "");
        if (_isPart())
            refusePart(_logManager, "TQLobKYT.add():Part cannot directly added to Tabra Luvia", "TQLobKYT::add",
                       __LINE__);
        if (getInputContentlength() == 0.0 && getContentBytes() == nullptr) return add(kAddItemWithoutContent);
        if (getContentBytes() == nullptr) return add(getFullFileName());
        _addMemory(0);
        _clearChangedFlags();
        return static_cast<TQDDO&>(*this);
    });
}

tqDataObjectBase& TQLobKYT::add(int option) {
    return traced(
        _logManager, "TQLobKYT::add(int)",
        [&]() -> tqDataObjectBase& {
            if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::add", __LINE__}, "");
            _debug(TQString("\n\toption : ") + TQString(option));
            if (_isPart())
                refusePart(_logManager, "TQLobKYT.add(option):Part cannot directly added to Tabra Luvia",
                           "TQLobKYT::add", __LINE__);
            if (option == kAddItemWithoutContent) {
                try {
                    _startImplicit();
                    _resourceMeta->setMetaDataOnly(1);
                    _setOrgFileNameToUpdate();
                    _lobUtil->prepCreateItem(this, kAddItemWithoutContent | TQ_LU_CHECKIN);
                    _setBaseParms();
                    _lobUtil->createItem(this, kAddItemWithoutContent | TQ_LU_CHECKIN);
                    setContentChanged(false);
                    _commitImplicit();
                } catch (...) {
                    _rollBackImplicit();
                    throw;
                }
                _clearChangedFlags();
                return static_cast<TQDDO&>(*this);
            }
            if (getContentBytes() == nullptr) return add(getFullFileName(), option | TQ_LU_CHECKIN);
            _addMemory(option);
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::add(TQString fileName, int option) {
    return traced(
        _logManager, "TQLobKYT::add(TQString,int)",
        [&]() -> tqDataObjectBase& {
            if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::add", __LINE__}, "");
            _debug(TQString("\n\tfilename : ") + fileName + "\n\toption : " + TQString(option));
            if (_isPart())
                refusePart(_logManager, "TQLobKYT.add(TQString,int):Part cannot directly added to Tabra Luvia",
                           "TQLobKYT::add", __LINE__);
            _addFile(fileName, option, true);
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::add(TQString fileName) {
    return traced(_logManager, "TQLobKYT::add(TQString)", [&]() -> tqDataObjectBase& {
        if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::add", __LINE__}, "");
        _debug(TQString("\n\tfilename : ") + fileName);
        if (_isPart())
            refusePart(_logManager, "TQLobKYT.add(TQString):Part cannot directly added to Tabra Luvia", "TQLobKYT::add",
                       __LINE__);
        _addFile(fileName, 0, false);
        _clearChangedFlags();
        return static_cast<TQDDO&>(*this);
    });
}

void TQLobKYT::_addMemory(int option) {
    try {
        _startImplicit();
        _setOrgFileNameToUpdate();
        _lobUtil->prepCreateItem(this, option | TQ_LU_CHECKIN);
        _validatePrimaryRMForStoreOrReplace(RM_STORE, CONTENT_FROM_MEM);
        _lobUtil->createItem(this, option | TQ_LU_CHECKIN);
        _resourceMeta->setMetaDataOnly(0);
        _commitImplicit();
    } catch (...) {
        _rollBackImplicit();
        throw;
    }
}

void TQLobKYT::_addFile(TQString fileName, int option, bool markContent) {
    try {
        _startImplicit();
        _validateFile(fileName);
        setInputFilepath("");
        setInputFilename(fileName);
        if (!_resourceMeta->isOrgFileNameChanged()) _resourceMeta->setOrgFileName(fileName);
        _setOrgFileNameToUpdate();
        _lobUtil->prepCreateItem(this, option | TQ_LU_CHECKIN);
        if (getInputContentlength() > 0) _validatePrimaryRMForStoreOrReplace(RM_STORE, CONTENT_FROM_FILE);
        else _setBaseParms();
        _lobUtil->createItem(this, option | TQ_LU_CHECKIN);
        if (markContent && getInputContentlength() > 0) _resourceMeta->setMetaDataOnly(0);
        _commitImplicit();
    } catch (...) {
        _rollBackImplicit();
        throw;
    }
}

tqDataObjectBase& TQLobKYT::add(std::istream* stream, long length) {
    return traced(
        _logManager, "TQLobKYT::add(istream,long)",
        [&]() -> tqDataObjectBase& {
            _debug(TQString("\n\tlength : ") + TQString(length));
            if (stream == nullptr || length < 1)
                vloRaiseCore<TQUsageError>(385, {"TQLobKYT", "TQLobKYT::add", __LINE__}, " TQLobKYT::add(strstream,in)");
            if (getDatastore() != nullptr && _isPart())
                refusePart(_logManager, "TQLobKYT.add(istream,long):Part cannot directly added to Tabra Luvia",
                           "TQLobKYT::add", __LINE__);
            if (length > 2147483647L)
                vloRaiseCore<TQUsageError>(303, {"TQLobKYT", "TQLobKYT::add", __LINE__}, " TQLobKYT::add(istream,long)");
            std::unique_ptr<TQByteArray> bytes(_readContentToMem(stream, static_cast<int>(length)));
            setContent(bytes.get());
            bytes.reset();
            add();
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

void TQLobKYT::_check3rdPartyParameters(int request) {
    traced(_logManager, "TQLobKYT::_check3rdPartyParameters()", [&] {
        const char* fn = "TQLobKYT::_check3rdPartyParameters";
        _inputProtocol.upperCase();
        const bool http = _inputProtocol == "HTTP";
        const bool ftp = _inputProtocol == "FTP";
        if (!http && !ftp && !(_inputProtocol == "FILE")) {
            _debug("\n\tUnknown protocol error");
            vloRaiseNamedKYT<TQUsageError>(3948, {"TQLobKYT", fn, __LINE__}, _inputProtocol);
        }
        if (http || ftp) {
            if (_thirdPartyPort == 0) _thirdPartyPort = http ? 80 : 21;
            if (_thirdPartyHostname.length() == 0) {
                _debug("\n\tHostname not set error");
                vloRaiseKYT<TQUsageError>(3943, {"TQLobKYT", fn, __LINE__});
            }
            if (ftp && _thirdPartyUserid.length() == 0) {
                _debug("\n\tUserId not set error");
                vloRaiseKYT<TQUsageError>(3944, {"TQLobKYT", fn, __LINE__});
            }
            if (ftp && _thirdPartyPassword.length() == 0) {
                _debug("\n\tPassword not set error");
                vloRaiseKYT<TQUsageError>(3945, {"TQLobKYT", fn, __LINE__});
            }
            if (request != RM_RETRIEVE_TO && _inputContentlength == 0.0) {
                _debug("\n\tContent length not set error");
                vloRaiseKYT<TQUsageError>(3976, {"TQLobKYT", fn, __LINE__});
            }
        }
        if (_inputFilename.length() == 0) {
            _debug("\n\tFilename not set error");
            vloRaiseKYT<TQUsageError>(3946, {"TQLobKYT", fn, __LINE__});
        }
    });
}
