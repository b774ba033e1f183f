// Adding, updating and deleting workflow actions (KYTDEFINEACTIONLU) and
// action lists (KYTDEFACTIONLISTLU).
#include <cstring>
#include <memory>

#include "KYTStatement.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRoutingDefsCallKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingGuardKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

// Sends one workflow action or one action list to its stored procedure, and keeps the matching
// cache in step. The public add and delete methods pass an object and an action number, 1 for add
// and 3 for delete, to a shared _define method. That method copies the object's texts into fixed
// buffers, finds the object's code when it has none, binds the parameters, calls the procedure,
// and then commits or raises. The code is what links the steps: the call hands it back, the object
// carries it, and lists refer to their actions by it. The caches are touched after the call has
// succeeded.
const char* orEmptyText(const char* text) { return text != nullptr ? text : ""; }

// The text buffers of one action, each as wide as its parameter.
struct ActionBuffers {
    // The sizes count twice, because sizeof passes each one both to the filling of the buffer and
    // to the bind. Changing an array here therefore changes the width declared to the procedure as
    // well.
    char name[33];
    char description[255];
    char audit[255];
    char prompt[255];
    char shortcut[255];
    char function[201];
    char library[201];
    char className[201];
    char command[201];
    char url[1025];
    // Raw bytes, not text. The used length travels separately, so a zero byte inside the icon does
    // not end it.
    char icon[4096];
};

// The buffer when the text is not empty, else null (sent as SQL NULL).
char* orNull(char* buffer) { return buffer[0] != '\0' ? buffer : nullptr; }

// Copies every text before anything is sent, handing over each buffer's size together with the
// label and throw site for an error. The name comes in as a parameter because the caller keeps the
// same copy for its own error messages.
void fillActionTexts(ActionBuffers& buffers, TQWorkFlowActionKYT* action, const TQString& name,
                     const PThrowSite& here) {
    routing::fillField(buffers.name, sizeof buffers.name, name, "ACTIONNAME", here);
    routing::fillField(buffers.description, sizeof buffers.description, action->getDescription(), "ACTIONDESC", here);
    routing::fillField(buffers.audit, sizeof buffers.audit, action->getAuditComment(), "auditComment", here);
    routing::fillField(buffers.function, sizeof buffers.function, action->getWFUserExitFunction(), "UserExitFunction",
                       here);
    routing::fillField(buffers.library, sizeof buffers.library, action->getWFUserExitDLL(), "UserExitDLL", here);
    routing::fillField(buffers.className, sizeof buffers.className, action->getWFUserExitClassName(),
                       "UserExitClassName", here);
    routing::fillField(buffers.url, sizeof buffers.url, action->getWFUserExitURL(), "UserExitURL", here);
    routing::fillField(buffers.command, sizeof buffers.command, action->getCommand(), "Command", here);
    routing::fillField(buffers.prompt, sizeof buffers.prompt, action->getPrompt(), "Prompt", here);
    routing::fillField(buffers.shortcut, sizeof buffers.shortcut, action->getShortcut(), "Shortcut", here);
}

// Works from the filled buffers and not from the action, so the line shows the texts that will be
// bound. The icon appears by its length alone.
TQString actionLine(const ActionBuffers& buffers, short defineAction, const char* languageCode, long id, long code,
                    long iconLength) {
    return routing::format(" TQDocRoutingServiceMgmtKYT._defineWorkFlowAction --> sAction = [%d]", defineAction) +
           routing::format(", languageCode = [%s]", languageCode) +
           routing::format(", id = [%ld], lActionCode = [%ld], iconLen = [%ld]", id, code, iconLength) +
           routing::format(", szActionName = [%s]", buffers.name) +
           routing::format(", szActionDesc = [%s]", buffers.description) +
           routing::format(", szAuditDescription = [%s]", buffers.audit) +
           routing::format(", szClientFunc = [%s]", buffers.function) +
           routing::format(", szDLLName = [%s]", buffers.library) +
           routing::format(", szJavaClass = [%s]", buffers.className) +
           routing::format(", szURLName = [%s]", buffers.url) +
           routing::format(", szExeName = [%s]", buffers.command) +
           routing::format(", szActionPromptDesc = [%s]", buffers.prompt) +
           routing::format(", szShortcutDesc = [%s]", buffers.shortcut);
}

}  // namespace

// Runs one add (1), update (2) or delete (3) and returns the action's code as the procedure left
// it. The action is checked and copied first, then the connection and the code are settled, and
// the call itself runs under a guard whose second lambda rolls back. The id goes into the debug
// line and nowhere else.
long TQDocRoutingServiceMgmtKYT::_defineWorkFlowAction(TQWorkFlowActionKYT* action, short defineAction, long id) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_defineWorkFlowAction";
    if (action == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + " : TQWorkFlowAction = NULL", 3657,
                               routing::mgmtSite(qualified, __LINE__));
    // The buffers come to almost 7 KB, more than half of it the icon, so they are kept off the
    // stack.
    auto buffers = std::make_unique<ActionBuffers>();
    // Zeroing makes every text start out empty, which is what orNull tests for, and leaves zeros
    // behind an icon shorter than its buffer.
    std::memset(buffers.get(), 0, sizeof *buffers);
    const PThrowSite here = routing::mgmtSite(qualified, __LINE__);
    const TQString name = action->getName();
    fillActionTexts(*buffers, action, name, here);
    // Reduces any non-zero answer to 1, so the procedure receives just 0 or 1.
    short predefined = action->isPredefined() != 0 ? 1 : 0;
    long iconLength = action->getIconDataLen();
    if (action->getIconData() != nullptr) {
        // The limit is the size of the icon buffer: 4096 bytes pass, 4097 raise 7213. The check
        // has to come before the memcpy, which would otherwise write past the buffer.
        if (iconLength > 4096)
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(7213), 7213, here, routing::insertOf(name), 0, "",
                                  routing::kSeverity);
        // The length may have been set alone: only bytes the action holds go out.
        if (iconLength > action->_heldIconBytes())
            throwUsageError(303, {routing::MGMT_FILE, qualified, __LINE__}, " [IconDataLen]");
        std::memcpy(buffers->icon, action->getIconData(), static_cast<size_t>(iconLength));
    } else {
        // A length without data counts for nothing. With 0 here the bind further down sends a null
        // icon.
        iconLength = 0;
    }
    _checkConnected(qualified, __LINE__);
    long code = 0;
    // An add has no code yet and sends 0. Otherwise the action's own code is used, and a negative
    // one is replaced by looking up the name. An action holding code 12 goes out as 12 without a
    // look-up, one holding -1 is looked up first.
    if (defineAction != 1) {
        code = action->_actionCode;
        if (code < 0) code = _knownActionCode(name, here);
    }
    PTxManagerKYT* tx = nullptr;
    // Receives tx as well as returning the handle. The call, the commit and the rollback below all
    // work on that tx, so this must come before the guarded part.
    PConnectHandleKYT* handle = _getConnectHandle(tx);
    // The test spares the building of a long text when debug logging is off.
    if (_record->logger->isEnabled_debug())
        _record->logger->debug(
            actionLine(*buffers, defineAction, orEmptyText(handle->getLanguageCode()), id, code, iconLength));
    return routing::guarded(
        routing::mgmtSite(qualified, __LINE__),
        [&] {
            KYT::Statement statement = routing::startCall(tx, handle, "KYTDEFINEACTIONLU");
            PSpParmKYT parms(&statement, 0, handle, 1, 0);
            short sentAction = defineAction;
            char language[5] = {};
            routing::fillField(language, sizeof language, handle->getLanguageCode(), "languageCode", here);
            // An in-out parameter: it carries the code known so far into the call and is read
            // again afterwards as the resulting code. It has to stay alive and in place until the
            // call has returned.
            int32_t sentCode = static_cast<int32_t>(code);
            long iconIndicator = iconLength;
            // Parameters are bound by position, 10 to 24 without a gap, so their order must agree
            // with the procedure's own. A parameter put in between would move all those after it.
            statement.bind(10, sentAction, KYT::PARAM_IN, nullptr);
            statement.bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
            statement.bind(12, sentCode, KYT::PARAM_INOUT, nullptr);
            // The name is bound without orNull, unlike the other texts, so it is never turned into
            // NULL.
            statement.bindVarcharA(13, buffers->name, sizeof buffers->name, KYT::PARAM_IN, nullptr);
            statement.bindVarcharA(14, orNull(buffers->description), sizeof buffers->description, KYT::PARAM_IN, nullptr);
            statement.bind(15, predefined, KYT::PARAM_IN, nullptr);
            statement.bindCharA(16, orNull(buffers->audit), sizeof buffers->audit, KYT::PARAM_IN, nullptr);
            statement.bindCharA(17, orNull(buffers->prompt), sizeof buffers->prompt, KYT::PARAM_IN, nullptr);
            statement.bindCharA(18, orNull(buffers->shortcut), sizeof buffers->shortcut, KYT::PARAM_IN, nullptr);
            statement.bindVarcharA(19, orNull(buffers->function), sizeof buffers->function, KYT::PARAM_IN, nullptr);
            statement.bindVarcharA(20, orNull(buffers->library), sizeof buffers->library, KYT::PARAM_IN, nullptr);
            statement.bindVarcharA(21, orNull(buffers->className), sizeof buffers->className, KYT::PARAM_IN, nullptr);
            statement.bindVarcharA(22, orNull(buffers->command), sizeof buffers->command, KYT::PARAM_IN, nullptr);
            statement.bindVarcharA(23, orNull(buffers->url), sizeof buffers->url, KYT::PARAM_IN, nullptr);
            // The indicator carries the real length beside the fixed buffer width. An icon of 512
            // bytes goes out with width 4096 and indicator 512; without an icon the pointer is
            // null and the indicator 0.
            statement.bindBytes(24, iconLength > 0 ? buffers->icon : nullptr, sizeof buffers->icon, KYT::PARAM_IN,
                                &iconIndicator);
            routing::callProcedure(_datastore, parms, routing::mgmtSite(qualified, __LINE__));
            const long lsRC = parms.returnCode();
            if (lsRC != 0) {
                const TQString failure = parms.getState() + " : lActionCode = " + TQString(code);
                // The first match wins, from the most specific cause to the general one. A delete
                // that fails with return code 7027 reports 7204 and not 7221, unless the extended
                // code is -532, which gives 7212 whatever the action was. The starting value 562
                // survives when defineAction is none of 1, 2 and 3.
                unsigned long message = 562;
                if (parms.extReturnCode() == -532) message = 7212;
                else if (lsRC == 7027) message = 7204;
                else if (defineAction == 1) message = 7205;
                else if (defineAction == 2) message = 7222;
                else if (defineAction == 3) message = 7221;
                // Message 562 takes its text from internalText with the throw site, and carries
                // neither the action's name nor the return code.
                if (message == 562) {
                    const PThrowSite at = routing::mgmtSite(qualified, __LINE__);
                    vloRaise<TQException>(routing::internalText(at), 562, at);
                }
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(static_cast<int>(message)), message,
                                      routing::mgmtSite(qualified, __LINE__), routing::insertOf(name), lsRC, failure,
                                      routing::kSeverity);
            }
            tx->commitImplicitTx();
            // Set after the commit, so an action whose commit throws keeps the code it had before.
            action->_actionCode = sentCode;
            statement.close();
            return static_cast<long>(sentCode);
        },
        [&] { routing::rollbackQuietly(tx); });
}

// The counterpart for lists: the same action numbers and the same handling of the code, but with
// the codes of the member actions sent along as an array. As before, id is just logged.
long TQDocRoutingServiceMgmtKYT::_defineWorkFlowActionList(TQWorkFlowActionListKYT* list, short defineAction, long id) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_defineWorkFlowActionList";
    _checkConnected(qualified, __LINE__);
    PTxManagerKYT* tx = nullptr;
    PConnectHandleKYT* handle = _getConnectHandle(tx);
    const PThrowSite here = routing::mgmtSite(qualified, __LINE__);
    if (list == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + " : TQWorkFlowActionList = NULL", 3657, here);
    char name[33];
    char description[255];
    const TQString listName = list->getName();
    routing::fillField(name, sizeof name, listName, "ActionListName", here);
    routing::fillField(description, sizeof description, list->getDescription(), "ActionListDescription", here);
    long code = 0;
    // As for a single action, an add sends 0, and a negative code is resolved through the list's
    // name.
    if (defineAction != 1) {
        code = list->_actionListCode;
        if (code < 0) code = _knownActionListCode(listName, here);
    }
    return routing::guarded(
        routing::mgmtSite(qualified, __LINE__),
        [&] {
            KYT::Statement statement = routing::startCall(tx, handle, "KYTDEFACTIONLISTLU");
            PSpParmKYT parms(&statement, 1, handle, 1, 0);
            tqCollection* actions = list->listWorkFlowActions();
            short count = static_cast<short>(actions->cardinality());
            std::unique_ptr<tqIterator> it(actions->createIterator());
            // Stores one code per member, in the order of the collection. The count sent at
            // position 15 is taken from the same collection and has to match the number of codes
            // stored here.
            while (it->more()) {
                auto* action = static_cast<TQWorkFlowActionKYT*>(it->next()->value());
                // -1 marks an action whose code is not known yet, for example one built by the
                // caller with a name alone. The name is then the one way to find it, so an empty
                // name raises 7202. The code found is written back to the action, and a later call
                // needs no look-up for it.
                if (action->_actionCode == -1) {
                    const TQString actionName = action->getName();
                    if (actionName.length() == 0)
                        vloRaise<TQException>(PClsEnvKYT::gantryMsg(7202), 7202,
                                              routing::mgmtSite(qualified, __LINE__));
                    action->_actionCode = _knownActionCode(actionName, routing::mgmtSite(qualified, __LINE__));
                }
                parms.store(kRouteActionCode, action->_actionCode);
            }
            it.reset();
            short sentAction = defineAction;
            char language[5] = {};
            routing::fillField(language, sizeof language, handle->getLanguageCode(), "languageCode", here);
            int32_t sentCode = static_cast<int32_t>(code);
            statement.bind(10, sentAction, KYT::PARAM_IN, nullptr);
            statement.bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
            statement.bind(12, sentCode, KYT::PARAM_INOUT, nullptr);
            statement.bindVarchar(13, name, sizeof name, KYT::PARAM_IN, nullptr);
            statement.bindVarchar(14, orNull(description), sizeof description, KYT::PARAM_IN, nullptr);
            statement.bind(15, count, KYT::PARAM_IN, nullptr);
            // Binds the codes stored in the loop above as one parameter, which is why the loop
            // runs before the binds.
            parms.bind(16, KYT::PARAM_IN);
            if (_record->logger->isEnabled_debug())
                _record->logger->debug(
                    routing::format(" TQDocRoutingServiceMgmtKYT._defineWorkFlowActionList --> sAction = [%d], id = [%ld]",
                                    defineAction, id) +
                    routing::format(", languageCode = [%s]", language) +
                    routing::format(", lActionListCode = [%ld], sNumOfDefCode = [%d]", code, count) +
                    routing::format(", szActionListName = [%s]", name) +
                    routing::format(", szActionListDesc = [%s]", description));
            routing::callProcedure(_datastore, parms, routing::mgmtSite(qualified, __LINE__));
            const long lsRC = parms.returnCode();
            if (lsRC != 0) {
                const TQString failure = parms.getState() + " lActionListCode = " + TQString(code);
                // Return code 7010 gives 7210 for every action. Otherwise the action decides: 7211
                // for an add, 7218 for an update, 7217 for the rest.
                unsigned long message = lsRC == 7010 ? 7210 : defineAction == 1 ? 7211 : defineAction == 2 ? 7218 : 7217;
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(static_cast<int>(message)), message,
                                      routing::mgmtSite(qualified, __LINE__), routing::insertOf(listName), lsRC,
                                      failure, routing::kSeverity);
            }
            // A new list learns its code here, so that the clone cached by add is made from a list
            // that already has it.
            if (defineAction == 1) list->_actionListCode = sentCode;
            tx->commitImplicitTx();
            statement.close();
            return static_cast<long>(sentCode);
        },
        [&] { routing::rollbackQuietly(tx); });
}

// The order matters: the clone is taken after the call, when the action has received its code. The
// cache gets a clone, so the caller's object stays the caller's. If the call throws, the cache is
// left as it was.
void TQDocRoutingServiceMgmtKYT::add(TQWorkFlowActionKYT* action) {
    _validateActionParameters(action);
    _defineWorkFlowAction(action, 1, -1);
    if (_isCached()) {
        const TQString name = action->getName();
        _record->actionCache->add(_cloneWorkFlowAction(action), name);
    }
}

void TQDocRoutingServiceMgmtKYT::add(TQWorkFlowActionListKYT* list) {
    _validateActionListParameters(list);
    _defineWorkFlowActionList(list, 1, -1);
    if (_isCached()) {
        const TQString name = list->getName();
        _record->actionListCache->add(_cloneWorkFlowActionList(list), name);
    }
}

// Finds the code by name first, then sends a delete for a temporary action that carries just the
// name and that code.
void TQDocRoutingServiceMgmtKYT::delWorkFlowAction(const char* name) {
    const TQString wanted(name != nullptr ? name : "");
    const long code =
        _knownActionCode(wanted, routing::mgmtSite("TQDocRoutingServiceMgmtKYT::delWorkFlowAction", __LINE__));
    TQWorkFlowActionKYT temporary;
    temporary.setName(name);
    temporary._actionCode = code;   // found already: no second look-up
    _defineWorkFlowAction(&temporary, 3, code);
    // A cached code of -1 means the name is not held, and there is nothing to remove. The entry
    // goes after the delete has succeeded, so a failed delete leaves it in the cache.
    if (_isCached() && _record->actionCache->getCode(name) != -1) _record->actionCache->remove(name);
}

void TQDocRoutingServiceMgmtKYT::delWorkFlowActionList(const char* name) {
    const TQString wanted(name != nullptr ? name : "");
    const long code =
        _knownActionListCode(wanted, routing::mgmtSite("TQDocRoutingServiceMgmtKYT::delWorkFlowActionList", __LINE__));
    TQWorkFlowActionListKYT temporary;
    temporary.setName(name);
    // A code that is already set keeps _defineWorkFlowActionList from looking the name up a second
    // time.
    temporary._actionListCode = code;
    _defineWorkFlowActionList(&temporary, 3, code);
    if (_isCached() && _record->actionListCache->getCode(name) != -1) _record->actionListCache->remove(name);
}
