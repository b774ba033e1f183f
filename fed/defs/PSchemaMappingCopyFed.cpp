#include "PSchemaMappingCopyFed.h"

#include <memory>

#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQSchemaMappingFed.h"
#include "tqAttrDef.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqIterator.h"

PSchemaMappingCopyFed::Attr::Attr(tqAttrDef& from)
    : name(from.getName()), description(from.getDescription()), type(from.getType()),
      stringType(from.getStringType()), size(from.getSize()), precision(from.getPrecision()),
      scale(from.getScale()), min(from.getMin()), max(from.getMax()), nullable(from.isNullable()),
      updatable(from.isUpdatable()), queryable(from.isQueryable()), textSearchable(from.isTextSearchable()) {
    if (auto* source = dynamic_cast<TQAttrDefFed*>(&from)) {
        fed = true;
        intId = source->getIntId();
        entityIntId = source->getEntityIntId();
        // Without a qualifier of its own it answers its name: keep it so.
        qualifiedName = source->getQualifiedName();
        qualified = qualifiedName != source->getName();
    }
}

PSchemaMappingCopyFed::PSchemaMappingCopyFed(TQSchemaMappingFed& from)
    : _datastore(from.getDatastore()), _serverName(from.getServerName()), _serverType(from.getServerType()),
      _entityName(from.getEntityName()), _mappedEntityName(from.getMappedEntityName()),
      _mappedEntityType(from.getMappedEntityType()), _assocMappedEntityName(from.getAssocMappedEntityName()),
      _assocEntityName(from.getAssocEntityName()), _assocServerName(from.getAssocServerName()),
      _furtherText(from._furtherText), _assocEntityTextSearchable(from.assocEntityTextSearchable) {
    std::unique_ptr<tqCollection> list(from.listAttrMappings());
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        auto* source = static_cast<tqAttrMapping*>(it->next()->value());
        AttrMapping& m = _attrMappings.emplace_back();
        m.name = source->getName();
        m.toNative = source->getToNative();
        m.fromNative = source->getFromNative();
        m.toDLLName = source->getToDLLName();
        m.fromDLLName = source->getFromDLLName();
        for (short i = 1, n = source->numberOfMappedAttr(); i <= n; ++i) m.mapped.emplace_back(*source->getMappedAttr(i));
        for (short i = 1, n = source->numberOfMapToAttr(); i <= n; ++i) m.mapTo.emplace_back(*source->getMapToAttr(i));
    }
}

std::unique_ptr<TQAttrDefFed> PSchemaMappingCopyFed::_attr(const Attr& from, tqDatastore* datastore) {
    auto to = std::make_unique<TQAttrDefFed>(datastore);
    to->setName(from.name);
    to->setDescription(from.description);
    to->setType(from.type);
    to->setStringType(from.stringType);
    to->setSize(from.size);
    to->setPrecision(from.precision);
    to->setScale(from.scale);
    to->setMin(from.min);
    to->setMax(from.max);
    to->setNullable(from.nullable);
    to->setUpdatable(from.updatable);
    to->setQueryable(from.queryable);
    to->setTextSearchable(from.textSearchable);
    if (from.fed) {
        to->setIntId(from.intId);
        to->setEntityIntId(from.entityIntId);
        if (from.qualified) to->setQualifiedName(from.qualifiedName);
    }
    return to;
}

TQSchemaMappingFed* PSchemaMappingCopyFed::make(const std::shared_ptr<const PSchemaMappingCopyFed>& values) {
    const PSchemaMappingCopyFed& from = *values;
    auto to = std::make_unique<TQSchemaMappingFed>(from._datastore);
    // A new mapping's texts are empty: an empty one is not set again.
    auto set = [&](void (tqSchemaMapping::*setter)(const char*), const TQString& value) {
        if (value.length() != 0) (to.get()->*setter)(value);
    };
    set(&tqSchemaMapping::setServerName, from._serverName);
    set(&tqSchemaMapping::setServerType, from._serverType);
    set(&tqSchemaMapping::setEntityName, from._entityName);
    set(&tqSchemaMapping::setMappedEntityName, from._mappedEntityName);
    to->setMappedEntityType(from._mappedEntityType);
    set(&tqSchemaMapping::setAssocMappedEntityName, from._assocMappedEntityName);
    set(&tqSchemaMapping::setAssocEntityName, from._assocEntityName);
    set(&tqSchemaMapping::setAssocServerName, from._assocServerName);
    if (from._furtherText.length() != 0) to->_furtherText = from._furtherText;
    to->assocEntityTextSearchable = from._assocEntityTextSearchable;
    if (!from._attrMappings.empty()) to->_sharedAttrMappings = values;
    return to.release();
}

void PSchemaMappingCopyFed::addAttrMappingsTo(TQSchemaMappingFed& to) const {
    for (const AttrMapping& from : _attrMappings) {
        auto mapping = std::make_unique<TQAttrMappingFed>(&to);
        mapping->setName(from.name);
        mapping->setToNative(from.toNative);
        mapping->setFromNative(from.fromNative);
        mapping->setToDLLName(from.toDLLName);
        mapping->setFromDLLName(from.fromDLLName);
        // A definition or mapping a list refuses stays ours to free.
        for (const Attr& a : from.mapped) {
            std::unique_ptr<TQAttrDefFed> attr = _attr(a, _datastore);
            mapping->addMappedAttr(attr.get());
            attr.release();
        }
        for (const Attr& a : from.mapTo) {
            std::unique_ptr<TQAttrDefFed> attr = _attr(a, _datastore);
            mapping->addMapToAttr(attr.get());
            attr.release();
        }
        to.addAttrMapping(mapping.get());
        mapping.release();
    }
}
