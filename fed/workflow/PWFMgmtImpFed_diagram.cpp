// The workflow-diagram procedures: KYTDEFWFDIAGRAM, KYTDEFDIAGPROMPT and
// KYTLISTDIAGRAM.
#include <cstring>
#include <memory>
#include <vector>

#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "TQWorkFlowDiagramFed.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// The table in defineWorkFlowDiagram has 24 entries and is numbered from 10, which fills markers
// 10 to 33. Text and table have to change together.
constexpr const char* DEFINE_CALL =
    "CALL KYTDEFWFDIAGRAM(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// defineWorkFlowDiagramPrompt binds three plain parameters, 10 to 12, and the block of prompts
// from 13.
constexpr const char* PROMPT_CALL = "CALL KYTDEFDIAGPROMPT(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* LIST_CALL = "CALL KYTLISTDIAGRAM(?,?,?,?,?,?,?,?,?,?,?)";

// The width of the release, code page and engine release texts, used both to check them before
// sending and to size the buffers they are read into.
constexpr long SHORT_TEXT = 8;
constexpr long STAMP_SIZE = 26;
// Prompt texts are read back at the width the server keeps for them.
constexpr long VARIABLE_TEXT = 254;

// The cast restores the type the diagrams were created with, so that their destructor runs. It is
// used when a listing is given up before the collection reaches the caller.
void deleteDiagrams(tqCollection* all) {
    vloWFDeleteEach(all, [](void* diagram) { delete static_cast<TQWorkFlowDiagramFed*>(diagram); });
}

}  // namespace

// The fields KYTDEFWFDIAGRAM sends, bound by address for the call.
struct PWFMgmtImpFed::DiagramFields {
    // A delete, check-out or unlock has no diagram to read, so the initial values here are what it
    // sends: an ACL id of -1, an action list id of 0 and flags of 0. The object must outlive the
    // execution of the call, because its members are bound in place.
    Text name{NAME_SIZE}, description{DESCRIPTION_SIZE}, directory{DESCRIPTION_SIZE}, stamp{STAMP_SIZE},
        font{NAME_SIZE}, release{SHORT_TEXT}, codePage{SHORT_TEXT}, kelpaRelease{SHORT_TEXT}, group{NAME_SIZE},
        user{NAME_SIZE}, notifyTo{NAME_SIZE}, data{DIAGRAM_TEXT_SIZE}, vxl{DIAGRAM_TEXT_SIZE},
        detailACL{DESCRIPTION_SIZE}, notifyAfter{DESCRIPTION_SIZE};
    int32_t actionListId = 0;
    int32_t aclId = -1;
    short notifyEnabled = 0, showDialog = 0, iconType = 0;
    int32_t iconSize = 0;
};

// The diagram's texts, refused when too long, and its ACL and action list
// by their ids.
void PWFMgmtImpFed::_readDiagramFields(TQWorkFlowDiagramFed* diagram, DiagramFields& f, const char* method) {
    const char* const METHOD = method;
    struct {
        TQString value;
        long size;
        const char* field;
        Text* into;
    } texts[] = {{diagram->getName(), NAME_SIZE, "diagram name", &f.name},
                 {diagram->getDescription(), DESCRIPTION_SIZE, "description", &f.description},
                 {diagram->getWorkFlowLastUserExitDirectoryShown(), DESCRIPTION_SIZE, "user-exit directory",
                  &f.directory},
                 {diagram->getWorkFlowFont(), NAME_SIZE, "font", &f.font},
                 {diagram->getWorkFlowRelease(), SHORT_TEXT, "release", &f.release},
                 {diagram->getWorkFlowKelpaCodePage(), SHORT_TEXT, "code page", &f.codePage},
                 {diagram->getWorkFlowKelpaRelease(), SHORT_TEXT, "engine release", &f.kelpaRelease},
                 {diagram->getWorkFlowPerformByGroup(), NAME_SIZE, "perform-by group", &f.group},
                 {diagram->getWorkFlowPerformByUser(), NAME_SIZE, "perform-by user", &f.user},
                 {diagram->getWorkFlowNotifyTo(), NAME_SIZE, "notify-to", &f.notifyTo},
                 {diagram->getData(), DIAGRAM_TEXT_SIZE, "diagram data", &f.data},
                 {diagram->getWorkFlowVXL(), DIAGRAM_TEXT_SIZE, "definition text", &f.vxl},
                 {diagram->getDetailACL(), DESCRIPTION_SIZE, "detail ACL", &f.detailACL},
                 {diagram->getNotifyAfter(), DESCRIPTION_SIZE, "notify-after", &f.notifyAfter}};
    // The lengths are checked before the two lookups, so an overlong text is refused without
    // asking for any id.
    for (auto& t : texts) checkLength(t.value, t.size, t.field, METHOD);
    const TQString aclName = diagram->getACLName();
    // The diagram holds the names of its ACL and action list, but the procedure takes ids. A name
    // that yields -1 is refused here, with 2589 for the ACL and 2512 for the list, and an empty
    // name is looked up like any other.
    const long acl = getNLSKeywordId(ACL_CLASS, aclName);
    if (acl == -1)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2589, static_cast<const char*>(aclName)), 2589,
                              PThrowSite{METHOD});
    const TQString listName = diagram->getWorkFlowActionListName();
    const long list = getNLSKeywordId(ACTION_LIST_CLASS, listName);
    if (list == -1)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2512, static_cast<const char*>(listName)), 2512,
                              PThrowSite{METHOD});
    f.aclId = static_cast<int32_t>(acl);
    f.actionListId = static_cast<int32_t>(list);
    f.notifyEnabled = diagram->isWorkFlowNotifyEnabled() ? 1 : 0;
    f.showDialog = diagram->isWorkFlowShowDialog() ? 1 : 0;
    // The timestamp is mandatory, for an add as well as for an update, and has to be tested before
    // it is turned into text on the next step.
    if (diagram->getWorkFlowInternalTimeStamp() == nullptr)
        vloRaise<TQException>("", 5217, PThrowSite{METHOD});
    f.stamp.set(diagram->getWorkFlowInternalTimeStamp()->asString(nullptr));
    // The buffers are filled only once the checks and lookups have passed. defineWorkFlowDiagram
    // reads the name buffer after this, to find the id of an update and to name the diagram in a
    // refusal.
    for (auto& t : texts) t.into->set(t.value);
    f.iconSize = static_cast<int32_t>(diagram->getWorkFlowIconSize());
    f.iconType = diagram->getWorkFlowIconType();
}

namespace {

// The message of a refused define: the server's own for the codes it
// names, else the action's.
unsigned long diagramRefusal(long returnCode, short action) {
    // The return code is tested before the action. An update refused with 7027 gives 2501, one
    // refused with 7189 gives message 7189, and one refused with another code gives 2648.
    if (returnCode == 7027) return 2501;
    if (returnCode == 3657 || returnCode == 7189 || returnCode == 7190) return static_cast<unsigned long>(returnCode);
    if (action == 1) return 2502;
    if (action == 2) return 2648;
    if (action == 3) return 2647;
    // A refused check-out or unlock must not pass for a granted one.
    if (action == 6) return 2523;
    // An unlock, action 5, ends here unless its return code was named above.
    return 2533;
}

}  // namespace

// Sends one add (1), update (2), delete (3), unlock (5) or check-out (6) and returns the diagram's
// id. The first two need a diagram; the others pass null and the id. Success only marks a commit
// as pending, since the diagram's prompts may have to follow in the same transaction.
long PWFMgmtImpFed::defineWorkFlowDiagram(TQWorkFlowDiagramFed* diagram, short action, long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::defineWorkFlowDiagram";
    DiagramFields f;
    if (diagram != nullptr) _readDiagramFields(diagram, f, METHOD);
    Text& name = f.name;
    int32_t sentId = -1;
    // An add sends 0 and an action code not handled here would send -1. The variable is bound as
    // input and output, so the value returned is the one it holds after the call.
    if (action == 1) {
        sentId = 0;
    } else if (action == 3 || action == 5 || action == 6) {
        sentId = static_cast<int32_t>(id);
    } else if (action == 2) {
        // The object may not know its id, so its name is handed over too. That name is already in
        // the buffer, because _readDiagramFields ran first.
        sentId = static_cast<int32_t>(
            knownId(diagram->getID(), DIAGRAM_CLASS, name.data(), 2500, name.data(), METHOD));
    }
    short defineAction = action;

    void* hstmt = beginCall();
    long returnCode = 0;
    TQString state;
    {
        PSpParmFed parm(hstmt, _connectHandle(), 0, DEFINE_CALL);
        // The entries carry no numbers: their order is the order of the markers. An entry inserted
        // in the middle shifts all that follow, and the test for number 12 below with them.
        struct {
            short cType, sqlType;
            long size;
            void* buffer;
        } params[] = {
            {SQL_C_SHORT, SQL_SMALLINT, 0, &defineAction},
            {SQL_C_CHAR, SQL_CHAR, 3, language()},
            {SQL_C_LONG, SQL_INTEGER, 0, &sentId},
            {SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, name.data()},
            {SQL_C_CHAR, SQL_VARCHAR, DESCRIPTION_SIZE, f.description.data()},
            {SQL_C_LONG, SQL_INTEGER, 0, &f.actionListId},
            {SQL_C_LONG, SQL_INTEGER, 0, &f.aclId},
            {SQL_C_SHORT, SQL_SMALLINT, 0, &f.notifyEnabled},
            {SQL_C_SHORT, SQL_SMALLINT, 0, &f.showDialog},
            {SQL_C_LONG, SQL_INTEGER, 0, &f.iconSize},
            {SQL_C_SHORT, SQL_SMALLINT, 0, &f.iconType},
            {SQL_C_CHAR, SQL_VARCHAR, DESCRIPTION_SIZE, f.directory.data()},
            {SQL_C_CHAR, SQL_VARCHAR, STAMP_SIZE, f.stamp.data()},
            {SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, f.font.data()},
            {SQL_C_CHAR, SQL_VARCHAR, SHORT_TEXT, f.release.data()},
            {SQL_C_CHAR, SQL_VARCHAR, SHORT_TEXT, f.codePage.data()},
            {SQL_C_CHAR, SQL_VARCHAR, SHORT_TEXT, f.kelpaRelease.data()},
            {SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, f.group.data()},
            {SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, f.user.data()},
            {SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, f.notifyTo.data()},
            {SQL_C_CHAR, SQL_CLOB, DIAGRAM_TEXT_SIZE, f.data.data()},
            {SQL_C_CHAR, SQL_CLOB, DIAGRAM_TEXT_SIZE, f.vxl.data()},
            {SQL_C_CHAR, SQL_VARCHAR, DESCRIPTION_SIZE, f.detailACL.data()},
            {SQL_C_CHAR, SQL_VARCHAR, DESCRIPTION_SIZE, f.notifyAfter.data()},
        };
        int number = 10;
        for (auto& p : params) {
            // The third entry, the id, gets number 12 and is the only one the server may write
            // back. The direction must be worked out before the bind call, which advances the
            // number.
            const short direction = number == 12 ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT;
            checkBind(PSpParmFed::KYTBindParameter(hstmt, number++, direction, p.cType, p.sqlType, p.size, p.buffer,
                                                   nullptr),
                      METHOD);
        }
        execute(hstmt, DEFINE_CALL, "KYTDEFWFDIAGRAM", METHOD);
        // The codes are read while parm still exists, since the block ends its life before the
        // statement is freed.
        returnCode = parm.returnCode();
        state = outcomeState(parm, 0);
    }
    freeStmtHandler();
    if (returnCode == 0) {
        _commitPending = 1;
        return sentId;
    }
    // The rollback covers the whole open transaction, not only this call, so work done earlier in
    // the same unit goes too.
    _catalogue()->rollback();
    const unsigned long message = diagramRefusal(returnCode, action);
    // Gives for example "Claims : 42". With no diagram the name buffer was never filled, and the
    // id is what identifies the diagram.
    const TQString insert = TQString(name.data()) + " : " + TQString(static_cast<long>(sentId));
    vloRaise<TQException>(PClsEnvFed::gantryMsg(static_cast<int>(message), static_cast<int>(returnCode), insert),
                          message, PThrowSite{METHOD}, PCoreStatics::emptyInserts(), returnCode,
                          state);
}

// Stores a diagram's variable prompts (1 or 2) or deletes them (3). When storing, the id comes
// from the diagram, so it must be set by then; when deleting, the diagram may be null and the id
// comes from the argument. As with the diagram itself, the commit is left to the caller.
void PWFMgmtImpFed::defineWorkFlowDiagramPrompt(TQWorkFlowDiagramFed* diagram, short action, long id) {
    static const char* const METHOD = "PWFMgmtImpFed::defineWorkFlowDiagramPrompt";
    OwnStatement statement;
    allocateOwn(statement, METHOD);
    void* hstmt = statement.handle;
    int32_t diagramId = static_cast<int32_t>(id);
    short count = 0;
    long returnCode = 0;
    long extReturnCode = 0;
    TQString state;
    {
        PSpParmFed parm(hstmt, _connectHandle(), 1, nullptr);
        if (action == 1 || action == 2) {
            diagramId = static_cast<int32_t>(diagram->getID());
            // Every variable goes under its own index, whatever the indexes.
            long keyCount = 0;
            // The array comes back with ownership, so it is held by a pointer that frees it with
            // delete[] even if storing a value raises.
            std::unique_ptr<TQString[]> keys(diagram->getPromptKeys(keyCount));
            for (long k = 0; k < keyCount; ++k) {
                // The keys are texts holding the index. A key "7" stores the flag, index, prompt,
                // name and value of variable 7, even if it is the first key in the array.
                const short index = static_cast<short>(keys[static_cast<size_t>(k)].asInt());
                // Each key adds one value to each of the elements 118 to 122, which keeps the five
                // in step. The n-th value of each belongs to the same variable, and count says how
                // many there are.
                parm.store(118, static_cast<short>(diagram->getWorkFlowVariablePromptFlag(index) ? 1 : 0));
                parm.store(119, static_cast<long>(index));
                parm.store(120, static_cast<const char*>(diagram->getWorkFlowVariablePrompt(index)));
                parm.store(121, static_cast<const char*>(diagram->getWorkFlowVariableName(index)));
                parm.store(122, static_cast<const char*>(diagram->getWorkFlowVariableValue(index)));
            }
            count = static_cast<short>(keyCount);
            // With no prompts there is nothing to send. _commitPending is left alone, so the mark
            // set by defining the diagram still leads to a commit.
            if (count == 0) return;
        }
        short defineAction = action;
        bindParams(hstmt, 10,
                   {{SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &defineAction},
                    {SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &diagramId},
                    {SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &count}},
                   METHOD);
        bindBlock(parm, hstmt, 13, METHOD);
        execute(hstmt, PROMPT_CALL, "KYTDEFDIAGPROMPT", METHOD);
        returnCode = parm.returnCode();
        extReturnCode = parm.extReturnCode();
        state = outcomeState(parm, 0);
    }
    // A delete that comes back with extended code 100 counts as done. updateWorkFlowDiagram sends
    // the delete without asking whether the diagram has prompts, and would otherwise fail on that
    // answer.
    if (returnCode == 0 || (action == 3 && extReturnCode == 100)) {
        _commitPending = 1;
        return;
    }
    _catalogue()->rollback();
    // These are the messages diagramRefusal gives for the same actions, so a refusal of the
    // prompts reads like one of the diagram.
    const unsigned long message = action == 1 ? 2502 : action == 2 ? 2648 : 2647;
    vloRaise<TQException>(PClsEnvFed::gantryMsg(static_cast<int>(message), static_cast<int>(returnCode),
                                                TQString(static_cast<long>(diagramId))),
                          message, PThrowSite{METHOD}, PCoreStatics::emptyInserts(), returnCode,
                          state);
}

long PWFMgmtImpFed::addWorkFlowDiagram(TQWorkFlowDiagramFed* diagram) {
    _commitPending = 0;
    long id = -1;
    try {
        id = defineWorkFlowDiagram(diagram, 1, -1);
        // Must come between the two calls: the prompts are stored under the id held in the
        // diagram, which is known only after the first.
        diagram->setID(id);
        defineWorkFlowDiagramPrompt(diagram, 1, -1);
    } catch (...) {
        // The diagram and its prompts are one unit.
        _catalogue()->rollback();
        throw;
    }
    // One commit covers both calls, so other connections do not see the diagram without its
    // prompts as a committed state.
    if (_commitPending != 0) _catalogue()->commit();
    return id;
}

// The stored prompts are replaced as a whole: the old ones are deleted and the current ones added.
// A variable removed from the diagram in memory thus disappears from the server too. The steps
// share one transaction.
void PWFMgmtImpFed::updateWorkFlowDiagram(TQWorkFlowDiagramFed* diagram) {
    _commitPending = 0;
    try {
        defineWorkFlowDiagram(diagram, 2, -1);
        defineWorkFlowDiagramPrompt(nullptr, 3, diagram->getID() >= 0
                                                    ? diagram->getID()
                                                    : getNLSKeywordId(DIAGRAM_CLASS, diagram->getName()));
        // The prompts go in as an add, since the step before has removed the old ones. A diagram
        // that now has none sends nothing here, and the deletion stands.
        defineWorkFlowDiagramPrompt(diagram, 1, -1);
    } catch (...) {
        _catalogue()->rollback();
        throw;
    }
    if (_commitPending != 0) _catalogue()->commit();
}

namespace {

// The caller's method name is passed in so that the exception for an unknown diagram points to the
// operation that was asked for.
long diagramIdOf(PWFMgmtImpFed& impl, const char* name, const char* method) {
    const long id = impl.getNLSKeywordId(PWFMgmtImpFed::DIAGRAM_CLASS, name);
    if (id == -1) vloRaise<TQException>(PClsEnvFed::gantryMsg(2500), 2500, PThrowSite{method});
    return id;
}

}  // namespace

void PWFMgmtImpFed::delWorkFlowDiagram(const char* name) {
    const long id = diagramIdOf(*this, name, "PWFMgmtImpFed::delWorkFlowDiagram");
    // The id is looked up before the flag is cleared, so an unknown name raises without touching
    // the state of the transaction.
    _commitPending = 0;
    defineWorkFlowDiagram(nullptr, 3, id);
    if (_commitPending != 0) _catalogue()->commit();
}

void PWFMgmtImpFed::delWorkFlowDiagram(TQWorkFlowDiagramFed* diagram) { delWorkFlowDiagram(diagram->getName()); }

// A refused check-out raises, so returning normally is the caller's sign that the server accepted
// it.
void PWFMgmtImpFed::checkoutDiagram(const char* name) {
    defineWorkFlowDiagram(nullptr, 6, diagramIdOf(*this, name, "PWFMgmtImpFed::checkoutDiagram"));
}

void PWFMgmtImpFed::unlockCheckedout(const char* name) {
    defineWorkFlowDiagram(nullptr, 5, diagramIdOf(*this, name, "PWFMgmtImpFed::unlockCheckedout"));
}

// The order matters: if the update raises, the unlock is not reached and the diagram remains
// checked out to its user.
void PWFMgmtImpFed::checkinWorkFlowDiagram(TQWorkFlowDiagramFed* diagram) {
    updateWorkFlowDiagram(diagram);
    unlockCheckedout(diagram->getName());
}

// Checks out before reading, so the diagram returned was read after the check-out was accepted. If
// it is refused, nothing is read.
TQWorkFlowDiagramFed* PWFMgmtImpFed::checkoutWorkFlowDiagram(const char* name) {
    checkoutDiagram(name);
    return retrieveWorkFlowDiagram(name);
}

// The answer is a text, not an object: this request takes the user column of the matching row and
// builds no diagram.
TQString PWFMgmtImpFed::getCheckedOutUserid(const char* name) {
    return static_cast<TQString>(listOrRetrieveWorkFlowDiagrams(name, CHECKED_OUT_USER, -1));
}

TQWorkFlowDiagramFed* PWFMgmtImpFed::retrieveWorkFlowDiagram(const char* name) {
    return static_cast<TQWorkFlowDiagramFed*>(existing(listOrRetrieveWorkFlowDiagrams(name, BY_NAME, -1), 2500,
                                                       nullptr, "PWFMgmtImpFed::retrieveWorkFlowDiagram"));
}

// The name is left empty because the server selects the row by id.
TQWorkFlowDiagramFed* PWFMgmtImpFed::retrieveWorkFlowDiagram(long id) {
    return static_cast<TQWorkFlowDiagramFed*>(existing(listOrRetrieveWorkFlowDiagrams("", BY_ID, id), 2500, nullptr,
                                                       "PWFMgmtImpFed::retrieveWorkFlowDiagram"));
}

tqCollection* PWFMgmtImpFed::listWorkFlowDiagrams() {
    return static_cast<tqCollection*>(listOrRetrieveWorkFlowDiagrams("", ALL, -1).value());
}

// The diagrams behind the names carry only name, description and id, and their prompts are not
// read.
TQString* PWFMgmtImpFed::listWorkFlowDiagramNames(long& count) {
    auto* all = static_cast<tqCollection*>(listOrRetrieveWorkFlowDiagrams("", NAMES, -1).value());
    return namesOf<TQWorkFlowDiagramFed>(all, count);
}

namespace {

// One KYTLISTDIAGRAM row, in the buffers its columns are bound to.
struct DiagramRow {
    // Repeats the class's widths under the same names, so that the array declarations below can
    // use them.
    static constexpr long NAME_SIZE = PWFMgmtImpFed::NAME_SIZE;
    static constexpr long DESCRIPTION_SIZE = PWFMgmtImpFed::DESCRIPTION_SIZE;
    char rowName[NAME_SIZE + 1], rowDescription[DESCRIPTION_SIZE + 1], rowStamp[STAMP_SIZE + 1],
        rowFont[NAME_SIZE + 1], rowRelease[SHORT_TEXT + 1], rowCodePage[SHORT_TEXT + 1], rowKelpa[SHORT_TEXT + 1],
        rowGroup[NAME_SIZE + 1], rowUser[NAME_SIZE + 1], rowNotifyTo[NAME_SIZE + 1], rowCheckedOut[NAME_SIZE + 1],
        rowACL[NAME_SIZE + 1], rowList[NAME_SIZE + 1], rowDirectory[DESCRIPTION_SIZE + 1],
        rowDetail[DESCRIPTION_SIZE + 1], rowNotifyAfter[DESCRIPTION_SIZE + 1];
    // The two long texts live on the heap. The vectors must not be resized once the columns are
    // bound, as that could move the memory the fetch writes to.
    std::vector<char> rowData = std::vector<char>(PWFMgmtImpFed::DIAGRAM_TEXT_SIZE + 1, '\0');
    std::vector<char> rowVXL = std::vector<char>(PWFMgmtImpFed::DIAGRAM_TEXT_SIZE + 1, '\0');
    // Used in both directions: it carries the wanted id into the call and then receives column 3
    // of each row.
    int32_t diagramId = 0;
    // Columns 4, 5 and 10 are bound to the three unused members, and build does not read them.
    int32_t unused4 = 0, unused5 = 0, unused10 = 0, iconSize = 0;
    short notifyEnabled = 0, showDialog = 0, iconType = 0;
    SQLLEN lengths[26] = {};

    // Calls bind(column, C type, buffer, size, length) for each column.
    template <class Bind>
    void bindColumns(Bind bind) {
        // Texts are bound with the full size of their buffer, terminator included. The numbers
        // pass 0, since their C type already fixes their size.
        struct {
            SQLUSMALLINT column;
            SQLSMALLINT cType;
            void* buffer;
            SQLLEN size;
        } columns[] = {
            {1, SQL_C_CHAR, rowName, sizeof rowName},
            {2, SQL_C_CHAR, rowDescription, sizeof rowDescription},
            {3, SQL_C_LONG, &diagramId, 0},
            {4, SQL_C_LONG, &unused4, 0},
            {5, SQL_C_LONG, &unused5, 0},
            {6, SQL_C_SHORT, &notifyEnabled, 0},
            {7, SQL_C_SHORT, &showDialog, 0},
            {8, SQL_C_LONG, &iconSize, 0},
            {9, SQL_C_SHORT, &iconType, 0},
            {10, SQL_C_LONG, &unused10, 0},
            {11, SQL_C_CHAR, rowStamp, sizeof rowStamp},
            {12, SQL_C_CHAR, rowFont, sizeof rowFont},
            {13, SQL_C_CHAR, rowRelease, sizeof rowRelease},
            {14, SQL_C_CHAR, rowCodePage, sizeof rowCodePage},
            {15, SQL_C_CHAR, rowKelpa, sizeof rowKelpa},
            {16, SQL_C_CHAR, rowGroup, sizeof rowGroup},
            {17, SQL_C_CHAR, rowUser, sizeof rowUser},
            {18, SQL_C_CHAR, rowNotifyTo, sizeof rowNotifyTo},
            {19, SQL_C_CHAR, rowCheckedOut, sizeof rowCheckedOut},
            {20, SQL_C_CHAR, rowData.data(), static_cast<SQLLEN>(rowData.size())},
            {21, SQL_C_CHAR, rowVXL.data(), static_cast<SQLLEN>(rowVXL.size())},
            {22, SQL_C_CHAR, rowACL, sizeof rowACL},
            {23, SQL_C_CHAR, rowList, sizeof rowList},
            {24, SQL_C_CHAR, rowDirectory, sizeof rowDirectory},
            {25, SQL_C_CHAR, rowDetail, sizeof rowDetail},
            {26, SQL_C_CHAR, rowNotifyAfter, sizeof rowNotifyAfter},
        };
        // Columns count from 1 and the array from 0, so column 26 reports its length in
        // lengths[25], the last element.
        for (auto& c : columns) bind(c.column, c.cType, c.buffer, c.size, &lengths[c.column - 1]);
    }

    // Has to run before each fetch. A NULL column leaves its buffer as it was, so a diagram
    // without a description would otherwise take over the one of the row before.
    void clear() {
        char* smallTexts[] = {rowName,  rowDescription, rowStamp, rowFont,     rowRelease,    rowCodePage,
                              rowKelpa, rowGroup,       rowUser,  rowNotifyTo, rowCheckedOut, rowACL,
                              rowList,  rowDirectory,   rowDetail, rowNotifyAfter};
        for (char* t : smallTexts) t[0] = '\0';
        rowData[0] = rowVXL[0] = '\0';
    }

    // The row's diagram: name, description and id, or all of it.
    TQWorkFlowDiagramFed* build(tqDatastore* datastore, bool full) {
        auto* d = new TQWorkFlowDiagramFed(datastore);
        // The stripping is done on a copy; the bound buffer keeps the name as it was fetched.
        TQString stripped(rowName);
        stripped.strip();
        d->setName(stripped);
        d->setDescription(rowDescription);
        d->setID(diagramId);
        if (!full) return d;
        d->setWorkFlowNotifyEnabled(notifyEnabled != 0);
        d->setWorkFlowShowDialog(showDialog != 0);
        d->setWorkFlowIconSize(iconSize);
        d->setWorkFlowIconType(iconType);
        TQString stampText(rowStamp);
        stampText.strip();
        // A blank column leaves the diagram's timestamp unset instead of converting an empty text.
        if (stampText.length() != 0)
            d->setWorkFlowInternalTimeStamp(new TQTimestamp(PWFMgmtImpFed::convertTimestamp(stampText)));
        d->setWorkFlowFont(rowFont);
        d->setWorkFlowRelease(rowRelease);
        d->setWorkFlowKelpaCodePage(rowCodePage);
        d->setWorkFlowKelpaRelease(rowKelpa);
        d->setWorkFlowPerformByGroup(rowGroup);
        d->setWorkFlowPerformByUser(rowUser);
        d->setWorkFlowNotifyTo(rowNotifyTo);
        d->setData(rowData.data());
        d->setWorkFlowVXL(rowVXL.data());
        d->setACLName(rowACL);
        d->setWorkFlowActionListName(rowList);
        d->setWorkFlowLastUserExitDirectoryShown(rowDirectory);
        d->setDetailACL(rowDetail);
        d->setNotifyAfter(rowNotifyAfter);
        return d;
    }
};

}  // namespace

// The second result set: the diagrams' variable prompts. Each row goes to
// the diagram it names: prompts held under any index, and rows of other
// diagrams, land where they belong.
void PWFMgmtImpFed::_readDiagramPrompts(void* hstmt, TQWorkFlowDiagramFed* one, tqCollection* all,
                                        const char* method) {
    const char* const METHOD = method;
    auto& cli = PTabraClient::get();
    int32_t promptDiagram = 0;
    short flag = -1, number = -1;
    char prompt[VARIABLE_TEXT + 1], value[VARIABLE_TEXT + 1], variable[VARIABLE_TEXT + 1];
    // The caller has released the bindings of the first set, so these six are the only ones in
    // force while the prompts are fetched.
    checkBind(cli.SQLBindCol(hstmt, 1, SQL_C_LONG, &promptDiagram, 0, nullptr), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 2, SQL_C_SHORT, &flag, 0, nullptr), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 3, SQL_C_SHORT, &number, 0, nullptr), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 4, SQL_C_CHAR, prompt, sizeof prompt, nullptr), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 5, SQL_C_CHAR, value, sizeof value, nullptr), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 6, SQL_C_CHAR, variable, sizeof variable, nullptr), METHOD);
    // Keeps the last diagram found, so rows that follow each other for one diagram share a search.
    // For ids 4, 4, 9 the list is searched at the first 4 and at the 9.
    TQWorkFlowDiagramFed* current = nullptr;
    for (;;) {
        // Reset for each row, so that a value from the previous prompt cannot be taken for one of
        // this row.
        flag = number = -1;
        prompt[0] = value[0] = variable[0] = '\0';
        if (!fetch(hstmt, METHOD)) break;
        if (one != nullptr) {
            // With a single diagram there is nothing to search; rows of other diagrams, which a
            // retrieval by name can bring, are dropped.
            current = one->getID() == promptDiagram ? one : nullptr;
        } else if (current == nullptr || current->getID() != promptDiagram) {
            // Cleared before the search, so that a prompt whose diagram is not in the list is
            // skipped and not given to the previous diagram.
            current = nullptr;
            tqIterator* it = all->createIterator();
            while (it->more() && current == nullptr) {
                auto* d = static_cast<TQWorkFlowDiagramFed*>(it->next()->value());
                if (d->getID() == promptDiagram) current = d;
            }
            delete it;
        }
        if (current == nullptr) continue;
        // The four setters share the variable's number as their key, so the order of the rows does
        // not matter.
        current->setWorkFlowVariablePrompt(number, prompt);
        current->setWorkFlowVariableValue(number, value);
        current->setWorkFlowVariableName(number, variable);
        // Only a flag of exactly 1 counts as set; the -1 from the reset becomes 0.
        current->setWorkFlowVariablePromptFlag(number, flag == 1 ? 1 : 0);
    }
}

// Reads diagrams from the first result set and their prompts from the second. The name is not sent
// to the server, so a search by name or for the user walks the rows until one matches. What comes
// back depends on the request: a collection, one diagram, a user name or an empty TQAny.
TQAny PWFMgmtImpFed::listOrRetrieveWorkFlowDiagrams(const char* name, short request, long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::listOrRetrieveWorkFlowDiagrams";
    // The row is held by pointer so that the bound addresses stay fixed and the buffers are
    // released on each way out.
    auto row = std::make_unique<DiagramRow>();
    // For requests other than BY_ID the server gets -1, whatever id the caller passed.
    row->diagramId = static_cast<int32_t>(request == BY_ID ? id : -1);
    void* hstmt = beginListing(LIST_CALL, "KYTLISTDIAGRAM", 2646, &row->diagramId, false, METHOD);
    const std::string wanted = name != nullptr ? name : "";
    auto& cli = PTabraClient::get();
    row->bindColumns([&](SQLUSMALLINT column, SQLSMALLINT cType, void* buffer, SQLLEN size, SQLLEN* length) {
        checkBind(cli.SQLBindCol(hstmt, column, cType, buffer, size, length), METHOD);
    });

    TQSequentialCollection* all = nullptr;
    TQWorkFlowDiagramFed* one = nullptr;
    try {
        switch (request) {
        case ALL:
        case NAMES:
            all = new TQSequentialCollection();
            for (;;) {
                row->clear();
                if (!fetch(hstmt, METHOD)) break;
                // Only ALL asks for the full diagram; NAMES needs no more than name, description
                // and id.
                all->addElement(TQAny(static_cast<void*>(row->build(_datastore, request == ALL))));
            }
            // A names listing ends here, before the prompts. The collection now belongs to the
            // caller, even if it is empty.
            if (request == NAMES) {
                freeStmtHandler();
                return TQAny(static_cast<tqCollection*>(all));
            }
            break;
        case BY_NAME:
            for (;;) {
                row->clear();
                if (!fetch(hstmt, METHOD)) break;
                if (wanted == row->rowName) {
                    one = row->build(_datastore, true);
                    break;
                }
            }
            break;
        case BY_ID:
            row->clear();
            // One fetch is enough, as the server was given the id; further rows would be ignored.
            if (fetch(hstmt, METHOD)) one = row->build(_datastore, true);
            break;
        case CHECKED_OUT_USER:
            for (;;) {
                row->clear();
                if (!fetch(hstmt, METHOD)) break;
                if (wanted == row->rowName) {
                    // The value is copied out of the bound buffer and stripped before the
                    // statement is freed.
                    TQString user(row->rowCheckedOut);
                    user.strip();
                    freeStmtHandler();
                    return TQAny(user);
                }
            }
            freeStmtHandler();
            return TQAny();
        default:
            freeStmtHandler();
            return TQAny();
        }
        // Reached when no row matched a name or id. An ALL listing passes this test even without
        // rows, because its collection exists.
        if (all == nullptr && one == nullptr) {
            freeStmtHandler();
            return TQAny();
        }
        // The first set bound 26 columns to the row buffers, while the second has only the six
        // prompt columns. Without the release the old bindings would still be in force for the
        // next fetch.
        checkBind(cli.SQLFreeStmt(hstmt, SQL_UNBIND), METHOD);
        // When there is no second set to move to, the diagrams read so far are freed and the
        // answer is an empty TQAny.
        if (cli.SQLMoreResults(hstmt) != SQL_SUCCESS) {
            freeStmtHandler();
            delete one;
            if (all != nullptr) deleteDiagrams(all);
            return TQAny();
        }
        _readDiagramPrompts(hstmt, one, all, METHOD);
    } catch (...) {
        // At most one of the two pointers is set, and deleting a null pointer does nothing, so
        // both can be handled without asking which request was running.
        delete one;
        if (all != nullptr) deleteDiagrams(all);
        throw;
    }
    freeStmtHandler();
    return listed(all, one);
}
