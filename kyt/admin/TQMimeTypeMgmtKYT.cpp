#include "TQMimeTypeMgmtKYT.h"

#include "PDefSourceKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQMimeTypeDefKYT.h"
#include "tqDatastore.h"

TQMimeTypeMgmtKYT::TQMimeTypeMgmtKYT(tqDatastore* ds) : _ds(ds), _sourceImpl(PDefSourceKYT::make(ds)) {}
TQMimeTypeMgmtKYT::~TQMimeTypeMgmtKYT() = default;

tqDatastore* TQMimeTypeMgmtKYT::getDatastore() { return _ds; }

// Until the library server's MIME-type reads are installed there is
// nothing to read from.
PDefSourceKYT* TQMimeTypeMgmtKYT::_source(const char* function) {
    if (_sourceImpl == nullptr) throwUsageError(341, function, __FILE__, __LINE__);
    return _sourceImpl.get();
}

int TQMimeTypeMgmtKYT::_isCached() {
    TQAny value;
    _ds->getOption(71, value);
    const long caching = static_cast<long>(value);
    if (caching != 0 && caching != 1) throwUsageError(313, "TQMimeTypeMgmtKYT::_isCached", __FILE__, __LINE__, "");
    return caching == 1;
}

// With caching on, the read definition is kept and the caller gets a copy.
TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::_keep(TQMimeTypeDefKYT* read) {
    if (read == nullptr || !_isCached()) return read;
    auto* copy = new TQMimeTypeDefKYT(*read);
    _byId[read->getId()].reset(read);
    return copy;
}

TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(long id) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto held = _byId.find(id);
    if (held != _byId.end() && _isCached()) return new TQMimeTypeDefKYT(*held->second);
    return _keep(_source("TQMimeTypeMgmtKYT::retrieveMimeType")->readMimeType(id));
}

TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(const char* mimeType) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_isCached())
        for (auto& [id, def] : _byId)
            if (def->getMimeType() == (mimeType ? mimeType : "")) return new TQMimeTypeDefKYT(*def);
    return _keep(_source("TQMimeTypeMgmtKYT::retrieveMimeType")->readMimeType(mimeType));
}

void TQMimeTypeMgmtKYT::clearCache() {
    std::lock_guard<std::mutex> lock(_mutex);
    _byId.clear();
}
