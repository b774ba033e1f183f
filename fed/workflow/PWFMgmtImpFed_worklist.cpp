// The work-list procedures: KYTDEFINEWORKLIST and KYTLISTWORKLIST.
#include <cstring>

#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQWorkListAdminFed.h"
#include "tqIterator.h"

namespace {

// Each question mark is a parameter that has to be bound before the call runs, so a change in
// their number must go together with the code that binds them.
constexpr const char* DEFINE_CALL = "CALL KYTDEFINEWORKLIST(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* LIST_CALL = "CALL KYTLISTWORKLIST(?,?,?,?,?,?,?,?,?,?,?)";

}  // namespace

// Shared path of add (action 1), update (2) and delete (3). A null `workList`, as delete passes,
// leaves the name empty and the ACL code at -1, so the id alone tells which list is meant. The
// returned id is whatever `sentId` holds after the call.
long PWFMgmtImpFed::defineWorkList(TQWorkListAdminFed* workList, short action, long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::defineWorkList";
    char name[NAME_SIZE + 1] = {};
    char description[DESCRIPTION_SIZE + 1] = {};
    int32_t aclCode = -1;
    if (workList != nullptr) {
        const TQString workListName = workList->getName();
        // Has to come before the copy, which takes its size from the name and not from the buffer.
        // The buffer's extra zeroed byte ends a name of exactly NAME_SIZE characters.
        checkLength(workListName, NAME_SIZE, "work-list name", METHOD);
        std::memcpy(name, static_cast<const char*>(workListName), workListName.length());
        const TQString aclName = workList->getACLName();
        const long code = getNLSKeywordId(ACL_CLASS, aclName);
        // An ACL name without a code stops here, before any statement is begun.
        if (code == -1)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2589, static_cast<const char*>(aclName)), 2589,
                                  PThrowSite{METHOD});
        aclCode = static_cast<int32_t>(code);
    }
    // Add sends 0 and ignores `id`. Delete sends the `id` it was given, while update works it out
    // from the object's own id and name.
    int32_t sentId = 0;
    if (action == 3) {
        sentId = static_cast<int32_t>(id);
    } else if (action == 2) {
        sentId = static_cast<int32_t>(knownId(workList->getID(), WORKLIST_CLASS, name, 2518, name, METHOD));
    }
    short defineAction = action;

    void* hstmt = beginCall();
    long returnCode = 0;
    TQString state;
    {
        // The inner block ends the life of `parm` before the statement is freed below; the return
        // code and state are copied out first because they are needed afterwards.
        PSpParmFed parm(hstmt, _connectHandle(), 0, DEFINE_CALL);
        // The statement keeps the addresses of these variables and reads them at execution, so
        // they must stay alive and unchanged until then. `sentId` is bound for input and output,
        // which lets the procedure replace it.
        bindParams(hstmt, 10,
                   {{SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &defineAction},
                    {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 3, language()},
                    {SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &sentId},
                    {SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &aclCode},
                    {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, name},
                    {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, DESCRIPTION_SIZE, description}},
                   METHOD);
        execute(hstmt, DEFINE_CALL, "KYTDEFINEWORKLIST", METHOD);
        returnCode = parm.returnCode();
        state = outcomeState(parm, 0);
    }
    freeStmtHandler();
    // Return code 7027 takes precedence over the action: a delete that gets it uses 2519, any
    // other delete 2651.
    const unsigned long message = returnCode == 7027 ? 2519 : action == 1 ? 2520 : action == 2 ? 2652 : 2651;
    // For a list "Inbox" with id 12 the text is "Inbox : 12"; for a delete it is " : 12", since no
    // name was filled in.
    endDefine(returnCode, state, message, TQString(name) + " : " + TQString(static_cast<long>(sentId)), METHOD);
    return sentId;
}

long PWFMgmtImpFed::addWorkList(TQWorkListAdminFed* workList) { return defineWorkList(workList, 1, -1); }

long PWFMgmtImpFed::updateWorkList(TQWorkListAdminFed* workList) { return defineWorkList(workList, 2, -1); }

void PWFMgmtImpFed::delWorkList(const char* name) {
    const long id = getNLSKeywordId(WORKLIST_CLASS, name);
    if (id == -1)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2518), 2518,
                              PThrowSite{"PWFMgmtImpFed::delWorkList"});
    defineWorkList(nullptr, 3, id);
}

// Goes by the object's name and looks the id up again; the id stored in the object is not used.
// `workList` must not be null.
void PWFMgmtImpFed::delWorkList(TQWorkListAdminFed* workList) { delWorkList(workList->getName()); }

// `id` goes to the procedure, whereas `name` is handed to `listRows` along with the rows. The
// callers cast the result unchecked, to a collection for ALL and NAMES and to a single work list
// for BY_NAME and BY_ID, so request and cast must be changed together.
TQAny PWFMgmtImpFed::listOrRetrieveWorkLists(const char* name, short request, long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::listOrRetrieveWorkLists";
    int32_t listId = static_cast<int32_t>(id);
    void* hstmt = beginListing(LIST_CALL, "KYTLISTWORKLIST", 2650, &listId, true, METHOD);
    if (!listable(request)) return TQAny();
    int32_t rowId = 0;
    int32_t rowAcl = 0;
    char rowName[NAME_SIZE + 1];
    char rowDescription[DESCRIPTION_SIZE + 1];
    char rowAclName[NAME_SIZE + 1];
    SQLLEN lengths[5] = {};
    auto& cli = PTabraClient::get();
    // Each fetch writes into these bound variables, so they have to outlive `listRows`.
    checkBind(cli.SQLBindCol(hstmt, 1, SQL_C_LONG, &rowId, 0, &lengths[0]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 2, SQL_C_LONG, &rowAcl, 0, &lengths[1]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 3, SQL_C_CHAR, rowName, sizeof rowName, &lengths[2]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 4, SQL_C_CHAR, rowDescription, sizeof rowDescription, &lengths[3]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 5, SQL_C_CHAR, rowAclName, sizeof rowAclName, &lengths[4]), METHOD);

    // A work list keeps its name as the row gives it.
    const TQAny result = listRows<TQWorkListAdminFed>(
        hstmt, request, name, rowName, METHOD,
        [&] {
            // A null column leaves its bound buffer untouched; clearing keeps an earlier row's
            // text from showing up in its place.
            std::memset(rowName, 0, sizeof rowName);
            std::memset(rowAclName, 0, sizeof rowAclName);
        },
        [&](const TQString&) {
            auto* workList = new TQWorkListAdminFed(_datastore);
            workList->setID(rowId);
            workList->setACLCode(rowAcl);
            workList->setName(rowName);
            if (request != NAMES) workList->setACLName(rowAclName);
            return workList;
        });
    freeStmtHandler();
    return result;
}

tqCollection* PWFMgmtImpFed::listWorkLists() {
    return static_cast<tqCollection*>(listOrRetrieveWorkLists("", ALL, -1).value());
}

TQString* PWFMgmtImpFed::listWorkListNames(long& count) {
    auto* all = static_cast<tqCollection*>(listOrRetrieveWorkLists("", NAMES, -1).value());
    return namesOf<TQWorkListAdminFed>(all, count);
}

TQWorkListAdminFed* PWFMgmtImpFed::retrieveWorkList(const char* name) {
    return static_cast<TQWorkListAdminFed*>(
        existing(listOrRetrieveWorkLists(name, BY_NAME, -1), 2518, name, "PWFMgmtImpFed::retrieveWorkList"));
}

// There is no name to report for a lookup by id, hence the null.
TQWorkListAdminFed* PWFMgmtImpFed::retrieveWorkList(long id) {
    return static_cast<TQWorkListAdminFed*>(
        existing(listOrRetrieveWorkLists("", BY_ID, id), 2518, nullptr, "PWFMgmtImpFed::retrieveWorkList"));
}
