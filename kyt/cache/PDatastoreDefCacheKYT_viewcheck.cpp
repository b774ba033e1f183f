// The check a new item-type view passes before it is sent to the library
// server: its component views against the component types of its item
// type, and the compare values that make a component view row-filtered.
#include <algorithm>
#include <cstring>
#include <vector>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PKeyCollection.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"

using PCacheCallKYT::located;

namespace {

const unsigned short SMALLINT_TYPE = 3;
const unsigned short INTEGER_TYPE = 4;

// The row filter lives on both kinds of view; the item-type view is the
// root component view of its tree.
int rowFilterOf(TQComponentTypeDefKYT* view) {
    if (auto* c = dynamic_cast<TQComponentTypeViewDefKYT*>(view)) return c->isRowBasedFilterSet();
    if (auto* i = dynamic_cast<TQItemTypeViewDefKYT*>(view)) return i->isRowBasedFilterSet();
    return 0;
}

void setRowFilter(TQComponentTypeDefKYT* view, int flag) {
    if (auto* c = dynamic_cast<TQComponentTypeViewDefKYT*>(view)) c->setRowBasedFilter(flag);
    else if (auto* i = dynamic_cast<TQItemTypeViewDefKYT*>(view)) i->setRowBasedFilter(flag);
}

// Whether the unsigned digits spell a number above `limit` (given as its
// digits): compared by length, then as text, so that no conversion can
// overflow however long the value is.
bool above(const char* digits, const char* limit) {
    while (digits[0] == '0' && digits[1] != '\0') ++digits;
    const size_t length = std::strlen(digits);
    const size_t limitLength = std::strlen(limit);
    if (length != limitLength) return length > limitLength;
    return std::strcmp(digits, limit) > 0;
}

bool allDigits(const char* value) {
    if (*value == '\0') return false;
    for (const char* c = value; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// Frees a collection of held definitions, not the definitions.
struct Held {
    tqCollection* list;
    ~Held() { delete list; }
};

// Each member of the view's list must be one of the base's (`baseItems`,
// which this check frees): the first that `found` misses is 3841, named
// after `label`.
template <class Member, class Def, class Found>
void checkViewMembers(tqCollection* viewItems, tqCollection* baseItems, const char* label, Found found) {
    Held held{baseItems};
    PDefCollectionKYT::forEach<Member>(viewItems, [&](Member* m) {
        auto* def = static_cast<Def*>(m);
        if (!found(held.list, def))
            vloRaiseKYT<TQException>(3841, "PDatastoreDefCacheKYT::validateCompViewAttrs", TQString(label) + def->getName());
    });
}

}  // namespace

void PDatastoreDefCacheKYT::loadComponentToHash(PKeyLongCollection* map, TQComponentTypeDefKYT* componentType) {
    if (map == nullptr || componentType == nullptr) return;
    located("PDatastoreDefCacheKYT::loadComponentToHash", [&] {
        auto enter = [map](TQComponentTypeDefKYT* c) {
            if (map->elementWithKey(c->getComponentTypeId()) == nullptr) map->add(c, c->getComponentTypeId());
        };
        if (componentType->isRoot()) enter(componentType);
        std::vector<TQComponentTypeDefKYT*> pending = componentType->getSubEntitiesFromMemory();
        // Depth first, each child before its own children.
        std::reverse(pending.begin(), pending.end());
        while (!pending.empty()) {
            TQComponentTypeDefKYT* child = pending.back();
            pending.pop_back();
            enter(child);
            std::vector<TQComponentTypeDefKYT*> below = child->getSubEntitiesFromMemory();
            pending.insert(pending.end(), below.rbegin(), below.rend());
        }
    });
}

void PDatastoreDefCacheKYT::checkCPViewAttr(TQComponentTypeDefKYT* view, PKeyLongCollection* componentTypes) {
    if (view == nullptr) return;
    located("PDatastoreDefCacheKYT::checkCPViewAttr", [&] {
        auto* base = componentTypes != nullptr
                         ? static_cast<TQComponentTypeDefKYT*>(componentTypes->elementWithKey(view->getComponentTypeId()))
                         : nullptr;
        Held attrs{view->getAttrs()};
        Held groups{view->getAttrGroups()};
        if (base == nullptr)
            vloRaiseCore<TQException>(303, "PDatastoreDefCacheKYT::checkCPViewAttr", TQString(" compType, Component Type View Name = ") + view->getName());
        validateCompViewAttrs(attrs.list, base, view, 0);
        validateCompViewAttrs(groups.list, base, view, 1);
        for (TQComponentTypeDefKYT* child : view->getSubEntitiesFromMemory()) checkCPViewAttr(child, componentTypes);
    });
}

void PDatastoreDefCacheKYT::validateCompViewAttrs(tqCollection* viewItems, TQComponentTypeDefKYT* base,
                                                  TQComponentTypeDefKYT* view, int isGroup) {
    located("PDatastoreDefCacheKYT::validateCompViewAttrs", [&] {
        if (!isGroup) {
            auto found = [&](tqCollection* held, TQAttrDefKYT* attr) { return foundAttr(held, attr); };
            checkViewMembers<tqAttrDef, TQAttrDefKYT>(viewItems, base->getAttrs(), " Attribute name = ", found);
        } else {
            auto found = [&](tqCollection* held, TQAttrGroupDefKYT* group) { return foundAttrGroup(held, group); };
            checkViewMembers<tqAttrGroupDef, TQAttrGroupDefKYT>(viewItems, base->getAttrGroups(),
                                                                " Attribute Group Name = ", found);
        }
        validateCompareValue(view, isGroup);
    });
}

int PDatastoreDefCacheKYT::foundAttr(tqCollection* attrs, TQAttrDefKYT* attr) {
    int found = 0;
    PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
        if (!found && static_cast<TQAttrDefKYT*>(a)->getGroupMemberId() == attr->getGroupMemberId()) found = 1;
    });
    return found;
}

int PDatastoreDefCacheKYT::foundAttrGroup(tqCollection* groups, TQAttrGroupDefKYT* group) {
    int found = 0;
    PDefCollectionKYT::forEach<tqAttrGroupDef>(groups, [&](tqAttrGroupDef* g) {
        if (!found && static_cast<TQAttrGroupDefKYT*>(g)->getID() == group->getID()) found = 1;
    });
    return found;
}

void PDatastoreDefCacheKYT::validateCompareValue(TQComponentTypeDefKYT* view, int isGroup) {
    if (view == nullptr) return;
    located("PDatastoreDefCacheKYT::validateCompareValue", [&] {
        auto check = [&](TQAttrDefKYT* attr) {
            const TQString value = attr->getViewCompareValue();
            if (value.length() == 0) return;
            if (rowFilterOf(view))
                vloRaiseKYT<TQException>(4010,
                                      "PDatastoreDefCacheKYT::validateCompareValue",
                                      attr->getName() + ", Attribute Compare Value = " + value +
                                          " ,Component Type View Name = " + view->getName());
            setRowFilter(view, 1);
            if (_flagging != nullptr) _flagging->push_back(view);
            validateCompareValue(static_cast<short>(attr->getType()), value);
        };
        if (!isGroup) {
            Held attrs{view->getAttrs()};
            PDefCollectionKYT::forEach<tqAttrDef>(attrs.list, [&](tqAttrDef* a) { check(static_cast<TQAttrDefKYT*>(a)); });
            return;
        }
        Held groups{view->getAttrGroups()};
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups.list, [&](tqAttrGroupDef* g) {
            Held members{static_cast<TQAttrGroupDefKYT*>(g)->getAttrs()};
            PDefCollectionKYT::forEach<tqAttrDef>(members.list, [&](tqAttrDef* a) { check(static_cast<TQAttrDefKYT*>(a)); });
        });
    });
}

void PDatastoreDefCacheKYT::validateCompareValue(short attrType, const char* value) {
    const char* text = value != nullptr ? value : "";
    if (attrType == SMALLINT_TYPE) {
        if (!allDigits(text)) vloRaiseKYT<TQException>(5220, "PDatastoreDefCacheKYT::validateCompareValue");
        if (above(text, "32767"))
            vloRaiseKYT<TQException>(3992, "PDatastoreDefCacheKYT::validateCompareValue");
    } else if (attrType == INTEGER_TYPE) {
        if (!allDigits(text)) vloRaiseKYT<TQException>(5219, "PDatastoreDefCacheKYT::validateCompareValue");
        if (above(text, "2147483647"))
            vloRaiseKYT<TQException>(3993, "PDatastoreDefCacheKYT::validateCompareValue");
    }
}

void PDatastoreDefCacheKYT::validateItemTypeView(TQItemTypeViewDefKYT* view, TQItemTypeDefKYT* itemType,
                                                 std::vector<TQComponentTypeDefKYT*>& flagged) {
    PKeyLongCollection componentTypes(0, 1);
    std::vector<TQComponentTypeDefKYT*>* outer = _flagging;
    _flagging = &flagged;
    try {
        loadComponentToHash(&componentTypes, itemType);
        checkCPViewAttr(view, &componentTypes);
    } catch (...) {
        _flagging = outer;
        resetViewFlags(flagged);
        throw;
    }
    _flagging = outer;
}

void PDatastoreDefCacheKYT::resetViewFlags(std::vector<TQComponentTypeDefKYT*>& flagged) {
    for (TQComponentTypeDefKYT* view : flagged) setRowFilter(view, 0);
    flagged.clear();
}
