/*
 * Reads a schema mapping once into plain values and builds new mappings from them. The constructor
 * takes everything from the source, its attribute mappings included; `make` then gives a new
 * mapping a shared pointer to the values and sets only the fields that are not answered from them.
 * Two const methods finish the work later: `setNamesOf` turns the shared names into the mapping's
 * own texts, and `addAttrMappingsTo` builds its attribute mappings. Neither changes the values, so
 * many mappings can share one set.
 */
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
    // A definition of another class fails the cast and keeps the defaults, so `_attr` later sets
    // no ids and no qualifier for it.
    if (auto* source = dynamic_cast<TQAttrDefFed*>(&from)) {
        fed = true;
        intId = source->getIntId();
        entityIntId = source->getEntityIntId();
        // Without a qualifier of its own it answers its name: keep it so.
        qualifiedName = source->getQualifiedName();
        // For an attribute A without a qualifier the source answers A, so this is false and the
        // copy goes on following its own name; with the qualifier T.A it is true and `_attr` sets
        // it.
        qualified = qualifiedName != source->getName();
    }
}

namespace {

// A mapping's texts are set from C texts: a copy holds them up to a NUL.
TQString cText(const TQString& text) { return TQString(text.GetString()); }

}  // namespace

PSchemaMappingCopyFed::PSchemaMappingCopyFed(TQSchemaMappingFed& from)
    : _datastore(from.getDatastore()), _serverName(cText(from.getServerName())),
      _serverType(cText(from.getServerType())), _entityName(cText(from.getEntityName())),
      _mappedEntityName(cText(from.getMappedEntityName())), _mappedEntityType(from.getMappedEntityType()),
      _assocMappedEntityName(from.getAssocMappedEntityName()), _assocEntityName(from.getAssocEntityName()),
      _assocServerName(from.getAssocServerName()), _furtherText(from._furtherText),
      _assocEntityTextSearchable(from.assocEntityTextSearchable) {
    // Composed as the mapping composes a name it was not given.
    _name.SetString(_mappedEntityName.GetString(), _mappedEntityName.length());
    // Mapped entity M, server S and entity E give M;S;E. An empty part keeps its semicolon, as in
    // M;;E.
    _name.Append(";", 1);
    _name.Append(_serverName.GetString(), _serverName.length());
    _name.Append(";", 1);
    _name.Append(_entityName.GetString(), _entityName.length());
    std::unique_ptr<tqCollection> list(from.listAttrMappings());
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        auto* source = static_cast<tqAttrMapping*>(it->next()->value());
        // The reference stays valid for the whole round, because the vector grows again only at
        // the start of the next one.
        AttrMapping& m = _attrMappings.emplace_back();
        m.name = source->getName();
        m.toNative = source->getToNative();
        m.fromNative = source->getFromNative();
        m.toDLLName = source->getToDLLName();
        m.fromDLLName = source->getFromDLLName();
        // Positions count from 1 up to and including n; with no attributes n is 0 and the vector
        // stays empty.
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
        // Left unset, the qualifier is answered from the name.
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
    // The names and the server type are answered from the values.
    to->_shared = values;
    // The setters called below touch none of the shared names, so the mapping goes on answering
    // those from `values`.
    to->_namesShared = true;
    to->setMappedEntityType(from._mappedEntityType);
    set(&tqSchemaMapping::setAssocMappedEntityName, from._assocMappedEntityName);
    set(&tqSchemaMapping::setAssocEntityName, from._assocEntityName);
    set(&tqSchemaMapping::setAssocServerName, from._assocServerName);
    if (from._furtherText.length() != 0) to->_furtherText = from._furtherText;
    to->assocEntityTextSearchable = from._assocEntityTextSearchable;
    // Only a mark: the attribute mappings themselves are built later from `values`. With none to
    // build it stays false.
    to->_attrMappingsShared = !from._attrMappings.empty();
    return to.release();
}

// `_name` is not set here, since a mapping composes it from the parts it is given.
void PSchemaMappingCopyFed::setNamesOf(TQSchemaMappingFed& to) const {
    // A new mapping's texts are empty: an empty one is not set again.
    auto set = [&](void (tqSchemaMapping::*setter)(const char*), const TQString& value) {
        if (value.length() != 0) (to.*setter)(value);
    };
    // `to` shares its names no longer: its setters set its own texts.
    set(&tqSchemaMapping::setServerName, _serverName);
    set(&tqSchemaMapping::setServerType, _serverType);
    set(&tqSchemaMapping::setEntityName, _entityName);
    set(&tqSchemaMapping::setMappedEntityName, _mappedEntityName);
}

// Each call appends the whole list again, so it should run once for a mapping. The definitions are
// bound to the datastore of the mapping read, the same one `make` gives its copies.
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
        // Added only when both attribute lists are filled: if building one throws, `to` gets no
        // half-filled mapping, though it keeps those added in earlier rounds.
        to.addAttrMapping(mapping.get());
        mapping.release();
    }
}
