#include "PBuildCompStructKYT.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "PClsEnvKYT.h"
#include "PCreateAttributeValueStructKYT.h"
#include "PDefNameKYT.h"
#include "PExactCast.h"
#include "PItemRequestKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PPidTextsKYT.h"
#include "PPidReadKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PResourcePairsKYT.h"
#include "PRetiredDefsKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PSpParmRunKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQChildCollection.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQImageKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQTextKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// A component's definition is nearly always a view of it, or the type.
TQComponentTypeDefKYT* asComponentType(tqEntityDef* def) {
    return vloCastLikely<TQComponentTypeDefKYT, TQItemTypeViewDefKYT, TQComponentTypeViewDefKYT,
                         TQComponentTypeDefKYT>(def);
}

const char* const kClass = "PBuildCompStructKYT";

using namespace parmelement;

// The component id where the identifier holds it (or in `room`), "0" for
// none.
const char* componentIdOf(tqDataObject* ddo, TQString& room) {
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
    if (pid == nullptr) return "0";
    const TQString& id = PPidReadKYT::text(*pid, PPidReadKYT::componentId, room);
    return id.GetLength() != 0 ? id.GetString() : "0";
}

// The data-item type a value of an attribute type is held as.
short valueTypeOf(unsigned short attrType) {
    if (attrType >= 3 && attrType <= 10) return static_cast<short>(attrType);
    if (attrType == 18) return 11;
    return 1;
}

// The value `slot` held, handed over without a copy of what it holds; the
// slot is left empty.
TQAny takenFrom(TQAny& slot) {
    TQAny taken;
    taken.swap(slot);
    return taken;
}

// The definitions of the plain attributes a part's metadata names, as the
// cache answered them, kept on the thread from one request to the next:
// every part names the same dozen. They are used only while definition
// caching is on and no definition has left a cache since they were read
// (PRetiredDefsKYT::departures()): a cached entry leaves only by being
// retired or cleared, so until then each is still what the look-up would
// answer, and it is readable as long as any read-only result is.
struct KeptAttrs {
    struct Entry {
        std::string name;
        // The fixed text the name came as, once it came as one: such a
        // text is never freed, so its address alone tells it again.
        const char* fixed;
        TQAttrDefKYT* attr;
    };
    TQDatastoreDefKYT* def = nullptr;
    unsigned long departures = 0;
    std::vector<Entry> byName;
    std::size_t next = 0;

    // The kept definitions of `def`, emptied first when they may be stale;
    // null while caching is off.
    static KeptAttrs* of(TQDatastoreDefKYT* def, tqDatastore* ds) {
        const TQAny* caching = cachingOptionKYT(ds);
        if (caching == nullptr || static_cast<long>(*caching) == 0) return nullptr;
        thread_local KeptAttrs kept;
        const unsigned long now = PRetiredDefsKYT::departures();
        if (kept.def != def || kept.departures != now) {
            kept.def = def;
            kept.departures = now;
            kept.byName.clear();
            kept.next = 0;
        }
        return &kept;
    }

    // `fixed` when `name` is a fixed text, never freed.
    TQAttrDefKYT* find(const char* name, bool fixed) {
        // The names come in the same order each time: the next one is
        // nearly always where the last one ended.
        const std::size_t n = byName.size();
        if (fixed && n != 0) {
            const std::size_t at = next < n ? next : 0;
            if (byName[at].fixed == name) {
                next = at + 1;
                return byName[at].attr;
            }
        }
        if (fixed)
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t at = next + k < n ? next + k : next + k - n;
                if (byName[at].fixed == name) {
                    next = at + 1;
                    return byName[at].attr;
                }
            }
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t at = next + k < n ? next + k : next + k - n;
            if (byName[at].name == name) {
                if (fixed) byName[at].fixed = name;
                next = at + 1;
                return byName[at].attr;
            }
        }
        return nullptr;
    }
};

// The definition of the plain attribute `name`, where the cache keeps it
// when it keeps it: its value struct takes a copy of its own, so a copy
// made here would only be thrown away. A copy made for the caller (no
// cache, or a name the cache does not hold, which is then asked for as
// before) goes to `owned`. Found among `kept` first, where given (they
// hold plain names only); what the cache lends is added to them. `fixed`
// when `name` is a fixed text, never freed.
TQAttrDefKYT* lentAttr(TQDatastoreDefKYT* def, const char* name, std::unique_ptr<TQAttrDefKYT>& owned,
                       KeptAttrs* kept = nullptr, bool fixed = false) {
    if (kept != nullptr)
        if (TQAttrDefKYT* known = kept->find(name, fixed)) return known;
    if (std::strchr(name, '.') == nullptr) {
        int mustDelete = 0;
        TQAttrDefKYT* held = def->retrieveAttr_RO(name, mustDelete);
        if (mustDelete) owned.reset(held);
        if (held != nullptr) {
            if (!mustDelete && kept != nullptr) {
                kept->byName.push_back(KeptAttrs::Entry{name, fixed ? name : nullptr, held});
                kept->next = kept->byName.size();
            }
            return held;
        }
    }
    owned.reset(dynamic_cast<TQAttrDefKYT*>(def->retrieveAttr(name)));
    return owned.get();
}

// Whether `held`, whose root component `component` is, is a resource item
// or a document part. A root view of the item type the identifier names
// carries that type's classification, which the question by name would
// find again for every part sent; any other view, or a name read another
// way, is asked by name.
bool isResourceItem(TQDDO* held, TQComponentTypeDefKYT* component) {
    if (typeid(*component) == typeid(TQItemTypeViewDefKYT) && held->getDatastore() != nullptr) {
        TQPidKYT* pid = PUtilCRUDKYT::pidOf(held);
        const TQString* plain = pid != nullptr ? plainObjectTypeKYT(*pid) : nullptr;
        if (plain != nullptr && plain->length() != 0 && *plain == component->getItemTypeName()) {
            const short classification = static_cast<TQItemTypeViewDefKYT*>(component)->getClassification();
            return classification == TQ_KYT_CLASS_RESOURCE_ITEM || classification == TQ_KYT_CLASS_DOCUMENT_PART;
        }
    }
    return PItemRequestKYT::isResourceDDO(held) != 0;
}

// The system values of a resource item's root component, in the order they
// are sent, each given to `put(attr, owned, groupId, value, valueType,
// check)`, which may take `value` (left empty): the pending metadata
// changes, checked against their bounds, then the part's whole metadata,
// not checked. An attribute missing from the definitions is refused before
// any value is given on.
template <class Put>
void systemValuesOf(PBuildCompStructKYT& builder, TQDDOBase* ddo, tqEntityDef* componentType, TQDatastoreDefKYT* def,
                    long lType, Put&& put) {
    auto* component = asComponentType(componentType);
    if (lType == 10 || component == nullptr || !component->isRoot()) return;
    auto* held = vloCastLikely<TQDDO, TQDDO, TQTextKYT, TQLobKYT, TQImageKYT>(ddo);
    if (held == nullptr || !isResourceItem(held, component)) return;
    TQLobKYT* lob = PItemRequestKYT::contentOf(held);
    PResourceMetaKYT* meta = lob != nullptr ? lob->_getResourceMeta() : nullptr;
    if (meta == nullptr) builder.throwKYTException(3854, "\nNo resource metadata.");
    int count = 0;
    std::unique_ptr<TQNVPair*[]> pairs(meta->getResAttrsToUpdate(&count));
    const long groupId = meta->getObjectTypeCode();
    KeptAttrs* kept = KeptAttrs::of(def, held->getDatastore());
    // No pending changes answers no array; the metadata below is still due.
    for (int i = 0; pairs != nullptr && i < count && pairs[i] != nullptr; ++i) {
        const TQString name = pairs[i]->getName();
        if (name.length() == 0) break;
        std::unique_ptr<TQAttrDefKYT> owned;
        TQAttrDefKYT* attr = lentAttr(def, static_cast<const char*>(name), owned, kept);
        if (attr == nullptr) continue;
        TQAny value = pairs[i]->getValue();
        put(attr, std::move(owned), groupId, value, valueTypeOf(attr->getType()), true);
    }
    // The part's whole metadata follows: without it the server never learns
    // the content's resource manager, length or name.
    // Written into room on the stack: the values are read once here, and
    // pairs made of them would only be copied from and freed.
    PResourcePairKYT all[kResourcePairsKYT];
    const int n = resourcePairsKYT(*meta, all);
    for (int next = 0; next < n; ++next) {
        const char* name = all[next].name;  // a fixed text
        std::unique_ptr<TQAttrDefKYT> owned;
        // Nearly always the next of those kept, found here without a call.
        TQAttrDefKYT* attr = kept != nullptr ? kept->find(name, true) : nullptr;
        if (attr == nullptr) attr = lentAttr(def, name, owned, kept, true);
        if (attr == nullptr) builder.throwKYTException(3729, TQString("\nAttribute:") + TQString(name));
        put(attr, std::move(owned), groupId, all[next].value, valueTypeOf(attr->getType()), false);
    }
}

// Room on the stack for the system values of one component, kept there
// until they are written: every part sent has a dozen. Each is written
// from where it is held here, with no value object made of it; those past
// the room go to the heap, after the others.
class SystemValues {
public:
    SystemValues() = default;
    SystemValues(const SystemValues&) = delete;
    SystemValues& operator=(const SystemValues&) = delete;
    ~SystemValues() {
        for (int i = 0; i < _made; ++i) at(i)->~Value();
    }

    // `value` is taken, left empty.
    void add(TQAttrDefKYT* attr, std::unique_ptr<TQAttrDefKYT> owned, long groupId, TQAny& value, short valueType,
             bool check) {
        Value* made = nullptr;
        if (_made < kRoom) {
            made = ::new (_room + _made * sizeof(Value)) Value{attr, nullptr, groupId, TQAny(), valueType, check};
            ++_made;
        } else {
            _more.push_back(std::make_unique<Value>(Value{attr, nullptr, groupId, TQAny(), valueType, check}));
            made = _more.back().get();
        }
        made->value.swap(value);
        made->owned.swap(owned);
    }
    unsigned long size() const { return static_cast<unsigned long>(_made) + _more.size(); }
    void write(PSpParmKYT* parm) {
        for (int i = 0; i < _made; ++i) at(i)->write(parm);
        for (const std::unique_ptr<Value>& v : _more) v->write(parm);
    }

private:
    struct Value {
        TQAttrDefKYT* attr;
        std::unique_ptr<TQAttrDefKYT> owned;  // attr, where the look-up made a copy
        long groupId;
        TQAny value;
        short valueType;
        bool check;
        void write(PSpParmKYT* parm) const {
            PCreateAttributeValueStructKYT::writeValue(parm, attr, groupId, value, valueType, check);
        }
    };
    static constexpr int kRoom = 16;
    Value* at(int i) { return std::launder(reinterpret_cast<Value*>(_room + i * sizeof(Value))); }
    alignas(Value) unsigned char _room[kRoom * sizeof(Value)];
    int _made = 0;
    std::vector<std::unique_ptr<Value>> _more;
};

// Attribute types a request can carry: the numbers, texts, dates and
// times, and the large and long types, which go through the value object
// like the others.
bool isSendableType(unsigned short attrType) {
    return (attrType >= 1 && attrType <= 10) || attrType == 18 || attrType == 19 || attrType == 119;
}

bool isReferenceMember(long memberId) {
    return memberId == 100 || memberId == 101 || memberId == 105 || memberId == 110 || memberId == 115 ||
           memberId == 120;
}

// The elements of a definition collection the caller owns, in order.
template <class T>
std::vector<std::unique_ptr<T>> takeAll(tqCollection* list) {
    std::vector<std::unique_ptr<T>> out;
    std::unique_ptr<tqCollection> held(list);
    if (list == nullptr) return out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    if (it == nullptr) return out;
    for (TQAny* element = it->next(); element != nullptr; element = it->next())
        out.emplace_back(static_cast<T*>(element->value()));
    return out;
}

}  // namespace

namespace {
// Where the build's refusals are located, as they always have been.
const char* const kBuildSite = "PBuildCompStructKYT::throwKYTException";
}  // namespace

struct PBuildCompStructKYT::Kept {
    std::vector<AttrList> attrLists;
    std::vector<OwnValue> own;
    std::vector<unsigned short> ids;
    bool lent = false;  // a builder of the thread holds them
};

PBuildCompStructKYT::Kept& PBuildCompStructKYT::_kept() {
    thread_local Kept kept;
    return kept;
}

PBuildCompStructKYT::PBuildCompStructKYT() {
    // A builder made while another of the thread works makes lists of its own.
    Kept& kept = _kept();
    if (kept.lent) return;
    kept.lent = true;
    _keptFrom = &kept;
    _attrLists.swap(kept.attrLists);
    _own.swap(kept.own);
    _ids.swap(kept.ids);
}

PBuildCompStructKYT::~PBuildCompStructKYT() {
    if (_keptFrom == nullptr) return;
    // Given back only on the thread that lent them.
    Kept& kept = _kept();
    if (&kept != _keptFrom) return;
    _own.clear();
    _ids.clear();
    kept.attrLists.swap(_attrLists);
    kept.own.swap(_own);
    kept.ids.swap(_ids);
    kept.lent = false;
}

void PBuildCompStructKYT::throwKYTException(short messageId, TQString text) {
    if (!PLogManagerKYT::silentAt(TQLogPriority_default::ERROR_INT) && _log()->isEnabled_error())
        _log()->error(PClsEnvKYT::gantryMsg(messageId) + text);
    vloRaiseKYT<TQException>(messageId, {kBuildSite}, text);
}

void PBuildCompStructKYT::deleteValues(PVector* values) {
    if (values == nullptr) return;
    for (unsigned long i = 0; i < values->size(); ++i) delete static_cast<PCreateAttributeValueStructKYT*>((*values)[i]);
    delete values;
}

TQDatastoreDefKYT* PBuildCompStructKYT::_definitionOf(TQDDOBase* ddo) {
    if (_dsDef != nullptr) return _dsDef;
    auto* held = vloExactCast<TQDDO>(ddo);
    tqDatastore* ds = held != nullptr ? held->getDatastore() : nullptr;
    _dsDef = ds != nullptr ? static_cast<TQDatastoreDefKYT*>(ds->datastoreDef()) : nullptr;
    if (_dsDef == nullptr)
        throwKYTException(3854, "\nNo datastore definition.");
    return _dsDef;
}

PBuildCompStructKYT::TreeScope::TreeScope(PBuildCompStructKYT& b) : builder(b) { ++builder._depth; }

PBuildCompStructKYT::TreeScope::~TreeScope() {
    if (--builder._depth == 0) builder._listsUsed = 0;
}

PBuildCompStructKYT::AttrList& PBuildCompStructKYT::_attrListOf(TQComponentTypeDefKYT* component) {
    for (std::size_t i = 0; i < _listsUsed; ++i)
        if (_attrLists[i].type == component) return _attrLists[i];
    // The definitions the view holds, read in place: they outlive the
    // request, and each value borrows its own. A list of an earlier tree
    // lends its room.
    if (_listsUsed == _attrLists.size()) _attrLists.emplace_back();
    AttrList& list = _attrLists[_listsUsed];
    list.type = nullptr;
    component->_allAttributes_RO(TQAttrSelectionKYT::USER_NOT_RM, list.attrs);
    list.at.assign(list.attrs.size(), 0);
    list.noGroups = -1;
    list.type = component;
    ++_listsUsed;
    return list;
}

void PBuildCompStructKYT::_forget(const TQComponentTypeDefKYT* component) {
    for (std::size_t i = 0; i < _listsUsed; ++i) {
        if (_attrLists[i].type != component) continue;
        // The tree's lists are looked for by type alone: the last takes
        // the slot, and the forgotten one's room waits after them.
        std::swap(_attrLists[i], _attrLists[_listsUsed - 1]);
        --_listsUsed;
        return;
    }
}

void PBuildCompStructKYT::storeComponentStruct(TQDDOBase* ddo, PSpParmKYT* parm, short action,
                                               tqEntityDef* componentType, long lType) {
    if (!PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT) && _log()->isEnabled_trace_entry_exit())
        _log()->trace_entry_exit(" + PBuildCompStructKYT::storeComponentStruct");
    TreeScope tree(*this);
    if (ddo == nullptr || componentType == nullptr)
        throwKYTException(3854, "\nComponent or its definition is NULL.");
    // Each id read into a room of its own: the three go in one run.
    TQString room;
    TQString parentRoom;
    auto* parent = vloCastLikely<tqDataObject, TQDDO>(ddo->getParent());
    using Run = PSpParmRunKYT;
    Run::store(*parm, Run::asShort(kAction, action), Run::asText(kCompId, componentIdOf(ddo, room)),
               Run::asText(kParentCompId, parent != nullptr ? componentIdOf(parent, parentRoom) : "0"));
    if (action == 3) {
        // A deleted component names itself; nothing below it is sent.
        parm->store(kNumOfAttrs, static_cast<short>(0));
        parm->store(kNumChildTypes, static_cast<short>(0));
    } else {
        storeAttributeStructs(ddo, parm, action, componentType, lType);
        storeChildTypeStructs(ddo, parm, componentType, lType);
    }
    if (!PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT) && _log()->isEnabled_trace_entry_exit())
        _log()->trace_entry_exit(" - PBuildCompStructKYT::storeComponentStruct");
}

void PBuildCompStructKYT::storeAttributeStructs(TQDDOBase* ddo, PSpParmKYT* parm, short action,
                                                tqEntityDef* componentType, long lType) {
    // The component's own values are written from where they are held;
    // only the reference and system attributes make values of their own.
    TreeScope tree(*this);
    _definitionOf(ddo);
    std::vector<OwnValue>& own = _own;
    own.clear();
    _readOwnValues(ddo, componentType, lType, action == 2, own);
    // The reference values (few) as objects of their own; the system values
    // (a part's whole metadata) in room on the stack.
    PVector more(16, 0);
    SystemValues system;
    try {
        checkReferenceAttributes(&more, ddo, componentType, _dsDef, lType);
        systemValuesOf(*this, ddo, componentType, _dsDef, lType,
                       [&system](TQAttrDefKYT* attr, std::unique_ptr<TQAttrDefKYT> owned, long groupId, TQAny& value,
                                 short valueType, bool check) {
                           system.add(attr, std::move(owned), groupId, value, valueType, check);
                       });
        parm->store(kNumOfAttrs, static_cast<short>(own.size() + more.size() + system.size()));
        // Written where the data object holds them: the definition and
        // the value outlive the request unchanged.
        for (const OwnValue& v : own)
            PCreateAttributeValueStructKYT::writeValue(parm, v.attr, v.attr->getGroupId(), *v.value, v.valueType,
                                                       true);
        for (unsigned long i = 0; i < more.size(); ++i)
            static_cast<PCreateAttributeValueStructKYT*>(more[i])->addAttributesToSPParms(parm);
        system.write(parm);
    } catch (...) {
        for (unsigned long i = 0; i < more.size(); ++i) delete static_cast<PCreateAttributeValueStructKYT*>(more[i]);
        throw;
    }
    for (unsigned long i = 0; i < more.size(); ++i) delete static_cast<PCreateAttributeValueStructKYT*>(more[i]);
}

PVector* PBuildCompStructKYT::checkAttributes(TQDDOBase* ddo, tqEntityDef* componentType, TQDatastoreDefKYT*,
                                              long lType, bool isUpdate) {
    TreeScope tree(*this);
    std::vector<OwnValue> own;
    _readOwnValues(ddo, componentType, lType, isUpdate, own);
    auto values = std::make_unique<PVector>(10, 0);
    try {
        for (const OwnValue& v : own) {
            auto made = std::make_unique<PCreateAttributeValueStructKYT>(
                v.attr, *v.value, v.valueType, PCreateAttributeValueStructKYT::Definition::borrowed);
            values->addLast(made.get());
            made.release();
        }
    } catch (...) {
        deleteValues(values.release());
        throw;
    }
    return values.release();
}

void PBuildCompStructKYT::_readOwnValues(TQDDOBase* ddo, tqEntityDef* componentType, long lType, bool isUpdate,
                                         std::vector<OwnValue>& out) {
    auto* component = asComponentType(componentType);
    if (component == nullptr) throwKYTException(3854, "\nNo attribute list.");
    AttrList& list = _attrListOf(component);
    const std::size_t count = list.attrs.size();
    // The items are found first, all of them, and their values asked for:
    // the look-ups do not wait on each other, so the processor reads the
    // items of the object together rather than one after the other. Each
    // is looked for first where it was in the last object of the type, else
    // where the one before it ended.
    std::vector<unsigned short>& ids = _ids;
    ids.assign(count, 0);
    unsigned short next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        TQAttrDefKYT* attr = list.attrs[i];
        if (attr == nullptr) continue;
        const TQString* plain = attr->plainName();
        const TQString built = plain != nullptr ? TQString() : attr->getName();
        const TQString& name = plain != nullptr ? *plain : built;
        const unsigned short id = ddo->dataIdNear(list.at[i] != 0 ? list.at[i] : next, "ATTR",
                                                  static_cast<const char*>(name));
        ids[i] = id;
        if (id == 0) continue;
        list.at[i] = id;
        next = static_cast<unsigned short>(id + 1);
        __builtin_prefetch(&ddo->dataValue(id));
    }
    // Then each is checked in the definition's order, as it always was.
    for (std::size_t i = 0; i < count; ++i) {
        TQAttrDefKYT* attr = list.attrs[i];
        if (attr == nullptr) continue;
        const unsigned short id = ids[i];
        if (id == 0) {
            if (attr->isNullable()) continue;
            throwKYTException(3617, TQString("\nAttribute: ") + attr->getName());
        }
        if (isUpdate && ddo->isDataChanged(id) == 0) continue;
        if (!isSendableType(attr->getType())) continue;
        const TQAny& value = ddo->dataValue(id);
        const bool null = value.isNull() != 0;
        if (null && !attr->isNullable())
            throwKYTException(5218, TQString("\nAttribute: ") + attr->getName());
        if (null && !isUpdateType(lType)) continue;
        // A value held as an object of its own (a text, a decimal) is asked
        // for now, to be there when it is written.
        if (value.typeCode() == TQAny::tc_string || value.typeCode() == TQAny::tc_decimal)
            __builtin_prefetch(value.value());
        // The value and its kind as already read, rather than looked up again.
        const short valueType =
            static_cast<short>(static_cast<unsigned short>(ddo->getDataPropertyByName(id, "type")));
        out.push_back(OwnValue{attr, &value, valueType});
    }
}

void PBuildCompStructKYT::checkReferenceAttributes(PVector* values, TQDDOBase* ddo, tqEntityDef* componentType,
                                                   TQDatastoreDefKYT* def, long lType) {
    auto* component = asComponentType(componentType);
    if (component == nullptr) return;
    // A type the cache holds with its groups listed, and none among them,
    // has no reference to send: listing them would make and free an empty
    // collection for every component. The listing's own steps before it
    // comes to the groups are still taken, once for the type in a tree of
    // components.
    TreeScope tree(*this);
    AttrList& list = _attrListOf(component);
    if (list.noGroups < 0) {
        list.noGroups = 0;
        if (component->isCached() != 0 && component->_groupsRetrieved != 0 && component->_groups.empty()) {
            component->checkConnected();
            if (component->getComponentTypeId() >= 0 || component->getComponentTypeName().length() == 0)
                list.noGroups = 1;
        }
    }
    if (list.noGroups != 0) return;
    auto groups = takeAll<tqAttrGroupDef>(component->listAttrGroups());
    for (auto& group : groups) _checkReferenceAttrDefs(values, ddo, group.get(), def, lType);
}

void PBuildCompStructKYT::_checkReferenceAttrDefs(PVector* values, TQDDOBase* ddo, tqAttrGroupDef* held,
                                                  TQDatastoreDefKYT* def, long lType) {
    auto* group = dynamic_cast<TQComponentTypeAttrGroupDefKYT*>(held);
    if (group == nullptr) return;
    const TQString groupName = group->getName();
    const unsigned short id = ddo->dataId("ATTR", static_cast<const char*>(groupName));
    if (id == 0) return;
    // Every member: the reference members are system attributes, which the
    // plain listing leaves out.
    auto members = takeAll<tqAttrDef>(group->listAttrs(TQAttrSelectionKYT::ALL));
    // Only a group of reference members carries a reference; the members of
    // any other group travel as attributes of their own.
    bool reference = false;
    for (auto& m : members)
        if (auto* a = dynamic_cast<TQAttrDefKYT*>(m.get()); a != nullptr && isReferenceMember(a->getGroupMemberId()))
            reference = true;
    if (!reference) return;

    const TQAny value = ddo->getData(id);
    TQPidKYT* target = nullptr;
    bool nullReference = false;
    if (value.isNull() != 0) {
        if (!isUpdateType(lType)) return;
        nullReference = true;
    } else if (value.typeCode() == TQAny::tc_dobase) {
        auto* referenced = dynamic_cast<tqDataObject*>(static_cast<tqDataObjectBase*>(value));
        if (referenced == nullptr) {
            nullReference = true;
        } else {
            target = PUtilCRUDKYT::pidOf(referenced);
            if (target == nullptr)
                throwKYTException(3854, TQString("\nReferenced object has no pid: ") + groupName);
            if (!target->isSet()) return;
        }
    } else {
        return;
    }

    for (auto& m : members) {
        auto* attr = dynamic_cast<TQAttrDefKYT*>(m.get());
        if (attr == nullptr) continue;
        const long memberId = attr->getGroupMemberId();
        TQAny sent;
        short type = 0;
        switch (memberId) {
            case 100:
                type = 1;
                if (!nullReference) sent = target->getItemId();
                break;
            case 101:
                type = 4;
                if (!nullReference)
                    sent = TQAny(PItemRequestKYT::getEntityIdFromObjectType(target->getObjectType(), def));
                break;
            case 105:
                type = 1;
                if (!nullReference) sent = target->getComponentId();
                break;
            case 110: {
                type = 4;
                if (nullReference) break;
                std::unique_ptr<tqEntityDef> entity(def->retrieveEntity(static_cast<const char*>(target->getObjectType())));
                auto* component = dynamic_cast<TQComponentTypeDefKYT*>(entity.get());
                if (component == nullptr)
                    throwKYTException(3854, TQString("\nReferenced item type: ") + target->getObjectType());
                sent = TQAny(component->getComponentTypeId());
                break;
            }
            case 115:
                type = 3;
                if (!nullReference)
                    sent = TQAny(static_cast<short>(std::atoi(static_cast<const char*>(target->getVersionNumber()))));
                break;
            case 120: continue;
            default:
                throwKYTException(3854, TQString("\nReference member id: ") + TQString(memberId));
        }
        values->addLast(new PCreateAttributeValueStructKYT(attr, sent, type));
    }
}

void PBuildCompStructKYT::addRMSystemAttributes(PVector* values, TQDDOBase* ddo, tqEntityDef* componentType,
                                                TQDatastoreDefKYT* def, long lType) {
    systemValuesOf(*this, ddo, componentType, def, lType,
                   [values](TQAttrDefKYT* attr, std::unique_ptr<TQAttrDefKYT> owned, long groupId, TQAny& value,
                            short valueType, bool check) {
                       // Made with new: the value goes straight into the
                       // constructor's parameter, where a forwarding maker
                       // would copy it.
                       std::unique_ptr<PCreateAttributeValueStructKYT> made(new PCreateAttributeValueStructKYT(
                           attr, std::move(owned), groupId, takenFrom(value), valueType));
                       if (!check) made->setDoMinMaxCheck(0);
                       values->addLast(made.get());
                       made.release();
                   });
}

tqEntityDef* PBuildCompStructKYT::_heldChildType(TQComponentTypeDefKYT* type, const TQString& name) {
    // What retrieveSubEntity answers a copy of, read in place: the child
    // types the cache holds outlive the request, and the copy would only be
    // read and freed again. Anything else is left to retrieveSubEntity.
    type->checkConnected();
    if (type->isCached() == 0 || type->_childrenRetrieved == 0) return nullptr;
    for (tqEntityDef* child : type->_children)
        if (child != nullptr && PDefNameKYT::matches(child->getName(), name))
            return dynamic_cast<TQComponentTypeDefKYT*>(child);
    return nullptr;
}

bool PBuildCompStructKYT::_allChildrenEmpty(TQDDOBase* ddo, TQComponentTypeDefKYT* component) {
    // What the listing of the child collections answers for a data object
    // whose every child collection is empty, read where the cache holds
    // the child types and the object its items: the listing would copy the
    // types' names and the object's item ids only to find nothing to send.
    // Anything else (a child type the object lacks, an item without a
    // collection, a child present or removed, the types not held) is left
    // to the listing, which answers or refuses it as it always did.
    // A type without child types (a part's) is left to the listing at once,
    // before its object is cast.
    if (component == nullptr || component->_children.empty()) return false;
    if (!component->_childrenRetrieved && !component->_childrenAdded) return false;
    if (vloExactCast<TQDDO>(ddo) == nullptr) return false;
    bool asked = false;  // whether the listing's own checks were made
    bool any = false;
    for (tqEntityDef* child : component->_children) {
        auto* type = vloCastLikely<TQComponentTypeDefKYT, TQComponentTypeDefKYT, TQComponentTypeViewDefKYT>(child);
        if (type == nullptr) continue;
        const TQString name = type->getName();
        unsigned short id = 0;
        try {
            id = ddo->dataId("CHILD", static_cast<const char*>(name));
        } catch (const TQException&) {
            return false;
        }
        if (id == 0) return false;
        if (!asked) {
            // The object has child items, so the listing would be made:
            // its checks come first, as they would.
            component->checkConnected();
            if (component->isCached() == 0) return false;
            asked = true;
        }
        const TQAny& value = ddo->dataValue(id);
        if (value.typeCode() == 0) return false;
        if (value.typeCode() != TQAny::tc_collection) continue;
        auto* coll = static_cast<tqCollection*>(value.value());
        if (coll == nullptr) return false;
        if (auto* children = vloExactCast<TQChildCollection>(coll)) {
            long removed = 0;
            delete[] children->listRemovedTracks(removed);
            if (removed != 0) return false;
        }
        if (coll->cardinality() != 0) return false;
        any = true;
    }
    return any;
}

void PBuildCompStructKYT::storeChildTypeStructs(TQDDOBase* ddo, PSpParmKYT* parm, tqEntityDef* componentType,
                                                long lType) {
    auto* component = asComponentType(componentType);
    // A component without child collections has no child types to send;
    // listing its type's children would only copy their definitions, and
    // casting a part, which is not exactly a plain data object, would walk
    // its classes for nothing.
    std::unique_ptr<PVector> collections;
    if (_allChildrenEmpty(ddo, component)) {
        _childless = ddo;
    } else {
        long childItems = 0;
        delete[] ddo->dataIdsByNameSpace("CHILD", childItems);
        auto* holder = childItems != 0 ? vloExactCast<TQDDO>(ddo) : nullptr;
        if (component != nullptr && holder != nullptr) {
            collections.reset(PItemRequestKYT::getSubEntityCollectionFromDDO(holder, component));
            _childless = collections == nullptr || collections->size() == 0 ? ddo : nullptr;
        }
    }
    const unsigned long count = collections != nullptr ? collections->size() : 0;
    parm->store(kNumChildTypes, static_cast<short>(count));
    for (unsigned long c = 0; c < count; ++c) {
        auto* coll = static_cast<tqCollection*>((*collections)[c]);
        std::vector<TQDDOBase*> present;
        {
            std::unique_ptr<tqIterator> it(coll->createIterator());
            if (it == nullptr)
                throwKYTException(3854, "\nNo iterator for a child collection.");
            for (TQAny* element = it->next(); element != nullptr; element = it->next()) {
                auto* child = vloCastLikely<TQDDOBase, TQDDO>(static_cast<tqDataObjectBase*>(*element));
                if (child == nullptr)
                    throwKYTException(3854, "\nEmpty entry in a child collection.");
                present.push_back(child);
            }
        }
        std::vector<TQDDOBase*> removed;
        if (auto* children = vloExactCast<TQChildCollection>(coll)) {
            long k = 0;
            std::unique_ptr<void*[]> list(children->listRemovedTracks(k));
            for (long i = 0; i < k && list != nullptr; ++i) {
                auto* gone = dynamic_cast<TQDDOBase*>(static_cast<tqDataObjectBase*>(list[i]));
                if (gone == nullptr)
                    throwKYTException(3854, "\nEmpty entry in a child collection.");
                removed.push_back(gone);
            }
        }
        TQDDOBase* first = !present.empty() ? present.front() : (!removed.empty() ? removed.front() : nullptr);
        TQPidKYT* firstPid = PUtilCRUDKYT::pidOf(first);
        const TQString name = firstPid != nullptr ? PUtilCRUDKYT::getObjectType(firstPid, 0) : TQString();
        std::unique_ptr<tqEntityDef> childDef;
        tqEntityDef* childHeld = name.length() != 0 && component != nullptr ? _heldChildType(component, name) : nullptr;
        if (childHeld == nullptr && name.length() != 0) {
            childDef.reset(componentType->retrieveSubEntity(name));
            childHeld = childDef.get();
        }
        auto* childType = asComponentType(childHeld);
        if (childType == nullptr)
            throwKYTException(3854, TQString("\nNo definition for child type: ") + name);
        // The definition goes with this round: so does its list.
        struct Forget {
            PBuildCompStructKYT* builder;
            const TQComponentTypeDefKYT* type;
            ~Forget() { builder->_forget(type); }
        } forget{this, childType};
        parm->store(kCompTypeId, childType->getComponentTypeId());
        parm->store(kCompTypeId, childType->getParentId());
        parm->store(kNumOfChildren, static_cast<short>(present.size() + removed.size()));
        // The children are asked for at once: each is read whole when its
        // turn comes, and they lie apart in memory.
        for (TQDDOBase* child : present)
            for (std::size_t at = 0; at < sizeof(TQDDOBase); at += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(child) + at);
        for (TQDDOBase* child : present)
            storeComponentStruct(child, parm, getChildAction(child, ddo, childType), childType, lType);
        for (TQDDOBase* gone : removed) storeComponentStruct(gone, parm, 3, childType, lType);
    }
}

short PBuildCompStructKYT::getChildAction(TQDDOBase* child, TQDDOBase* parent, tqEntityDef*) {
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(child);
    if (pid != nullptr && pid->getComponentId().length() != 0) {
        long count = 0;
        std::unique_ptr<unsigned short[]> ids(child->dataIdsByNameSpace("ATTR", count));
        for (long i = 0; i < count && ids != nullptr; ++i)
            if (child->isDataChanged(ids[i]) != 0) return 2;
        return 0;
    }
    child->setParent(parent);
    tqDataObjectBase* root = parent->getRootObject();
    child->setRootObject(root != nullptr ? root : parent);
    return 1;
}
