#include "TextIndexWriter.h"

#include "OracleTextIndexManager.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSpParmKYT.h"
#include "TQAttrDefKYT.h"
#include "TQException.h"
#include "TabraTextIndexImpl.h"
#include "TextIndexFunctions.h"

using namespace parmelement;

namespace TextIndexImpl {

namespace {

// Holds the handle the attribute gave out for the length of one write.
struct HeldHandle {
    tqTextIndexKYT* index;
    ~HeldHandle() { releaseTextIndex(index); }
};

void storeText(PSpParmKYT* parms, short id, TQString text) {
    const char* characters = static_cast<char*>(text);
    parms->store(id, characters);
}

}  // namespace

ParmWriter::ParmWriter(PSpParmKYT* parms, short dbType) : _parms(parms), _dbType(dbType) {}

ParmWriter::~ParmWriter() = default;

void ParmWriter::storeTextIndex(TQAttrDefKYT* attr, short attrFlags) {
    // The attribute hands out a new handle; give it back once written.
    HeldHandle held{attr != nullptr ? attr->getTextIndex() : nullptr};
    if (_dbType == 1) storeOracleTextIndex(held.index, attrFlags);
    else storeTabraTextIndex(held.index);
}

void ParmWriter::storeOracleTextIndex(tqTextIndexKYT* index, short attrFlags) {
    if ((attrFlags & 0x10) == 0) return;
    if (index == nullptr) {
        if (!_defaultOracleIndex) _defaultOracleIndex = std::make_unique<OracleTextIndexImpl>(processOracleManager());
        index = _defaultOracleIndex.get();
    }
    if (dynamic_cast<OracleTextIndex*>(index) == nullptr)
        vloRaiseKYT<TQUsageError>(7226, "TextIndexImpl::ParmWriter::storeOracleTextIndex", "tqTabraTextIndexKYT");
    tqTextIndexOptionsKYT* options = index->options();
    const unsigned long count = options != nullptr ? options->count() : 0;
    _parms->store(kTextIndexType, static_cast<short>(index->type().id()));
    _parms->store(kNumOfTextOptions, static_cast<short>(count));
    for (unsigned long i = 0; i < count; ++i) {
        tqTextIndexOptionKYT* option = options->option(i);
        auto* typed = dynamic_cast<TextIndexOptionImpl*>(option);
        storeText(_parms, 220, option->name());
        storeText(_parms, 221, option->value());
        _parms->store(kTextOptionKind, typed != nullptr ? typed->kind().id() : OptionKind::OTHER.id());
    }
}

void ParmWriter::storeTabraTextIndex(tqTextIndexKYT* index) {
    const TQTextIndexDefKYT* record = nullptr;
    if (index == nullptr) {
        if (!_defaultDefinition) _defaultDefinition = std::make_unique<TQTextIndexDefKYT>();
        record = _defaultDefinition.get();
    } else {
        auto* tabra = dynamic_cast<TabraTextIndex*>(index);
        if (tabra == nullptr)
            vloRaiseKYT<TQUsageError>(7226, "TextIndexImpl::ParmWriter::storeTabraTextIndex", "tqOracleTextIndexKYT");
        record = tabra->definition();
    }
    _parms->store(kIndexCCSID, record->getIndexCCSID());
    _parms->store(kModelCCSID, record->getModelCCSID());
    _parms->store(kMinChanges, record->getMinChanges());
    _parms->store(kCommitCount, record->getCommitCount());
    storeText(_parms, 57, record->getIndexLangCode());
    storeText(_parms, 46, record->getFormat());
    storeText(_parms, 103, record->getUpdateFrequency());
    storeText(_parms, 48, record->getIndexDir());
    storeText(_parms, 108, record->getWorkingDir());
    storeText(_parms, 67, record->getModelName());
    storeText(_parms, 66, record->getModelFile());
    storeText(_parms, 101, record->getUDFName());
    storeText(_parms, 102, record->getUDFSchema());
}

}  // namespace TextIndexImpl
