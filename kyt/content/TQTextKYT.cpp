/*
 * Keeps a text object's attributes in its resource metadata and mirrors the searchable flag in a
 * field of its own. The setters for one language value queue the attribute and then store it in
 * the metadata, where the getters look. Searchability goes to the metadata alone, with no
 * attribute queued. The model calls are refused.
 */
#include "TQTextKYT.h"

#include "PClsEnvKYT.h"
#include "PContentObjectKYT.h"
#include "PLobResourceKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQAny.h"

VLO_KYT_CONTENT_OBJECT_DEFINITIONS(TQTextKYT, TQLobKYT)

void TQTextKYT::_setup() {
    tqResource::setClassName("TQTextKYT");
    _getResourceMeta()->setObjectType(2);
    _textSearchableFlag = 1;
    _getResourceMeta()->setTextSearchable(1);
    // A new object has no pending metadata change.
    _getResourceMeta()->setMetaChanged(0);
}

void TQTextKYT::setTextSearchableFlag(int flag) {
    // Field and metadata are set together here, while setTextSearchable changes the metadata alone
    // and leaves the field to catch up in getTextSearchableFlag.
    _textSearchableFlag = flag;
    _getResourceMeta()->setTextSearchable(static_cast<short>(flag));
}

int TQTextKYT::getTextSearchableFlag() {
    const int value = _getResourceMeta()->getTextSearchable();
    // The metadata wins when it is zero or more: 3 gives 1 and 0 gives 0. A negative value such as
    // -1 leaves the field as it was, so the last known flag is returned.
    if (value > 0) _textSearchableFlag = 1;
    else if (value == 0) _textSearchableFlag = 0;
    return _textSearchableFlag;
}

void TQTextKYT::setTextSearchable(short flag) { _getResourceMeta()->setTextSearchable(flag); }
short TQTextKYT::getTextSearchable() { return static_cast<short>(_getResourceMeta()->getTextSearchable()); }

int TQTextKYT::getCCSID() { return _getResourceMeta()->getCCSID(); }
TQString TQTextKYT::getLanguageCode() { return _getResourceMeta()->getLanguageCode(); }
TQString TQTextKYT::getFormat() { return _getResourceMeta()->getFormat(); }

void TQTextKYT::setCCSID(int ccsid) {
    // Queued before it is stored, so an exception from the queueing leaves the metadata at its
    // former value.
    _queueResAttr("CCSID", TQAny(static_cast<long>(ccsid)), "TQTextKYT", "TQTextKYT::setCCSID");
    _getResourceMeta()->setCCSID(ccsid);
}

void TQTextKYT::setFormat(TQString format) {
    _queueResAttr("FORMAT", TQAny(format), "TQTextKYT", "TQTextKYT::setFormat");
    _getResourceMeta()->setFormat(format);
}

void TQTextKYT::setLanguageCode(TQString languageCode) {
    _queueResAttr("LANGUAGECODE", TQAny(languageCode), "TQTextKYT", "TQTextKYT::setLanguageCode");
    _getResourceMeta()->setLanguageCode(languageCode);
}

void TQTextKYT::setLanguageParms(int ccsid, TQString languageCode, TQString format) {
    _getResourceMeta()->setLanguageCode(languageCode);
    _getResourceMeta()->setFormat(format);
    _getResourceMeta()->setCCSID(ccsid);
}

void TQTextKYT::setModel(TQString) {
    vloRaiseCore<TQUsageError>(341, {"TQTextKYT", "TQTextKYT::setModel", __LINE__}, "TQTextKYT::setModel(TQString)");
}

TQString TQTextKYT::getModel() {
    // There is no return statement because the raise does not come back.
    vloRaiseCore<TQUsageError>(341, {"TQTextKYT", "TQTextKYT::getModel", __LINE__}, "TQTextKYT::getModel()");
}
