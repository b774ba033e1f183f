/*
 * Answers the definition manager's writes and queries from a map of DDOs. The shapes() table
 * drives it: createDDO and createChildDDO build empty DDOs from it, and copyOf goes the same way,
 * so held items and results share one layout. addObject gives an item its id and keeps a copy,
 * updateObject and deleteObject find the item by the id in the DDO's pid, and evaluate parses the
 * query text and returns copies of what matches. A DDO given out is separate from the held one, so
 * a change to it reaches the store through updateObject.
 */
#pragma once
// A connected datastore whose definition items (ROUTINGPROCESS, WORKNODE,
// WORKLIST and their child components) live in memory: new DDOs and child
// DDOs carry the stored forms' data items, adds, updates and deletes
// change the held items, and path queries of the forms the definition
// manager sends select among them. Every query (text and options), write,
// check-out and check-in is recorded; one add, update or check-in can be
// made to fail.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PCoreStatics.h"
#include "TQAny.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQResults.h"
#include "TQTimestamp.h"
#include "tqIterator.h"

namespace defitems {

// One evaluate call as the store received it. A null command is kept as an empty text, and a call
// without options as an empty string.
struct Query {
    std::string text;
    std::string options;   // "NAME=value;" per pair before "End"; the projection as type(paths)
};

// One component of an item type, with its attributes in the order they are added to a DDO. "CHILD"
// marks an attribute that holds a collection of child DDOs; "ATTR" is just passed on to addData as
// the name space.
struct Component {
    const char* name;
    std::vector<std::pair<const char*, const char*>> attrs;   // name, name space (null: none)
};

// The root component bears the item type's own name, which is how createDDO finds it; the others
// are made by createChildDDO. The table is a single function-local static, so the Component
// pointers that componentOf hands out stay valid.
inline const std::map<std::string, std::vector<Component>>& shapes() {
    static const std::map<std::string, std::vector<Component>> all = {
        {"ROUTINGPROCESS",
         {{"ROUTINGPROCESS",
           {{"PROCESSNAME", nullptr}, {"PROCESSDESC", nullptr}, {"KYTPROCESSDOC", "ATTR"}, {"KYTPRSTATE", "ATTR"},
            {"KYTMAXPROCESSTIME", "ATTR"}, {"ROUTINGSTEPS", "CHILD"}, {"PROCESSDIAG", "CHILD"}}},
          {"ROUTINGSTEPS",
           {{"FROMWNITEMID", nullptr}, {"TOWNITEMID", nullptr}, {"MENUNAME", nullptr}, {"KYTEXTERNALSQL", nullptr},
            {"KYTINTERNALSQL", nullptr}, {"KYTPRECEDENCE", nullptr}}},
          {"PROCESSDIAG", {{"KYTPROCESSDIAG", nullptr}}}}},
        {"WORKNODE",
         {{"WORKNODE",
           {{"WORKNODENAME", nullptr}, {"WORKNODEDESC", nullptr}, {"WORKNODETYPE", nullptr}, {"MAXNODETIME", nullptr},
            {"OVERLOADLIMIT", nullptr}, {"OVERLOADDLLPATH", nullptr}, {"OVERLOADFUNC", nullptr},
            {"ENTERDLLPATH", nullptr}, {"ENTERFUNC", nullptr}, {"LEAVEDLLPATH", nullptr}, {"LEAVEFUNC", nullptr},
            {"KYTACTIONLISTCODE", nullptr}, {"KYTWORKNODEDOC", nullptr}, {"COLLRESUMELIST", "CHILD"},
            {"CONTDATADEF", "CHILD"}}},
          {"COLLRESUMELIST", {{"FOLDERITID", nullptr}, {"REQUIREDITID", nullptr}, {"QUANTITYNEEDED", nullptr}}},
          {"CONTDATADEF",
           {{"KYTREADONLY", nullptr}, {"KYTREQUIRED", nullptr}, {"KYTSHOWTOUSER", nullptr},
            {"KYTCONTDATALENGTH", nullptr}, {"KYTCONTDATATYPE", nullptr}, {"KYTCONTDATANAME", nullptr},
            {"KYTPROMPT", nullptr}, {"KYTCONTDATAVALUE", nullptr}}}}},
        {"WORKLIST",
         {{"WORKLIST",
           {{"WORKLISTNAME", nullptr}, {"WORKLISTDESC", nullptr}, {"RETURNSIZE", nullptr}, {"SELECTIONORDER", nullptr},
            {"SUSPENDEDFILTER", nullptr}, {"NOTIFIEDFILTER", nullptr}, {"ASSIGNEDFILTER", nullptr},
            {"WORKLISTNODES", "CHILD"}}},
          {"WORKLISTNODES", {{"WORKNODEITEMID", nullptr}, {"WORKNODEORDER", nullptr}}}}}};
    return all;
}

// A component is looked up inside its item type: ("WORKNODE", "CONTDATADEF") is found,
// ("WORKLIST", "CONTDATADEF") gives null. Null tells the two create methods to fall back on the
// base class.
inline const Component* componentOf(const std::string& itemType, const std::string& component) {
    auto found = shapes().find(itemType);
    if (found == shapes().end()) return nullptr;
    for (const Component& c : found->second)
        if (component == c.name) return &c;
    return nullptr;
}

// The id of a DDO property, added when the DDO has none of that name.
inline unsigned short propertyOf(TQDDO* ddo, const char* name) {
    const unsigned short id = ddo->propertyId(name);
    return id != 0 ? id : ddo->addProperty(name);
}

// value() is an untyped pointer, so the element must have been stored as a tqDataObjectBase*, as
// evaluate and _copyInto do; a different cast on either side could give a wrong address. The
// result is null when the object is no TQDDO.
inline TQDDO* ddoOf(const TQAny* element) {
    return dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(element->value()));
}

// The using-declarations matter: an override hides the base class's other overloads of the same
// name, and these bring them back for callers. The three failure fields work once, as each is
// cleared before its exception is thrown.
class ItemStoreDatastore : public TQDatastoreKYT {
public:
    using TQDatastoreKYT::TQDatastoreKYT;
    using TQDatastoreKYT::addObject;
    using TQDatastoreKYT::checkIn;
    using TQDatastoreKYT::checkOut;
    using TQDatastoreKYT::createChildDDO;
    using TQDatastoreKYT::createDDO;
    using TQDatastoreKYT::deleteObject;
    using TQDatastoreKYT::evaluate;
    using TQDatastoreKYT::retrieveObject;
    using TQDatastoreKYT::updateObject;

    // Owns the held DDOs. Ids are zero-padded to one width, so the map's string order is also the
    // order of adding, and query results come in that order.
    std::map<std::string, std::unique_ptr<TQDDO>> items;   // by item id, in id order
    std::vector<Query> queries;
    // An update's entry also ends in its option as a decimal number. A refused add, update or
    // check-in is entered too.
    std::vector<std::string> log;   // "add <type> <name>", "update <item id>", "delete <item id>", "checkOut", "checkIn"
    long failNextAdd = 0;           // error code of a TQDataObjectAlreadyExists for the next add
    bool failNextUpdate = false;
    bool failNextCheckIn = false;
    // Unlike the failure fields, it stays in force until the test changes it.
    std::string noChildOf;          // a component whose children are never made (null)
    // Advanced by an add that goes through, so a refused add uses up no id. _stamp derives its
    // times from it as well.
    long nextId = 1;

    void install() {}

    // No item is locked here, so updateObject does not ask for an earlier check-out.
    void checkOut(tqDataObject*) override { log.push_back("checkOut"); }
    void checkIn(tqDataObject*) override {
        // Recorded before the refusal, so the log shows the attempt; the flag is cleared before
        // the throw, so a retry succeeds.
        log.push_back("checkIn");
        if (failNextCheckIn) {
            failNextCheckIn = false;
            throw TQException("check-in refused", 4714, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                              PCoreStatics::emptyInserts());
        }
    }

    // Takes the first of the three name attributes that is present and not null. A shape has just
    // one of them, so the order of the list does not matter. The result is a stripped copy for the
    // log.
    static TQString nameOf(TQDDO* ddo) {
        for (const char* attr : {"PROCESSNAME", "WORKNODENAME", "WORKLISTNAME"}) {
            const unsigned short id = ddo->dataId(attr);
            // dataId gives 0 for an attribute the DDO does not have, so that is tested before
            // getData is called.
            if (id != 0 && !ddo->getData(id).isNull()) {
                TQString name = static_cast<TQString>(ddo->getData(id));
                name.strip();
                return name;
            }
        }
        return TQString("");
    }

    TQDDO* createDDO(const char* objectType, long flags) override {
        const Component* root = componentOf(objectType, objectType);
        // Types outside the table go to the base class unchanged; the flags matter only there.
        if (root == nullptr) return TQDatastoreKYT::createDDO(objectType, flags);
        TQPidKYT pid;
        pid.setDatastoreName("VLOLIB");
        pid.setObjectType(objectType);
        auto* ddo = new TQDDO(this, pid, 20);
        for (auto& [name, space] : root->attrs) {
            if (space == nullptr) {
                ddo->addData(name);
                continue;
            }
            const unsigned short id = ddo->addData(space, name);
            // An empty collection is in place from the start, so a caller can add children at
            // once, and _copyInto recognises the attribute by its collection type even when it has
            // no child.
            if (std::string(space) == "CHILD") ddo->setData(id, TQAny(static_cast<tqCollection*>(new TQChildCollection())));
        }
        ddo->setProperty(ddo->addProperty("SYSROOTATTRS.ACLCODE"), TQAny(TQString("DEFAULTACL")));
        // Added without a value; _stamp gives the held copy one, and retrieveObject brings it to
        // the caller's DDO.
        ddo->addProperty("SYSROOTATTRS.LASTCHANGEDTS");
        return ddo;
    }

    TQDDO* createChildDDO(TQString objectType, TQString componentName) override {
        const Component* component = componentOf(static_cast<const char*>(objectType), static_cast<const char*>(componentName));
        if (component == nullptr) return TQDatastoreKYT::createChildDDO(objectType, componentName);
        // Asked after the table look-up, so it suppresses just components that shapes() knows.
        if (noChildOf == static_cast<const char*>(componentName)) return nullptr;
        TQPidKYT pid;
        pid.setDatastoreName("VLOLIB");
        // The child's object type is its component name. _copyInto depends on this to make a child
        // of the same kind.
        pid.setObjectType(componentName);
        auto* child = new TQDDO(this, pid, 10);
        for (auto& attr : component->attrs) child->addData(attr.first);
        return child;
    }

    // The held item as a new DDO of its own.
    TQDDO* copyOf(TQDDO* item) {
        const std::string type = static_cast<const char*>(item->getObjectType());
        // Built through createDDO, so the copy has all attributes of the shape, and one the source
        // lacks stays as createDDO left it. The caller owns the copy.
        TQDDO* out = createDDO(type.c_str(), 4);
        _copyInto(type, item, out);
        return out;
    }

    TQDDO* createDDO(TQString pidString) override {
        // No data items are added: the DDO carries the pid alone, which is enough for
        // retrieveObject and deleteObject to find the item.
        TQPidKYT pid(pidString);
        return new TQDDO(this, pid, 10);
    }

    void retrieveObject(tqDataObject* object, long) override {
        auto* ddo = dynamic_cast<TQDDO*>(object);
        // Brings over the time of the last change, not the data items, and ignores the option. An
        // id that is not held is refused.
        TQDDO* held = _held(ddo);
        if (held == nullptr) throw TQException("no such item", 4711, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "", PCoreStatics::emptyInserts());
        // propertyOf is needed because a DDO made from a pid string does not have this property
        // yet.
        ddo->setProperty(propertyOf(ddo, "SYSROOTATTRS.LASTCHANGEDTS"),
                         held->getPropertyByName("SYSROOTATTRS.LASTCHANGEDTS"));
    }

    void addObject(tqDataObject* object) override {
        auto* ddo = dynamic_cast<TQDDO*>(object);
        const std::string type = static_cast<const char*>(ddo->getObjectType());
        log.push_back("add " + type + " " + static_cast<const char*>(nameOf(ddo)));
        if (failNextAdd != 0) {
            const long code = failNextAdd;
            failNextAdd = 0;
            throw TQDataObjectAlreadyExists("exists", 7197, TQExceptionBase::TQ_SEVERITY_DEFAULT, code, "23505",
                                            PCoreStatics::emptyInserts());
        }
        char id[27];
        // Seven letters and nineteen digits make 26 characters, which fill the 27 bytes with the
        // closing zero. The first add gives DEFITEM, eighteen zeros and a 1.
        std::snprintf(id, sizeof id, "DEFITEM%019ld", nextId++);
        TQPidKYT pid;
        pid.setDatastoreName("VLOLIB");
        pid.setObjectType(type.c_str());
        pid.setItemId(id);
        pid.setComponentId("DEFCOMP00000000001");
        pid.setComponentTypeId("300");
        // The caller's DDO gets the pid too, so a later update or delete made with it finds the
        // stored item.
        ddo->setPidObject(&pid);
        TQDDO* held = copyOf(ddo);
        held->setPidObject(&pid);
        // Stamped after the copy, because _copyInto may have brought along a time that the
        // caller's DDO still carried.
        _stamp(held);
        items[id].reset(held);
    }

    // Replaces the whole item: the new held DDO is built from the caller's alone, so an attribute
    // left unset there loses its stored value. A refusal or an unknown id leaves the held item as
    // it was.
    void updateObject(tqDataObject* object, long option) override {
        auto* ddo = dynamic_cast<TQDDO*>(object);
        const std::string itemId = _itemIdOf(ddo);
        log.push_back("update " + itemId + " " + std::to_string(option));
        if (failNextUpdate) {
            failNextUpdate = false;
            throw TQException("update refused", 4712, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                              PCoreStatics::emptyInserts());
        }
        auto found = items.find(itemId);
        if (found == items.end())
            throw TQException("no such item", 4711, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "", PCoreStatics::emptyInserts());
        const TQPid* pid = found->second->getPidObject();
        // The pid is rebuilt from its string because the original belongs to the held DDO, which
        // the reset below destroys. The stored pid is kept rather than the one copyOf took from
        // the caller.
        TQPidKYT keep(const_cast<TQPid*>(pid)->pidString());
        TQDDO* held = copyOf(ddo);
        held->setPidObject(&keep);
        _stamp(held);
        found->second.reset(held);
    }

    void deleteObject(tqDataObject* object) override {
        auto* ddo = dynamic_cast<TQDDO*>(object);
        const std::string itemId = _itemIdOf(ddo);
        log.push_back("delete " + itemId);
        // An id that is not held erases nothing and raises nothing; the log entry is made all the
        // same.
        items.erase(itemId);
    }

    TQAny evaluate(const char* command, short, const TQNVPair* options) override {
        Query query{command != nullptr ? command : "", ""};
        // The array is walked up to its "End" pair, so an array that is not null must have one.
        for (const TQNVPair* o = options; o != nullptr && o->getName() != "End"; ++o) {
            const TQAny value = o->getValue();
            // The value is itself a pair, of a type and a collection of paths. Type WORKNODE with
            // the paths a and b is recorded as "PROJECTION_LIST=WORKNODE(a,b,);", each path with
            // its comma.
            if (o->getName() == "PROJECTION_LIST") {
                const auto* pair = static_cast<const TQNVPair*>(value.value());
                query.options += std::string("PROJECTION_LIST=") + static_cast<const char*>(pair->getName()) + "(";
                auto* paths = static_cast<tqCollection*>(pair->getValue());
                std::unique_ptr<tqIterator> it(paths->createIterator());
                while (it->more()) query.options += std::string(static_cast<const char*>(it->next()->toString())) + ",";
                query.options += ");";
                continue;
            }
            // The "s" tells a short from other numbers of the same text: a short of 1 ends in
            // "1s;", a long of 1 in "1;".
            query.options += std::string(static_cast<const char*>(o->getName())) + "=" +
                             static_cast<const char*>(value.toString()) + (value.typeCode() == TQAny::tc_short ? "s;" : ";");
        }
        // Recorded before _parse runs, so a query that it refuses is still in the list.
        queries.push_back(query);
        auto* results = new TQResults(*this);
        std::string type;
        std::vector<std::vector<std::pair<std::string, std::string>>> any;   // OR of (attr, value) terms
        _parse(query.text, type, any);
        for (auto& [id, item] : items) {
            if (static_cast<const char*>(item->getObjectType()) != type) continue;
            // Without a bracket there are no terms, and every item of the type is selected.
            bool match = any.empty();
            for (auto& term : any)
                for (auto& [attr, value] : term) {
                    const unsigned short data = item->dataId(attr.c_str());
                    // An item that lacks the attribute, or holds null in it, fails this term but
                    // may still match another.
                    if (data == 0 || item->getData(data).isNull()) continue;
                    // Numbers and strings are both compared as text, so a stored 0 meets the
                    // query's 0. The stored value is stripped, the query's is not.
                    TQString text = item->getData(data).toString();
                    text.strip();
                    if (std::string(static_cast<const char*>(text)) == value) match = true;
                }
            if (match) results->addElement(TQAny(static_cast<tqDataObjectBase*>(copyOf(item.get()))));
        }
        return TQAny(static_cast<tqCollection*>(results));
    }

    // The query forms of the definition manager: "/TYPE", then at most one
    // bracket of "@ATTR=value" terms joined by " OR "; a value is a number
    // or a string literal whose doubled double quotes stand for one.
    static void _parse(const std::string& text, std::string& type,
                       std::vector<std::vector<std::pair<std::string, std::string>>>& any) {
        // Starts past the leading slash; type and any are appended to and must come in empty.
        // "/WORKNODE[@WORKNODETYPE=0 OR @WORKNODETYPE=1]" gives the type WORKNODE and the terms
        // (WORKNODETYPE, 0) and (WORKNODETYPE, 1).
        size_t i = 1;
        while (i < text.size() && text[i] != '[') type += text[i++];
        if (i >= text.size()) return;
        ++i;
        std::vector<std::pair<std::string, std::string>> term;
        while (i < text.size() && text[i] != ']') {
            while (text[i] == ' ') ++i;
            if (text.compare(i, 3, "OR ") == 0) {
                i += 3;
                continue;
            }
            // A form not known here throws, so that it cannot be taken for a query with no match.
            if (text[i] != '@') throw TQException("bad query", 4713, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                                                  PCoreStatics::emptyInserts());
            std::string attr;
            // A blank ends the name as well as "=", because one query is written "@WORKNODETYPE =
            // 3".
            for (++i; text[i] != '=' && text[i] != ' '; ++i) attr += text[i];
            while (text[i] == ' ' || text[i] == '=') ++i;
            std::string value;
            if (text[i] == '"') {
                // Inside the literal, brackets, blanks and OR are plain characters. The text "say
                // ""hi""" is read as say "hi": a doubled quote adds one quote and goes on, a
                // single one ends the value.
                for (++i;; ++i) {
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            value += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text[i];
                }
            } else {
                while (i < text.size() && text[i] != ' ' && text[i] != ']') value += text[i++];
            }
            // Each term is a vector of one pair, and evaluate accepts an item as soon as one pair
            // matches.
            any.push_back({{attr, value}});
            while (i < text.size() && text[i] == ' ') ++i;
        }
    }

private:
    static std::string _itemIdOf(TQDDO* ddo) {
        const TQPid* pid = ddo->getPidObject();
        if (pid == nullptr) return "";
        // getPidObject gives the base type, so the item id is read by parsing the pid's string
        // again as a TQPidKYT.
        TQPidKYT parsed(const_cast<TQPid*>(pid)->pidString());
        TQString id = parsed.getItemId();
        return static_cast<const char*>(id);
    }

    TQDDO* _held(TQDDO* ddo) {
        // The pointer still belongs to the map and is stale once that item is updated or deleted.
        auto found = items.find(_itemIdOf(ddo));
        return found == items.end() ? nullptr : found->second.get();
    }

    void _stamp(TQDDO* held) {
        // The time comes from the counter, not from a clock, so runs repeat exactly. The seconds
        // are 10 plus nextId modulo 40, two digits from 10 to 49: the first add has moved nextId
        // to 2 and stamps 12.
        held->setProperty(propertyOf(held, "SYSROOTATTRS.LASTCHANGEDTS"), TQAny(TQString(("2026-12-18-00.00." + std::to_string(10 + nextId % 40) + ".000000").c_str())));
    }

    void _copyInto(const std::string& type, TQDDO* from, TQDDO* to) {
        to->setPidObject(from->getPidObject());
        for (const char* property : {"SYSROOTATTRS.ACLCODE", "SYSROOTATTRS.LASTCHANGEDTS"}) {
            const unsigned short id = from->propertyId(property);
            // Properties that are not set are passed over, so the default ACL from createDDO stays
            // when the source has none.
            if (id != 0 && from->isPropertySet(id)) to->setProperty(propertyOf(to, property), from->getProperty(id));
        }
        const unsigned short count = from->dataCount();
        // Data ids start at 1. Attributes are matched by name, because the two DDOs may number
        // them differently; a name the target lacks is dropped.
        for (unsigned short id = 1; id <= count; ++id) {
            const TQAny value = from->getData(id);
            const std::string name = static_cast<const char*>(from->getDataName(id));
            unsigned short target = to->dataId(name.c_str());
            if (target == 0) continue;
            if (value.typeCode() == TQAny::tc_collection) {
                // Children are copied one by one into a new collection. Sharing the source's would
                // let a change in a query result reach the held item.
                auto* children = new TQChildCollection();
                std::unique_ptr<tqIterator> it(static_cast<tqCollection*>(value.value())->createIterator());
                while (it->more()) {
                    TQDDO* child = ddoOf(it->next());
                    TQDDO* copy = createChildDDO(TQString(type.c_str()), child->getObjectType());
                    copy->setPidObject(child->getPidObject());
                    const unsigned short n = child->dataCount();
                    for (unsigned short c = 1; c <= n; ++c) {
                        const unsigned short cid = copy->dataId(static_cast<const char*>(child->getDataName(c)));
                        if (cid != 0 && child->isDataSet(c)) copy->setData(cid, child->getData(c));
                    }
                    children->addElement(TQAny(static_cast<tqDataObjectBase*>(copy)));
                }
                to->setData(target, TQAny(static_cast<tqCollection*>(children)));
                continue;
            }
            // An unset attribute is not written as null, so the copy keeps the difference between
            // unset and null.
            if (from->isDataSet(id)) to->setData(target, value);
        }
    }

};

}  // namespace defitems
