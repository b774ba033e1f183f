#include "TQXDOClassificationDefKYT.h"

#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

long optionKey(short systemType, short onFactory, const char* function) {
    if ((systemType != 1 && systemType != 2) || (onFactory != 0 && onFactory != 1))
        throwUsageError(303, function, "");
    return systemType * 10L + onFactory;
}

}  // namespace

TQXDOClassificationDefKYT::TQXDOClassificationDefKYT(tqDatastore* datastore)
    : _datastore(datastore), _id(-1), _attrGroupId(-1), _cppXdoClassName("\xff") {}

TQXDOClassificationDefKYT::TQXDOClassificationDefKYT(const TQXDOClassificationDefKYT& other) = default;

TQXDOClassificationDefKYT::~TQXDOClassificationDefKYT() = default;

tqDatastore* TQXDOClassificationDefKYT::getDatastore() const { return _datastore; }
void TQXDOClassificationDefKYT::setDatastore(tqDatastore* datastore) { _datastore = datastore; }
long TQXDOClassificationDefKYT::getId() const { return _id; }
void TQXDOClassificationDefKYT::setId(long id) { _id = id; }
TQString TQXDOClassificationDefKYT::getName() const { return _name; }
void TQXDOClassificationDefKYT::setName(const char* n) { _name = n ? n : ""; }
TQString TQXDOClassificationDefKYT::getDescription() const { return _description; }
void TQXDOClassificationDefKYT::setDescription(const char* d) { _description = d ? d : ""; }
TQString TQXDOClassificationDefKYT::getAttrGroupName() const { return _attrGroupName; }
void TQXDOClassificationDefKYT::setAttrGroupName(const char* n) { _attrGroupName = n ? n : ""; }
long TQXDOClassificationDefKYT::getAttrGroupId() const { return _attrGroupId; }
void TQXDOClassificationDefKYT::setAttrGroupId(long id) { _attrGroupId = id; }
TQString TQXDOClassificationDefKYT::getCppXdoClassName() const { return _cppXdoClassName; }
void TQXDOClassificationDefKYT::setCppXdoClassName(const char* n) { _cppXdoClassName = n ? n : ""; }

void TQXDOClassificationDefKYT::addCompileOptionForSystemTypeOnFactory(short systemType, short onFactory,
                                                                       const char* option) {
    const char* const function = "TQXDOClassificationDefKYT::addCompileOptionForSystemTypeOnFactory";
    const long key = optionKey(systemType, onFactory, function);
    if (_options.count(key) != 0)
        throwUsageError(303, function, "- the compile option for the system type already existed");
    _options[key] = option ? option : "";
}

void TQXDOClassificationDefKYT::removeCompileOptionForSystemType(short systemType, short onFactory) {
    const char* const function = "TQXDOClassificationDefKYT::removeCompileOptionForSystemType";
    const long key = optionKey(systemType, onFactory, function);
    if (_options.erase(key) == 0)
        throwUsageError(303, function, "- the compile option for the system type not exist");
}

tqCollection* TQXDOClassificationDefKYT::listCompileOptionForSystemType() const {
    auto* list = new TQSequentialCollection();
    for (const auto& [key, option] : _options) {
        auto* texts = new TQString[3];
        texts[0] = TQString(key / 10);
        texts[1] = TQString(key % 10);
        texts[2] = option;
        TQAny element(static_cast<void*>(texts));
        list->addElement(element);
    }
    return list;
}

// The datastore definition belongs to the session: a disconnect frees it and
// a new connect makes another, so it is asked for at each call.
TQDatastoreDefKYT* TQXDOClassificationDefKYT::_definition(const char* function) {
    if (_datastore->isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
    return dynamic_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
}

void TQXDOClassificationDefKYT::add() {
    if (_datastore == nullptr) return;
    if (TQDatastoreDefKYT* def = _definition("TQXDOClassificationDefKYT::add")) def->add(this);
}
void TQXDOClassificationDefKYT::del() {
    if (_datastore == nullptr) return;
    if (TQDatastoreDefKYT* def = _definition("TQXDOClassificationDefKYT::del")) def->del(this);
}
void TQXDOClassificationDefKYT::update() {
    if (_datastore == nullptr) return;
    if (TQDatastoreDefKYT* def = _definition("TQXDOClassificationDefKYT::update")) def->update(this);
}
