#include "PResourceMetaKYT.h"

#include <cstring>
#include <memory>

#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PVersionRecordKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQMimeTypeDefKYT.h"
#include "TQMimeTypeMgmtKYT.h"
#include "TQNVPair.h"
#include "tqDatastore.h"

namespace {

using namespace parmelement;

}  // namespace

// Every content object holds one of these and binds it to its datastore
// at once, which makes the datastore's log manager: one made here as well
// would only be given back unused.
PResourceMetaKYT::PResourceMetaKYT() : _ds(nullptr) {}

PResourceMetaKYT::PResourceMetaKYT(const PResourceMetaKYT* other)
    : _logger(PLogManagerKYT::makeLogManager("PResourceMetaKYT", other->_ds)), _ds(other->_ds), _v(other->_v),
      _versionRecord(&other->_versionRecord) {
    for (unsigned long i = 0; i < other->_resAttrsToUpdate.size(); ++i)
        _resAttrsToUpdate.addLast(new TQNVPair(*static_cast<TQNVPair*>(other->_resAttrsToUpdate[i])));
}

PResourceMetaKYT::~PResourceMetaKYT() {
    clearResAttrsToUpdate();
}

PLogManagerKYT* PResourceMetaKYT::_log() const {
    if (_logger.get() == nullptr) _logger.reset(PLogManagerKYT::makeLogManager("PResourceMetaKYT"));
    return _logger;
}

void PResourceMetaKYT::setDatastore(tqDatastore* ds) {
    _logger.reset(PLogManagerKYT::makeLogManager("PResourceMetaKYT", ds));
    _ds = ds;
    if (ds != nullptr) ds->datastoreDef();   // 310 when it is not connected
    _v.defined = ds != nullptr;
}

void PResourceMetaKYT::setOrgFileName(TQString name) {
    _put(_v.orgFileName, name);
    _v.orgFileNameChanged = 1;
}

void PResourceMetaKYT::setResourceName(TQString name) { _change(_v.resourceName, name); }
void PResourceMetaKYT::setTextSearchable(int flag) { _change(_v.textSearchable, flag); }
void PResourceMetaKYT::setLanguageCode(TQString code) { _change(_v.languageCode, code); }
void PResourceMetaKYT::setFormat(TQString format) { _change(_v.format, format); }
void PResourceMetaKYT::setCCSID(int ccsid) { _change(_v.ccsid, ccsid); }

void PResourceMetaKYT::setRMAttribute(int number, TQString value) {
    if (number >= 1 && number <= 11 && number != 3) _put(_v.rmAttributes[number - 1], value);
}

void PResourceMetaKYT::setVersionFlag(short flag) { _versionRecord.setVersionFlag(flag); }
short PResourceMetaKYT::getVersionFlag() const { return _versionRecord.getVersionFlag(); }

void PResourceMetaKYT::_traceText(TQString text) const {
    if (_log()->isEnabled_trace()) _log()->trace(static_cast<char*>(text));
}

void PResourceMetaKYT::setReplacePending(bool on) {
    _setBit(32, on);
    if (_log()->isEnabled_debug())
        _log()->debug(on ? "PResourceMetaKYT::replacePendingFlag=true" : "PResourceMetaKYT::replacePendingFlag=false");
}

// A disconnect frees the session's definition with the administration and
// MIME-type management it holds, and a new connect makes others: they are
// taken at each use (TQDatastoreError 310 when not connected).
TQMimeTypeMgmtKYT* PResourceMetaKYT::_mimeTypes() {
    if (_ds == nullptr || _ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PResourceMetaKYT::_mimeTypes", "");
    return static_cast<TQDatastoreAdminKYT*>(_ds->datastoreDef()->datastoreAdmin())->mimeTypeMgmt();
}

const TQString& PResourceMetaKYT::heldMime() {
    if (_v.mimeType.length() == 0 && _v.mimeTypeId != -1 && _v.defined) {
        // Read where the MIME-type table holds it: every part read names
        // its type by id, and a copy of the definition was made and freed
        // for each.
        TQString name;
        if (_mimeTypes()->_mimeTypeName(static_cast<long>(_v.mimeTypeId), name)) _put(_v.mimeType, name);
    }
    return _v.mimeType;
}

void PResourceMetaKYT::setMime(TQString mime) {
    if (_v.mimeTypeId == -1 && _v.defined) {
        long id = 0;
        if (!_mimeTypes()->_mimeTypeId(static_cast<char*>(mime), id))
            vloRaiseNamedKYT(7177, {"PResourceMetaKYT::setMime"}, mime);
        _v.mimeTypeId = static_cast<int>(id);
        _put(_v.mimeType, mime);
    }
    _v.metaChanged = 1;
}

int PResourceMetaKYT::getMimeTypeId() {
    if (_v.mimeTypeId != -1) return _v.mimeTypeId;
    if (_v.defined && _v.mimeType.length() != 0) {
        long id = 0;
        bool found = false;
        try {
            found = _mimeTypes()->_mimeTypeId(static_cast<char*>(_v.mimeType), id);
        } catch (const TQException&) {
            vloRaiseNamedKYT(7177, {"PResourceMetaKYT::getMimeTypeId"}, _v.mimeType);
        }
        if (found) _v.mimeTypeId = static_cast<int>(id);
    } else if (isMetaDataOnly()) {
        // A part without content still needs a MIME type on the server.
        _v.mimeType = "dummy";
        return 0;
    }
    return _v.mimeTypeId;
}

void PResourceMetaKYT::addResAttrToUpdate(TQNVPair* pair) { _resAttrsToUpdate.addLast(pair); }

TQNVPair** PResourceMetaKYT::getResAttrsToUpdate(int* count) const {
    *count = static_cast<int>(_resAttrsToUpdate.size());
    if (*count == 0) return nullptr;
    auto** pairs = new TQNVPair*[*count];
    for (int i = 0; i < *count; ++i) pairs[i] = static_cast<TQNVPair*>(_resAttrsToUpdate[i]);
    return pairs;
}

void PResourceMetaKYT::clearResAttrsToUpdate() {
    while (_resAttrsToUpdate.size() > 0) {
        delete static_cast<TQNVPair*>(_resAttrsToUpdate[_resAttrsToUpdate.size() - 1]);
        _resAttrsToUpdate.remove(_resAttrsToUpdate.size() - 1);
    }
}

int PResourceMetaKYT::getObjectTypeCode() const {
    return (_v.xdoClassId >= 1 && _v.xdoClassId <= 4) ? _v.xdoClassId + 2 : 0;
}

void PResourceMetaKYT::storeRMSystemAttrs(PSpParmKYT* parms) const {
    // Attribute 11 holds the resource manager, 12 the collection.
    const struct {
        long attributeId;
        int value;
    } attrs[] = {{11, _v.rmCode}, {12, _v.collCode}};
    for (const auto& a : attrs) {
        parms->store(kAttributeId, a.attributeId);
        parms->store(kCompositeAttrId, static_cast<long>(getObjectTypeCode()));
        parms->store(kAttributeLength, 2L);
        parms->store(kAttributeType, kSmallInt);
        parms->store(kAttributeValue, static_cast<short>(a.value));
    }
}

TQString PResourceMetaKYT::_convertToLSDate(TQString ts) {
    char work[27] = {};
    // The server reads the text up to its first zero byte.
    const char* text = static_cast<char*>(ts);
    const unsigned long length = strnlen(text, 26);
    for (unsigned long i = 0; i < length; ++i) work[i] = text[i];
    // The three positions are written whatever the length: one just past a
    // shorter text shows, anything further is cut off by the end marker.
    work[10] = '-';
    work[13] = '.';
    work[16] = '.';
    // Made at once from the work buffer, ended where the text ends: a
    // string grown a character at a time copied itself at every step.
    const unsigned long shown = length + (length == 10 || length == 13 || length == 16 ? 1 : 0);
    work[shown] = '\0';
    return TQString(work);
}
