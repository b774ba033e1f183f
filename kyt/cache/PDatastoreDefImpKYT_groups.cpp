// Attribute groups on the library server: KYTGETATTRTYPE answers the groups
// in one result set and their members in a second, KYTDEFATTRGROUP adds,
// updates and deletes a group with its member ids in a parameter block.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQLogMessageInserts.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"

using namespace parmelement;

namespace {

constexpr unsigned kLanguageField = 4;
constexpr unsigned kNameField = 33;
constexpr unsigned kDescriptionField = 255;

bool isReferenceAttrId(long id) {
    return id == 100 || id == 101 || id == 105 || id == 110 || id == 115 || id == 120;
}

const char* const kList = "PDatastoreDefImpKYT::listAttrGroupByCaller";
const char* const kDefine = "PDatastoreDefImpKYT::defineAttrGroup";

struct GroupRow {
    TQString name;
    TQString description;
};

}  // namespace

namespace {

// One listAttrGroupByCaller read: the buffers the result sets are bound
// to, and what the rows make. Members are copies from the attribute cache
// while it is on, else from a snapshot taken for this call alone.
struct GroupListing {
    PDatastoreDefCacheKYT* cache;
    tqDatastore* datastore;
    short request;
    TQString groupName;
    bool cached = false;
    PTempAttrDefCacheKYT* snapshot = nullptr;

    int32_t rowGroupId = 0;
    char rowName[kNameField] = {};
    char rowDescription[kDescriptionField] = {};
    int32_t memberGroupId = 0;
    int32_t memberAttrId = 0;
    short memberSequence = 0;

    TQSequentialCollection* list = nullptr;
    TQAttrGroupDefKYT* single = nullptr;
    TQAttrGroupDefKYT* current = nullptr;
    std::map<long, GroupRow> pending;

    GroupListing(PDatastoreDefCacheKYT* c, tqDatastore* d, short r, const char* name)
        : cache(c), datastore(d), request(r), groupName(name != nullptr ? name : "") {
        cached = cache->cacheIsOn() != 0;
        if (cached) cache->loadAttrCache();
        else snapshot = cache->createTempAttrDefCache();
    }
    ~GroupListing() { delete snapshot; }

    // What a failed read made is dropped; a finished one hands it over.
    void dropAll() {
        if (list != nullptr) {
            if (request == 1) PDefCollectionKYT::deleteAll<tqAttrGroupDef>(list);
            else if (request == 7) PDefCollectionKYT::deleteAll<tqAttrDef>(list);
            else delete list;
            list = nullptr;
        }
        delete single;
        single = nullptr;
        delete current;
        current = nullptr;
    }

    TQAttrDefKYT* memberOf(long attrId) {
        if (cached) return cache->getAttr(attrId);
        TQAttrDefKYT* found = nullptr;
        PDefCollectionKYT::forEach<tqAttrDef>(snapshot->attrs(), [&](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            if (found == nullptr && attr->getGroupMemberId() == attrId) found = attr->clone();
        });
        return found;
    }

    // The member of the current member row; a reference member marks its
    // group a reference group.
    TQAttrDefKYT* handleMember(TQAttrGroupDefKYT* group) {
        if (memberAttrId == 0) return nullptr;
        TQAttrDefKYT* attr = memberOf(memberAttrId);
        if (attr == nullptr) return nullptr;
        attr->setGroupId(memberGroupId);
        attr->setGroupMemberId(memberAttrId);
        attr->setGroupSequenceNo(memberSequence);
        if (group != nullptr && isReferenceAttrId(memberAttrId) && !group->isRefFlagSet()) {
            group->setReferenceAttributeGroup(1);
            group->setRefFlag(1);
        }
        if (groupName.length() != 0) {
            const TQString plain = attr->getName();
            attr->setAttrGroupMemberName(plain);
            attr->setAttrGroupName(groupName);
            attr->setName(groupName + "." + plain);
        }
        return attr;
    }

    TQAttrGroupDefKYT* newGroup(long groupId, const GroupRow& row) {
        auto* group = new TQAttrGroupDefKYT(datastore);
        group->setID(groupId);
        group->setName(row.name);
        group->setDescription(row.description);
        group->setRetrieved(1);
        return group;
    }

    bool nextGroup(KYT::ResultSet& groups) {
        std::memset(rowName, 0, sizeof rowName);
        std::memset(rowDescription, 0, sizeof rowDescription);
        return groups.next();
    }

    GroupRow row() const {
        TQString n(rowName);
        n.strip();
        TQString d(rowDescription);
        d.strip();
        return GroupRow{n, d};
    }

    // Both result sets read through one statement handle: the member
    // columns are bound once the group rows are done.
    void bindMembers(KYT::ResultSet& groups, KYT::ResultSet& members) {
        while (nextGroup(groups)) {
        }
        members.bind(1, memberGroupId);
        members.bind(2, memberAttrId);
        members.bind(3, memberSequence);
    }

    // Request 1: every group with its members, in member order; a group
    // without members comes last.
    void readAllGroups(KYT::ResultSet& groups, KYT::ResultSet& members) {
        while (nextGroup(groups)) pending[rowGroupId] = row();
        list = new TQSequentialCollection();
        bindMembers(groups, members);
        while (members.next()) {
            auto entry = pending.find(memberGroupId);
            if (memberGroupId == 0) {
                if (entry != pending.end()) pending.erase(entry);
                continue;
            }
            if (memberSequence == 1) {
                if (current != nullptr) PDefCollectionKYT::add<tqAttrGroupDef>(list, current);
                current = nullptr;
                // A member row whose group the first result set did not
                // name is not made into a nameless group.
                if (entry == pending.end()) continue;
                current = newGroup(memberGroupId, entry->second);
                pending.erase(entry);
            }
            if (current == nullptr || current->getID() != memberGroupId) continue;
            if (TQAttrDefKYT* attr = handleMember(current)) current->addAttr(attr);
        }
        if (current != nullptr) PDefCollectionKYT::add<tqAttrGroupDef>(list, current);
        current = nullptr;
        for (const auto& [groupId, pendingRow] : pending)
            PDefCollectionKYT::add<tqAttrGroupDef>(list, newGroup(groupId, pendingRow));
    }

    void read(PDefSpCallKYT& call) {
        KYT::ResultSet& groups = *call.rows;
        groups.bind(1, rowGroupId);
        groups.bind(2, rowName, kNameField - 1);
        groups.bind(3, rowDescription, kDescriptionField - 1);
        KYT::ResultSet& members = *call.moreRows;
        switch (request) {
            case 1: readAllGroups(groups, members); break;
            case 2:
            case 3: {
                if (!nextGroup(groups)) break;
                single = newGroup(rowGroupId, row());
                bindMembers(groups, members);
                while (members.next())
                    if (TQAttrDefKYT* attr = handleMember(single)) single->addAttr(attr);
                break;
            }
            case 4: {
                list = new TQSequentialCollection();
                while (nextGroup(groups)) {
                    TQString n(rowName);
                    n.strip();
                    TQAny text(n);
                    list->addElement(text);
                }
                break;
            }
            case 7: {
                list = new TQSequentialCollection();
                bindMembers(groups, members);
                while (members.next())
                    if (TQAttrDefKYT* attr = handleMember(nullptr)) PDefCollectionKYT::add<tqAttrDef>(list, attr);
                break;
            }
            default: list = new TQSequentialCollection(); break;
        }
    }
};

}  // namespace

void PDatastoreDefImpKYT::listAttrGroupByCaller(TQAny& out, const char* name, short request, long id) {
    _trace("+ PDatastoreDefImpKYT::listAttrGroupByCaller()");
    out = TQAny();
    checkConnected();
    GroupListing listing(_cache, _datastore, request, name);
    TQString& groupName = listing.groupName;
    if (request == 2) {
        id = _cache->retrieveID(6, groupName);
        if (id == -1) {
            _trace("- PDatastoreDefImpKYT::listAttrGroupByCaller()");
            return;
        }
    }
    if ((request == 3 || request == 7) && groupName.length() == 0) groupName = _cache->retrieveName(6, id);

    PAttrTypeInputsKYT inputs{0, static_cast<int32_t>(id)};
    try {
        runDefSpKYT(
            _datastore, kList, "KYTGETATTRTYPE", 0,
            [&](PDefSpCallKYT& call) { inputs.bind(call, 3, 3); },
            [&](PDefSpCallKYT& call) {
                if (call.failed()) vloRaiseLSKYT<TQUsageError>(3801, kList, call.returnCode, call.state, groupName);
            },
            [&](PDefSpCallKYT& call) { listing.read(call); });
    } catch (...) {
        listing.dropAll();
        throw;
    }
    if (listing.single != nullptr) out = TQAny(static_cast<void*>(static_cast<tqAttrGroupDef*>(listing.single)));
    else if (listing.list != nullptr) out = TQAny(static_cast<void*>(listing.list));
    _trace("- PDatastoreDefImpKYT::listAttrGroupByCaller()");
}

long PDatastoreDefImpKYT::addAttrGroup(TQAttrGroupDefKYT* group) { return defineAttrGroup(group, 1); }
void PDatastoreDefImpKYT::delAttrGroup(TQAttrGroupDefKYT* group) { defineAttrGroup(group, 3); }
void PDatastoreDefImpKYT::updateAttrGroup(TQAttrGroupDefKYT* group) { defineAttrGroup(group, 2); }

namespace {

// The member ids go into the parameter block; a member known by name only
// takes its id from the cache. Returns how many were stored.
short storeGroupMembers(PDatastoreDefCacheKYT* cache, TQAttrGroupDefKYT* group, long id, PSpParmKYT& parms) {
    short count = 0;
    std::unique_ptr<tqCollection> members(group->getAttrs(90));
    PDefCollectionKYT::forEach<tqAttrDef>(members.get(), [&](tqAttrDef* a) {
        auto* member = static_cast<TQAttrDefKYT*>(a);
        if (member->getGroupMemberId() == -1) {
            const TQString memberName = member->getAttrGroupMemberName();
            const long memberId = memberName.length() != 0 ? cache->retrieveID(1, memberName) : -1;
            if (memberId == -1) {
                TQLogMessageInserts inserts;
                inserts.insert(memberName);
                vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3729), 3729, PThrowSite{kDefine},
                                       inserts);
            }
            member->setGroupMemberId(memberId);
            member->setGroupId(id);
        }
        parms.store(kAttributeId, static_cast<long>(member->getGroupMemberId()));
        ++count;
    });
    return count;
}

// A failed definition of an attribute group, raised by the server's return
// code.
void checkGroupCall(const PDefSpCallKYT& call, long sqlCode, int failure, const TQString& name, bool reference,
                    int32_t idValue) {
    if (!call.failed()) return;
    const long rc = call.returnCode;
    if (rc == 7010 || rc == 7027 || (rc == 7015 && sqlCode == -803)) {
        TQString text = PClsEnvKYT::gantryMsg(3799, static_cast<int>(rc));
        if (reference)
            text += TQString(": : Reference Attribute = ") + name + ", : Reference Attribute ID = " +
                    TQString(static_cast<long>(idValue));
        else
            text += TQString(": attrGroup = ") + name + ", attrGroup ID = " + TQString(static_cast<long>(idValue));
        vloRaise<TQAlreadyExistException>(text, 3799, PThrowSite{kDefine},
                                          PCoreStatics::emptyInserts(), rc, call.state);
    }
    vloRaiseLSKYT<TQUsageError>(failure, kDefine, call.returnCode, call.state);
}

}  // namespace

long PDatastoreDefImpKYT::defineAttrGroup(TQAttrGroupDefKYT* group, short action) {
    _trace("+ PDatastoreDefImpKYT::defineAttrGroup()");
    if (group == nullptr) throwUsageError(303, kDefine);
    const int failure = action == 1 ? 3877 : action == 3 ? 3878 : 3879;
    long id = group->getID();
    const TQString name = group->getName();
    const bool reference = group->isReferenceAttributeGroup() != 0;
    const TQString session = _sessionLanguage();

    TQNLSKeywordDefKYT* keyword = group->getNLSKeywordObject();
    TQString description = _sentDescription(group, name, session);
    description = description.subString(1, kDescriptionField - 1);
    const TQString language3 = session.subString(1, 3);

    // The name travels in a field of 32 characters: cut, it would name
    // another group.
    char nameValue[kNameField];
    if (!copyFitKYT(nameValue, kNameField, name)) vloRaiseNamedKYT<TQUsageError>(failure, kDefine, name);

    id = _sentId(id, action, 6, 3798, name, kDefine);
    if (action != 1 && id < 1000) {
        if (action == 3) vloRaiseKYT<TQUsageError>(3800, kDefine, name);
        if (_cache->isSameName(language3, "ENU")) {
            _trace("- PDatastoreDefImpKYT::defineAttrGroup()");
            return -1;
        }
    }

    short actionValue = action;
    char language[kLanguageField];
    char descriptionValue[kDescriptionField];
    int32_t idValue = static_cast<int32_t>(id);
    short count = 0;
    copyFitKYT(language, kLanguageField, session.subString(1, 3));
    copyFitKYT(descriptionValue, kDescriptionField, description);
    long sqlCode = 0;
    runDefSpKYT(
        _datastore, kDefine, "KYTDEFATTRGROUP", 1,
        [&](PDefSpCallKYT& call) {
            checkConnected();
            if (action == 1 || action == 2) count = storeGroupMembers(_cache, group, id, *call.parms);
            call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
            call.statement->bindChar(11, language, kLanguageField, KYT::PARAM_IN, nullptr);
            call.statement->bindVarchar(12, nameValue, kNameField, KYT::PARAM_IN, nullptr);
            call.statement->bindVarchar(13, descriptionValue, kDescriptionField, KYT::PARAM_IN, nullptr);
            call.statement->bind(14, idValue, KYT::PARAM_INOUT, nullptr);
            call.statement->bind(15, count, KYT::PARAM_IN, nullptr);
            call.parms->bind(16, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) {
            group->setID(idValue);
            sqlCode = call.parms->extReturnCode();
            checkGroupCall(call, sqlCode, failure, name, reference, idValue);
        },
        nullptr);

    id = idValue;
    _writeKeywordDescription(keyword, group->isDescriptionChanged(), action, id);
    group->setDescriptionChanged(false);
    _trace("- PDatastoreDefImpKYT::defineAttrGroup()");
    return id;
}
