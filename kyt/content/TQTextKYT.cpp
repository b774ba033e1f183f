#include "TQTextKYT.h"

#include <new>

#include "PClsEnvKYT.h"
#include "PLobResourceKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"

TQTextKYT::TQTextKYT() : TQLobKYT() { _setup(); }
TQTextKYT::TQTextKYT(TQDatastoreKYT* ds) : TQLobKYT(ds) { _setup(); }
TQTextKYT::TQTextKYT(TQDatastoreKYT* ds, TQByteArray* content) : TQLobKYT(ds, content) { _setup(); }

void TQTextKYT::_setup() {
    tqResource::setClassName("TQTextKYT");
    _getResourceMeta()->setObjectType(2);
    _textSearchableFlag = 1;
    _getResourceMeta()->setTextSearchable(1);
    // A new object has no pending metadata change.
    _getResourceMeta()->setMetaChanged(0);
}

tqXDO* TQTextKYT::cloneSkeleton() {
    auto* ds = dynamic_cast<TQDatastoreKYT*>(getDatastore());
    return _finishSkeleton(new (std::nothrow) TQTextKYT(ds), "TQTextKYT", "TQTextKYT::cloneSkeleton");
}

void TQTextKYT::setTextSearchableFlag(int flag) {
    _textSearchableFlag = flag;
    _getResourceMeta()->setTextSearchable(static_cast<short>(flag));
}

int TQTextKYT::getTextSearchableFlag() {
    const int value = _getResourceMeta()->getTextSearchable();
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
    vloRaiseCore<TQUsageError>(341, {"TQTextKYT", "TQTextKYT::getModel", __LINE__}, "TQTextKYT::getModel()");
}
