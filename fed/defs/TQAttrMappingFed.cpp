/*
 * Moves one attribute mapping between its objects and the catalogue through `imp`, which it takes
 * from the owning schema mapping. `imp` works like a record: fields are set, a call is made and
 * results are read from its fields, so the order of calls matters. `retrieve` builds the federated
 * attribute, then one native attribute for each mapped id. `add` either joins an add of the schema
 * mapping that is under way or opens a transaction of its own, and both ways end in `_write`.
 */
#include "TQAttrMappingFed.h"

#include <memory>
#include <vector>

#include "PSchemaMappingFed.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQSchemaMappingFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// Takes the weights off from the top: 8 text searchable, 4 queryable, 2 updatable, 1 nullable.
// Control 13 leaves 5 after the 8 and 1 after the 4, so all but updatable are set. The input is
// expected to lie between 0 and 15.
void setFlags(tqAttrDef& attr, int control) {
    attr.setTextSearchable(control >= 8 ? 1 : 0);
    if (control >= 8) control -= 8;
    attr.setQueryable(control >= 4 ? 1 : 0);
    if (control >= 4) control -= 4;
    attr.setUpdatable(control >= 2 ? 1 : 0);
    if (control >= 2) control -= 2;
    attr.setNullable(control == 1 ? 1 : 0);
}

// The inverse of `setFlags`. Any nonzero answer counts as its one weight, so the sum stays within
// 0 to 15.
short flagsOf(tqAttrDef& attr) {
    return static_cast<short>((attr.isNullable() ? 1 : 0) + (attr.isUpdatable() ? 2 : 0) +
                              (attr.isQueryable() ? 4 : 0) + (attr.isTextSearchable() ? 8 : 0));
}

}  // namespace

TQAttrMappingFed::TQAttrMappingFed() : imp(nullptr) {}

TQAttrMappingFed::TQAttrMappingFed(tqSchemaMapping* mapping) : tqAttrMapping(mapping), imp(nullptr) {}

TQAttrMappingFed::~TQAttrMappingFed() = default;

// Leaves `imp` null when there is no schema mapping, when it is of another class or when its own
// `imp` is null, so callers must test it.
void TQAttrMappingFed::setImp() {
    auto* owner = dynamic_cast<TQSchemaMappingFed*>(getSchemaMapping());
    imp = owner != nullptr ? owner->imp : nullptr;
}

void TQAttrMappingFed::retrieve() {
    if (imp == nullptr) setImp();
    // Nothing is read and no error is raised; the mapping stays as it was.
    if (imp == nullptr) return;
    auto* owner = static_cast<TQSchemaMappingFed*>(getSchemaMapping());

    auto attr = std::make_unique<TQAttrDefFed>(owner->getDatastore());
    imp->retrieveFedAttribute();
    setName(imp->getFedAttrName());
    attr->setName(imp->getFedAttrName());
    attr->setIntId(imp->getFedAttrId());
    attr->setType(static_cast<unsigned short>(imp->getFedAttrType()));
    attr->setSize(imp->getFedAttrSize());
    attr->setPrecision(imp->getFedAttrPrecision());
    attr->setMin(imp->getFedAttrMin());
    attr->setMax(imp->getFedAttrMax());
    attr->setScale(imp->getFedAttrScale());
    setFlags(*attr, imp->getFedAttrControl());
    addMappedAttr(attr.get());
    // Given up only after the list has taken it: if the call throws, the definition is still freed
    // here.
    attr.release();

    // Kept aside because the calls below work on the same fields of `imp`; each round sets it
    // again before the map row is read.
    const long fedAttrId = imp->getFedAttrId();
    imp->listFedAttrMap();
    std::unique_ptr<tqCollection> list(imp->getNativeAttrIdList());
    // `list` owns the collection now, so `imp` must not keep a pointer to it once it is freed
    // here.
    imp->setNativeAttrIdList(nullptr);
    std::vector<long> nativeIds;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) nativeIds.push_back(static_cast<long>(*it->next()));
    for (long nativeId : nativeIds) {
        imp->setFedAttrId(fedAttrId);
        imp->setNativeAttrId(nativeId);
        imp->retrieveFedAttrMap();
        // With several native attributes these texts, like the owner's entity name and text-search
        // flag, are set anew each round, and those of the last row remain.
        setToNative(imp->getToNative());
        setFromNative(imp->getFromNative());
        setToDLLName(imp->getToDLLName());
        setFromDLLName(imp->getFromDLLName());
        // 8 or more means text searchable, matching the 8 or 0 that `_write` stores.
        owner->setAssocEntityTextSearchable(imp->getAttrMapControl() > 7 ? 1 : 0);

        auto native = std::make_unique<TQAttrDefFed>(owner->getDatastore());
        // A native attribute without a qualifier has none: the one read
        // for the previous attribute must not carry over.
        imp->setNativeAttrQualName("");
        imp->retrieveNativeEntityAttr();
        native->setName(imp->getNativeAttrName());
        native->setIntId(imp->getNativeAttrId());
        native->setType(static_cast<unsigned short>(imp->getNativeAttrType()));
        native->setStringType(imp->getNativeAttrStringType());
        native->setSize(imp->getNativeAttrSize());
        native->setPrecision(imp->getNativeAttrPrecision());
        native->setScale(imp->getNativeAttrScale());
        native->setMin(imp->getNativeAttrMin());
        native->setMax(imp->getNativeAttrMax());
        setFlags(*native, imp->getNativeAttrControl());
        native->setQualifiedName(imp->getNativeAttrQualName());
        owner->setEntityName(imp->getNativeEntityName());
        addMapToAttr(native.get());
        native.release();
    }
}

// Needs `imp` set and the mapping tables locked; both branches of `add` see to that before
// calling.
void TQAttrMappingFed::_write() {
    auto* owner = static_cast<TQSchemaMappingFed*>(getSchemaMapping());
    imp->setToNative(getToNative());
    imp->setFromNative(getFromNative());
    imp->setToDLLName(getToDLLName());
    imp->setFromDLLName(getFromDLLName());

    std::vector<long> fedAttrIds;
    for (short i = 1, n = numberOfMappedAttr(); i <= n; ++i) {
        tqAttrDef* attr = getMappedAttr(i);
        imp->setFedAttrName(attr->getName());
        imp->setFedAttrType(static_cast<short>(attr->getType()));
        imp->setFedAttrSize(static_cast<short>(attr->getSize()));
        imp->setFedAttrPrecision(static_cast<short>(attr->getPrecision()));
        imp->setFedAttrMin(attr->getMin());
        imp->setFedAttrMax(attr->getMax());
        imp->setFedAttrScale(static_cast<short>(attr->getScale()));
        imp->setFedAttrControl(flagsOf(*attr));
        imp->addFedAttribute();
        // The next `addFedAttribute` replaces the id held in `imp`, so each is collected for the
        // map rows below.
        fedAttrIds.push_back(imp->getFedAttrId());
    }
    // One map row for every pair of a federated and a native attribute.
    for (short i = 1, n = numberOfMapToAttr(); i <= n; ++i) {
        tqAttrDef* attr = getMapToAttr(i);
        imp->setNativeAttrName(attr->getName());
        imp->setNativeAttrType(static_cast<short>(attr->getType()));
        imp->setNativeAttrStringType(static_cast<short>(attr->getStringType()));
        imp->setNativeAttrSize(attr->getSize());
        imp->setNativeAttrPrecision(attr->getPrecision());
        imp->setNativeAttrScale(attr->getScale());
        imp->setNativeAttrMin(attr->getMin());
        imp->setNativeAttrMax(attr->getMax());
        imp->setNativeAttrControl(flagsOf(*attr));
        TQAttrDefFed* federated = dynamic_cast<TQAttrDefFed*>(attr);
        // `getQualifiedName` falls back to the name, so only a differing one is stored as a
        // qualifier. Otherwise the empty text also clears the qualifier left by the previous
        // round.
        imp->setNativeAttrQualName(federated != nullptr && federated->getQualifiedName() != attr->getName()
                                       ? federated->getQualifiedName()
                                       : TQString());
        imp->addNativeEntityAttr();
        imp->setAttrMapControl(owner->isAssocEntityTextSearchable() ? 8 : 0);
        // Two federated and three native attributes give 2 x 3 = 6 rows. Only the federated id
        // changes within this loop.
        for (long fedAttrId : fedAttrIds) {
            imp->setFedAttrId(fedAttrId);
            imp->addFedAttrMap();
        }
    }
}

void TQAttrMappingFed::add() {
    if (imp == nullptr) setImp();
    auto* owner = dynamic_cast<TQSchemaMappingFed*>(getSchemaMapping());
    // Without a TQSchemaMappingFed as owner nothing is written and no error is raised.
    if (owner == nullptr) return;
    if (imp == nullptr || imp->mappingTablesLocked() == 0) {
        // Added on its own, outside its schema mapping's add: the same
        // locks and one transaction of its own.
        owner->prepareImp();
        // Fetched again after `prepareImp`, as `setImp` may have found none before.
        imp = owner->imp;
        // Both branches do this ahead of the write, so the cache is dropped even if the write then
        // fails.
        owner->_invalidateCache();
        owner->_inTransaction([&] {
            imp->lockMappingTables();
            // Done only when the mapping is added on its own; the other branch goes straight to
            // `_write`.
            imp->addFedEntity();
            _write();
        });
        return;
    }
    owner->_invalidateCache();
    _write();
}

void TQAttrMappingFed::update() {
    if (imp == nullptr) setImp();
}

void TQAttrMappingFed::del() {
    if (imp == nullptr) setImp();
}
