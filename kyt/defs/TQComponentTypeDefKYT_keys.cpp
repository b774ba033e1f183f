// The indexes of a component type and the foreign keys whose source it is.
#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

namespace {

// Keys of reference attributes: the listings leave them out.
int isReferenceKey(TQForeignKeyDefKYT* key) { return PDefNameKYT::startsWith(key->getConstraintName(), "REFATTR"); }

// The source attribute names of a key, in sequence order.
std::vector<TQString> sourceAttrs(TQForeignKeyDefKYT* key) {
    std::vector<TQString> names;
    tqCollection* triples = key->listForeignKeyAttrInfo();
    tqIterator* it = triples->createIterator();
    while (it->more()) {
        auto* triple = static_cast<TQString*>(it->next()->value());
        names.push_back(triple[1]);
        delete[] triple;
    }
    delete it;
    delete triples;
    return names;
}

}  // namespace

// Indexes.

TQComponentTypeIndexDefKYT* TQComponentTypeDefKYT::getComponentTypeIndex(const char* name) {
    const TQString wanted(name ? name : "");
    for (TQComponentTypeIndexDefKYT* i : _indexes)
        if (PDefNameKYT::matches(i->getName(), wanted)) return i;
    return nullptr;
}

tqCollection* TQComponentTypeDefKYT::getComponentTypeIndexes() {
    return PPlainCollectionKYT::collect(std::vector<TQComponentTypeIndexDefKYT*>(_indexes.rbegin(), _indexes.rend()));
}

tqCollection* TQComponentTypeDefKYT::listComponentTypeIndexes() {
    const int caching = isCached();
    checkConnected();
    if (caching && _indexesRetrieved) {
        std::vector<TQComponentTypeIndexDefKYT*> copies;
        for (TQComponentTypeIndexDefKYT* i : _indexes) copies.push_back(new TQComponentTypeIndexDefKYT(*i));
        return PPlainCollectionKYT::collect(copies);
    }
    tqCollection* list = datastoreDefKYT()->listComponentTypeIndexes(getName());
    if (caching && list->cardinality() > 0) {
        PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(
            list, [&](TQComponentTypeIndexDefKYT* i) { _indexes.push_back(new TQComponentTypeIndexDefKYT(*i)); });
        _indexesRetrieved = 1;
    }
    return list;
}

TQString* TQComponentTypeDefKYT::listComponentTypeIndexNames(long& count) {
    checkConnected();
    return datastoreDefKYT()->listComponentTypeIndexNames(getName(), count);
}

TQComponentTypeIndexDefKYT* TQComponentTypeDefKYT::retrieveComponentTypeIndex(const char* name) {
    const TQString wanted(name ? name : "");
    return PPlainCollectionKYT::takeLastMatch<TQComponentTypeIndexDefKYT>(
        listComponentTypeIndexes(), [&](TQComponentTypeIndexDefKYT* i) { return PDefNameKYT::matches(i->getName(), wanted); });
}

void TQComponentTypeDefKYT::setComponentTypeIndexRetrieved(int flag) { _indexesRetrieved = flag; }

// Foreign keys.

TQForeignKeyDefKYT* TQComponentTypeDefKYT::createForeignKey() {
    auto* key = new TQForeignKeyDefKYT(getDatastore());
    key->setSourceCompTypeName(getName());
    return key;
}

void TQComponentTypeDefKYT::_storeForeignKey(TQForeignKeyDefKYT* key) {
    _keyCache = 1;
    _keys.push_back(key);
    _hasKeys = 1;
    _keysAdded = 1;
}

int TQComponentTypeDefKYT::_hasSourceAttr(const TQString& name) {
    if (name.length() == 0) return 0;
    if (PDefNameKYT::isQualified(name)) {
        if (!_groupCache) return 0;
        const TQString group = PDefNameKYT::groupPart(name);
        const TQString member = PDefNameKYT::memberPart(name);
        for (TQComponentTypeAttrGroupDefKYT* g : _groups)
            if (g->getName() == group && g->getAttr(member) != nullptr) return 1;
        return 0;
    }
    if (!_attrCache) return 0;
    for (TQAttrDefKYT* a : _attrs)
        if (PDefNameKYT::matches(a->getName(), name)) return 1;
    return 0;
}

void TQComponentTypeDefKYT::addForeignKeyInternal(TQForeignKeyDefKYT* key, int checkSourceAttributes) {
    if (key == nullptr) return;
    _keyCache = 1;
    const std::vector<TQString> sources = sourceAttrs(key);
    if (sources.empty()) {
        // Nothing to constrain: not kept.
        delete key;
        return;
    }
    const char* site = "TQComponentTypeDefKYT::addForeignKeyInternal";
    const TQString name = key->getConstraintName();
    for (const TQString& source : sources) {
        for (TQForeignKeyDefKYT* held : _keys) {
            const TQString heldName = held->getConstraintName();
            if (heldName.length() > 0 && PDefNameKYT::matches(heldName, name))
                vloRaiseKYT<TQAlreadyExistException>(3954, site);
            const std::vector<TQString> heldSources = sourceAttrs(held);
            if (!heldSources.empty() && PDefNameKYT::matches(heldSources[0], source)) {
                const TQString text = TQString("The source attribute (") + source + ") exists in foreign key (" +
                                      heldName + ") and foreign key (" + name + ")";
                vloRaise<TQUsageError>(text, 3949, site);
            }
        }
        if (checkSourceAttributes && !_hasSourceAttr(source)) {
            const TQString text =
                TQString("The source attribute (") + source + ") does not exist in Item type ";
            vloRaise<TQUsageError>(text, 3841, site);
        }
    }
    _storeForeignKey(key);
}

void TQComponentTypeDefKYT::addForeignKey(TQForeignKeyDefKYT* key) { addForeignKeyInternal(key, 1); }

void TQComponentTypeDefKYT::removeForeignKey(const char* constraintName) {
    if (!_keyCache) return;
    const TQString wanted(constraintName ? constraintName : "");
    if (PDefCollectionKYT::removeFirst(_keys, [&](auto* e) { return e->getConstraintName() == wanted; })) return;
    vloRaiseKYT<TQNotExistException>(3953, "TQComponentTypeDefKYT::removeForeignKey");
}

void TQComponentTypeDefKYT::updateForeignKey(TQForeignKeyDefKYT* key) {
    if (key == nullptr) return;
    _keyCache = 1;
    const auto same = [&](TQForeignKeyDefKYT* held) {
        return PDefNameKYT::matches(held->getConstraintName(), key->getConstraintName());
    };
    if (PDefCollectionKYT::replaceFirst(_keys, same, [&] { return new TQForeignKeyDefKYT(*key); })) return;
    vloRaiseKYT<TQNotExistException>(3953, "TQComponentTypeDefKYT::updateForeignKey");
}

TQForeignKeyDefKYT* TQComponentTypeDefKYT::getForeignKey(const char* constraintName) {
    if (constraintName == nullptr) return nullptr;
    for (TQForeignKeyDefKYT* k : _keys)
        if (PDefNameKYT::matches(k->getConstraintName(), constraintName)) return k;
    return nullptr;
}

tqCollection* TQComponentTypeDefKYT::getForeignKeys() { return PPlainCollectionKYT::collect(_keys); }

tqCollection* TQComponentTypeDefKYT::listForeignKeys() {
    checkConnected();
    const int caching = isCached();
    std::vector<TQForeignKeyDefKYT*> result;
    _keyCache = 1;
    if (caching && (_keysRetrieved || _keysAdded)) {
        for (TQForeignKeyDefKYT* k : _keys)
            if (!isReferenceKey(k)) result.push_back(new TQForeignKeyDefKYT(*k));
        return PPlainCollectionKYT::collect(result);
    }
    if (_componentTypeId == -1) _componentTypeId = datastoreDefKYT()->retrieveID(5, getName());
    tqCollection* list = datastoreDefKYT()->listForeignKeys(getName());
    if (list == nullptr || list->cardinality() == 0) {
        _hasKeys = 0;
        delete list;
        return PPlainCollectionKYT::collect(result);
    }
    PPlainCollectionKYT::forEach<TQForeignKeyDefKYT>(list, [&](TQForeignKeyDefKYT* key) {
        if (isReferenceKey(key)) {
            delete key;
            return;
        }
        result.push_back(key);
        // A held key of the same name is replaced: repeated listings never
        // pile up copies.
        auto* copy = new TQForeignKeyDefKYT(*key);
        for (auto it = _keys.begin(); it != _keys.end(); ++it)
            if (PDefNameKYT::matches((*it)->getConstraintName(), key->getConstraintName())) {
                delete *it;
                _keys.erase(it);
                break;
            }
        _storeForeignKey(copy);
    });
    delete list;
    _hasKeys = 1;
    _keysRetrieved = 1;
    return PPlainCollectionKYT::collect(result);
}

TQString* TQComponentTypeDefKYT::listForeignKeyNames(long& count) {
    return PPlainCollectionKYT::takeNames<TQForeignKeyDefKYT>(
        listForeignKeys(), count, [](TQForeignKeyDefKYT* k) { return k->getConstraintName(); });
}

TQForeignKeyDefKYT* TQComponentTypeDefKYT::retrieveForeignKey(const char* constraintName) {
    const TQString wanted(constraintName ? constraintName : "");
    return PPlainCollectionKYT::takeLastMatch<TQForeignKeyDefKYT>(
        listForeignKeys(), [&](TQForeignKeyDefKYT* k) { return PDefNameKYT::matches(k->getConstraintName(), wanted); });
}

int TQComponentTypeDefKYT::hasForeignKeys() const { return _hasKeys; }
void TQComponentTypeDefKYT::setForeignKeyRetrieved(int flag) { _keysRetrieved = flag; }
