// The resource-manager exchanges: one order with its content towards the
// resource manager (store, replace, catalog, delete and the remote orders),
// and one retrieval of the content into memory, a file or a stream.
//
// The reply decides how many bytes arrive. A retrieval takes exactly the
// reply's announced length, after refusing one longer than the object can
// expect (the range asked for, else the length the metadata records), so
// that no reply writes past what was set aside for it; a file sent from its
// mapping must still have the length the request announced.
#include <memory>
#include <new>

#include "KYTStrStream.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQByteArray.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "pHTTPStreamKYT.h"
#include "pXDOErrorKYT.h"

using lobkyt::traced;

namespace {

// Binds a request code to the stream's member function that sets up its order, so a new order
// needs a row and no further branch in the transfer code. The label appears in the trace line
// alone.
struct OrderRow {
    int request;
    void (pHTTPStreamKYT::*build)();
    const char* label;
};

// No content is received here for these orders, which is why the two remote retrievals stand among
// them. A request without a row is still sent, just with no build call.
const OrderRow kStoreOrders[] = {
    {TQLobKYT::RM_STORE, &pHTTPStreamKYT::BuildStore, "store"},
    {TQLobKYT::RM_STORE_FROM, &pHTTPStreamKYT::BuildStoreFrom, "storeFrom"},
    {TQLobKYT::RM_STORE_FROM_ASYNC, &pHTTPStreamKYT::BuildStoreFromAsync, "storeFromAsync"},
    {TQLobKYT::RM_REPLACE_FROM, &pHTTPStreamKYT::BuildReplaceFrom, "replaceFrom"},
    {TQLobKYT::RM_REPLACE_FROM_ASYNC, &pHTTPStreamKYT::BuildReplaceFromAsync, "replaceFromAsync"},
    {TQLobKYT::RM_REPLACE, &pHTTPStreamKYT::BuildReplace, "update"},
    {TQLobKYT::RM_RETRIEVE_TO, &pHTTPStreamKYT::BuildRetrieveTo, "retrieveTo"},
    {TQLobKYT::RM_RETRIEVE_TO_ASYNC, &pHTTPStreamKYT::BuildRetrieveToAsync, "retrieveToAsync"},
    {TQLobKYT::RM_CATALOG, &pHTTPStreamKYT::BuildCatalog, "catalog"},
    {TQLobKYT::RM_DELETE, &pHTTPStreamKYT::BuildDelete, "delete"},
};

const OrderRow kRetrieveOrders[] = {
    {TQLobKYT::RM_RETRIEVE, &pHTTPStreamKYT::BuildRetrieve, "retrieve"},
    {TQLobKYT::RM_CACHE_RETRIEVE, &pHTTPStreamKYT::BuildCacheRetrieve, "retrieveLanCache"},
};

// The row count is deduced from the array, so a table can grow without a constant to keep in step.
// No match gives null, which both callers test before the build.
template <size_t N>
const OrderRow* rowOf(const OrderRow (&rows)[N], int request) {
    for (const OrderRow& row : rows)
        if (row.request == request) return &row;
    return nullptr;
}

// "%f" gives six digits after the point, so 1048576 becomes "1048576.000000". A text longer than
// 63 characters is cut and still ends with NUL.
TQString sixDecimals(double value) {
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    return TQString(text);
}

}  // namespace

void TQLobKYT::_validatePrimaryRMForStoreOrReplace(int request, int location) {
    traced(_logManager, "TQLobKYT::_validatePrimaryRMForStoreOrReplace(int,int)", [&] {
        // The lines are made only when they are written: every part stored
        // passes here.
        if (_logManager->isEnabled_trace()) _trace("validatePrimaryRMForStoreOrReplace: store the object on RM..");
        _storeOnObjectServer(request, location);
        if (_logManager->isEnabled_trace()) _trace("validatePrimaryRMForStoreOrReplace: success");
    });
}

// The success line means that nothing was thrown: it is also written when
// _retrieveFromObjectServer skips the order because the resource flag check answers 0.
void TQLobKYT::_validatePrimaryRMForRetrieve(int request, int location) {
    traced(_logManager, "TQLobKYT::_validatePrimaryRMForRetrieve(int,int)", [&] {
        _trace("validatePrimaryRMForRetrieve: retrieve the object from RM..");
        _retrieveFromObjectServer(request, location);
        _trace("validatePrimaryRMForRetrieve: success");
    });
}

// Runs in a fixed order: parameters, content checks, connection, header and body, reply, metadata,
// status check. A wrong file size or too few bytes in memory is refused before Connect.
void TQLobKYT::_storeOnObjectServer(int request, int location) {
    traced(_logManager, "TQLobKYT::_storeOnObjectServer(int,int)", [&] {
        pHTTPStreamKYT& http = *_httpStream;
        if (request == RM_RETRIEVE_TO || request == RM_RETRIEVE_TO_ASYNC) isLanCacheEnabled("TRUE");
        else _setBaseParms();
        // Read after the parameters are set and before OpenFile, which can put the file's present
        // size in its place; the checks below compare with this earlier value.
        const double announced = http.getContentLength();
        if (const OrderRow* row = rowOf(kStoreOrders, request)) {
            (http.*(row->build))();
            if (_logManager->isEnabled_trace())
                _trace(TQString("TQLobKYT::storeOnObjectServer(): set the parameters for ") + row->label + " request");
        }
        const TQString fileName = location == CONTENT_FROM_FILE ? getFullFileName() : TQString("");
        if (location == CONTENT_FROM_FILE) {
            http.OpenFile(static_cast<char*>(const_cast<TQString&>(fileName)), pHTTPStreamKYT::GENERIC_READ_ACCESS,
                          pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION, true);
            // The header announces the length the file had when it was
            // checked; a file that changed since would send another length.
            if (http.getContentLength() != announced) {
                // Saved before the announced length is put back, or the failure would report one
                // number twice. With 5000 announced and a file now of 5200 bytes, it names both.
                const double now = http.getContentLength();
                http.setContentLength(announced);
                http.disconnect();
                throw pXDOErrorKYT::failure(-1, {"[File name]", static_cast<char*>(const_cast<TQString&>(fileName)),
                                                 "[Content Length]", announced, "[File size]", now});
            }
            http.CreateFileMap(pHTTPStreamKYT::PAGE_READONLY_PROTECT);
        } else if (location == CONTENT_FROM_MEM) {
            const TQByteArray* bytes = getContentBytes();
            // Missing bytes count as length 0, so an announced 0 passes and an announced 10 is
            // refused. Holding more than announced is accepted.
            const double held = bytes != nullptr ? static_cast<double>(bytes->length()) : 0.0;
            // Never send more than the object holds.
            if (held < announced)
                throw pXDOErrorKYT::failure(-1, {"[Bytes in memory]", held, "[Content Length]", announced});
        }
        if (location == CONTENT_FROM_STREAM) {
            // No operation hands the object an input stream: its streamed
            // adds read the stream into memory first. Refused before the
            // manager hears of a store it would wait for in vain.
            _debug(TQString("TQLobKYT::storeOnObjectServer(): CONTENT_FROM_STREAM\nMime Type: ") +
                   _resourceMeta->getMime() + "\nLength: " + sixDecimals(getInputContentlength()));
            vloRaiseCore<TQUsageError>(385, {"TQLobKYT", "TQLobKYT::_storeOnObjectServer", __LINE__},
" TQLobKYT::_storeOnObjectServer");
        }
        http.Connect();
        // Tells the handler below whether the manager may know of this order. On the SendHeader
        // path it turns true after the call has returned, so a header that failed leads to a
        // disconnect without _updateObjectData.
        bool headerSent = false;
        try {
            // Settled once, since header and body must agree. It is false for empty content and
            // for orders without content, whatever length the stream holds.
            const bool bodyFollows =
                (location == CONTENT_FROM_MEM || location == CONTENT_FROM_FILE) && http.getContentLength() > 0;
            const TQString mime = _resourceMeta->getMime();
            if (location == CONTENT_FROM_MEM && bodyFollows) {
                _debugWith([&] {
                    return TQString("TQLobKYT::storeOnObjectServer(): CONTENT_FROM_MEM") + "\nMime Type: " + mime;
                });
                http.SendHeaderAndBuffer(getContentBytes() != nullptr ? getContentBytes()->getData() : "", headerSent);
            } else {
                http.SendHeader(bodyFollows);
                headerSent = true;
            }
            switch (location) {
            case CONTENT_FROM_MEM:
                if (!bodyFollows) {
                    _debug(TQString("TQLobKYT::storeOnObjectServer(): CONTENT_FROM_MEM") + "\nMime Type: " + mime);
                    http.SendBuffer("");
                }
                break;
            case CONTENT_FROM_FILE:
                _debug(TQString("TQLobKYT::storeOnObjectServer(): CONTENT_FROM_FILE \nMime Type: ") + mime +
                       "\nFilename: " + fileName);
                http.SendMap();
                break;
            default:
                _debug(TQString("TQLobKYT::storeOnObjectServer(): CONTENT_NO_CONTENT") + "\nMimeType: " + mime);
                break;
            }
        } catch (...) {
            // A resource manager that saw the header hears of the rollback.
            if (headerSent) {
                // A failure in here is swallowed so that the bare throw below passes on the
                // transfer's own exception.
                try {
                    _updateObjectData();
                } catch (...) {
                }
            }
            http.disconnect();
            throw;
        }
        // The reply is read while the connection stands. Metadata and transaction are brought up
        // to date before the status is judged, because _checkRMReturn throws on a bad status and
        // may roll back, and the manager has to be on record by then.
        http.GetObjectInfo(false);
        http.disconnect();
        http.logReturnInfo();
        _setResourceMeta();
        _updateObjectData();
        _checkRMReturn(true);
        setContentChanged(false);
    });
}

void TQLobKYT::_retrieveFromObjectServer(int request, int location) {
    traced(_logManager, "TQLobKYT::_retrieveFromObjectServer(int,int)", [&] {
        pHTTPStreamKYT& http = *_httpStream;
        // An answer of 0 skips the whole exchange: no connection and no change to the metadata
        // here, just the content mark cleared at the end.
        if (_lobUtil->checkResourceFlagForRetrieve(_resourceMeta.get()) != 0) {
            isLanCacheEnabled("TRUE");
            if (const OrderRow* row = rowOf(kRetrieveOrders, request)) {
                (http.*(row->build))();
                if (_logManager->isEnabled_trace())
                    _trace(TQString("TQLobKYT::_retrieveFromObjectServer(): set the parameters for ") + row->label +
                           " request");
            }
            // What the object can expect: the range asked for, else the
            // length the metadata records (unknown when negative).
            const double expected = http.getUseRangeLength() ? http.getRangeLength() : _resourceMeta->getContentLength();
            http.Connect();
            http.SendHeader();
            http.GetObjectInfo(true);
            // With a bad status no content is received and no file opened; the connection is
            // closed as usual and _checkRMReturn below raises the error.
            if (http.isStatusOK()) {
                const double length = http.getContentLength();
                // Shorter replies pass. With a range of 1000 a reply of 1500 is refused and one of
                // 800 accepted; with no range and a metadata length of -1 there is no limit to
                // compare with.
                if (expected >= 0.0 && length > expected) {
                    http.disconnect();
                    throw pXDOErrorKYT::failure(-1, {"[Content Length]", length, "[Expected]", expected});
                }
                const auto mime = [&] { return _resourceMeta->getMime(); };
                switch (location) {
                case CONTENTTO_MEM: {
                    _debugWith([&] {
                        return TQString("TQLobKYT::_retrieveFromObjectServer(): CONTENTTO_MEM") + "\nMime Type: " + mime();
                    });
                    // For a count of 0 the metadata gets a null pointer and the unique_ptr frees
                    // what was received. Otherwise release() gives up the array as it is handed
                    // over, so it is not freed at the end of this case.
                    const size_t count = static_cast<size_t>(length);
                    // Received where the reply's first bytes already lie.
                    std::unique_ptr<char[]> buffer = http.RecvNewBuffer();
                    if (!buffer) {
                        http.disconnect();
                        vloRaiseKYT<TQDatastoreError>(5372, {"TQLobKYT", "TQLobKYT::_retrieveFromObjectServer", __LINE__});
                    }
                    // The buffer becomes the content as it is.
                    if (count > 0) _resourceMeta->setData(buffer.release(), static_cast<long>(count), 1);
                    else _resourceMeta->setData(nullptr, 0, 0);
                    break;
                }
                case CONTENTTO_FILE: {
                    TQString name = getFullFileName();
                    _debug(TQString("TQLobKYT::_retrieveFromObjectServer(): CONTENTTO_FILE \nMime Type: ") + mime() +
                           "\nFilename: " + name);
                    // Opened after the status and length checks, so a refused retrieval leaves an
                    // existing file alone; from here on its former content is replaced. The
                    // read-write mapping made next needs both kinds of access.
                    http.OpenFile(static_cast<char*>(name), pHTTPStreamKYT::GENERIC_READ_ACCESS |
                                                                pHTTPStreamKYT::GENERIC_WRITE_ACCESS,
                                  pHTTPStreamKYT::CREATE_ALWAYS_DISPOSITION, false);
                    http.CreateFileMap(pHTTPStreamKYT::PAGE_READWRITE_PROTECT);
                    http.RecvMap();
                    break;
                }
                case CONTENTTO_STREAM: {
                    _debug(TQString("TQLobKYT::_retrieveFromObjectServer(): CONTENTTO_STREAM\nMime Type: ") + mime() +
                           "\nLength: " + sixDecimals(length));
                    std::iostream* received = nullptr;
                    http.RecvStream(&received);
                    // The old stream goes after RecvStream has returned, so a receive that throws
                    // leaves _outStream usable. A pointer to the old stream taken earlier dangles
                    // from here on.
                    delete _outStream;
                    _outStream = received;
                    break;
                }
                default:
                    _debug(TQString("TQLobKYT::_retrieveFromObjectServer(): CONTENT_NO_CONTENT") + "\nMimeType: " + mime());
                    break;
                }
            }
            http.disconnect();
            http.logReturnInfo();
            _checkRMReturn(true);
            // A current name of "#" is replaced whatever the server version, an empty one just
            // where the version test answers 0. A name such as "a.txt" is kept.
            const std::string& named = http.reply().text(pRMReplyKYT::ORG_FILE_NAME);
            if (!named.empty()) {
                TQString current = _resourceMeta->getOrgFileName();
                if (current == "#" ||
                    (current.length() == 0 && PUtilCRUDKYT::isLSVersionAbove(this, 8, 2, 0, 699) == 0))
                    _resourceMeta->setOrgFileName(named.c_str());
            }
            // Cleared after the name was taken, so one that came with the reply is not seen as a
            // pending change and _setOrgFileNameToUpdate queues nothing for it.
            _resourceMeta->setMetaChanged(0);
            _resourceMeta->setOrgFileNameChanged(0);
            _resourceMeta->clearResAttrsToUpdate();
        }
        setContentChanged(false);
    });
}
