#include "TabraTextIndexImpl.h"

#include "KYTGlobals.h"
#include "PKeptRooms.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "PThrow.h"

tqTabraTextIndexKYT::Manager::~Manager() = default;
tqTabraTextIndexKYT::~tqTabraTextIndexKYT() = default;

namespace TextIndexImpl {

TabraTextIndex::~TabraTextIndex() = default;

TabraTextIndexImpl::TabraTextIndexImpl(TQTextIndexDefKYT* definition) : _definition(definition), _componentTypeId(0) {}
TabraTextIndexImpl::TabraTextIndexImpl(TQTextIndexDefKYT* definition, const TQString& attrName, long componentTypeId)
    : _definition(definition), _attrName(attrName), _componentTypeId(componentTypeId) {}
TabraTextIndexImpl::TabraTextIndexImpl(const TabraTextIndex& source)
    : _definition(new TQTextIndexDefKYT(*source.definition())),
      _attrName(source.attrName()),
      _componentTypeId(source.componentTypeId()) {}
TabraTextIndexImpl::~TabraTextIndexImpl() = default;

TQTextIndexTypeKYT TabraTextIndexImpl::type() const { return TQTextIndexTypeKYT::Tabra; }
void TabraTextIndexImpl::addOption(tqTextIndexOptionKYT*) {}
void TabraTextIndexImpl::removeOption(const TQString&) {}
tqTextIndexOptionsKYT* TabraTextIndexImpl::options() { return nullptr; }

void TabraTextIndexImpl::indexDefinition(const TQTextIndexDefKYT* definition) {
    if (definition == nullptr) vloRaiseCore<TQInvalidParameterException>(303, {"TextIndexImpl::TabraTextIndexImpl::indexDefinition", __LINE__}, "");
    _definition.reset(new TQTextIndexDefKYT(*definition));
}
TQTextIndexDefKYT* TabraTextIndexImpl::indexDefinition() const { return new TQTextIndexDefKYT(*_definition); }
TQString TabraTextIndexImpl::attrName() const { return _attrName; }
void TabraTextIndexImpl::attrName(const TQString& name) { _attrName = name; }
long TabraTextIndexImpl::componentTypeId() const { return _componentTypeId; }
void TabraTextIndexImpl::componentTypeId(long id) { _componentTypeId = id; }
const TQTextIndexDefKYT* TabraTextIndexImpl::definition() const { return _definition.get(); }

using TabraManager = TabraTextIndexImpl::ManagerImpl;

std::shared_ptr<TabraManager> TabraManager::create(tqDatastore* datastore) { return inCore(new TabraManager(datastore)); }

TabraManager::ManagerImpl(tqDatastore* datastore) : ManagerCore(datastore, this) {}

// Handles keep the manager alive, so none is left but those of a manager
// that was never detached.
TabraManager::~ManagerImpl() { _handles.clear(); }

tqTextIndexOptionKYT* TabraManager::createTextIndexOption() { return nullptr; }

tqTextIndexKYT* TabraManager::createTextIndex(const tqGenericTextIndexOptionsKYT* options) {
    if (options == nullptr || _datastore == nullptr) return nullptr;
    return createTextIndex(indexDefinition(options), false);
}

tqTextIndexKYT* TabraManager::createTextIndex() { return createTextIndex(new TQTextIndexDefKYT(), false); }

tqTabraTextIndexKYT* TabraManager::createTextIndex(const TQTextIndexDefKYT* definition) {
    return createTextIndex(const_cast<TQTextIndexDefKYT*>(definition), true);
}

tqTabraTextIndexKYT* TabraManager::_handleOn(TabraTextIndex* index, bool shared) {
    return new TabraTextIndexWrapper(index, shared, &_handles, this);
}

tqTabraTextIndexKYT* TabraManager::createTextIndex(TQTextIndexDefKYT* definition, bool copyDefinition) {
    if (definition == nullptr) vloRaiseCore<TQInvalidParameterException>(303, {"TextIndexImpl::TabraTextIndexImpl::ManagerImpl::createTextIndex", __LINE__}, "");
    auto* index = new TabraTextIndexImpl(copyDefinition ? new TQTextIndexDefKYT(*definition) : definition);
    registerTextIndex(index);
    return _handleOn(index, false);
}

tqTabraTextIndexKYT* TabraManager::createReadOnlyTextIndex(TQTextIndexDefKYT* definition, const TQString& attrName,
                                                      long componentTypeId) {
    if (definition == nullptr)
        vloRaiseCore<TQInvalidParameterException>(303, {"TextIndexImpl::TabraTextIndexImpl::ManagerImpl::createReadOnlyTextIndex", __LINE__}, "");
    auto* index = new TabraTextIndexImpl(definition, attrName, componentTypeId);
    registerTextIndex(index);
    return _handleOn(index, true);
}

tqTabraTextIndexKYT* TabraManager::defaultTextIndex() {
    PMutexWrapper lock(&_defaultMutex, 1);
    if (_defaultHandle == nullptr) {
        auto* index = new TabraTextIndexImpl(new TQTextIndexDefKYT());
        registerTextIndex(index);
        _defaultHandle = dynamic_cast<BaseWrapper*>(_handleOn(index, true));
    }
    return dynamic_cast<tqTabraTextIndexKYT*>(_defaultHandle->sharedCopy());
}

TQTextIndexDefKYT* TabraManager::indexDefinition(const tqGenericTextIndexOptionsKYT* options) {
    auto* record = new TQTextIndexDefKYT();
    auto* kyt = datastoreKYTOf(_datastore);
    const TQString schema = kyt != nullptr ? sessionOfKYT(*kyt).schemaName() : TQString("");
    const bool fromRM = options->contentLocation() == &tqGenericTextIndexOptionsKYT::ContentLocation::RESOURCE_MGR;
    if (options->filter() == &tqGenericTextIndexOptionsKYT::Filter::INSO) {
        record->setUDFSchema(schema);
        record->setUDFName(fromRM ? "KYTFETCHFILTER" : "KYTFILTER");
    } else if (fromRM) {
        record->setUDFSchema(schema);
        record->setUDFName("KYTFETCHCONTENT");
    }
    if (options->frequency() != nullptr) record->setUpdateFrequency(updateFrequencyText(options->frequency()));
    return record;
}

TQString TabraManager::frequencyList(long step, long limit) {
    if (step == 0) return "*";
    // A frequency this manager did not make may report a negative step,
    // which would never reach the limit.
    if (step < 0) vloRaiseCore<TQInvalidParameterException>(303, {"TextIndexImpl::TabraTextIndexImpl::ManagerImpl::frequencyList", __LINE__}, "");
    TQString list("0");
    for (long v = step; v < limit; v += step) list += TQString(",") + TQString(v);
    return list;
}

TQString TabraManager::updateFrequencyText(const tqGenericTextIndexOptionsKYT::Frequency* frequency) {
    return TQString("D(") + frequencyList(frequency->days(), 7) + ")H(" + frequencyList(frequency->hours(), 24) +
           ")M(" + frequencyList(frequency->minutes(), 60) + ")";
}

void TabraManager::registerTextIndex(TabraTextIndex* index) { _handles.adopt(index); }

TabraTextIndex* TabraManager::copyTextIndex(const TabraTextIndex* index) {
    auto* copy = new TabraTextIndexImpl(*index);
    registerTextIndex(copy);
    return copy;
}

TabraTextIndexWrapper::~TabraTextIndexWrapper() = default;

namespace {
using KeptHandles = PKeptRooms<sizeof(TabraTextIndexWrapper), 64>;
}  // namespace

VLO_KEPT_ROOMS_DEFINE(TabraTextIndexWrapper, KeptHandles)

tqTextIndexKYT* TabraTextIndexWrapper::cloneWrapped(tqTextIndexKYT*) { return _manager->copyTextIndex(wrappedIndex()); }
void TabraTextIndexWrapper::indexDefinition(const TQTextIndexDefKYT* definition) {
    setShared(false);
    wrappedIndex()->indexDefinition(definition);
}
TQTextIndexDefKYT* TabraTextIndexWrapper::indexDefinition() const { return wrappedIndex()->indexDefinition(); }
TQString TabraTextIndexWrapper::attrName() const { return wrappedIndex()->attrName(); }
void TabraTextIndexWrapper::attrName(const TQString& name) {
    setShared(false);
    wrappedIndex()->attrName(name);
}
long TabraTextIndexWrapper::componentTypeId() const { return wrappedIndex()->componentTypeId(); }
void TabraTextIndexWrapper::componentTypeId(long id) {
    setShared(false);
    wrappedIndex()->componentTypeId(id);
}
const TQTextIndexDefKYT* TabraTextIndexWrapper::definition() const { return wrappedIndex()->definition(); }

TabraManager* processTabraManager() {
    return processManager<TabraManager>(tabraIndexManagerHolder, tabraIndexManagerMutex);
}

}  // namespace TextIndexImpl
