// The object operations of the federated datastore. It holds no objects:
// each object goes to the member datastore of the server its identifier
// names, found or made through the member registry, given the object's
// schema mapping and connected on demand; a collection is grouped by target
// datastore first, so that each target gets one call for its whole group.
// Its exceptions are located under the class's own source name,
// "fed/TQDatastoreFed", as they always were: the file has a name of its own
// so that no file name is in two folders.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "PDatastoreFed_Extra.h"
#include "PMemberPoolFed.h"
#include "PObjectRouteFed.h"
#include "PSchemaMappingCopyFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreDefFed.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQPid.h"
#include "TQSchemaMappingFed.h"
#include "TQSequentialCollection.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "os/OsWipe.h"
#include "tqCollection.h"
#include "tqDataObject.h"
#include "tqDatastoreAdmin.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

constexpr const char* FILE_NAME = "fed/TQDatastoreFed.cpp";

TQString identity(const void* object) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object))); }

std::string text(const TQString& s) { return static_cast<const char*>(const_cast<TQString&>(s)); }

}  // namespace

// What one of the 24 operations supplies to the shared routing.
struct TQDatastoreFed::ObjectOp {
    // How a failed member connect is written at debug level.
    enum class FailLine { userOnly, withIds, withException };

    const char* entry;
    const char* exit;
    const char* prefix;  // of the connect lines
    const char* method;  // of the locations
    const char* failText;
    FailLine failLine;
    // Single deletes need the identifier's server only: no mapping.
    bool reduced;
    std::function<void(TQDDO&)> own;
    std::function<void(tqDatastore&, tqDataObject*)> single;
    std::function<void(tqDatastore&, tqCollection*)> group;
};

// What one collection call has read once for all its elements. Each element
// still registers a whole mapping of its own: a copy of the one the
// catalogue gave for its object type.
struct TQDatastoreFed::MappingsRead {
    // One object type always splits into the same three names, so it leads
    // to one mapping read and one server.
    struct ObjectType {
        std::string text;
        std::shared_ptr<const PSchemaMappingCopyFed> values;
        // The member the last element of this type led to, with that
        // element's identifier type. It serves the next element of the same
        // identifier type as long as it is connected, exactly as the member
        // list would; while trace or debug lines are written the member list
        // is asked every time, so that its lines stay as they are.
        TQString memberType;
        tqDatastore* member = nullptr;
        // Where the two semicolons of the text are.
        unsigned long first = 0;
        unsigned long second = 0;
    };
    // In the order first met; a collection names few types, and a short
    // list is searched faster than a table.
    std::vector<std::unique_ptr<ObjectType>> types;
    std::unordered_map<std::string_view, ObjectType*> index;  // once the list grows long
    ObjectType* last = nullptr;
    // Every registration of the call hands its mapping over in this pair:
    // a member reads the pair and keeps only the mapping.
    TQNVPair pair{"SCHEMA", TQAny()};

    ObjectType* find(std::string_view text);
    ObjectType* add(std::string_view text, std::shared_ptr<const PSchemaMappingCopyFed> values);
};

namespace {

std::string_view view(const TQString& s) { return std::string_view(s.GetString(), s.length()); }

constexpr size_t kShortList = 8;

// Object types of one collection tend to differ at their end (the native
// entity): the last byte is compared first. The rest, a few words long, is
// compared a word at a time in place: a call of memcmp costs more than the
// comparison.
bool sameText(const std::string& held, std::string_view text) {
    const size_t length = text.size();
    if (held.size() != length || length == 0 || held.back() != text.back()) return false;
    const char* a = held.data();
    const char* b = text.data();
    if (length < 8) return std::memcmp(a, b, length) == 0;
    auto word = [](const char* at) {
        uint64_t w;
        std::memcpy(&w, at, sizeof(w));
        return w;
    };
    // The last word overlaps the one before it when the length is no
    // multiple of eight.
    for (size_t at = 0; at + 8 < length; at += 8)
        if (word(a + at) != word(b + at)) return false;
    return word(a + length - 8) == word(b + length - 8);
}

}  // namespace

TQDatastoreFed::MappingsRead::ObjectType* TQDatastoreFed::MappingsRead::find(std::string_view text) {
    if (last != nullptr && sameText(last->text, text)) return last;
    ObjectType* found = nullptr;
    if (types.size() <= kShortList) {
        for (auto& t : types)
            if (sameText(t->text, text)) {
                found = t.get();
                break;
            }
    } else {
        auto it = index.find(text);
        if (it != index.end()) found = it->second;
    }
    if (found != nullptr) last = found;
    return found;
}

TQDatastoreFed::MappingsRead::ObjectType* TQDatastoreFed::MappingsRead::add(
    std::string_view text, std::shared_ptr<const PSchemaMappingCopyFed> values) {
    auto made = std::make_unique<ObjectType>();
    made->text = std::string(text);
    made->values = std::move(values);
    ObjectType* added = made.get();
    types.push_back(std::move(made));
    if (types.size() > kShortList) {
        if (index.empty())
            for (auto& t : types) index.emplace(t->text, t.get());
        else
            index.emplace(added->text, added);
    }
    last = added;
    return added;
}

// A member's connect under the user (mapped for its server where user
// mapping is on) and password of this session. A member this call made is
// deleted when it fails.
void TQDatastoreFed::_connectMember(tqDatastore* member, const TQString& server, const ObjectOp& op,
                                    std::unique_ptr<tqDatastore>& made) {
    TQString user = userName();
    TQString password = _password;
    try {
        auto* um = static_cast<TQUserMgmtFed*>(datastoreDef()->datastoreAdmin()->userManagement());
        TQUserMapDataFed* map = um->isUserMappingEnable() != 0 ? _members->userMapForServer(server) : nullptr;
        if (map != nullptr) {
            user = map->getMapUserName();
            password = map->getMapPassword();
        }
        const TQString connectString = _members->serverConnectString(server);
        // Neither the password nor the connect string, which may carry
        // one, is written.
        _debug(TQString(op.prefix) + " before BE ds.connect(): dsName: " + server + " userid: " + user +
               " ds: " + identity(member));
        member->connect(server, user, password, connectString);
        _debug(TQString(op.prefix) + " after BE ds.connect(): dsName: " + server + " userid: " + user +
               " ds: " + identity(member));
    } catch (TQException& e) {
        std::string secret = text(password);
        os::wipe(secret);
        password = "";
        if (_debugEnabled != 0) {
            TQString line = TQString(op.prefix) + op.failText + server;
            switch (op.failLine) {
                case ObjectOp::FailLine::userOnly:
                    _log->debug(line + " userid: " + user);
                    break;
                case ObjectOp::FailLine::withIds:
                    _debug(line + " userid: " + user + " ds: " + identity(member));
                    break;
                case ObjectOp::FailLine::withException:
                    // The exception's text may quote the connect string:
                    // its name only.
                    _debug(line + " username: " + user + " excName: " + e.name() + " ds: " + identity(member));
                    break;
            }
        }
        made.reset();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation({FILE_NAME, op.method, __LINE__}));
        throw;
    }
    std::string secret = text(password);
    os::wipe(secret);
    password = "";
}

// The member takes the mapping over.
void TQDatastoreFed::_registerMapping(tqDatastore* member, std::unique_ptr<TQSchemaMappingFed>& mapping,
                                      MappingsRead* read) {
    if (read != nullptr) {
        read->pair.setValue(TQAny(static_cast<void*>(mapping.get())));
        member->registerMapping(&read->pair);
    } else {
        TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping.get())));
        member->registerMapping(&pair);
    }
    mapping.release();  // the member's now
}

tqDatastore* TQDatastoreFed::_memberForObject(tqDataObject* object, const ObjectOp& op, MappingsRead* read) {
    // With the names of a known object type at hand, only the checks run on
    // the identifier: an object type met before has passed all but the
    // comparison of its server part with this identifier's server, in the
    // same order of checks.
    const bool collected = read != nullptr && !op.reduced;
    const TQPid* pid = object->getPidObject();
    // The rest, once the identifier has passed: `route` is null for one
    // read in place, which is of a known object type.
    auto serve = [&](const TQString& server, const TQString& storeType, PObjectRouteFed* route,
                     MappingsRead::ObjectType* known, unsigned long first, unsigned long second) -> tqDatastore* {
        std::unique_ptr<TQSchemaMappingFed> mapping;
        if (!op.reduced) {
            auto retrieved = [&] {
                auto m = std::make_unique<TQSchemaMappingFed>(this);
                m->setMappedEntityName(route->entity);
                m->setServerName(server);
                m->setEntityName(route->native);
                m->retrieve();
                return m;
            };
            if (read == nullptr) {
                mapping = retrieved();
            } else {
                if (known == nullptr) {
                    route->splitNames();
                    known = read->add(view(route->type()), std::make_shared<const PSchemaMappingCopyFed>(*retrieved()));
                    known->first = first;
                    known->second = second;
                }
                mapping.reset(PSchemaMappingCopyFed::make(known->values));
            }
        }

        const bool reuse = known != nullptr && _traceEnabled == 0 && _debugEnabled == 0;
        tqDatastore* member = reuse && known->member != nullptr && view(known->memberType) == view(storeType) &&
                                      known->member->isConnected() != 0
                                  ? known->member
                                  : nullptr;
        // Only a member looked up or made here needs the type.
        TQString type;
        // A member this call makes is deleted on any failure until it is listed.
        std::unique_ptr<tqDatastore> made;
        if (member == nullptr) {
            type = storeType;
            if (type.length() == 0) type = _members->serverType(server);
            member = datastoreByServerName(type, server);
            if (member == nullptr) {
                member = _members->allocate(type, server);
                made.reset(member);
            }
        }

        if (mapping != nullptr) _registerMapping(member, mapping, read);

        if (member->isConnected() == 0) _connectMember(member, server, op, made);

        if (made != nullptr) {
            _members->pool(PMemberPoolFed::memberKey(type, server), member);
            made.release();
        }
        if (reuse) {
            known->member = member;
            if (view(known->memberType) != view(storeType)) known->memberType = storeType;
        }
        return member;
    };
    // Most elements of a collection have a plain identifier of an object
    // type met before, which passes every check: its texts are read in
    // place, and no route is made. Any other goes the whole way, which
    // refuses what it must.
    if (collected) {
        PObjectRouteFed::InPlace texts;
        if (PObjectRouteFed::readInPlace(pid, texts)) {
            MappingsRead::ObjectType* known = read->find(view(*texts.type));
            if (known != nullptr &&
                PObjectRouteFed::serverPartIs(*texts.type, known->first, known->second, *texts.server))
                return serve(*texts.server, *texts.storeType, nullptr, known, 0, 0);
        }
    }
    PObjectRouteFed route = PObjectRouteFed::read(pid, op.reduced || collected, op.method);
    MappingsRead::ObjectType* known = nullptr;
    unsigned long first = 0;
    unsigned long second = 0;
    if (collected) {
        known = read->find(view(route.type()));
        if (known != nullptr)
            route.checkServerPart(known->first, known->second, op.method);
        else
            route.checkObjectType(op.method, &first, &second);
    }
    return serve(route.serverName(), route.storeType(), &route, known, first, second);
}

void TQDatastoreFed::_routeObject(tqDataObject* object, const ObjectOp& op) {
    _trace(op.entry);
    if (object == nullptr) throwUsageError(385, {FILE_NAME, op.method, __LINE__}, "");
    const short protocol = object->protocol();
    TQDDO* bindable = nullptr;
    if (protocol == 5 || protocol == 13) {
        bindable = dynamic_cast<TQDDO*>(object);
        tqDatastore* bound = bindable != nullptr ? bindable->getDatastore() : nullptr;
        if (bound != nullptr && bound != this) {
            // Its own datastore serves it; nothing of it is examined here.
            op.own(*bindable);
            _trace(op.exit);
            return;
        }
        if (bindable != nullptr) bindable->setDatastore(nullptr);
    } else if (protocol != 1) {
        throwUsageError(386, {FILE_NAME, op.method, __LINE__}, TQString(static_cast<long>(protocol)));
    }
    tqDatastore* member = _memberForObject(object, op, nullptr);
    op.single(*member, object);
    // From now on the object's own methods reach its member directly.
    if (bindable != nullptr) bindable->setDatastore(member);
    _trace(op.exit);
}

namespace {

// The elements of a large collection, their objects and those objects'
// identifiers lie far apart in memory: an element is taken from the
// iterator three ahead of its turn and its storage asked for, read two ahead
// (before the iterator moves on, which may reuse that storage) and its
// object asked for, and one ahead a plain TQDDO's identifier is asked for,
// so that all arrive while earlier ones are routed.
class PrefetchedElements {
public:
    explicit PrefetchedElements(tqIterator* it) : _it(it) {
        _next = readTaken(takeElement());
        _afterNext = _next.present ? readTaken(takeElement()) : Read{false, nullptr};
        _third = _afterNext.present ? takeElement() : Taken{false, nullptr};
    }
    bool more() const { return _next.present; }
    // The object of the element whose turn it is (null for an element that
    // holds none); the ones after it are asked for on the way.
    tqDataObjectBase* take() {
        tqDataObjectBase* base = _next.object;
        _next = _afterNext;
        _afterNext = _next.present ? readTaken(_third) : Read{false, nullptr};
        _third = _afterNext.present ? takeElement() : Taken{false, nullptr};
        askForIdentifier(_next);
        return base;
    }

private:
    struct Taken {
        bool present;
        TQAny* element;
    };
    struct Read {
        bool present;
        tqDataObjectBase* object;  // null for an element that holds no data object
    };
    Taken takeElement() {
        if (_it->more() == 0) return Taken{false, nullptr};
        TQAny* element = _it->next();
        if (element != nullptr) __builtin_prefetch(element);
        return Taken{true, element};
    }
    static Read readTaken(const Taken& taken) {
        TQAny* element = taken.element;
        tqDataObjectBase* object = element != nullptr && element->typeCode() == TQAny::tc_dobase
                                       ? static_cast<tqDataObjectBase*>(element->value())
                                       : nullptr;
        if (object != nullptr) {
            // Its first 64 bytes (the class, the identifier's place) may
            // straddle two lines.
            __builtin_prefetch(object);
            __builtin_prefetch(reinterpret_cast<const char*>(object) + 63);
        }
        return Read{taken.present, object};
    }
    static void askForIdentifier(const Read& read) {
        if (read.object == nullptr || typeid(*read.object) != typeid(TQDDO)) return;
        const char* pid = reinterpret_cast<const char*>(static_cast<TQDDO*>(read.object)->getPidObject());
        if (pid == nullptr) return;
        // And the line after an identifier held in place, where the object's
        // binding, read first, begins its own fields.
        for (size_t at = 0; at < sizeof(TQPid) + 64; at += 64) __builtin_prefetch(pid + at);
    }

    tqIterator* _it;
    Read _next{false, nullptr};
    Read _afterNext{false, nullptr};
    Taken _third{false, nullptr};
};

}  // namespace

void TQDatastoreFed::_routeObjects(tqCollection* objects, const ObjectOp& op) {
    _trace(op.entry);
    if (objects == nullptr) throwUsageError(303, {FILE_NAME, op.method, __LINE__}, "");
    struct Group {
        tqDatastore* target;
        std::unique_ptr<TQSequentialCollection> objects;  // holds the caller's objects, owns none
    };
    std::vector<Group> groups;
    // Emptied, each group keeps its room for the next call.
    auto releaseGroups = [&] {
        for (Group& g : groups) _extra->giveGroup(std::move(g.objects));
        groups.clear();
    };
    MappingsRead read;
    std::unique_ptr<tqIterator> it(objects->createIterator());
    try {
        PrefetchedElements elements(it.get());
        while (elements.more()) {
            tqDataObjectBase* base = elements.take();
            // Most elements are plain TQDDOs: their exact type spares both
            // searches of the class tree.
            TQDDO* ddo = base != nullptr && typeid(*base) == typeid(TQDDO) ? static_cast<TQDDO*>(base) : nullptr;
            tqDataObject* object = ddo != nullptr ? ddo : base != nullptr ? dynamic_cast<tqDataObject*>(base) : nullptr;
            if (object == nullptr) throwUsageError(400, {FILE_NAME, op.method, __LINE__}, "");
            tqDatastore* target = nullptr;
            const short protocol = object->protocol();
            if (protocol == 5 || protocol == 13) {
                TQDDO* bindable = ddo != nullptr ? ddo : dynamic_cast<TQDDO*>(object);
                tqDatastore* bound = bindable != nullptr ? bindable->getDatastore() : nullptr;
                if (bound == this) {
                    // Routed again by the nested call of this operation.
                    bindable->setDatastore(nullptr);
                    target = this;
                } else if (bound != nullptr) {
                    target = bound;
                }
            } else if (protocol != 1) {
                throwUsageError(386, {FILE_NAME, op.method, __LINE__}, TQString(static_cast<long>(protocol)));
            }
            // Only a target can be dropped; without one the identifier is
            // read whole by the routing below.
            if (target != nullptr) {
                const TQPid* pid = object->getPidObject();
                if (pid != nullptr && pid->getDatastoreType() == "Fed") target = nullptr;
            }
            if (target == nullptr) target = _memberForObject(object, op, &read);
            Group* group = nullptr;
            for (Group& g : groups)
                if (g.target == target) {
                    group = &g;
                    break;
                }
            if (group == nullptr) {
                groups.push_back(Group{target, _extra->takeGroup()});
                group = &groups.back();
            }
            group->objects->addElement(TQAny(static_cast<tqDataObjectBase*>(object)));
        }
        for (Group& g : groups) op.group(*g.target, g.objects.get());
    } catch (TQException& e) {
        it.reset();
        releaseGroups();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation({FILE_NAME, op.method, __LINE__}));
        throw;
    }
    it.reset();
    releaseGroups();
    _trace(op.exit);
}

// ---- the 24 operations, in their slot order

#define VLO_FED_OP(entry, exit, prefix, method, failText, failLine, reduced, own, single, group) \
    ObjectOp{entry, exit, prefix, method, failText, ObjectOp::FailLine::failLine, reduced, own, single, group}

void TQDatastoreFed::addObject(tqDataObject* object, const TQNVPair* options, long count) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::addObject(tqDataObject,TQNVPair,long) ", "Exit TQDatastoreFed::addObject(tqDataObject,TQNVPair,long) ",
                                    "TQDatastoreFed::addObject()", "TQDatastoreFed::addObject", " *** connect fail at dsName: ", withIds, false,
                                    [&](TQDDO& o) { o.add(options, count); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.addObject(o, options, count); }, nullptr));
}

void TQDatastoreFed::addObject(tqDataObject* object, long option) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::addObject(tqDataObject,long) ", "Exit TQDatastoreFed::addObject(tqDataObject,long) ",
                                    "TQDatastoreFed::addObject()", "TQDatastoreFed::addObject", " *** connection fail at dsName: ", userOnly, false,
                                    [&](TQDDO& o) { o.add(option); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.addObject(o, option); }, nullptr));
}

void TQDatastoreFed::addObject(tqDataObject* object) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::addObject(tqDataObject) ", "Exit TQDatastoreFed::addObject(tqDataObject) ",
                                    "TQDatastoreFed::addObject()", "TQDatastoreFed::addObject", " *** connection failure, at = ", withException, false,
                                    [&](TQDDO& o) { o.add(); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.addObject(o); }, nullptr));
}

void TQDatastoreFed::addObjects(tqCollection* objects, const TQNVPair* options, long count) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::addObjects(tqCollection,TQNVPair,long) ", "Exit TQDatastoreFed::addObjects(tqCollection,TQNVPair,long) ",
                                      "TQDatastoreFed::addObject()", "TQDatastoreFed::addObjects", " *** connect fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.addObjects(g, options, count); }));
}

void TQDatastoreFed::addObjects(tqCollection* objects, long option) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::addObjects(tqCollection,long) ", "Exit TQDatastoreFed::addObjects(tqCollection,long) ",
                                      "TQDatastoreFed::addObject()", "TQDatastoreFed::addObjects", " *** connect fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.addObjects(g, option); }));
}

void TQDatastoreFed::addObjects(tqCollection* objects) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::addObjects(tqCollection) ", "Exit TQDatastoreFed::addObjects(tqCollection) ",
                                      "TQDatastoreFed::addObject()", "TQDatastoreFed::addObjects", " *** connect fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.addObjects(g); }));
}

void TQDatastoreFed::deleteObject(tqDataObject* object, const TQNVPair* options, long count) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::deleteObject(tqDataObject,TQNVPair,long) ", "Exit TQDatastoreFed::deleteObject(tqDataObject,TQNVPair,long) ",
                                    "TQDatastoreFed::deleteObject()", "TQDatastoreFed::deleteObject", " *** connect fail at dsName: ", withIds, true,
                                    [&](TQDDO& o) { o.del(options, count); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.deleteObject(o, options, count); }, nullptr));
}

void TQDatastoreFed::deleteObject(tqDataObject* object, long option) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::deleteObject(tqDataObject,long) ", "Exit TQDatastoreFed::deleteObject(tqDataObject,long) ",
                                    "TQDatastoreFed::deleteObject()", "TQDatastoreFed::deleteObject", " *** connect fail at dsName: ", withIds, true,
                                    [&](TQDDO& o) { o.del(option); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.deleteObject(o, option); }, nullptr));
}

void TQDatastoreFed::deleteObject(tqDataObject* object) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::deleteObject(tqDataObject) ", "Exit TQDatastoreFed::deleteObject(tqDataObject) ",
                                    "TQDatastoreFed::deleteObject()", "TQDatastoreFed::deleteObject", " *** connect fail at dsName: ", withIds, true,
                                    [&](TQDDO& o) { o.del(); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.deleteObject(o); }, nullptr));
}

void TQDatastoreFed::deleteObjects(tqCollection* objects, const TQNVPair* options, long count) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::deleteObjects(tqCollection,TQNVPair,long) ", "Exit TQDatastoreFed::deleteObjects(tqCollection,TQNVPair,long) ",
                                      "TQDatastoreFed::deleteObject()", "TQDatastoreFed::deleteObjects", " *** connect fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.deleteObjects(g, options, count); }));
}

void TQDatastoreFed::deleteObjects(tqCollection* objects, long option) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::deleteObjects(tqCollection,long) ", "Exit TQDatastoreFed::deleteObjects(tqCollection,long) ",
                                      "TQDatastoreFed::deleteObject()", "TQDatastoreFed::deleteObjects", " *** connect fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.deleteObjects(g, option); }));
}

void TQDatastoreFed::deleteObjects(tqCollection* objects) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::deleteObjects(tqCollection) ", "Exit TQDatastoreFed::deleteObjects(tqCollection) ",
                                      "TQDatastoreFed::deleteObject()", "TQDatastoreFed::deleteObjects", " *** connect fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.deleteObjects(g); }));
}

void TQDatastoreFed::retrieveObject(tqDataObject* object, const TQNVPair* options, long count) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::retrieveObject(tqDataObject,TQNVPair,long) ", "Exit TQDatastoreFed::retrieveObject(tqDataObject,TQNVPair,long) ",
                                    "TQDatastoreFed::retrieveObject()", "TQDatastoreFed::retrieveObject", " *** connection fail at dsName: ", withIds, false,
                                    [&](TQDDO& o) { o.retrieve(options, count); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.retrieveObject(o, options, count); }, nullptr));
}

void TQDatastoreFed::retrieveObject(tqDataObject* object, long option) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::retrieveObject(tqDataObject,long) ", "Exit TQDatastoreFed::retrieveObject(tqDataObject,long) ",
                                    "TQDatastoreFed::retrieveObject()", "TQDatastoreFed::retrieveObject", " *** connection fail at dsName: ", withIds, false,
                                    [&](TQDDO& o) { o.retrieve(option); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.retrieveObject(o, option); }, nullptr));
}

void TQDatastoreFed::retrieveObject(tqDataObject* object) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::retrieveObject(tqDataObject) ", "Exit TQDatastoreFed::retrieveObject(tqDataObject) ",
                                    "TQDatastoreFed::retrieveObject()", "TQDatastoreFed::retrieveObject", " *** connection fail at dsName: ", withIds, false,
                                    [&](TQDDO& o) { o.retrieve(); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.retrieveObject(o); }, nullptr));
}

void TQDatastoreFed::retrieveObjects(tqCollection* objects, const TQNVPair* options, long count) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::retrieveObjects(tqCollection,TQNVPair,long) ", "Exit TQDatastoreFed::retrieveObjects(tqCollection,TQNVPair, long) ",
                                      "TQDatastoreFed::retrieveObject()", "TQDatastoreFed::retrieveObjects", " *** connection fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.retrieveObjects(g, options, count); }));
}

void TQDatastoreFed::retrieveObjects(tqCollection* objects, long option) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::retrieveObjects(tqCollection,long) ", "Exit TQDatastoreFed::retrieveObjects(tqCollection, long) ",
                                      "TQDatastoreFed::retrieveObject()", "TQDatastoreFed::retrieveObjects", " *** connection fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.retrieveObjects(g, option); }));
}

void TQDatastoreFed::retrieveObjects(tqCollection* objects) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::retrieveObjects(tqCollection) ", "Exit TQDatastoreFed::retrieveObjects(tqCollection) ",
                                      "TQDatastoreFed::retrieveObject()", "TQDatastoreFed::retrieveObjects", " *** connection fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.retrieveObjects(g); }));
}

void TQDatastoreFed::updateObject(tqDataObject* object, const TQNVPair* options, long count) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::updateObject(tqDataObject,TQVPair,long) ", "Exit TQDatastoreFed::updateObject(tqDataObject,TQVPair,long) ",
                                    "TQDatastoreFed::updateObject()", "TQDatastoreFed::updateObject", " *** connection fail at dsName: ", withIds, false,
                                    [&](TQDDO& o) { o.update(options, count); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.updateObject(o, options, count); }, nullptr));
}

void TQDatastoreFed::updateObject(tqDataObject* object, long option) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::updateObject(tqDataObject,long) ", "Exit TQDatastoreFed::updateObject(tqDataObject,long) ",
                                    "TQDatastoreFed::updateObject()", "TQDatastoreFed::updateObject", " *** connection fail at dsName: ", withIds, false,
                                    [&](TQDDO& o) { o.update(option); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.updateObject(o, option); }, nullptr));
}

void TQDatastoreFed::updateObject(tqDataObject* object) {
    _routeObject(object, VLO_FED_OP("Entry TQDatastoreFed::updateObject(tqDataObject) ", "Exit TQDatastoreFed::updateObject(tqDataObject) ",
                                    "TQDatastoreFed::updateObject()", "TQDatastoreFed::updateObject", " *** connection fail at dsName: ", withIds, false,
                                    [&](TQDDO& o) { o.update(); },
                                    [&](tqDatastore& m, tqDataObject* o) { m.updateObject(o); }, nullptr));
}

void TQDatastoreFed::updateObjects(tqCollection* objects, const TQNVPair* options, long count) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::updateObjects(tqCollection,TQVPair,long) ", "Exit TQDatastoreFed::updateObjects(tqCollection,TQVPair,long) ",
                                      "TQDatastoreFed::updateObject()", "TQDatastoreFed::updateObjects", " *** connection fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.updateObjects(g, options, count); }));
}

void TQDatastoreFed::updateObjects(tqCollection* objects, long option) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::updateObjects(tqCollection,long) ", "Exit TQDatastoreFed::updateObjects(tqCollection,long) ",
                                      "TQDatastoreFed::updateObject()", "TQDatastoreFed::updateObjects", " *** connection fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.updateObjects(g, option); }));
}

void TQDatastoreFed::updateObjects(tqCollection* objects) {
    _routeObjects(objects, VLO_FED_OP("Entry TQDatastoreFed::updateObjects(tqCollection) ", "Exit TQDatastoreFed::updateObjects(tqCollection) ",
                                      "TQDatastoreFed::updateObject()", "TQDatastoreFed::updateObjects", " *** connection fail at dsName: ", withIds, false, nullptr, nullptr,
                                      [&](tqDatastore& m, tqCollection* g) { m.updateObjects(g); }));
}

#undef VLO_FED_OP
