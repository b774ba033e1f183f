#include "TQMimeTypeMgmtKYT.h"

#include "PDefReaderKYT.h"
#include "PDefSourceKYT.h"
#include "TQMimeTypeDefKYT.h"

TQMimeTypeMgmtKYT::TQMimeTypeMgmtKYT(tqDatastore* ds) : _ds(ds), _reader(new PDefReaderKYT(ds)) {}
TQMimeTypeMgmtKYT::~TQMimeTypeMgmtKYT() = default;

tqDatastore* TQMimeTypeMgmtKYT::getDatastore() { return _ds; }

// With caching on, the read definition is kept and the caller gets a copy.
TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::_keep(TQMimeTypeDefKYT* read) {
    if (read == nullptr || !_reader->isCached("TQMimeTypeMgmtKYT::retrieveMimeType")) return read;
    auto* copy = new TQMimeTypeDefKYT(*read);
    _byId[read->getId()].reset(read);
    return copy;
}

TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(long id) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto held = _byId.find(id);
    if (held != _byId.end() && _reader->isCached("TQMimeTypeMgmtKYT::retrieveMimeType")) return new TQMimeTypeDefKYT(*held->second);
    return _keep(_reader->source("TQMimeTypeMgmtKYT::retrieveMimeType")->readMimeType(id));
}

TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(const char* mimeType) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_reader->isCached("TQMimeTypeMgmtKYT::retrieveMimeType"))
        for (auto& [id, def] : _byId)
            if (def->getMimeType() == (mimeType ? mimeType : "")) return new TQMimeTypeDefKYT(*def);
    return _keep(_reader->source("TQMimeTypeMgmtKYT::retrieveMimeType")->readMimeType(mimeType));
}

void TQMimeTypeMgmtKYT::clearCache() {
    std::lock_guard<std::mutex> lock(_mutex);
    _byId.clear();
}
