// The action-list procedures: KYTDEFACTIONLIST, KYTLISTACTIONLIST and
// KYTLSTACTNINACTN.
#include <cstring>

#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionFed.h"
#include "TQWorkFlowActionListFed.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// defineWorkFlowActionList binds six plain parameters from marker 10 on and the member block from
// 16, so a new plain parameter moves the block as well.
constexpr const char* DEFINE_CALL = "CALL KYTDEFACTIONLIST(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* LIST_CALL = "CALL KYTLISTACTIONLIST(?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* MEMBERS_CALL = "CALL KYTLSTACTNINACTN(?,?,?,?,?,?,?,?,?,?,?)";
// Each member id is stored in the parameter block under this one element number, once per member.
constexpr short MEMBER_ELEMENT = 117;

void deleteLists(tqCollection* all) {
    vloWFDeleteEach(all, [](void* list) { delete static_cast<TQWorkFlowActionListFed*>(list); });
}

}  // namespace

// Adds (1) or deletes (3) a list on a statement of its own. Success leaves the transaction open
// and sets _commitPending, so the caller decides when to commit. With a list given, the id comes
// from the list and the argument is ignored; without one, the argument is sent along with empty
// texts and no members.
long PWFMgmtImpFed::defineWorkFlowActionList(TQWorkFlowActionListFed* list, short action, long id) {
    static const char* const METHOD = "PWFMgmtImpFed::defineWorkFlowActionList";
    // The buffers start zeroed and are one byte longer than the longest accepted text, so the
    // copies below need not add a terminator. The length checks must stay ahead of those copies.
    char name[NAME_SIZE + 1] = {};
    char description[DESCRIPTION_SIZE + 1] = {};
    int32_t sentId = static_cast<int32_t>(id);
    short memberCount = 0;
    tqCollection* members = nullptr;
    if (list != nullptr) {
        const TQString listName = list->getName();
        const TQString listDescription = list->getDescription();
        checkLength(listName, NAME_SIZE, "action-list name", METHOD);
        checkLength(listDescription, DESCRIPTION_SIZE, "action-list description", METHOD);
        std::memcpy(name, static_cast<const char*>(listName), listName.length());
        std::memcpy(description, static_cast<const char*>(listDescription), listDescription.length());
        sentId = static_cast<int32_t>(list->getID());
        // The collection returned here is this method's to delete, and from now on each way out
        // has to do so.
        members = list->getActions();
        memberCount = static_cast<short>(members->cardinality());
    }
    // Declared before the parameter block, so that it is destroyed after it: the block is built on
    // this statement's handle.
    OwnStatement statement;
    try {
        allocateOwn(statement, METHOD);
    } catch (...) {
        delete members;
        throw;
    }
    void* hstmt = statement.handle;
    long returnCode = 0;
    TQString state;
    {
        PSpParmFed parm(hstmt, _connectHandle(), 1, DEFINE_CALL);
        if (members != nullptr) {
            try {
                tqIterator* it = members->createIterator();
                // The guard deletes the iterator when the try block is left, normally or by an
                // exception. Either way that happens before the collection it walks is deleted.
                struct IteratorGuard {
                    tqIterator* it;
                    ~IteratorGuard() { delete it; }
                } guard{it};
                while (it->more()) {
                    auto* member = static_cast<tqWorkFlowAction*>(it->next()->value());
                    // A member need not be a TQWorkFlowActionFed. Such a member, or one whose id
                    // is still -1, is identified by name, so it must have a name the server knows:
                    // an empty one raises 2505, an unknown one 2506.
                    auto* fedMember = dynamic_cast<TQWorkFlowActionFed*>(member);
                    long memberId = fedMember != nullptr ? fedMember->getID() : -1;
                    if (memberId == -1) {
                        const TQString memberName = member->getName();
                        if (memberName.length() == 0)
                            vloRaise<TQException>(PClsEnvFed::gantryMsg(2505), 2505,
                                                  PThrowSite{METHOD});
                        memberId = getNLSKeywordId(ACTION_CLASS, memberName);
                        if (memberId == -1)
                            vloRaise<TQException>(PClsEnvFed::gantryMsg(2506, static_cast<const char*>(memberName)),
                                                  2506, PThrowSite{METHOD});
                        // The id found is kept in the member, so defining the same object again
                        // needs no second lookup.
                        if (fedMember != nullptr) fedMember->setID(memberId);
                    }
                    // Each member is either stored or raises, so the number of stored elements
                    // agrees with the count sent as parameter 15.
                    parm.store(MEMBER_ELEMENT, memberId);
                }
            } catch (...) {
                delete members;
                throw;
            }
            delete members;
        }
        short defineAction = action;
        bindParams(hstmt, 10,
                   {{SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &defineAction},
                    {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 3, language()},
                    {SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &sentId},
                    {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, name},
                    {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, DESCRIPTION_SIZE, description},
                    {SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &memberCount}},
                   METHOD);
        bindBlock(parm, hstmt, 16, METHOD);
        execute(hstmt, DEFINE_CALL, "KYTDEFACTIONLIST", METHOD);
        returnCode = parm.returnCode();
        state = outcomeState(parm, 0);
    }
    // Nothing is committed here, because updateWorkFlowActionList needs a delete and an add to
    // succeed together.
    if (returnCode == 0) {
        _commitPending = 1;
        return sentId;
    }
    _catalogue()->rollback();
    const TQString detail = TQString(name) + " : " + TQString(static_cast<long>(sentId));
    // Return code 7010 takes precedence over the action. An add refused with 7010 gives 2513, an
    // add refused otherwise 2514, and a delete refused otherwise 2639.
    unsigned long message = returnCode == 7010 ? 2513 : action == 1 ? 2514 : 2639;
    // Only 2514 passes the return code and state on with the exception; the others pass 0 and an
    // empty state.
    const bool withCodes = message == 2514;
    vloRaise<TQException>(PClsEnvFed::gantryMsg(static_cast<int>(message), static_cast<int>(returnCode), detail),
                          message, PThrowSite{METHOD}, PCoreStatics::emptyInserts(),
                          withCodes ? returnCode : 0, withCodes ? static_cast<const char*>(state) : "");
}

// The flag is cleared first, so a value left by an earlier call cannot bring about the commit
// here.
long PWFMgmtImpFed::addWorkFlowActionList(TQWorkFlowActionListFed* list) {
    _commitPending = 0;
    const long id = defineWorkFlowActionList(list, 1, -1);
    if (_commitPending != 0) _catalogue()->commit();
    return id;
}

long PWFMgmtImpFed::updateWorkFlowActionList(TQWorkFlowActionListFed* list) {
    static const char* const METHOD = "PWFMgmtImpFed::updateWorkFlowActionList";
    // The delete and the new definition are one unit: a definition that
    // fails must not leave the list deleted on the server.
    _commitPending = 0;
    const TQString name = list->getName();
    // The old list is found by its name and not by the id in the object, so a list renamed in
    // memory would not find its former definition.
    const long oldId = getNLSKeywordId(ACTION_LIST_CLASS, name);
    if (oldId == -1) vloRaise<TQException>(PClsEnvFed::gantryMsg(2512), 2512, PThrowSite{METHOD});
    long id = -1;
    try {
        defineWorkFlowActionList(nullptr, 3, oldId);
        // Cleared again between the two steps, so that the flag tested before the commit is the
        // one set by the new definition.
        _commitPending = 0;
        id = defineWorkFlowActionList(list, 1, -1);
    } catch (...) {
        // A refusal by the server has already been rolled back, but a member that cannot be
        // resolved raises without a rollback. This one then undoes the delete.
        _catalogue()->rollback();
        throw;
    }
    if (_commitPending != 0) _catalogue()->commit();
    return id;
}

void PWFMgmtImpFed::delWorkFlowActionList(TQWorkFlowActionListFed* list) { delWorkFlowActionList(list->getName()); }

void PWFMgmtImpFed::delWorkFlowActionList(const char* name) {
    _commitPending = 0;
    const long id = getNLSKeywordId(ACTION_LIST_CLASS, name);
    if (id == -1)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2512), 2512,
                              PThrowSite{"PWFMgmtImpFed::delWorkFlowActionList"});
    defineWorkFlowActionList(nullptr, 3, id);
    if (_commitPending != 0) _catalogue()->commit();
}

void PWFMgmtImpFed::listOrRetrieveWorkFlowActionLists(TQAny& result, const char* name, short request, long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::listOrRetrieveWorkFlowActionLists";
    // The variable serves twice: it carries the requested id into the call and is then bound to
    // column 1, where it takes the id of each row.
    int32_t listId = static_cast<int32_t>(id);
    void* hstmt = beginListing(LIST_CALL, "KYTLISTACTIONLIST", 2636, &listId, false, METHOD);
    if (!listable(request)) {
        result = TQAny();
        return;
    }
    char rowName[NAME_SIZE + 1];
    char rowDescription[DESCRIPTION_SIZE + 1];
    SQLLEN lengths[3] = {};
    auto& cli = PTabraClient::get();
    checkBind(cli.SQLBindCol(hstmt, 1, SQL_C_LONG, &listId, 0, &lengths[0]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 2, SQL_C_CHAR, rowName, sizeof rowName, &lengths[1]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 3, SQL_C_CHAR, rowDescription, sizeof rowDescription, &lengths[2]), METHOD);
    // The first lambda empties the text buffers, so a NULL column cannot repeat the previous row's
    // text. The second builds a list from the current row; its members are not read here.
    result = listRows<TQWorkFlowActionListFed>(
        hstmt, request, name, rowName, METHOD, [&] { rowName[0] = rowDescription[0] = '\0'; },
        [&](const TQString& listName) {
            auto* list = new TQWorkFlowActionListFed(_datastore);
            list->setName(listName);
            list->setDescription(rowDescription);
            list->setID(listId);
            return list;
        });
    freeStmtHandler();
}

tqCollection* PWFMgmtImpFed::listActionInList(const char* name) {
    const long id = getNLSKeywordId(ACTION_LIST_CLASS, name);
    if (id == -1)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2512), 2512,
                              PThrowSite{"PWFMgmtImpFed::listActionInList"});
    return listActionInList(id);
}

// The member rows have the layout of an action listing, so readActionSets does the reading. The
// collection returned is the caller's to delete.
tqCollection* PWFMgmtImpFed::listActionInList(long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::listActionInList";
    int32_t listId = static_cast<int32_t>(id);
    void* hstmt = beginListing(MEMBERS_CALL, "KYTLSTACTNINACTN", 2636, &listId, false, METHOD);
    TQAny result = readActionSets(hstmt, ALL, "", METHOD);
    freeStmtHandler();
    return static_cast<tqCollection*>(result.value());
}

// The count is written only after the listing has succeeded, so an exception leaves the caller's
// variable as it was.
TQString* PWFMgmtImpFed::listWorkFlowActionListNames(long& count) {
    TQAny result;
    listOrRetrieveWorkFlowActionLists(result, "", NAMES, -1);
    // Unlike the other listings, an empty one answers a count of 0.
    count = 0;
    return namesOf<TQWorkFlowActionListFed>(static_cast<tqCollection*>(result.value()), count);
}

tqCollection* PWFMgmtImpFed::listWorkFlowActionLists() {
    TQAny result;
    // The lists are read completely and their statement is freed before the loop makes one further
    // server call for each list.
    listOrRetrieveWorkFlowActionLists(result, "", ALL, -1);
    auto* all = static_cast<tqCollection*>(result.value());
    try {
        tqIterator* it = all->createIterator();
        while (it->more()) {
            auto* list = static_cast<TQWorkFlowActionListFed*>(it->next()->value());
            tqCollection* members = listActionInList(list->getID());
            // A list without members is not marked as retrieved here, whereas withMembers marks
            // its list in either case.
            if (members->cardinality() > 0) {
                tqIterator* m = members->createIterator();
                while (m->more()) list->addWorkFlowAction(static_cast<tqWorkFlowAction*>(m->next()->value()));
                delete m;
                list->setRetrieved(1);
            }
            delete members;
        }
        delete it;
    } catch (...) {
        deleteLists(all);
        throw;
    }
    return all;
}

namespace {

// The lookup stays outside the try block because there is nothing to free until it has succeeded.
// Afterwards the list belongs to this function, which deletes it if reading the members fails.
TQWorkFlowActionListFed* withMembers(PWFMgmtImpFed& impl, const TQAny& listed) {
    auto* found = static_cast<TQWorkFlowActionListFed*>(
        PWFMgmtImpFed::existing(listed, 2512, nullptr, "PWFMgmtImpFed::retrieveWorkFlowActionList"));
    try {
        tqCollection* members = impl.listActionInList(found->getID());
        found->setActions(members);
        found->setRetrieved(1);
        delete members;
    } catch (...) {
        delete found;
        throw;
    }
    return found;
}

}  // namespace

TQWorkFlowActionListFed* PWFMgmtImpFed::retrieveWorkFlowActionList(const char* name) {
    TQAny result;
    listOrRetrieveWorkFlowActionLists(result, name, BY_NAME, -1);
    return withMembers(*this, result);
}

TQWorkFlowActionListFed* PWFMgmtImpFed::retrieveWorkFlowActionList(long id) {
    TQAny result;
    listOrRetrieveWorkFlowActionLists(result, "", BY_ID, id);
    return withMembers(*this, result);
}
