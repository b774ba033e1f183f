#include "TQTextKYT.h"

#include <memory>
#include <new>

#include "PClsEnvKYT.h"
#include "PLobResourceKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQNVPair.h"

namespace {

// Queues one resource attribute for the next create or update; the
// metadata owns the pair.
void queue(PResourceMetaKYT* meta, const char* name, const TQAny& value, const char* function) {
    TQNVPair* pair = new (std::nothrow) TQNVPair(name, value);
    if (pair == nullptr)
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375, PThrowSite{"TQTextKYT", function, __LINE__});
    meta->addResAttrToUpdate(pair);
}

}  // namespace

TQTextKYT::TQTextKYT() : TQLobKYT() { _setup(); }
TQTextKYT::TQTextKYT(TQDatastoreKYT* ds) : TQLobKYT(ds) { _setup(); }
TQTextKYT::TQTextKYT(TQDatastoreKYT* ds, TQByteArray* content) : TQLobKYT(ds, content) { _setup(); }

void TQTextKYT::_setup() {
    tqXDO::setClassName("TQTextKYT");
    _getResourceMeta()->setObjectType(2);
    _textSearchableFlag = 1;
    _getResourceMeta()->setTextSearchable(1);
    // A new object has no pending metadata change.
    _getResourceMeta()->setMetaChanged(0);
}

tqXDO* TQTextKYT::cloneSkeleton() {
    auto* ds = dynamic_cast<TQDatastoreKYT*>(getDatastore());
    std::unique_ptr<TQTextKYT> clone(new (std::nothrow) TQTextKYT(ds));
    if (!clone)
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375,
                                PThrowSite{"TQTextKYT", "TQTextKYT::cloneSkeleton", __LINE__});
    try {
        clone->tqResource::setPidObject(getPidObject());
        clone->setPartNumber(getPartNumber());
        const unsigned short count = propertyCount();
        for (unsigned short id = 1; id <= count; ++id)
            clone->addProperty(static_cast<char*>(getPropertyName(id)), getProperty(id));
        clone->setNewVersion(getNewVersion());
    } catch (TQUsageError& e) {
        e.addLocation(TQExceptionLocation("TQTextKYT", "TQTextKYT::cloneSkeleton", __LINE__));
        throw;
    }
    return static_cast<tqXDO*>(clone.release());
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
    queue(_getResourceMeta(), "CCSID", TQAny(static_cast<long>(ccsid)), "TQTextKYT::setCCSID");
    _getResourceMeta()->setCCSID(ccsid);
}

void TQTextKYT::setFormat(TQString format) {
    queue(_getResourceMeta(), "FORMAT", TQAny(format), "TQTextKYT::setFormat");
    _getResourceMeta()->setFormat(format);
}

void TQTextKYT::setLanguageCode(TQString languageCode) {
    queue(_getResourceMeta(), "LANGUAGECODE", TQAny(languageCode), "TQTextKYT::setLanguageCode");
    _getResourceMeta()->setLanguageCode(languageCode);
}

void TQTextKYT::setLanguageParms(int ccsid, TQString languageCode, TQString format) {
    _getResourceMeta()->setLanguageCode(languageCode);
    _getResourceMeta()->setFormat(format);
    _getResourceMeta()->setCCSID(ccsid);
}

void TQTextKYT::setModel(TQString) {
    vloRaiseCore<TQUsageError>(341, "TQTextKYT::setModel", "TQTextKYT", __LINE__, "TQTextKYT::setModel(TQString)");
}

TQString TQTextKYT::getModel() {
    vloRaiseCore<TQUsageError>(341, "TQTextKYT::getModel", "TQTextKYT", __LINE__, "TQTextKYT::getModel()");
}
