// The key/value form of the metadata: the server keeps a part's system
// attributes as named attributes of its XDO classification, and item
// retrieval, creation and update exchange them with the record as pairs.
#include <memory>
#include <string_view>
#include <utility>

#include "PClsEnvKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PResourcePairsKYT.h"
#include "PThrow.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqDatastore.h"
#include "TQAny.h"
#include "TQNVPair.h"

namespace {

constexpr int kLobPairs = 9;
constexpr int kExtraPairs = 3;

bool isTextPart(int xdoClassId) { return xdoClassId == 2; }
bool isStreamPart(int xdoClassId) { return xdoClassId == 4 || xdoClassId == 5; }

// A value's text, as toString gives it: the text a string value holds is
// read where it lies, not copied first (every part a retrieve reads brings
// several).
template <class Use>
void withText(const TQAny& value, Use use) {
    if (value.typeCode() == TQAny::tc_string && value.value() != nullptr)
        use(*static_cast<const TQString*>(value.value()));
    else
        use(value.toString());
}

}  // namespace

void PResourceMetaKYT::_applyPair(const TQNVPair& pair) {
    const TQString name = pair.getName();
    _applyValue(static_cast<const char*>(name), pair.getValue());
}

namespace {

// The keys of the record, in the order their names are told apart.
enum ResourceKey {
    kNoKey = 0, kRMCode, kCollCode, kLength, kMimeTypeId, kRMObjectTS, kCreated, kUpdated, kResourceFlag,
    kObjectName, kOrgFileName, kNuvFlag, kNuvRef, kLanguage, kFormat, kCCSID
};

}  // namespace

int PResourceMetaKYT::_keyOf(const char* name) {
    if (name == nullptr || *name == '\0') return kNoKey;
    // The names are told apart as the text up to its first NUL.
    static const std::pair<std::string_view, ResourceKey> keys[] = {
        {"RMCODE", kRMCode},         {"SMSCOLLCODE", kCollCode},     {"RESOURCELENGTH", kLength},
        {"MIMETYPEID", kMimeTypeId}, {"RMOBJTS", kRMObjectTS},       {"OBJECTCREATED", kCreated},
        {"OBJECTUPDATED", kUpdated}, {"RESOURCEFLAG", kResourceFlag}, {"EXTOBJECTNAME", kObjectName},
        {"ORIFNAME", kOrgFileName},  {"NUVFLAG", kNuvFlag},          {"NUVREF", kNuvRef},
        {"LANGUAGECODE", kLanguage}, {"FORMAT", kFormat},            {"CCSID", kCCSID}};
    const std::string_view key(name);
    for (const auto& [text, code] : keys)
        if (key == text) return code;
    // Not a key of the record, or XDOCLASSID, which the record keeps itself.
    return kNoKey;
}

void PResourceMetaKYT::_applyValue(const char* name, const TQAny& value) {
    if (name == nullptr || *name == '\0' || value.isNull()) return;
    _applyKey(_keyOf(name), name, value);
}

void PResourceMetaKYT::_applyKey(int key, const char* name, const TQAny& value) {
    if (key == kNoKey || value.isNull()) return;
    switch (key) {
    case kRMCode: setRMCode(static_cast<short>(value)); break;
    case kCollCode: setCollCode(static_cast<short>(value)); break;
    case kLength: setContentLength(static_cast<double>(value)); break;
    case kMimeTypeId: setMimeTypeId(static_cast<int>(static_cast<long>(value))); break;
    // The texts are set as their setters set them, from where the value
    // holds them.
    case kRMObjectTS: withText(value, [&](const TQString& t) { _put(_v.rmObjectTimestamp, t); }); break;
    case kCreated: withText(value, [&](const TQString& t) { _put(_v.createdTimestamp, t); }); break;
    case kUpdated: withText(value, [&](const TQString& t) { _put(_v.updatedTimestamp, t); }); break;
    case kResourceFlag:
        setResourceFlag(static_cast<short>(value));
        // An empty part arrives as a length of 0 before its flag word.
        if (getContentLength() == 0.0) setMetaDataOnly(1);
        break;
    case kObjectName: withText(value, [&](const TQString& t) { _change(_v.resourceName, t); }); break;
    case kOrgFileName:
        withText(value, [&](const TQString& t) {
            _put(_v.orgFileName, t);
            _v.orgFileNameChanged = 1;
        });
        break;
    case kNuvFlag: setTextSearchable(static_cast<short>(value)); break;
    case kNuvRef: withText(value, [&](const TQString& t) { _put(_v.nuvReference, t); }); break;
    case kLanguage: withText(value, [&](const TQString& t) { _change(_v.languageCode, t); }); break;
    case kFormat: withText(value, [&](const TQString& t) { _change(_v.format, t); }); break;
    case kCCSID: setCCSID(static_cast<int>(static_cast<long>(value))); break;
    default: return;
    }
    if (_log()->isEnabled_debug()) {
        TQString line = "  " + TQString(name) + " = " + value.toString();
        _log()->debug(static_cast<char*>(line));
    }
}

void PResourceMetaKYT::setKeyValues(TQNVPair* pairs, int num) {
    for (int i = 0; i < num; ++i) _applyPair(pairs[i]);
}

void PResourceMetaKYT::setKeyValues(PVector* pairs) {
    if (pairs == nullptr || pairs->size() == 0) vloRaiseKYT<TQDatastoreError>(5372, {"PResourceMetaKYT::setKeyValues", __LINE__});
    // Applied where the vector holds them: every part a retrieve reads
    // comes with its pairs.
    const unsigned long n = pairs->size();
    for (unsigned long i = 0; i < n; ++i)
        if (const auto* pair = static_cast<const TQNVPair*>((*pairs)[i])) _applyPair(*pair);
}

int PResourceMetaKYT::_pairsFor(int xdoClassId) {
    return kLobPairs + ((isTextPart(xdoClassId) || isStreamPart(xdoClassId)) ? kExtraPairs : 0);
}

// The server keeps a part's system attributes in its XDO classification's
// attribute group; their number is that group's, read through the session's
// datastore definition. A record without a connected datastore, a
// classification the server does not know, or one whose group it does not
// know, counts 0.
int PResourceMetaKYT::getKeyValueCount(int xdoClassId) {
    if (!_v.defined || _ds == nullptr || _ds->isConnected() == 0) return 0;
    auto* def = static_cast<TQDatastoreDefKYT*>(_ds->datastoreDef());
    std::unique_ptr<TQXDOClassificationDefKYT> xdoClass(def->retrieveXdoClassification(static_cast<long>(xdoClassId)));
    if (xdoClass == nullptr) return 0;
    std::unique_ptr<TQAttrGroupDefKYT> group(def->retrieveAttrGroup(xdoClass->getAttrGroupId()));
    return group != nullptr ? static_cast<int>(group->getAttrCount()) : 0;
}

namespace {

// Each value in the order the pairs are numbered; `put` takes the slot, the
// name and the value. One list for the pairs made on the heap and for those
// written into a caller's room.
template <class Put>
void lobValues(PResourceMetaKYT& m, Put&& put) {
    put(0, "RMCODE", TQAny(static_cast<short>(m.getRMCode())));
    put(1, "SMSCOLLCODE", TQAny(static_cast<short>(m.getCollCode())));
    put(2, "RESOURCELENGTH", TQAny(m.getContentLength()));
    put(3, "MIMETYPEID", TQAny(static_cast<long>(m.getMimeTypeId())));
    put(4, "OBJECTUPDATED", TQAny(PResourceMetaKYT::_convertToLSDate(m.getUpdatedTimestamp())));
    put(5, "RESOURCEFLAG", TQAny(m.getResourceFlag()));
    put(6, "XDOCLASSID", TQAny(static_cast<long>(m.getObjectType())));
    put(7, "EXTOBJECTNAME", TQAny(m.getResourceName()));
    put(8, "OBJECTCREATED", TQAny(PResourceMetaKYT::_convertToLSDate(m.getCreatedTimestamp())));
}

template <class Put>
void textValues(PResourceMetaKYT& m, Put&& put) {
    put(9, "CCSID", TQAny(static_cast<long>(m.getCCSID())));
    put(10, "LANGUAGECODE", TQAny(m.getLanguageCode()));
    put(11, "FORMAT", TQAny(m.getFormat()));
}

template <class Put>
void streamValues(PResourceMetaKYT& m, Put&& put) {
    put(9, "MEDIAASSETGRP", TQAny(m.getStreamGroup()));
    put(10, "MEDIADURSECONDS", TQAny(static_cast<long>(m.getStreamDuration())));
    put(11, "MEDIABITRATE", TQAny(static_cast<long>(m.getStreamBitrate())));
}

auto newPairsInto(TQNVPair** out) {
    return [out](int slot, const char* name, const TQAny& value) { out[slot] = new TQNVPair(name, value); };
}

}  // namespace

int PResourceMetaKYT::getLobAttrKeyValues(TQNVPair** out) {
    lobValues(*this, newPairsInto(out));
    return kLobPairs;
}

int PResourceMetaKYT::getTextAttrKeyValues(TQNVPair** out) {
    textValues(*this, newPairsInto(out));
    return kExtraPairs;
}

int PResourceMetaKYT::getStreamAttrKeyValues(TQNVPair** out) {
    streamValues(*this, newPairsInto(out));
    return kExtraPairs;
}

TQNVPair** PResourceMetaKYT::getKeyValues(int* count) {
    // Sized by the pairs written, never by the group's attribute count: a
    // group that holds fewer attributes must not make the writes overrun.
    const int slots = _pairsFor(getObjectType());
    auto** out = new TQNVPair*[slots]();
    int written = 0;
    try {
        written = getLobAttrKeyValues(out);
        if (isTextPart(getObjectType())) written += getTextAttrKeyValues(out);
        else if (isStreamPart(getObjectType())) written += getStreamAttrKeyValues(out);
    } catch (...) {
        for (int i = 0; i < slots; ++i) delete out[i];
        delete[] out;
        throw;
    }
    *count = written;
    return out;
}

int resourcePairsKYT(PResourceMetaKYT& meta, PResourcePairKYT* out) {
    auto into = [out](int slot, const char* name, TQAny&& value) {
        out[slot].name = name;
        out[slot].value.swap(value);
    };
    lobValues(meta, into);
    int written = kLobPairs;
    if (isTextPart(meta.getObjectType())) {
        textValues(meta, into);
        written += kExtraPairs;
    } else if (isStreamPart(meta.getObjectType())) {
        streamValues(meta, into);
        written += kExtraPairs;
    }
    return written;
}

PVector* PResourceMetaKYT::getResAttrs() {
    int count = 0;
    TQNVPair** pairs = getKeyValues(&count);
    auto* vector = new PVector(10);
    for (int i = 0; i < count; ++i) vector->addLast(pairs[i]);
    delete[] pairs;
    return vector;
}
