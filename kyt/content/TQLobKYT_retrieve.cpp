// The retrieve family: the item's metadata once per object, then the
// content, whole or as a byte range, into memory, a client file or a new
// stream; the named-option form that may go through the LAN cache; and the
// retrieve-to transfers, in which the resource manager delivers the content
// to a remote location instead of to us.
#include <iostream>

#include "PLobResourceKYT.h"
#include "PLogManagerKYT.h"
#include "TQAny.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQNVPair.h"
#include "pHTTPStreamKYT.h"

using lobkyt::traced;

namespace {

// Raises usage error 422 when the object has no datastore. The caller passes its own name because
// the line recorded is the one in this helper, so the name is what tells which entry point failed.
// The entry points call it before they log options or prepare a request.
void needDatastore(TQLobKYT& lob, const char* function) {
    if (lob.getDatastore() == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", function, __LINE__}, "");
}

}  // namespace

tqDataObjectBase& TQLobKYT::retrieve() {
    return traced(_logManager, "TQLobKYT::retrieve()", [&]() -> tqDataObjectBase& {
        needDatastore(*this, "TQLobKYT::retrieve");
        // Asks for the default option, 512. The call passes through the long form to the form with
        // a range, where the work is done.
        return retrieve(512L);
    });
}

tqDataObjectBase& TQLobKYT::retrieve(int option) {
    return traced(_logManager, "TQLobKYT::retrieve(int option)",
                  [&]() -> tqDataObjectBase& { return retrieve(static_cast<long>(option)); });
}

tqDataObjectBase& TQLobKYT::retrieve(long option) {
    return traced(_logManager, "TQLobKYT::retrieve(long option)", [&]() -> tqDataObjectBase& {
        needDatastore(*this, "TQLobKYT::retrieve");
        _debugWith([&] { return TQString("\n\toption : ") + TQString(option); });
        // An offset and a length of -1 together stand for the whole content. The option is
        // narrowed to int here, so it has to fit one.
        return retrieve(static_cast<int>(option), -1L, -1L);
    });
}

tqDataObjectBase& TQLobKYT::retrieve(const char* fileName) {
    return traced(_logManager, "TQLobKYT::retrieve(const char *fileName)", [&]() -> tqDataObjectBase& {
        needDatastore(*this, "TQLobKYT::retrieve");
        _debug(TQString("\n\tfileName : ") + TQString(fileName != nullptr ? fileName : ""));
        // A null name is treated as an empty one. The TQString in second place selects the
        // overload that writes to a file; without it the numbers would match the metadata and
        // content form.
        return retrieve(512, TQString(fileName != nullptr ? fileName : ""), -1, -1);
    });
}

tqDataObjectBase& TQLobKYT::retrieve(int option, long offset, long len) {
    return traced(
        _logManager, "TQLobKYT::retrieve(int option, long offset, long len )",
        [&]() -> tqDataObjectBase& {
            needDatastore(*this, "TQLobKYT::retrieve");
            _debugWith([&] {
                return TQString("\n\toption : ") + TQString(option) + "\n\toffset : " + TQString(offset) +
                       "\n\tlen : " + TQString(len);
            });
            // Only -1 for both means the whole content. Offset 0 with length 100 is a range, and
            // so is offset 100 with length -1.
            const TQBoolean partial = !(offset == -1 && len == -1);
            // The test order matters: _prepareRetrieve reads the metadata the first time, and the
            // resource manager code comes from that metadata. A code of 0 or less names no
            // manager, so nothing is fetched and the object is answered with metadata only.
            if (_prepareRetrieve(option) && _resourceMeta->getRMCode() > 0) {
                // The range is set before the request that uses it, also when the whole content is
                // wanted, so the range of an earlier call does not stay in force. Offset and
                // length go on as int and must fit its range.
                _buildContentRange(partial, static_cast<int>(offset), static_cast<int>(len));
                _retrieveFromObjectServer(RM_RETRIEVE, CONTENTTO_MEM);
            }
            // Runs on the metadata-only path too: what was just read counts as unchanged.
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

tqDataObjectBase& TQLobKYT::retrieve(int option, TQString fileName, int offset, int len) {
    return traced(
        _logManager, "TQLobKYT::retrieve(int option,TQString fileName,int offset, int len)",
        [&]() -> tqDataObjectBase& {
            needDatastore(*this, "TQLobKYT::retrieve");
            _debug(TQString("\n\toption : ") + TQString(option) + "\n\tfileName : " + fileName + "\n\toffset : " +
                   TQString(offset) + "\n\tlen : " + TQString(len));
            const TQBoolean partial = !(offset == -1 && len == -1);
            if (_prepareRetrieve(option)) {
                // The path is emptied so that the given name alone says where the content goes; a
                // path left by an earlier setInputFilepath would otherwise still stand beside it.
                setInputFilepath("");
                // This setter also marks the content as changed, as it would for a file about to
                // be stored. The flags are cleared after the transfer, so that a retrieve does not
                // look like a modification.
                setInputFilename(fileName);
                _buildContentRange(partial, offset, len);
                _retrieveFromObjectServer(RM_RETRIEVE, CONTENTTO_FILE);
            }
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        },
        PTraceScopeKYT::PERF_SCOPE);
}

std::iostream* TQLobKYT::getInputStream(int option, int offset, int len) {
    return traced(
        _logManager, "TQLobKYT::getInputStream(int,int,int)",
        [&]() -> std::iostream* {
            _debug(TQString("\n\toption : ") + TQString(option) + "\n\toffset : " + TQString(offset) +
                   "\n\tlen : " + TQString(len));
            const TQBoolean partial = !(offset == -1 && len == -1);
            // Stays null when the option asks for metadata only, so the caller has to test the
            // answer before reading from it.
            std::iostream* result = nullptr;
            if (_prepareRetrieve(option)) {
                _buildContentRange(partial, offset, len);
                _retrieveFromObjectServer(RM_RETRIEVE, CONTENTTO_STREAM);
                // The caller owns the stream from here.
                result = _takeOutStream();
            }
            _clearChangedFlags();
            return result;
        },
        PTraceScopeKYT::PERF_SCOPE);
}

// Common first half of the retrieves: settles the option, reads the metadata and answers whether
// the content should follow. The option is a reference, so a caller that passed -1 goes on with
// 512.
bool TQLobKYT::_prepareRetrieve(int& option) {
    if (option == -1) option = 512;
    // Validation comes before parsing, and the test for option 1 below relies on what
    // _parseOptions has just recorded. The three steps cannot change places.
    _validateRetrieveOption(option);
    _parseOptions(option);
    if (_isOptionSet(1)) {
        // A request for metadata alone calls _retrieveMeta each time, without regard to
        // _metaRetrieved.
        _retrieveMeta(option);
        return false;
    }
    // For content requests the metadata is read once per object, so fetching several ranges in
    // turn costs one metadata read. The mark is set only after the read returns; if it raises, the
    // next call tries again.
    if (!_metaRetrieved) {
        _retrieveMeta(option);
        _metaRetrieved = 1;
    }
    return true;
}

std::iostream* TQLobKYT::openStream() {
    return traced(_logManager, "TQLobKYT::openStream()", [&]() -> std::iostream* { return nullptr; });
}

tqDataObjectBase& TQLobKYT::retrieve(int metaOption, int contentOption, long offset, long len) {
    return traced(
        _logManager, "TQLobKYT::retrieve(int metaOption, int contentOption,long offset, long len)",
        [&]() -> tqDataObjectBase& {
            needDatastore(*this, "TQLobKYT::retrieve");
            _debug(TQString("\n\tmetaOption : ") + TQString(metaOption) + "\n\tcontentOption : " +
                   TQString(contentOption) + "\n\toffset : " + TQString(offset) + "\n\tlen : " + TQString(len));
            const TQBoolean partial = !(offset == -1 && len == -1);
            if (contentOption == -1) contentOption = 512;
            _validateRetrieveOption(contentOption);
            _parseOptions(contentOption);
            // Option 0 reads the metadata under metaOption and sets the range without starting a
            // transfer. Options 1 and 4 go through the retrieve with a range, where metaOption
            // plays no part.
            if (contentOption == 0) {
                _retrieveMeta(metaOption);
                _buildContentRange(partial, static_cast<int>(offset), static_cast<int>(len));
            } else if (contentOption == 1 || contentOption == 4) {
                retrieve(contentOption, offset, len);
            }
            setContentChanged(false);
            _clearChangedFlags();
            return static_cast<TQDDO&>(*this);
        });
}

tqDataObjectBase& TQLobKYT::retrieve(TQNVPair* parms) {
    return traced(_logManager, "TQLobKYT::retrieve(TQNVPair *parms)", [&]() -> tqDataObjectBase& {
        needDatastore(*this, "TQLobKYT::retrieve");
        long ddoOptions = 0;
        TQString lanCache = "false";
        int xdoOptions = 0;
        // The parameters are an array that must be closed by an entry named "End", as nothing else
        // stops the loop. A null pointer gives the defaults, unknown names are passed over, and of
        // a name given twice the later value wins.
        for (TQNVPair* pair = parms; pair != nullptr && !(pair->getName() == "End"); ++pair) {
            const TQString name = pair->getName();
            if (name == "DDO_OPTIONS") {
                ddoOptions = static_cast<long>(pair->getValue());
            } else if (name == "LAN_CACHE") {
                lanCache = static_cast<TQString>(pair->getValue());
            } else if (name == "XDO_OPTIONS") {
                xdoOptions = std::atoi(static_cast<char*>(static_cast<TQString>(pair->getValue())));
            }
        }
        _debug(TQString("\n\tDDO_OPTIONS : ") + TQString(ddoOptions) + "\n\tLAN_CACHE : " + lanCache +
               "\n\tXDO_OPTIONS : " + TQString(xdoOptions));
        // Without a LAN_CACHE entry the text tested is "false".
        if (isLanCacheEnabled(lanCache) == 1) {
            retrieveFromLanCache(static_cast<int>(ddoOptions));
        } else {
            // Without the cache the same options fetch into memory from the
            // owner, so a caller's metadata-only or check-out bit still holds.
            retrieve(static_cast<int>(ddoOptions), -1L, -1L);
        }
        _clearChangedFlags();
        return static_cast<TQDDO&>(*this);
    });
}

void TQLobKYT::retrieveFromLanCache(int option) {
    PLogManagerKYT* log = _logManager;
    if (log->isEnabled_trace_entry_exit()) log->trace(" + TQLobKYT::retrieveFromLanCache(int)");
    needDatastore(*this, "TQLobKYT::retrieveFromLanCache");
    // Prepares like the other retrieves but sends the cache request. It sets no byte range and
    // always delivers into memory.
    if (_prepareRetrieve(option)) _retrieveFromObjectServer(RM_CACHE_RETRIEVE, CONTENTTO_MEM);
    _clearChangedFlags();
    if (log->isEnabled_trace_entry_exit()) log->trace(" - TQLobKYT::retrieveFromLanCache(int)");
}

void TQLobKYT::retrieveToAsync() {
    traced(_logManager, "TQLobKYT::retrieveToAsync()", [&] {
        needDatastore(*this, "TQLobKYT::retrieveToAsync");
        // Must come before retrieveTo, which looks at the flag to choose between the two kinds of
        // request.
        setAsync(1);
        retrieveTo();
    });
}

void TQLobKYT::retrieveTo() {
    traced(
        _logManager, "TQLobKYT::retrieveTo()",
        [&] {
            needDatastore(*this, "TQLobKYT::retrieveTo");
            // The remote location's parameters are checked before the transaction starts, so a
            // missing one raises with nothing to roll back.
            _check3rdPartyParameters(RM_RETRIEVE_TO);
            // Stands outside the try block: the handler rolls back only what was successfully
            // started.
            _startImplicit();
            try {
                _retrieveMeta(512);
                // Follows the metadata read because the pending marks it tests live in that
                // metadata. If a copy or replace is under way it raises, and the handler below
                // rolls back.
                _checkResourceFlag();
                if (_resourceMeta->isMetaDataOnly()) {
                    setContentChanged(false);
                    // The early return needs its own commit; otherwise the transaction started
                    // above would stay open.
                    _commitImplicit();
                    _trace("TQLobKYT::retrieveTo()--> The item has not content so retrieved metadata only");
                    return;
                }
                _setRemoteAccess();
                pHTTPStreamKYT& http = *_httpStream;
                http.setFileName(static_cast<char*>(_inputFilename));
                // The input protocol goes to the stream twice, as the retrieve-to protocol here
                // and as the general protocol below.
                http.setRetrieveToProtocol(static_cast<char*>(_inputProtocol));
                http.setFilePath(static_cast<char*>(_inputFilepath));
                http.setProtocol(static_cast<char*>(_inputProtocol));
                // The asynchronous flag decides the request sent. No content passes through this
                // object, hence CONTENT_NO_CONTENT.
                _validatePrimaryRMForStoreOrReplace(getAsyncFlag() ? RM_RETRIEVE_TO_ASYNC : RM_RETRIEVE_TO,
                                                    CONTENT_NO_CONTENT);
                // Still inside the try block, so a commit that raises is rolled back as well.
                _commitImplicit();
            } catch (...) {
                _rollBackImplicit();
                // Passes on the original exception, so the caller sees the first cause and not
                // only that the transfer failed.
                throw;
            }
            _clearChangedFlags();
        },
        PTraceScopeKYT::PERF_SCOPE);
}
