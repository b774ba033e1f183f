// New DDOs shaped from the definitions: data items for attributes and
// reference groups, empty child collections, the folder and parts
// collections, the pid and the type properties; content objects for
// resource items and parts come from the connector's factory plug-in.
#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "PAttrFilterKYT.h"
#include "PClsEnvKYT.h"
#include "PDSFactory.h"
#include "PDatastoreOpsKYT.h"
#include "PDefCachingKYT.h"
#include "PExactCast.h"
#include "PHeldDefKYT.h"
#include "PKeptSlotsKYT.h"
#include "PLogManagerKYT.h"
#include "TQLogPriority_default.h"
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "PRetiredDefsKYT.h"
#include "PSharedShape.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "PViewClassKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQChildCollection.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQFolder.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQImageKYT.h"
#include "TQLobKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"
#include "TQParts.h"
#include "TQPidKYT.h"
#include "tqAttrGroupDef.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqLog.h"
#include "tqSchemaMapping.h"

namespace {

// Loading the factory and setting the class name happen on whatever thread
// creates a content object first.
std::mutex& factoryMutex() {
    static std::mutex mutex;
    return mutex;
}

// The access code every new DDO starts with: one value copied into each,
// not a string and a value made and freed for each. Never freed, so that
// no DDO made while statics go finds it gone; only ever read.
const TQAny& defaultAclCode() {
    static const TQAny* const code = new TQAny(TQString("DEFAULTACL"));
    return *code;
}

// The type properties every object of createDDO starts with, in their order.
template <class Properties>
void addStartProperties(Properties& properties, long Flags) {
    properties.addProperty("item-type", TQAny(static_cast<unsigned short>(Flags == 1 || Flags == 2 ? Flags : 4)));
    properties.addProperty("semantic-type", TQAny(Flags));
}

// Whether `ddo` adds its object properties as TQDDOBase does, so that a
// kept list may be copied into it whole: a plain data object or one of the
// connector's own content objects, told by the identity's address; any
// other class, a factory's own among them, is given them one by one.
bool addsPropertiesPlainly(const TQDDO* ddo) {
    const std::type_info& type = typeid(*ddo);
    return vloSameType(type, typeid(TQDDO)) || vloSameType(type, typeid(TQTextKYT)) ||
           vloSameType(type, typeid(TQLobKYT)) || vloSameType(type, typeid(TQImageKYT)) ||
           vloSameType(type, typeid(TQStreamKYT)) || vloSameType(type, typeid(TQVideoStreamKYT));
}

// A new identifier as the connector makes it, before any field is set:
// one for the process, only ever copied. Never freed, so that no DDO made
// while statics go finds it gone.
const TQPidKYT& freshPid() {
    static const TQPidKYT* const pid = new TQPidKYT();
    return *pid;
}

unsigned short dataItemType(unsigned short attrType) {
    if (attrType >= 3 && attrType <= 10) return attrType;
    if (attrType == 18) return 11;
    return 1;
}

// "%lu", without the format parser, on the stack: one is written for every
// new DDO, and the identifier copies it at once.
struct UnsignedText {
    explicit UnsignedText(long value) {
        *std::to_chars(text, text + sizeof text - 1, static_cast<unsigned long>(value)).ptr = '\0';
    }
    operator const char*() const { return text; }
    char text[32];
};
UnsignedText unsignedText(long value) { return UnsignedText(value); }

// A collection item: "type" first, so that the DDO takes the collection
// over as its owner.
void addCollectionItem(TQDDO* ddo, const char* nameSpace, const char* name, unsigned short type,
                       std::unique_ptr<tqCollection> collection) {
    unsigned short id = ddo->addData(nameSpace, name);
    ddo->addDataProperty(id, "type", TQAny(type));
    ddo->setData(id, TQAny(collection.get()));
    collection.release();
}

// Calls `each` with the name of each child of the view, in order.
template <class Each>
void forEachChildName(TQComponentTypeDefKYT* view, Each each) {
    // The listing itself, not hasSubEntities: a view the cache holds
    // answers hasSubEntities only once its children were listed.
    long count = 0;
    std::unique_ptr<TQString[]> names(view->listSubEntityNames(112, count));
    for (long i = 0; i < count; ++i) each(names[i]);
}

void addChildCollections(TQDDO* ddo, TQComponentTypeDefKYT* view) {
    forEachChildName(view, [&](const TQString& name) {
        addCollectionItem(ddo, "CHILD", name, 1072, std::make_unique<TQChildCollection>());
    });
}

// The collection an item of a new document starts with.
enum class CollectionKind : unsigned char { child, folder, parts };

// Notes an attribute's item for the defaults each new document sets.
void noteAttr(void* context, unsigned short id, TQAttrDefKYT* attr) {
    static_cast<std::vector<std::pair<unsigned short, TQAttrDefKYT*>>*>(context)->emplace_back(id, attr);
}

std::unique_ptr<tqCollection> newCollection(CollectionKind kind) {
    switch (kind) {
        case CollectionKind::child: return std::make_unique<TQChildCollection>();
        case CollectionKind::folder: return std::make_unique<TQFolder>();
        case CollectionKind::parts: break;
    }
    return std::make_unique<TQParts>();
}

// The shape of the new documents of one view (whether folders or not,
// whether documents with parts or not),
// built once and shared by each (see PSharedShape), with what each document
// still takes for itself: the default values of its attributes and a
// collection of its own in each collection item.
//
// Kept on the thread that built it, for a view the definition cache holds,
// while no definition has left a cache since (PRetiredDefsKYT::departures()):
// a cached definition leaves only by being retired or cleared, so until
// then the view and its attributes are what the look-up answers and stay
// readable. A few are kept a thread, the oldest giving way.
struct KeptShapeKYT {
    const TQDatastoreKYT* datastore = nullptr;
    const TQDatastoreDefKYT* def = nullptr;
    const TQComponentTypeDefKYT* view = nullptr;
    bool folder = false;
    bool document = false;
    unsigned long departures = 0;
    std::unique_ptr<PSharedShape> shape;
    std::vector<std::pair<unsigned short, TQAttrDefKYT*>> attrs;
    std::vector<std::pair<unsigned short, CollectionKind>> collections;
    // The object properties a new object of createDDO starts with (the type
    // properties of `propertiesFlags`, then the access code), made at the
    // first object and copied whole into each of the same flags.
    std::unique_ptr<PPropertyVector> properties;
    long propertiesFlags = 0;

    bool answers(const TQDatastoreKYT* ds, const TQDatastoreDefKYT* d, const TQComponentTypeDefKYT* v, bool f,
                 bool doc, unsigned long now) const {
        return shape != nullptr && view == v && datastore == ds && def == d && folder == f && document == doc &&
               departures == now;
    }
};

struct KeptShapesKYT : KeptSlotsKYT<KeptShapesKYT, KeptShapeKYT> {};

// The kept shape of the new documents of `view` (folders or not; with the
// parts item of a document), built at its first use on the thread. A read
// of the definitions that fails on the way is raised, as building the
// document itself would raise it; nothing is kept then. `addAttrs` adds
// the attribute items to a model and notes each attribute's item.
template <class AddAttrs>
KeptShapeKYT* keptShapeOf(const TQDatastoreKYT* ds, const TQDatastoreDefKYT* def,
                                TQComponentTypeDefKYT* view, bool folder, bool document, AddAttrs addAttrs) {
    KeptShapesKYT& kept = KeptShapesKYT::ofThread();
    const unsigned long now = PRetiredDefsKYT::departures();
    KeptShapeKYT* room = nullptr;
    for (KeptShapeKYT& slot : kept.slots) {
        if (slot.answers(ds, def, view, folder, document, now)) return &slot;
        if (room == nullptr && (slot.shape == nullptr || slot.departures != now)) room = &slot;
    }
    room = kept.roomOrNext(room);
    KeptShapeKYT built;
    auto model = std::make_unique<TQDDO>();
    const auto addCollection = [&](const char* nameSpace, const char* name, unsigned short type,
                                   CollectionKind kind) {
        unsigned short id = model->addData(nameSpace, name);
        model->addDataProperty(id, "type", TQAny(type));
        built.collections.emplace_back(id, kind);
    };
    addAttrs(model.get(), built.attrs);
    forEachChildName(view, [&](const TQString& name) { addCollection("CHILD", name, 1072, CollectionKind::child); });
    if (folder) addCollection("ATTR", "TQFolder", 1072, CollectionKind::folder);
    if (document) addCollection("ATTR", "TQParts", 1073, CollectionKind::parts);
    built.shape = std::make_unique<PSharedShape>(std::move(model));
    built.datastore = ds;
    built.def = def;
    built.view = view;
    built.folder = folder;
    built.document = document;
    built.departures = now;
    *room = std::move(built);
    return room;
}

// What the definition cache answered for the new objects a thread makes
// most: the view of a type name, and the item type of a view, whose
// content-object class a new part is made of. Kept and used under the same
// rule as the shapes, while caching is on and only where nothing would be
// traced on the way: until a definition leaves a cache, the same look-up
// answers the same definition. Only where it lies is kept; what it holds is
// read from it each time.
struct KeptViewKYT {
    const TQDatastoreKYT* datastore = nullptr;
    const TQDatastoreDefKYT* def = nullptr;
    unsigned long departures = 0;
    TQString name;                               // the view's type name, when found by name
    TQComponentTypeDefKYT* view = nullptr;
    bool itemTypeKnown = false;                  // the view's item type, once read
    TQItemTypeDefKYT* itemType = nullptr;        // read anew each time: a definition may be changed in place
};

// Whether the definitions' look-ups answer the cache's own, as they ask it.
bool cachingOn(TQDatastoreDefKYT* def) {
    return definitionCachingKYT(def->getDatastore(), "TQDatastoreDefKYT::isCached") != 0;
}

struct KeptViewsKYT : KeptSlotsKYT<KeptViewsKYT, KeptViewKYT> {
    KeptViewKYT* find(const TQDatastoreKYT* ds, const TQDatastoreDefKYT* def, unsigned long now,
                      const TQComponentTypeDefKYT* view, const TQString* name) {
        for (KeptViewKYT& slot : slots) {
            if (slot.view == nullptr || slot.datastore != ds || slot.def != def || slot.departures != now) continue;
            if (name != nullptr ? slot.name.GetLength() != 0 && slot.name == *name : slot.view == view) return &slot;
        }
        return nullptr;
    }

    KeptViewKYT& make(const TQDatastoreKYT* ds, const TQDatastoreDefKYT* def, unsigned long now,
                      TQComponentTypeDefKYT* view) {
        KeptViewKYT* room = nullptr;
        for (KeptViewKYT& slot : slots)
            if (slot.view == nullptr || slot.departures != now) {
                room = &slot;
                break;
            }
        room = roomOrNext(room);
        room->datastore = ds;
        room->def = def;
        room->departures = now;
        room->name.SetString("", 0);
        room->view = view;
        room->itemTypeKnown = false;
        room->itemType = nullptr;
        return *room;
    }
};

// The component type id of a view. The definition cache does not give
// item-type views theirs yet: it is the id of the item type's root
// component type, read through the definition object.
long componentTypeIdOf(TQDatastoreDefKYT* def, TQComponentTypeDefKYT* view) {
    long id = view->getComponentTypeId();
    if (id != -1 || dynamic_cast<TQItemTypeViewDefKYT*>(view) == nullptr) return id;
    PHeldDefKYT<tqEntityDef> itemType;
    itemType.def = def->retrieveEntity_RO(view->getItemTypeId(), itemType.mustDelete);
    auto* root = dynamic_cast<TQComponentTypeDefKYT*>(itemType.def);
    return root != nullptr ? root->getComponentTypeId() : -1;
}

}  // namespace

TQDDO* TQDatastoreKYT::createDDO(const char* objectType, long Flags) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::createDDO(const char* objectType, long Flags)",
                            [&] { return createDDO(objectType, Flags, true); });
}

void TQDatastoreKYT::setAttributesInDDO(TQDDO* ddo, TQComponentTypeDefKYT* entityTypeDef, bool setDefaults) {
    struct Defaults {
        TQDatastoreKYT* ds;
        TQDDO* ddo;
        static void set(void* context, unsigned short id, TQAttrDefKYT* attr) {
            auto* defaults = static_cast<Defaults*>(context);
            defaults->ds->setAttrDefaultValueInDDO(defaults->ddo, static_cast<short>(id), attr);
        }
    } defaults{this, ddo};
    _addAttrItems(ddo, entityTypeDef, setDefaults ? &Defaults::set : nullptr, &defaults);
    ddo->addProperty("SYSROOTATTRS.ACLCODE", defaultAclCode());
}

void TQDatastoreKYT::_addAttrItems(TQDDO* ddo, TQComponentTypeDefKYT* entityTypeDef,
                                   void (*each)(void* context, unsigned short id, TQAttrDefKYT* attr),
                                   void* context) {
    // Held by the definition, never copies: nothing here is freed.
    const auto addItem = [&](TQAttrDefKYT* attr) {
        if (attr == nullptr) return;
        unsigned short id = ddo->addData(attr->getName());
        ddo->addDataProperty(id, "type", TQAny(dataItemType(attr->getType())));
        ddo->addDataProperty(id, "attribute-id", TQAny(attr->getIntId()));
        ddo->addDataProperty(id, "size", TQAny(static_cast<long>(attr->getSize())));
        ddo->addDataProperty(id, "nullable", TQAny(attr->isNullable() ? 1 : 0));
        if (each != nullptr) each(context, id, attr);
    };
    // A type without attribute groups lists its own attributes that the
    // filter keeps, in their order: they are read where it holds them, not
    // from a list made and freed for every new object.
    if (entityTypeDef->_groups.empty()) {
        for (TQAttrDefKYT* attr : entityTypeDef->_attrs)
            if (PAttrFilterKYT::keeps(93, attr) != 0) addItem(attr);
    } else {
        for (TQAttrDefKYT* attr : entityTypeDef->_allAttributes_RO(93)) addItem(attr);
    }
    // A cached definition whose groups are listed already answers from the
    // groups it holds: the listing would clone each one for its name alone.
    if (entityTypeDef->_groupsRetrieved != 0 && entityTypeDef->isCached() != 0) {
        entityTypeDef->checkConnected();
        for (TQComponentTypeAttrGroupDefKYT* group : entityTypeDef->_groups) {
            if (group == nullptr || PAttrFilterKYT::keepsGroup(99, group) == 0) continue;
            unsigned short id = ddo->addData(group->getName());
            ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(48)));
            ddo->addDataProperty(id, "nullable", TQAny(1));
        }
        return;
    }
    std::unique_ptr<tqCollection> groups(entityTypeDef->listAttrGroups(99));
    if (groups && groups->cardinality() != 0) {
        std::unique_ptr<tqIterator> it(groups->createIterator());
        for (TQAny* element = it->next(); element != nullptr; element = it->next()) {
            std::unique_ptr<tqAttrGroupDef> group(static_cast<tqAttrGroupDef*>(element->value()));
            unsigned short id = ddo->addData(group->getName());
            ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(48)));
            ddo->addDataProperty(id, "nullable", TQAny(1));
        }
    }
}

// The XDO class of a view comes from its item type, read through the
// definition object until the view carries it itself.
TQDDO* TQDatastoreKYT::_createContentObject(TQComponentTypeDefKYT* view) {
    const bool quiet = _rowsQuiet();
    const unsigned long now = quiet ? PRetiredDefsKYT::departures() : 0;
    KeptViewKYT* kept =
        quiet ? KeptViewsKYT::ofThread().find(this, _datastoreDef, now, view, nullptr) : nullptr;
    PHeldDefKYT<tqEntityDef> itemType;
    TQItemTypeDefKYT* asItemType = nullptr;
    if (kept != nullptr && kept->itemTypeKnown && cachingOn(_datastoreDef)) {
        asItemType = kept->itemType;
    } else {
        itemType.def = _datastoreDef->retrieveEntity_RO(view->getItemTypeId(), itemType.mustDelete);
        asItemType = dynamic_cast<TQItemTypeDefKYT*>(itemType.def);
        if (quiet && itemType.def != nullptr && itemType.mustDelete == 0) {
            if (kept == nullptr) kept = &KeptViewsKYT::ofThread().make(this, _datastoreDef, now, view);
            kept->itemType = asItemType;
            kept->itemTypeKnown = true;
        }
    }
    TQString xdoClass = asItemType != nullptr ? asItemType->getXDOClassName() : TQString();
    void* entry = nullptr;
    {
        std::lock_guard<std::mutex> lock(factoryMutex());
        _className.SetString(xdoClass.GetString(), xdoClass.GetLength());  // no copy handed back
        if (_factory == nullptr) _factory = new PDSFactory(_factoryLibrary);  // a failed load leaves none: tried again
        entry = _factory->createObject;
    }
    auto create = reinterpret_cast<void* (*)(const char*)>(entry);
    void* made = create(xdoClass);
    if (made == nullptr)
    {
        TQString detail = TQString(" [unknown content-object class: ") + xdoClass + "]";
        throwUsageError(303, "TQDatastoreKYT::createDDO", detail);
    }
    auto* lob = static_cast<TQLobKYT*>(made);
    lob->setDatastore(this);
    return lob;
}

// Every new object of a view the cache holds shares one shape, used only
// where nothing would be traced on the way, as building it may trace the
// definition cache's reads.
bool TQDatastoreKYT::_keptShapeInto(TQDDO* ddo, TQComponentTypeDefKYT* view, bool folder, bool document,
                                    bool setDefaults) {
    return _keptShapeInto(ddo, view, folder, document, setDefaults, nullptr);
}

bool TQDatastoreKYT::_keptShapeInto(TQDDO* ddo, TQComponentTypeDefKYT* view, bool folder, bool document,
                                    bool setDefaults, const long* typeFlags) {
    if (!_rowsQuiet()) return false;
    KeptShapeKYT* kept =
        keptShapeOf(this, _datastoreDef, view, folder, document,
                    [&](TQDDO* model, std::vector<std::pair<unsigned short, TQAttrDefKYT*>>& attrs) {
                        _addAttrItems(model, view, &noteAttr, &attrs);
                    });
    if (!kept->shape->shape(*ddo)) return false;
    // Object properties and data items are apart: the properties come in
    // their order, whether before or after the defaults.
    if (typeFlags == nullptr) {
        ddo->addProperty("SYSROOTATTRS.ACLCODE", defaultAclCode());
    } else {
        if (kept->properties == nullptr) {
            auto properties = std::make_unique<PPropertyVector>();
            addStartProperties(*properties, *typeFlags);
            properties->addProperty("SYSROOTATTRS.ACLCODE", defaultAclCode());
            kept->properties = std::move(properties);
            kept->propertiesFlags = *typeFlags;
        }
        // Objects of other flags than the first object's are given theirs
        // one by one: a type made with flags in turn never builds a list
        // for each object.
        if (kept->propertiesFlags != *typeFlags || !addsPropertiesPlainly(ddo) ||
            !PSharedShape::giveProperties(*ddo, *kept->properties)) {
            addStartProperties(*ddo, *typeFlags);
            ddo->addProperty("SYSROOTATTRS.ACLCODE", defaultAclCode());
        }
    }
    if (setDefaults)
        for (const auto& [id, attr] : kept->attrs) setAttrDefaultValueInDDO(ddo, static_cast<short>(id), attr);
    for (const auto& [id, kind] : kept->collections) {
        std::unique_ptr<tqCollection> collection = newCollection(kind);
        ddo->setData(id, TQAny(collection.get()));
        collection.release();
    }
    return true;
}

TQComponentTypeDefKYT* TQDatastoreKYT::_viewNamed(const TQString& typeName, int& mustDelete) {
    mustDelete = 0;
    const bool quiet = _rowsQuiet();
    const unsigned long now = quiet ? PRetiredDefsKYT::departures() : 0;
    KeptViewKYT* kept = quiet ? KeptViewsKYT::ofThread().find(this, _datastoreDef, now, nullptr, &typeName) : nullptr;
    if (kept != nullptr && cachingOn(_datastoreDef)) return kept->view;
    TQComponentTypeDefKYT* view = _datastoreDef->getComponentTypeView_RO(typeName, mustDelete);
    if (quiet && view != nullptr && mustDelete == 0) {
        KeptViewKYT* room = KeptViewsKYT::ofThread().find(this, _datastoreDef, now, view, nullptr);
        if (room == nullptr) room = &KeptViewsKYT::ofThread().make(this, _datastoreDef, now, view);
        room->name.SetString(typeName.GetString(), typeName.GetLength());
    }
    // The component-type view look-up of the definition cache answers
    // child views only so far; a root's view comes from the item-type view
    // look-up.
    if (view == nullptr) view = _datastoreDef->retrieveItemTypeView_RO(typeName, mustDelete);
    return view;
}

TQDDO* TQDatastoreKYT::createDDO(const char* objectType, long Flags, bool) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::createDDO(const char* objectType, long Flags, bool setAttrs)",
                            [&] { return _createDDOOfType(objectType, Flags, nullptr, nullptr); });
}

TQDDO* TQDatastoreKYT::_createDDOOfType(const char* objectType, long Flags, const TQString* knownName,
                                        TQComponentTypeDefKYT* knownView, const TQPidKYT* finalPid,
                                        bool* finalHeld, bool knownHeld) {
    {
        const char* function = "TQDatastoreKYT::createDDO";
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
        if (objectType == nullptr || *objectType == '\0') vloRaiseCore<TQUsageError>(389, function, "");
        if (!(datastoreType() == "KYT")) vloRaiseCore<TQDatastoreError>(309, function, "");
        if (_datastoreDef == nullptr) datastoreDef();
        TQString typeName = PUtilCRUDKYT::entityNameOf(TQString(objectType));
        // The identifier the DDO is made with, when the caller gives none.
        const auto newPid = [&] {
            TQPidKYT pid;
            pid.setObjectType(objectType);
            pid.setDatastoreName(datastoreName());
            return pid;
        };

        PHeldDefKYT<TQComponentTypeDefKYT> view;
        bool viewHeld = false;  // the definition cache's own
        if (knownView != nullptr && knownName != nullptr && typeName == *knownName) {
            view.def = knownView;  // the caller's, not freed here
            viewHeld = knownHeld;
        } else {
            view.def = _viewNamed(typeName, view.mustDelete);
            viewHeld = view.mustDelete == 0;
        }
        if (view.def == nullptr || !view.def->isRoot())
            vloRaiseCore<TQUsageError>(400, function, objectType);
        if (view.def->getIntId() == -1) vloRaiseKYT<TQUsageError>(3654, function, objectType);
        long componentTypeId = componentTypeIdOf(_datastoreDef, view.def);
        if (componentTypeId == -1) vloRaiseKYT<TQUsageError>(3642, function, objectType);
        auto* itemTypeView = asItemTypeViewKYT(view.def);
        short classification = itemTypeView != nullptr ? itemTypeView->getClassification() : 0;

        // The fields a new identifier is given, set in one the object holds.
        auto complete = [&](TQPidKYT& own) {
            own.setObjectType(objectType);
            own.setDatastoreName(datastoreName());
            own.setComponentTypeId(unsignedText(componentTypeId));
        };
        std::unique_ptr<TQDDO> ddo;
        if (classification == TQ_KYT_CLASS_RESOURCE_ITEM || classification == TQ_KYT_CLASS_DOCUMENT_PART) {
            ddo.reset(_createContentObject(view.def));
            // A content object just made holds a new identifier of the
            // connector's own class with nothing set but its object type:
            // the fields a new identifier is given are set in it, as in the
            // copy of one that would replace it. Any other is replaced.
            const TQPid* held = ddo->getPidObject();
            if (held != nullptr && typeid(*held) == typeid(TQPidKYT)) {
                complete(*const_cast<TQPidKYT*>(static_cast<const TQPidKYT*>(held)));
            } else {
                // The identifier is complete before the object takes its copy.
                TQPidKYT pid = newPid();
                pid.setComponentTypeId(unsignedText(componentTypeId));
                ddo->setPidObject(&pid);
                if (dynamic_cast<const TQPidKYT*>(ddo->getPidObject()) == nullptr)
                    vloRaiseKYT<TQException>(3974, function);
            }
        } else {
            // A plain DDO keeps a copy of the identifier it is given, so the
            // identifier is complete before it is made: one copy, not three.
            // Nothing below reads the DDO's identifier, so one the caller
            // sets afterwards can be the one it is made with, kept in the
            // DDO itself rather than cloned on the heap over this one.
            if (finalPid != nullptr) {
                ddo = std::make_unique<TQDDO>(this, *finalPid, 10);
                *finalHeld = true;
            } else {
                // A copy of the new identifier every DDO starts from, its
                // fields then set in the DDO's own: the same identifier as
                // one made complete first, with none made and freed.
                ddo = std::make_unique<TQDDO>(this, freshPid(), 10);
                auto* own = const_cast<TQPidKYT*>(vloExactCast<const TQPidKYT>(ddo->getPidObject()));
                if (own != nullptr) {
                    complete(*own);
                } else {
                    TQPidKYT pid = newPid();
                    pid.setComponentTypeId(unsignedText(componentTypeId));
                    ddo = std::make_unique<TQDDO>(this, pid, 10);
                }
            }
        }

        // A schema-mapped object type ("a;b;name") names a part of itself;
        // any other names itself whole: the name read above tells them apart.
        if (!(typeName == objectType)) {
            addStartProperties(*ddo, Flags);
            // Schema-mapped entities take their data items from the mapping.
            setFedAttributesInDDO(ddo.get(), objectType);
            ddo->resetPropertyChanged();
            ddo->resetDataChanged();
            return ddo.release();
        }
        const bool document = classification == TQ_KYT_CLASS_DOCUMENT;
        if (viewHeld && (!document || Flags == 1 || Flags == 2) &&
            _keptShapeInto(ddo.get(), view.def, Flags == 2, document, Flags != -1, &Flags)) {
            ddo->resetPropertyChanged();
            ddo->resetDataChanged();
            return ddo.release();
        }
        addStartProperties(*ddo, Flags);
        setAttributesInDDO(ddo.get(), view.def, Flags != -1);
        addChildCollections(ddo.get(), view.def);
        if (Flags == 2) addCollectionItem(ddo.get(), "ATTR", "TQFolder", 1072, std::make_unique<TQFolder>());
        if (document) {
            if (Flags != 1 && Flags != 2)
            {
                TQString flags = TQString("'") + TQString(Flags) + "'";
                vloRaiseKYT<TQUsageError>(5046, function, flags);
            }
            addCollectionItem(ddo.get(), "ATTR", "TQParts", 1073, std::make_unique<TQParts>());
        }
        ddo->resetPropertyChanged();
        ddo->resetDataChanged();
        return ddo.release();
    }
}

TQDDO* TQDatastoreKYT::createDDO(TQString pidString) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::createDDO(TQString pidString)", [&] {
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::createDDO", "");
        TQPidKYT pid(static_cast<const char*>(pidString));
        return createDDO(&pid);
    });
}

TQDDO* TQDatastoreKYT::createDDO(TQPidKYT* pid) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::createDDO(TQPidKYT* pid)", [&] { return createDDO(pid, true); });
}

TQDDO* TQDatastoreKYT::createDDO(TQPidKYT* pid, bool) {
    const char* line = "TQDatastoreKYT::createDDO(TQPidKYT* pid,bool setAttrsjectType)";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + ") + line);
    try {
        TQDDO* ddo = _createDDOOfPid(pid, nullptr);
        if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + line);
        return ddo;
    } catch (...) {
        PTraceScopeKYT::tracePropagated(_log, line);
        throw;
    }
}

bool TQDatastoreKYT::_rowsQuiet() {
    if (_log == nullptr || _datastoreDef == nullptr) return false;
    // Where nothing is written at the entry and exit level, nothing is at
    // the trace and debug levels below it either: the three are not asked.
    if (PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT))
        return _datastoreDef->isCacheTraceOn() == 0;
    return !_log->isEnabled_trace() && !_log->isEnabled_trace_entry_exit() && !_log->isEnabled_debug() &&
           _datastoreDef->isCacheTraceOn() == 0;
}

TQDDO* TQDatastoreKYT::_createDDOOfPid(TQPidKYT* pid, PRowViewKYT* known) {
    const char* function = "TQDatastoreKYT::createDDO";
    if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
    if (pid == nullptr) vloRaiseCore<TQUsageError>(385, function, "");
    TQString objectType = pid->getObjectType();
    TQString itemId = pid->getItemId();
    TQString compId = pid->getComponentId();
    TQString compTypeId = pid->getComponentTypeId();
    TQString version = pid->getVersionNumber();
    if (itemId.length() == 0 || compId.length() == 0 || (compTypeId.length() == 0 && objectType.length() == 0))
        vloRaiseCore<TQUsageError>(390, function, "");
    TQString name = pid->getDatastoreName();
    name.strip();
    if (name.length() == 0) pid->setDatastoreName(datastoreName());
    TQString type = pid->getDatastoreType();
    type.strip();
    if (type.length() == 0) pid->setDatastoreType(datastoreType());
    if (version.length() == 0) pid->setVersionNumber("0");
    TQString entityName = PUtilCRUDKYT::getEntityNameFromObjectType(objectType);
    if (known == nullptr && _log->isEnabled_debug())
        _log->debug(TQString("   TQDatastoreKYT::createDDO: Object type '") + objectType +
                    "' stripped of Fed mapping, yielding '" + entityName + "'.");
    if (_datastoreDef == nullptr) datastoreDef();
    PHeldDefKYT<TQComponentTypeDefKYT> view;
    if (known != nullptr && known->view != nullptr && known->name == entityName) {
        view.def = known->view;  // the cache's, as the look-up below answered it for the row before
    } else {
        view.def = _datastoreDef->getComponentTypeView_RO(entityName, view.mustDelete);
        if (view.def == nullptr) view.def = _datastoreDef->retrieveItemTypeView_RO(entityName, view.mustDelete);
        // Only a view the cache holds outlives this call; a copy is looked
        // up again for each row.
        if (known != nullptr) {
            known->view = view.def != nullptr && view.mustDelete == 0 ? view.def : nullptr;
            known->name = entityName;
        }
    }
    if (view.def == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886, static_cast<char*>(objectType)), 3886,
                               PThrowSite{function});
    std::unique_ptr<TQDDO> ddo;
    bool pidHeld = false;
    if (view.def->isRoot()) {
        auto* itemTypeView = asItemTypeViewKYT(view.def);
        short classification = itemTypeView != nullptr ? itemTypeView->getClassification() : 0;
        long semantic = 0;
        if (classification == TQ_KYT_CLASS_DOCUMENT) semantic = 1;
        else if (classification >= 0 && classification <= 3) semantic = 4;
        else vloRaiseCore<TQDatastoreError>(303, function, "");
        if (typeid(*this) == typeid(TQDatastoreKYT)) {
            // Nothing overrides the forms by type: they get the view just
            // found, in the frames they trace (frames that would write
            // nothing are left out for a quiet cursor's rows).
            const auto make = [&] {
                return _createDDOOfType(objectType, semantic, &entityName, view.def, pid, &pidHeld,
                                        view.mustDelete == 0);
            };
            if (known != nullptr) {
                ddo.reset(make());
            } else {
                ddo.reset(inMethodFrameKYT(_log, "TQDatastoreKYT::createDDO(const char* objectType, long Flags)", [&] {
                    return inMethodFrameKYT(
                        _log, "TQDatastoreKYT::createDDO(const char* objectType, long Flags, bool setAttrs)", make);
                }));
            }
        } else {
            ddo.reset(createDDO(objectType, semantic));
        }
    } else {
        // The root is the item-type view the component view belongs to.
        auto* componentView = dynamic_cast<TQComponentTypeViewDefKYT*>(view.def);
        PHeldDefKYT<TQItemTypeViewDefKYT> parent;
        if (componentView != nullptr)
            parent.def = _datastoreDef->retrieveItemTypeView_RO(componentView->getItemTypeViewId(), parent.mustDelete);
        if (parent.def == nullptr)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886, static_cast<char*>(objectType)), 3886,
                                   PThrowSite{function});
        ddo.reset(createChildDDO(parent.def->getName(), objectType));
    }
    if (!pidHeld) ddo->setPidObject(pid);
    return ddo.release();
}

TQDDO* TQDatastoreKYT::createChildDDO(TQString objectType, TQString componentName) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::createChildDDO(TQString objectType, TQString componentName)", [&] {
        if (_log->isEnabled_debug())
            _log->debug(TQString("objectType=") + objectType + ",componentName=" + componentName);
        if (_datastoreDef == nullptr) datastoreDef();
        if (objectType.length() == 0)
            vloRaiseCore<TQUsageError>(389, "TQDatastoreKYT::createChildDDO", "");
        if (componentName.length() == 0)
            vloRaiseCore<TQUsageError>(496, "TQDatastoreKYT::createChildDDO", "");
        PHeldDefKYT<TQItemTypeViewDefKYT> view;
        view.def = _datastoreDef->retrieveItemTypeView_RO(objectType, view.mustDelete);
        PHeldDefKYT<TQComponentTypeViewDefKYT> component;
        component.def = _datastoreDef->getComponentTypeView_RO(componentName, component.mustDelete);
        return _createChildDDO(view.def, component.def, component.mustDelete == 0);
    });
}

TQDDO* TQDatastoreKYT::createChildDDO(TQItemTypeViewDefKYT* entityTypeDef, TQComponentTypeViewDefKYT* subEntityTypeDef) {
    return _createChildDDO(entityTypeDef, subEntityTypeDef, false);
}

TQDDO* TQDatastoreKYT::_createChildDDO(TQItemTypeViewDefKYT* entityTypeDef, TQComponentTypeViewDefKYT* subEntityTypeDef,
                                       bool subHeld) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::createChildDDO(TQItemTypeViewDefKYT* entityTypeDef, TQComponentTypeViewDefKYT* subEntityTypeDef)",
        [&] {
            const char* function = "TQDatastoreKYT::createChildDDO";
            if (_log->isEnabled_debug()) {
                char text[64];
                TQString line("entityTypeDef is ");
                std::snprintf(text, sizeof text, "not NULL(%lx)", reinterpret_cast<unsigned long>(entityTypeDef));
                line += entityTypeDef != nullptr ? text : "NULL";
                line += "subEntityTypeDef is ";
                std::snprintf(text, sizeof text, "not NULL(%lx)", reinterpret_cast<unsigned long>(subEntityTypeDef));
                line += subEntityTypeDef != nullptr ? text : "NULL";
                _log->debug(line);
            }
            if (_datastoreDef == nullptr) datastoreDef();
            if (entityTypeDef == nullptr)
                vloRaiseCore<TQUsageError>(400, function, " Either user does not have privilege to this itemtype view definition or "
                                           "itemtype view definition does not exist in database");
            if (subEntityTypeDef == nullptr)
                vloRaiseCore<TQUsageError>(495, function, " Either user does not have privilege to this child component view "
                                           "definition or child component view definition does not exist in database");
            if (entityTypeDef->getItemTypeViewId() != subEntityTypeDef->getItemTypeViewId()) {
                TQString text = TQString(" Child component view ") + subEntityTypeDef->getName() +
                                " does not belong to itemtype view " + entityTypeDef->getName();
                vloRaiseCore<TQUsageError>(495, function, text);
            }
            TQPidKYT pid;
            pid.setObjectType(subEntityTypeDef->getName());
            pid.setDatastoreName(datastoreName());
            pid.setComponentTypeId(unsignedText(subEntityTypeDef->getComponentTypeId()));
            auto ddo = std::make_unique<TQDDO>(this, pid, 10);
            if (!subHeld || !_keptShapeInto(ddo.get(), subEntityTypeDef, false, false, true)) {
                setAttributesInDDO(ddo.get(), subEntityTypeDef, true);
                addChildCollections(ddo.get(), subEntityTypeDef);
            }
            ddo->resetPropertyChanged();
            ddo->resetDataChanged();
            return ddo.release();
        });
}

namespace {

// The walk needs only a definition's child listing and child look-up, which
// every component type has: a child read below a view may come back as a
// plain component type.
tqEntityDef* subEntityByName(TQComponentTypeDefKYT* componentDef, const TQString& componentName) {
    if (componentDef == nullptr) return nullptr;
    long count = 0;
    std::unique_ptr<TQString[]> names(componentDef->listSubEntityNames(112, count));
    if (count < 1) return nullptr;
    for (long i = 0; i < count; ++i)
        if (names[i] == componentName) return componentDef->retrieveSubEntity(componentName);
    for (long i = 0; i < count; ++i) {
        // The listing answers for the children: a definition the cache
        // holds tells hasSubEntities only once they were listed.
        std::unique_ptr<tqEntityDef> sub(componentDef->retrieveSubEntity(names[i]));
        if (tqEntityDef* found = subEntityByName(dynamic_cast<TQComponentTypeDefKYT*>(sub.get()), componentName))
            return found;
    }
    return nullptr;
}

}  // namespace

// Depth first: a name among the direct children ends the search at that
// level; otherwise each child is searched before the next one. Every
// definition looked at on the way is freed, only the one found is handed on.
tqEntityDef* TQDatastoreKYT::getSubEntityByName(TQComponentTypeViewDefKYT* componentDef, TQString componentName) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::getSubEntityByName(TQComponentTypeViewDefKYT* componentDef, TQString componentName)",
        [&] { return subEntityByName(componentDef, componentName); });
}

int TQDatastoreKYT::isNameInFedAttrList(TQString fedAttrName, TQString* fedAttrList, long numOfAttrs) {
    for (long i = 0; i < numOfAttrs; ++i)
        if (fedAttrList[i] == fedAttrName) return 1;
    return 0;
}

void TQDatastoreKYT::setFedAttributesInDDO(TQDDO* ddo, TQString mappingName) {
    setFedAttributesInDDO(ddo, mappingName, nullptr, 0);
}

void TQDatastoreKYT::setFedAttributesInDDO(TQDDO* ddo, TQString mappingName, TQString* fedAttrList, long numFedAttrs) {
    tqSchemaMapping* mapping = getMapping(mappingName);
    if (mapping == nullptr) {
        TQString insert = TQString(":") + mappingName;
        vloRaiseCore<TQUsageError>(476, "TQDatastoreKYT::setFedAttributesInDDO", insert);
    }
    std::unique_ptr<tqCollection> attrMappings(mapping->listAttrMappings());
    std::unique_ptr<tqIterator> it(attrMappings->createIterator());
    for (TQAny* element = it->next(); element != nullptr; element = it->next()) {
        auto* attrMapping = static_cast<tqAttrMapping*>(element->value());
        tqAttrDef* attr = attrMapping != nullptr ? attrMapping->getMappedAttr() : nullptr;
        if (attr == nullptr) continue;
        if (fedAttrList != nullptr && numFedAttrs != 0 && !isNameInFedAttrList(attr->getName(), fedAttrList, numFedAttrs))
            continue;
        unsigned short id = ddo->addData(attr->getName());
        ddo->addDataProperty(id, "type", TQAny(dataItemType(attr->getType())));
        ddo->addDataProperty(id, "nullable", TQAny(attr->isNullable() ? 1 : 0));
    }
}

TQDDO* TQDatastoreKYT::createDDO(TQPidKYT* pid, TQString* fedAttrList, long numOfFedAttrs) {
    return inMethodFrameKYT(
        _log, "TQDatastoreKYT::createDDO(TQPidKYT* pid, TQString* fedAttrList, long numOfFedAttrs)", [&] {
            const char* function = "TQDatastoreKYT::createDDO";
            if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
            TQString typeName = PUtilCRUDKYT::getObjectType(pid, 0);
            TQString objectType = pid->getObjectType();
            if (_datastoreDef == nullptr) datastoreDef();
            PHeldDefKYT<TQComponentTypeDefKYT> view;
            view.def = _datastoreDef->getComponentTypeView_RO(typeName, view.mustDelete);
            if (view.def == nullptr) view.def = _datastoreDef->retrieveItemTypeView_RO(typeName, view.mustDelete);
            if (view.def == nullptr) vloRaiseCore<TQUsageError>(400, function, typeName);
            if (view.def->getIntId() == -1) vloRaiseKYT<TQUsageError>(3654, function, typeName);
            if (componentTypeIdOf(_datastoreDef, view.def) == -1)
                vloRaiseKYT<TQUsageError>(3642, function, typeName);
            auto* itemTypeView = asItemTypeViewKYT(view.def);
            short classification = itemTypeView != nullptr ? itemTypeView->getClassification() : 0;
            std::unique_ptr<TQDDO> ddo;
            if (classification == TQ_KYT_CLASS_RESOURCE_ITEM || classification == TQ_KYT_CLASS_DOCUMENT_PART) ddo.reset(_createContentObject(view.def));
            else ddo = std::make_unique<TQDDO>(this, *pid, 10);
            setFedAttributesInDDO(ddo.get(), objectType, fedAttrList, numOfFedAttrs);
            ddo->setPidObject(pid);
            if (classification == TQ_KYT_CLASS_DOCUMENT) addCollectionItem(ddo.get(), "ATTR", "TQParts", 1073, std::make_unique<TQParts>());
            ddo->resetPropertyChanged();
            ddo->resetDataChanged();
            return ddo.release();
        });
}
