// The workflow-action procedures: KYTDEFINEACTION and KYTLISTACTION.
#include <cstring>
#include <vector>

#include "PClsEnv.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PSpParmFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionFed.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

// Marker position is the parameter number. The table in defineWorkFlowAction names its numbers
// outright, 10 to 24, so a marker added, dropped or moved here must be matched there. That table
// leaves 1 to 9 alone; PSpParmFed is set up on the same statement before it.
constexpr const char* DEFINE_CALL = "CALL KYTDEFINEACTION(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* LIST_CALL = "CALL KYTLISTACTION(?,?,?,?,?,?,?,?,?,?,?)";

// The collection holds its elements as void pointers, so the cast back to the type they were
// created with is what runs the right destructor. readActionSets calls this when a listing fails
// halfway.
void deleteActions(tqCollection* all) {
    vloWFDeleteEach(all, [](void* action) { delete static_cast<TQWorkFlowActionFed*>(action); });
}

}  // namespace

// Sends one add (1), update (2) or delete (3) and returns the action's id. A delete passes a null
// action and its id in the last argument; an add or update ignores that argument. Local checks
// come before beginCall, so an action refused for its lengths never reaches the server.
long PWFMgmtImpFed::defineWorkFlowAction(TQWorkFlowActionFed* action, short defineAction, long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::defineWorkFlowAction";
    Text name(NAME_SIZE), description(DESCRIPTION_SIZE), audit(DESCRIPTION_SIZE), prompt(DESCRIPTION_SIZE),
        shortcut(DESCRIPTION_SIZE), function(USER_EXIT_SIZE), library(USER_EXIT_SIZE), className(USER_EXIT_SIZE),
        command(USER_EXIT_SIZE), url(URL_SIZE);
    short predefined = 0;
    std::vector<char> icon(ICON_SIZE + 1, '\0');
    // Without an action the icon goes out as ICON_SIZE zero bytes; with one, this length is
    // replaced by the real one below.
    SQLLEN iconLength = ICON_SIZE;
    if (action != nullptr) {
        // Each value is held here as its own TQString, so the text whose length is checked is the
        // same one that is copied into the buffer afterwards.
        struct {
            TQString value;
            long size;
            const char* field;
            Text* into;
        } texts[] = {{action->getName(), NAME_SIZE, "name", &name},
                     {action->getDescription(), DESCRIPTION_SIZE, "description", &description},
                     {action->getAuditComment(), DESCRIPTION_SIZE, "audit comment", &audit},
                     {action->getPrompt(), DESCRIPTION_SIZE, "prompt", &prompt},
                     {action->getShortcut(), DESCRIPTION_SIZE, "shortcut", &shortcut},
                     {action->getWFUserExitFunction(), USER_EXIT_SIZE, "user-exit function", &function},
                     {action->getWFUserExitDLL(), USER_EXIT_SIZE, "user-exit DLL", &library},
                     {action->getWFUserExitClassName(), USER_EXIT_SIZE, "user-exit class name", &className},
                     {action->getCommand(), USER_EXIT_SIZE, "command", &command},
                     {action->getWFUserExitURL(), URL_SIZE, "user-exit URL", &url}};
        // All ten lengths are checked before the first copy, so one overlong field stops the call
        // before any buffer is filled.
        for (auto& t : texts) checkLength(t.value, t.size, t.field, METHOD);
        // This has to precede the memcpy below, which relies on the length fitting the icon buffer
        // of ICON_SIZE + 1 bytes.
        if (action->getIconDataLen() > ICON_SIZE)
            vloRaise<TQException>(PClsEnvFed::gantryMsg(2531, static_cast<const char*>(TQString(action->getID()))),
                                  2531, PThrowSite{METHOD});
        for (auto& t : texts) t.into->set(t.value);
        predefined = action->isPredefined() != 0 ? 1 : 0;
        iconLength = action->getIconDataLen();
        // A length with no data behind it, or a length of zero or less, is sent as an empty icon.
        // The indicator bound to parameter 24 then reads 0.
        if (iconLength > 0 && action->getIconData() != nullptr)
            std::memcpy(icon.data(), action->getIconData(), static_cast<size_t>(iconLength));
        else
            iconLength = 0;
    }
    // An add sends 0. The variable is bound as input and output, so what this method returns is
    // whatever it holds after the call.
    int32_t sentId = 0;
    if (defineAction == 3) sentId = static_cast<int32_t>(id);
    else if (defineAction == 2)
        sentId = static_cast<int32_t>(knownId(action->getID(), ACTION_CLASS, name.data(), 2506, nullptr, METHOD));
    short actionCode = defineAction;

    void* hstmt = beginCall();
    long returnCode = 0;
    long extReturnCode = 0;
    TQString state;
    {
        // The inner block ends the life of parm before freeStmtHandler releases the statement it
        // was built on. The codes and the state are therefore copied to variables outside the
        // block.
        PSpParmFed parm(hstmt, _connectHandle(), 0, DEFINE_CALL);
        struct {
            int number;
            short direction, cType, sqlType;
            long size;
            void* buffer;
            SQLLEN* indicator;
        } params[] = {
            {10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &actionCode, nullptr},
            {11, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 3, language(), nullptr},
            {12, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &sentId, nullptr},
            {13, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, NAME_SIZE, name.data(), nullptr},
            {14, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, DESCRIPTION_SIZE, description.data(), nullptr},
            {15, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &predefined, nullptr},
            {16, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, DESCRIPTION_SIZE, audit.data(), nullptr},
            {17, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, DESCRIPTION_SIZE, prompt.data(), nullptr},
            {18, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, DESCRIPTION_SIZE, shortcut.data(), nullptr},
            {19, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, USER_EXIT_SIZE, function.data(), nullptr},
            {20, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, USER_EXIT_SIZE, library.data(), nullptr},
            {21, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, USER_EXIT_SIZE, className.data(), nullptr},
            {22, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, USER_EXIT_SIZE, command.data(), nullptr},
            {23, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, URL_SIZE, url.data(), nullptr},
            {24, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_BINARY, ICON_SIZE, icon.data(), &iconLength},
        };
        // Binding stores addresses, and the values are read only when the call executes. Every
        // buffer in the table must stay alive and unmoved until execute returns, which is why they
        // are locals of the method and not of the loop.
        for (auto& p : params)
            checkBind(PSpParmFed::KYTBindParameter(hstmt, p.number, p.direction, p.cType, p.sqlType, p.size, p.buffer,
                                                   p.indicator),
                      METHOD);
        execute(hstmt, DEFINE_CALL, "KYTDEFINEACTION", METHOD);
        returnCode = parm.returnCode();
        extReturnCode = parm.extReturnCode();
        state = outcomeState(parm, 0);
    }
    freeStmtHandler();
    if (returnCode == 0) {
        endDefine(0, state, 0, "", METHOD);
        return sentId;
    }
    const TQString withId = TQString(name.data()) + " : " + TQString(static_cast<long>(sentId));
    // The refusals of the add name the action; those of update and delete
    // carry the server's state.
    unsigned long message = 2643;
    // The order of the tests is the order of precedence. An update refused with return code 7027
    // gives 2507, not 2644, and an extended code of -532 gives 2529 whatever the action was. A
    // delete matching neither test keeps the initial 2643.
    if (extReturnCode == -532) message = 2529;
    else if (returnCode == 7027) message = 2507;
    else if (defineAction == 1) message = 2508;
    else if (defineAction == 2) message = 2644;
    // Only 2643 and 2644 carry the state; 2529, 2507 and 2508 carry the name and id, for example
    // "Approve : 17".
    endDefine(returnCode, state, message, message == 2644 || message == 2643 ? state : withId, METHOD);
    return sentId;
}

// The -1 is a filler: an add sends 0 as its id and does not look at this argument.
long PWFMgmtImpFed::addWorkFlowAction(TQWorkFlowActionFed* action) { return defineWorkFlowAction(action, 1, -1); }

namespace {

// Update and delete let the system's exceptions through with their own
// location added; anything else becomes an internal error.
template <class F>
void definedInHandler(const char* method, F&& define) {
    // The TQException handler must stay ahead of the catch-all, or the system's own errors would
    // also turn into 562. Since the exception is caught by reference and passed on with a bare
    // throw, the caller gets the same object, with its type kept and the location added.
    try {
        define();
    } catch (TQException& e) {
        e.addLocation(vloLocation(method));
        throw;
    } catch (...) {
        vloRaise<TQException>(PClsEnv::gantryMsg(562), 562, PThrowSite{method});
    }
}

}  // namespace

void PWFMgmtImpFed::updateWorkFlowAction(TQWorkFlowActionFed* action) {
    definedInHandler("PWFMgmtImpFed::updateWorkFlowAction", [&] { defineWorkFlowAction(action, 2, -1); });
}

// The name is turned into an id before definedInHandler is entered, so an unknown name raises 2506
// directly, without a second location. The define itself then needs only the id.
void PWFMgmtImpFed::delWorkFlowAction(const char* name) {
    static const char* const METHOD = "PWFMgmtImpFed::delWorkFlowAction";
    const long id = getNLSKeywordId(ACTION_CLASS, name);
    if (id == -1) vloRaise<TQException>(PClsEnvFed::gantryMsg(2506, name), 2506, PThrowSite{METHOD});
    definedInHandler(METHOD, [&] { defineWorkFlowAction(nullptr, 3, id); });
}

// Deletes by name: an id already held in the object is not used, and the name is looked up afresh.
void PWFMgmtImpFed::delWorkFlowAction(TQWorkFlowActionFed* action) { delWorkFlowAction(action->getName()); }

// Only the id goes to the server. The name stays on this side, where readActionSets compares it
// with each row, so a search by name reads rows until one matches. A request that listable refuses
// is answered with an empty TQAny.
TQAny PWFMgmtImpFed::listOrRetrieveWorkFlowActions(const char* name, short request, long id) {
    CallScope scope(*this);
    static const char* const METHOD = "PWFMgmtImpFed::listOrRetrieveWorkFlowActions";
    int32_t listId = static_cast<int32_t>(id);
    void* hstmt = beginListing(LIST_CALL, "KYTLISTACTION", 2642, &listId, false, METHOD);
    if (!listable(request)) return TQAny();
    // The further result sets are read from the same statement, so it may be freed only after
    // readActionSets has returned.
    TQAny result = readActionSets(hstmt, request, name, METHOD);
    freeStmtHandler();
    return result;
}

// The audit comments, prompts and shortcuts, in this order, each to the
// action its row names.
void PWFMgmtImpFed::_readActionTexts(void* hstmt, short request, tqCollection* all, TQWorkFlowActionFed* one,
                                     const char* METHOD) {
    auto& cli = PTabraClient::get();
    int32_t textId = 0;
    char text[DESCRIPTION_SIZE + 1];
    SQLLEN textLengths[2] = {};
    // Set 0 holds the audit comments, 1 the prompts and 2 the shortcuts. The caller has read the
    // first result set, so each pass has to move on before it fetches; moving on also discards
    // rows left unread in the set before.
    for (int set = 0; set < 3; ++set) {
        const SQLRETURN more = cli.SQLMoreResults(hstmt);
        if (more != SQL_SUCCESS && more != SQL_SUCCESS_WITH_INFO) continue;
        // Columns 1 and 2 are still bound to the name and description buffers of readActionSets.
        // Binding them again redirects them to the id and text here.
        checkBind(cli.SQLBindCol(hstmt, 1, SQL_C_LONG, &textId, 0, &textLengths[0]), METHOD);
        checkBind(cli.SQLBindCol(hstmt, 2, SQL_C_CHAR, text, sizeof text, &textLengths[1]), METHOD);
        for (;;) {
            // A NULL column leaves its buffer untouched, so without this the text of the previous
            // row would be given to the next action.
            text[0] = '\0';
            if (!fetch(hstmt, METHOD)) break;
            TQWorkFlowActionFed* target = nullptr;
            if (all != nullptr) {
                // Each row searches the list from the start and stops at the first action with its
                // id, so the rows may come in any order. The iterator belongs to this method and
                // is deleted after every search.
                tqIterator* it = all->createIterator();
                while (it->more() && target == nullptr) {
                    auto* a = static_cast<TQWorkFlowActionFed*>(it->next()->value());
                    if (a->getID() == textId) target = a;
                }
                delete it;
            } else if (one != nullptr && (request == BY_ID || one->getID() == textId)) {
                target = one;
            }
            if (target == nullptr) continue;
            if (set == 0) target->setAuditComment(text);
            else if (set == 1) target->setPrompt(text);
            else target->setShortcut(text);
            // By name, the first matching row settles this set. The loop over the sets goes on, so
            // the other two texts are still read.
            if (request == BY_NAME) break;
        }
    }
}

// Reads the main rows, then the three text sets, for both KYTLISTACTION and KYTLSTACTNINACTN, so
// the two procedures must return the same columns. The caller keeps the statement and frees it.
TQAny PWFMgmtImpFed::readActionSets(void* hstmt, short request, const char* name, const char* METHOD) {
    auto& cli = PTabraClient::get();
    char rowName[NAME_SIZE + 1], rowDescription[DESCRIPTION_SIZE + 1], rowFunction[USER_EXIT_SIZE + 1],
        rowLibrary[USER_EXIT_SIZE + 1], rowClass[USER_EXIT_SIZE + 1], rowCommand[USER_EXIT_SIZE + 1],
        rowURL[URL_SIZE + 1];
    // One byte past the icon column: the framework copies length + 1 bytes.
    std::vector<char> rowIcon(ICON_SIZE + 1, '\0');
    int32_t rowId = 0;
    short rowPredefined = 0;
    SQLLEN lengths[11] = {};
    SQLLEN iconLength = 0;
    // Columns 5 to 7 are not bound, so the numbers jump from 4 to 8 while the index into lengths
    // runs on without a gap.
    checkBind(cli.SQLBindCol(hstmt, 1, SQL_C_CHAR, rowName, sizeof rowName, &lengths[0]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 2, SQL_C_CHAR, rowDescription, sizeof rowDescription, &lengths[1]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 3, SQL_C_LONG, &rowId, 0, &lengths[2]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 4, SQL_C_SHORT, &rowPredefined, 0, &lengths[3]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 8, SQL_C_CHAR, rowFunction, sizeof rowFunction, &lengths[4]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 9, SQL_C_CHAR, rowLibrary, sizeof rowLibrary, &lengths[5]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 10, SQL_C_CHAR, rowClass, sizeof rowClass, &lengths[6]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 11, SQL_C_CHAR, rowCommand, sizeof rowCommand, &lengths[7]), METHOD);
    checkBind(cli.SQLBindCol(hstmt, 12, SQL_C_CHAR, rowURL, sizeof rowURL, &lengths[8]), METHOD);
    // The bound size is ICON_SIZE although the buffer is one byte longer, which keeps the last
    // byte free for the terminator set below.
    checkBind(cli.SQLBindCol(hstmt, 13, SQL_C_BINARY, rowIcon.data(), ICON_SIZE, &iconLength), METHOD);

    TQSequentialCollection* all = (request == ALL || request == NAMES) ? new TQSequentialCollection() : nullptr;
    TQWorkFlowActionFed* one = nullptr;
    try {
        for (;;) {
            for (char* b : {rowName, rowDescription, rowFunction, rowLibrary, rowClass, rowCommand, rowURL}) b[0] = '\0';
            iconLength = 0;
            if (!fetch(hstmt, METHOD)) break;
            // Every row's name is stripped; a search by name compares it too.
            TQString stripped(rowName);
            // The call to strippedIs has to stand first: it strips the name as it compares, and &&
            // would skip it for the other requests if the two tests were swapped.
            if (!strippedIs(stripped, name) && request == BY_NAME) continue;
            auto* action = new TQWorkFlowActionFed(_datastore);
            action->setName(stripped);
            action->setDescription(rowDescription);
            if (request != NAMES) {
                action->setID(rowId);
                action->setPredefined(rowPredefined != 0 ? 1 : 0);
                action->setWFUserExitFunction(rowFunction);
                action->setWFUserExitDLL(rowLibrary);
                action->setWFUserExitClassName(rowClass);
                action->setCommand(rowCommand);
                action->setWFUserExitURL(rowURL);
                // Never more than the column brought, whatever length the
                // server reports for a longer stored icon.
                const long length = iconLength > ICON_SIZE ? ICON_SIZE : static_cast<long>(iconLength);
                // A NULL icon reports SQL_NULL_DATA, which is negative, so it takes the same
                // branch as an empty one.
                if (length > 0) {
                    // The length is at most ICON_SIZE, so this index is at most the last byte of
                    // the buffer.
                    rowIcon[static_cast<size_t>(length)] = '\0';
                    action->setIconDataLen(length);
                    action->setIconData(rowIcon.data());
                } else {
                    action->setIconDataLen(0);
                    action->setIconData("");
                }
            }
            if (all != nullptr) {
                all->addElement(TQAny(static_cast<void*>(action)));
            } else {
                // If a retrieval by id brings several rows, the last one is kept and the earlier
                // objects are freed here. By name, the first match ends the loop.
                delete one;
                one = action;
                if (request == BY_NAME) break;
            }
        }
        // A names-only listing stops after the first set, as its actions were given no ids to
        // match the texts against.
        if (request != NAMES) _readActionTexts(hstmt, request, all, one, METHOD);
    } catch (...) {
        delete one;
        if (all != nullptr) deleteActions(all);
        throw;
    }
    return listed(all, one);
}

tqCollection* PWFMgmtImpFed::listWorkFlowActions() {
    return static_cast<tqCollection*>(listOrRetrieveWorkFlowActions("", ALL, -1).value());
}

// Name and description are all that a NAMES request fills in, so the objects built for it cannot
// stand in for those of listWorkFlowActions.
TQString* PWFMgmtImpFed::listWorkFlowActionNames(long& count) {
    auto* all = static_cast<tqCollection*>(listOrRetrieveWorkFlowActions("", NAMES, -1).value());
    return namesOf<TQWorkFlowActionFed>(all, count);
}

// An unknown name leaves readActionSets with no object; existing is given 2506 as the message for
// that case.
TQWorkFlowActionFed* PWFMgmtImpFed::retrieveWorkFlowAction(const char* name) {
    return static_cast<TQWorkFlowActionFed*>(existing(listOrRetrieveWorkFlowActions(name, BY_NAME, -1), 2506,
                                                      nullptr, "PWFMgmtImpFed::retrieveWorkFlowAction"));
}

TQWorkFlowActionFed* PWFMgmtImpFed::retrieveWorkFlowAction(long id) {
    return static_cast<TQWorkFlowActionFed*>(
        existing(listOrRetrieveWorkFlowActions("", BY_ID, id), 2506, nullptr, "PWFMgmtImpFed::retrieveWorkFlowAction"));
}
