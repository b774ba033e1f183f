// Component-type indexes, cached per request the server answered; auto-link
// rules and text-index maintenance, passed to the item-type worker.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefManagementImpKYT.h"
#include "TQAny.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

using PCacheCallKYT::located;

namespace {

std::string upper(const TQString& text) {
    std::string s(static_cast<const char*>(text));
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The request an index listing answers: one component type's, or "*" for
// all of them.
std::string requestOf(const char* compTypeName) {
    // Null stands for all component types. Other names are stripped and put in upper case, so
    // "Invoice" and "INVOICE" are one request.
    if (compTypeName == nullptr) return "*";
    TQString name(compTypeName);
    name.strip();
    return upper(name);
}

// A null list counts as empty. The iterator belongs to the caller of createIterator and is deleted
// here, the indexes are not.
template <class F>
void eachIndex(tqCollection* list, F f) {
    if (list == nullptr) return;
    tqIterator* it = list->createIterator();
    while (it->more()) f(static_cast<TQComponentTypeIndexDefKYT*>(it->next()->value()));
    delete it;
}

}  // namespace

// Takes ownership in every case: an index whose exact name is already held is deleted on return,
// so callers pass a copy and must not use it afterwards.
void PDatastoreDefCacheKYT::addComponentTypeIndexToCache(TQComponentTypeIndexDefKYT* index) {
    std::unique_ptr<TQComponentTypeIndexDefKYT> owned(index);
    const std::string name(static_cast<const char*>(index->getName()));
    if (compTypeIndexesByName.count(name) != 0) return;
    // List and map share one object. The list is what deletion goes through; the map only finds
    // names.
    compTypeIndexList.push_back(index);
    compTypeIndexesByName[name] = owned.release();
}

void PDatastoreDefCacheKYT::removeComponentTypeIndex(TQComponentTypeIndexDefKYT* index) {
    if (!_caching() || !compTypeIndexCacheLoaded) return;
    for (auto it = compTypeIndexList.begin(); it != compTypeIndexList.end(); ++it)
        if (isSameName((*it)->getName(), index->getName())) {
            TQComponentTypeIndexDefKYT* held = *it;
            compTypeIndexList.erase(it);
            // The key is taken from the held index, whose spelling the map was filled with, and
            // before that index is deleted.
            compTypeIndexesByName.erase(std::string(static_cast<const char*>(held->getName())));
            delete held;
            return;
        }
}

void PDatastoreDefCacheKYT::clearComponentTypeIndexCache() {
    for (TQComponentTypeIndexDefKYT* index : compTypeIndexList) delete index;
    compTypeIndexList.clear();
    compTypeIndexesByName.clear();
    // The requests must go with the indexes, or a later listing would count as answered by an
    // empty list.
    _indexRequests.clear();
    compTypeIndexCacheLoaded = 0;
}

// A loaded cache answers only the requests it took from the server: after
// one component type's indexes, a listing of all still goes to the server.
tqCollection* PDatastoreDefCacheKYT::listComponentTypeIndexes(const char* compTypeName) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listComponentTypeIndexes()");
    tqCollection* out = located("PDatastoreDefCacheKYT::listComponentTypeIndexes", [&]() -> tqCollection* {
        if (!_caching()) return datastoreDefImp->listComponentTypeIndexes(compTypeName);
        const std::string request = requestOf(compTypeName);
        // A listing of all answers every later request. After "INVOICE" alone, a second "INVOICE"
        // is answered here, while "ORDER" or "*" still goes to the server.
        if (compTypeIndexCacheLoaded && (_indexRequests.count("*") != 0 || _indexRequests.count(request) != 0)) {
            auto* cached = new TQSequentialCollection();
            for (TQComponentTypeIndexDefKYT* index : compTypeIndexList)
                if (compTypeName == nullptr || upper(index->getCompTypeName()) == request)
                    cached->addElement(TQAny(static_cast<void*>(new TQComponentTypeIndexDefKYT(*index))));
            // An empty result is not trusted as an answer: the server is asked again, each time,
            // for a component type without indexes.
            if (cached->cardinality() > 0) return cached;
            delete cached;
        }
        tqCollection* read = datastoreDefImp->listComponentTypeIndexes(compTypeName);
        eachIndex(read, [&](TQComponentTypeIndexDefKYT* index) {
            // The cache keeps copies, as the collection read goes to the caller. Indexes held from
            // an earlier, overlapping request are skipped by name.
            addComponentTypeIndexToCache(new TQComponentTypeIndexDefKYT(*index));
        });
        // Recorded only after the read, so a request that threw is sent again next time.
        _indexRequests.insert(request);
        compTypeIndexCacheLoaded = 1;
        return read;
    });
    _trace("- PDatastoreDefCacheKYT::listComponentTypeIndexes()");
    return out;
}

void PDatastoreDefCacheKYT::addComponentTypeIndex(TQComponentTypeIndexDefKYT* index) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::addComponentTypeIndex()");
    try {
        datastoreDefImp->defineComponentTypeIndex(index, 1);
        // An unloaded cache is left alone; the first listing will bring the index. In a loaded one
        // no request is recorded, so adding an index for ORDER does not make ORDER's listing count
        // as read.
        if (_caching() && compTypeIndexCacheLoaded) {
            bool held = false;
            // Compared with isSameName, as removeComponentTypeIndex does, because the map alone
            // matches only the exact spelling.
            for (TQComponentTypeIndexDefKYT* c : compTypeIndexList) held = held || isSameName(c->getName(), index->getName());
            if (!held) addComponentTypeIndexToCache(new TQComponentTypeIndexDefKYT(*index));
        }
    } catch (TQException& e) {
        TQException copy(e);
        copy.addLocation(vloLocation("PDatastoreDefCacheKYT::addComponentTypeIndex"));
        throw copy;
    }
    _trace("- PDatastoreDefCacheKYT::addComponentTypeIndex()");
}

void PDatastoreDefCacheKYT::delComponentTypeIndex(TQComponentTypeIndexDefKYT* index) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::delComponentTypeIndex()");
    try {
        datastoreDefImp->defineComponentTypeIndex(index, 3);
        // Reached only when the server accepted the delete; after an exception the index stays
        // cached.
        removeComponentTypeIndex(index);
    } catch (TQException& e) {
        TQException copy(e);
        copy.addLocation(vloLocation("PDatastoreDefCacheKYT::delComponentTypeIndex"));
        throw copy;
    }
    _trace("- PDatastoreDefCacheKYT::delComponentTypeIndex()");
}

long PDatastoreDefCacheKYT::defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action) {
    if (action == 1) addComponentTypeIndex(index);
    else delComponentTypeIndex(index);
    // Neither path yields an id, so the result is -1 for both.
    return -1;
}

// A text-searchable document keeps its parts in a component type of its
// own, whose index follows the document's.
void PDatastoreDefCacheKYT::updateTextIndexes(long compTypeId) {
    Call call(this);
    located("PDatastoreDefCacheKYT::updateTextIndexes", [&] {
        // The component type's own index is updated first; each early return below skips only the
        // parts.
        itemTypeDefImp->updateTextIndex(compTypeId);
        std::unique_ptr<TQComponentTypeDefKYT> ownedComp;
        TQComponentTypeDefKYT* comp = _peekCompType(compTypeId, ownedComp);
        // A component type that is not found gives -1 and ends here, like one without a valid item
        // type id.
        const long itemTypeId = comp != nullptr ? comp->getItemTypeId() : -1;
        if (itemTypeId <= 0) return;
        std::unique_ptr<TQItemTypeDefKYT> itemType(getItemType(itemTypeId));
        if (itemType == nullptr || itemType->getClassification() != TQ_KYT_CLASS_DOCUMENT || itemType->isTextSearchable() != 1) return;
        // The parts type is found by a name built from the item type's id: 1005 gives
        // "KYTParts1005". An id of 0 or less means there is none to update.
        const long partsId = retrieveID(5, (std::string("KYTParts") + std::to_string(itemTypeId)).c_str());
        if (partsId > 0) itemTypeDefImp->updateTextIndex(partsId);
    });
}

void PDatastoreDefCacheKYT::maintainTextIndexes(long componentTypeId, short operation) {
    Call call(this);
    located("PDatastoreDefCacheKYT::maintainTextIndexes", [&] {
        // Only the update follows a document to its parts; reorganizing and recreating touch just
        // the component type given. Any operation other than 1 or 2 recreates the index.
        if (operation == 1) updateTextIndexes(componentTypeId);
        else if (operation == 2) itemTypeDefImp->reorgTextIndex(componentTypeId);
        else itemTypeDefImp->recreateTextIndex(componentTypeId);
    });
}

void PDatastoreDefCacheKYT::defineAutoLink(TQAutoLinkDefKYT* rule, short action) {
    Call call(this);
    // Rules go straight to the worker and no cached type is read again afterwards. Any action
    // other than 1 or 2 deletes the rule.
    located("PDatastoreDefCacheKYT::defineAutoLink", [&] {
        if (action == 1) itemTypeDefImp->addAutoLink(rule);
        else if (action == 2) itemTypeDefImp->updateAutoLink(rule);
        else itemTypeDefImp->delAutoLink(rule);
    });
}
