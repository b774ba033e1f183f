// Content held in memory and client files, open handlers, MIME type, dates,
// names, options, extensions and the input-file and stream helpers.
#include <sys/stat.h>

#include <climits>
#include <istream>
#include <memory>
#include <new>

#include "PLobResourceKYT.h"
#include "PLogManagerKYT.h"
#include "PPidTextsKYT.h"
#include "PRaiseKYT.h"
#include "PStorageInfoKYT.h"
#include "TQAny.h"
#include "TQByteArray.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQStorageManageInfoKYT.h"
#include "pHTTPStreamKYT.h"

using lobkyt::traced;

namespace {

bool isAnnotation(const char* name) {
    const TQString n(name ? name : "");
    return n == "TQAnnotationKYT" || n == "tqAnnotationExt";
}

bool isStorageInfo(const char* name) { return TQString(name ? name : "") == "TQStorageManageInfoKYT"; }

}  // namespace

TQString TQLobKYT::getContent() {
    return traced(_logManager, "TQLobKYT::getContent()", [&] {
        const TQByteArray* bytes = _resourceMeta->getContent();
        if (bytes == nullptr || bytes->length() == 0) return TQString("");
        return TQString(static_cast<const void*>(bytes->getData()), static_cast<unsigned long>(bytes->length()));
    });
}

TQByteArray* TQLobKYT::getContentBytes() { return _resourceMeta->getContent(); }

tqDataObjectBase& TQLobKYT::setContent(const TQString&) {
    vloRaiseCore<TQUsageError>(341, {"TQLobKYT", "TQLobKYT::setContent", __LINE__}, "TQLobKYT::setContent(TQString)");
}

tqDataObjectBase& TQLobKYT::setContent(char* data, long long length) {
    return traced(_logManager, "TQLobKYT::setContent(char *data, longlong length)", [&]() -> tqDataObjectBase& {
        // The held array has a signed 32-bit length.
        if (length < 0 || length > INT_MAX)
            vloRaiseCore<TQUsageError>(303, {"TQLobKYT", "TQLobKYT::setContent", __LINE__},
                                            TQString(" TQLobKYT::setContent(char*,longlong): ") +
                                                     TQString(static_cast<double>(length)));
        _resourceMeta->setData(data, static_cast<long>(length), 0);
        setContentChanged(true);
        return static_cast<TQDDO&>(*this);
    });
}

tqDataObjectBase& TQLobKYT::setContent(TQByteArray* bytes) {
    return traced(_logManager, "TQLobKYT::setContent(TQByteArray *)", [&]() -> tqDataObjectBase& {
        _resourceMeta->setData(bytes);
        setContentChanged(true);
        return static_cast<TQDDO&>(*this);
    });
}

tqDataObjectBase& TQLobKYT::getContentToClientFile(const char* fileName, int fileOption) const {
    auto* self = const_cast<TQLobKYT*>(this);
    return traced(_logManager, "TQLobKYT::getContentToClientFile(const char *,int)", [&]() -> tqDataObjectBase& {
        if (fileOption < 1 || fileOption > 3)
            vloRaiseKYT<TQUsageError>(5364, {"TQLobKYT", "TQLobKYT::getContentToClientFile", __LINE__},
                                        TQString("\n File name = ") + (fileName ? fileName : ""));
        self->_resourceMeta->strToFile(fileName ? fileName : "", fileOption);
        return static_cast<TQDDO&>(*self);
    });
}

tqDataObjectBase& TQLobKYT::setContentFromClientFile(const char* fileName) {
    return traced(_logManager, "TQLobKYT::setContentFromClientFile(const char *)", [&]() -> tqDataObjectBase& {
        setInputFilename(fileName ? fileName : "");
        _resourceMeta->loadDataFromFile(fileName ? fileName : "");
        setContentChanged(true);
        return static_cast<TQDDO&>(*this);
    });
}

long TQLobKYT::length() const { return static_cast<long>(_resourceMeta->getContentLength()); }

long TQLobKYT::size() { return static_cast<long>(_resourceMeta->getContentLength()); }

TQString TQLobKYT::getMimeType() { return mimeType(); }

TQString TQLobKYT::mimeType() {
    TQString mime = _resourceMeta->getMime();
    if (mime.length() == 0 || mime == "dummy") {
        mime = "text/plain";
        _resourceMeta->setMime(mime);
    }
    return mime;
}

void TQLobKYT::setMimeType(TQString mime) {
    traced(_logManager, "TQLobKYT::setMimeType(TQString)", [&] { _resourceMeta->setMime(mime); });
}

void TQLobKYT::_checkMimeType() {
    traced(_logManager, "TQLobKYT::_checkMimeType()", [&] {
        const TQString& mime = _resourceMeta->heldMime();
        if (!(mime.length() == 0 || mime == "text/plain" || mime == "dummy")) return;
        const TQPidKYT* pid = getPidObject();
        // Read where the identifier holds it: every part retrieved asks.
        if (pid != nullptr && PPidTextsKYT::readable(*pid)) {
            const TQString& held = PPidTextsKYT::objectType(*pid);
            if (held == "TQVideoStreamKYT" || held == "TQStreamKYT") _resourceMeta->setMime("video/mpeg");
            return;
        }
        TQString type = pid != nullptr ? pid->getObjectType() : TQString("");
        if (type == "TQVideoStreamKYT" || type == "TQStreamKYT") _resourceMeta->setMime("video/mpeg");
    });
}

TQString TQLobKYT::getCreatedTimestamp() {
    return _stampOrNow(&PResourceMetaKYT::getCreatedTimestamp, &PResourceMetaKYT::setCreatedTimestamp);
}

void TQLobKYT::setCreatedTimestamp(TQString ts) { _resourceMeta->setCreatedTimestamp(ts); }

TQString TQLobKYT::getUpdatedTimestamp() {
    return _stampOrNow(&PResourceMetaKYT::getUpdatedTimestamp, &PResourceMetaKYT::setUpdatedTimestamp);
}

TQString TQLobKYT::getReferencedTimestamp() { return _resourceMeta->getUpdatedTimestamp(); }

void TQLobKYT::setReferencedTimestamp(TQString ts) { _resourceMeta->setUpdatedTimestamp(ts); }

TQString TQLobKYT::getResourceName() { return _resourceMeta->getResourceName(); }

void TQLobKYT::setResourceName(TQString name) { _resourceMeta->setResourceName(name); }

TQString TQLobKYT::getOrgFileName() { return _resourceMeta->getOrgFileName(); }

void TQLobKYT::setOrgFileName(TQString name) { _resourceMeta->setOrgFileName(name); }

TQAny TQLobKYT::getOption(int option) {
    if (option != 1004 && option != 1007)
        vloRaiseCore<TQUsageError>(312, {"TQLobKYT", "TQLobKYT::getOption", __LINE__}, TQString(" : ") + TQString(option));
    return TQAny();
}

void TQLobKYT::setOption(int option, TQAny value) {
    const char* text = " TQLobKYT::setOption(int,TQAny): ";
    if (value.typeCode() != 4)
        vloRaiseCore<TQUsageError>(314, {"TQLobKYT", "TQLobKYT::setOption", __LINE__},
                                        TQString(text) + TQString(static_cast<int>(value.typeCode())));
    if (option == 1004 || option == 1007) {
        const long v = static_cast<long>(value);
        if (v < 1 || v > 6)
            vloRaiseCore<TQUsageError>(314, {"TQLobKYT", "TQLobKYT::setOption", __LINE__}, TQString(text) + TQString(v));
        return;
    }
    vloRaiseCore<TQUsageError>(312, {"TQLobKYT", "TQLobKYT::setOption", __LINE__}, TQString(text) + TQString(option));
}

void TQLobKYT::addExtension(const char* name, tqExtension* ext) {
    if (isAnnotation(name)) return;
    if (!isStorageInfo(name))
        vloRaiseCore<TQUsageError>(303, {"TQLobKYT", "TQLobKYT::addExtension", __LINE__},
                                        TQString(" TQLobKYT::setExtension(const char *, tqExtension*): ") + name);
    if (ext == _storageManageInfo) return;
    PStorageInfoKYT::drop(_storageManageInfo);
    _storageManageInfo = ext;
}

const tqExtension* TQLobKYT::getExtension(const char* name) {
    if (isAnnotation(name)) return nullptr;
    if (!isStorageInfo(name))
        vloRaiseCore<TQUsageError>(
            303, {"TQLobKYT", "TQLobKYT::getExtension", __LINE__},
            TQString(" TQLobKYT::tqExtension* getExtension(const char *) : ") + (name ? name : ""));
    return PStorageInfoKYT::made(_storageManageInfo);
}

void TQLobKYT::removeExtension(const char* name) {
    if (isAnnotation(name)) return;
    if (!isStorageInfo(name))
        vloRaiseCore<TQUsageError>(303, {"TQLobKYT", "TQLobKYT::removeExtension", __LINE__},
                                        TQString(" TQLobKYT::removeExtension(const char *) : ") + (name ? name : ""));
    PStorageInfoKYT::drop(_storageManageInfo);
}

void TQLobKYT::_validateFile(TQString aFullFileName) {
    traced(_logManager, "TQLobKYT::_validateFile(TQString aFullFileName)", [&] {
        _debug(TQString("\n\tfilename : ") + aFullFileName);
        if (aFullFileName.length() == 0)
            vloRaiseCore<TQUsageError>(486, {"TQLobKYT", "TQLobKYT::_validateFile", __LINE__}, "");
        struct stat64 status;
        if (::stat64(static_cast<char*>(aFullFileName), &status) != 0)
            vloRaiseCore<TQUsageError>(370, {"TQLobKYT", "TQLobKYT::_validateFile", __LINE__}, aFullFileName);
        if (status.st_size < 0) vloRaiseCore<TQUsageError>(370, {"TQLobKYT", "TQLobKYT::_validateFile", __LINE__}, "");
        setInputContentlength(static_cast<double>(status.st_size));
    });
}

TQByteArray* TQLobKYT::_readContentToMem(std::istream* is, int length) {
    return traced(_logManager, "TQLobKYT::_readContentToMem(istream *is,int length)", [&]() -> TQByteArray* {
        _debug(TQString("\n\tlength : ") + TQString(length));
        if (length <= 0) return nullptr;
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(length)]);
        if (!buffer) vloRaiseKYT<TQDatastoreError>(5372, {"TQLobKYT", "TQLobKYT::_readContentToMem", __LINE__});
        is->read(buffer.get(), length);
        // Only the bytes the stream delivered count; a stream that ends
        // early leaves the content as it was.
        if (is->gcount() != length)
            vloRaiseKYT<TQUsageError>(5378, {"TQLobKYT", "TQLobKYT::_readContentToMem", __LINE__});
        auto* bytes = new (std::nothrow) TQByteArray(buffer.release(), length, 1);
        if (bytes == nullptr) vloRaiseKYT<TQDatastoreError>(5372, {"TQLobKYT", "TQLobKYT::_readContentToMem", __LINE__});
        return bytes;
    });
}

void TQLobKYT::setInputUpdateDate(TQString update) {
    traced(_logManager, "TQLobKYT::setInputUpdateDate(TQString Update)", [&] {
        _debug(TQString("\n\tUpdate string : ") + update);
        _resourceMeta->setUpdatedTimestamp(update);
    });
}

int TQLobKYT::getAsyncFlag() {
    return traced(_logManager, "TQLobKYT::getAsyncFlag()", [&] {
        _debug(TQString("\n\treturning ") + TQString(_asyncFlag));
        return _asyncFlag;
    });
}

void TQLobKYT::open() { open(getInputFilename()); }

void TQLobKYT::open(TQString fileName) {
    traced(_logManager, "TQLobKYT::open(TQString fileName)", [&] { _resourceMeta->open(fileName); });
}

void TQLobKYT::setInstanceOpenHandler(TQString handler, bool synchronous) {
    _resourceMeta->setInstanceOpenHandler(handler, synchronous);
}

void TQLobKYT::setClassOpenHandler(TQString handler, bool synchronous) {
    _classOpenHandler = handler;
    _classOpenHandlerSynchronous = synchronous ? 1 : 0;
    setInstanceOpenHandler(handler, synchronous);
}

TQString TQLobKYT::getOpenHandler() { return _resourceMeta->getOpenHandler(); }

int TQLobKYT::isOpenSynchronous() { return _resourceMeta->isOpenSynchronous() ? 1 : 0; }

unsigned long TQLobKYT::getAffiliatedType() { return static_cast<unsigned long>(getSemanticType()); }

long TQLobKYT::getSemanticType() {
    return traced(_logManager, "TQLobKYT::getSemanticType()", [&] {
        const unsigned short id = propertyId("semantic-type");
        if (id == 0)
            vloRaiseCore<TQUsageError>(377, {"TQLobKYT", "TQLobKYT::getSemanticType", __LINE__}, ": semantic-type");
        return static_cast<long>(getProperty(id));
    });
}

namespace {

void setOrAdd(TQDDO& ddo, const char* name, const TQAny& value) {
    const unsigned short id = ddo.propertyId(name);
    if (id == 0) ddo.addProperty(name, value);
    else ddo.setProperty(id, value);
}

}  // namespace

void TQLobKYT::setSemanticType(long type) {
    traced(_logManager, "TQLobKYT::setSemanticType(long type)", [&] {
        setOrAdd(*this, "semantic-type", TQAny(type));
        _setItemTypePropertyInDDO(4);
    });
}

void TQLobKYT::_setItemTypePropertyInDDO(int flags) {
    setOrAdd(*this, "item-type", TQAny(static_cast<short>(flags)));
}
