// Reading workflow actions and action lists (KYTLISTACTIONLU,
// KYTLSTACTNINACTNLU, KYTLISTACTNLISTLU) and turning names into codes.
#include <cstring>
#include <memory>
#include <utility>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PLogManagerKYT.h"
#include "PRoutingDefsCallKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingListsKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQHandle.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// One action row as it is read: every text buffer one byte longer than
// the column, so that a value of full width keeps its terminator, and the
// icon likewise (its copy reads the length and one more byte).
struct ActionRow {
    char name[34];
    char description[256];
    int32_t code;
    short predefined;
    char function[202];
    char library[202];
    char className[202];
    char command[202];
    char url[1026];
    char icon[4097];
    unsigned int iconLength;

    void reset() { std::memset(this, 0, sizeof *this); }
};

TQString strippedText(const char* text) {
    TQString out(text);
    out.strip();
    return out;
}

void deleteActions(TQSequentialCollection* list) { routing::deleteOwned<TQWorkFlowActionKYT>(list); }
void deleteLists(TQSequentialCollection* list) { routing::deleteOwned<TQWorkFlowActionListKYT>(list); }

}  // namespace

PConnectHandleKYT* TQDocRoutingServiceMgmtKYT::_getConnectHandle(PTxManagerKYT*& txManager) {
    txManager = sessionOfKYT(*_datastore).txManager();
    return static_cast<PConnectHandleKYT*>(baseOfKYT(_datastore)->handle("DSKYT")->handle());
}

void TQDocRoutingServiceMgmtKYT::_checkConnected(const char* qualified, unsigned long line) {
    if (!baseOfKYT(_datastore)->isConnected())
        vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(310), 310, routing::mgmtSite(qualified, line));
}

TQDatastoreDefKYT* TQDocRoutingServiceMgmtKYT::_definition(const char* qualified, unsigned long line) {
    _checkConnected(qualified, line);
    auto* definition = dynamic_cast<TQDatastoreDefKYT*>(baseOfKYT(_datastore)->datastoreDef());
    if (definition == nullptr)
        vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(310), 310, routing::mgmtSite(qualified, line));
    return definition;
}

long TQDocRoutingServiceMgmtKYT::_retrieveID(short keywordClass, TQString name) {
    if (_record->logger->isEnabled_debug())
        _record->logger->debug(routing::format(" TQDocRoutingServiceMgmtKYT._retrieveID --> classId = [%d], keywordName = [%s]",
                                           keywordClass, static_cast<const char*>(name)));
    if (_isCached() && _record->cachePolicy == 1) {
        if (keywordClass == 33) {
            const long code = _record->actionCache->getCode(name);
            if (code != -1 || _record->actionCache->isComplete()) return code;
        } else if (keywordClass == 34) {
            const long code = _record->actionListCache->getCode(name);
            if (code != -1 || _record->actionListCache->isComplete()) return code;
        } else {
            const PThrowSite at = routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_retrieveID", __LINE__);
            vloRaise<TQException>(routing::internalText(at), 562, at);
        }
    }
    return _definition("TQDocRoutingServiceMgmtKYT::_retrieveID", __LINE__)->retrieveID(keywordClass, name);
}

long TQDocRoutingServiceMgmtKYT::_knownActionCode(const TQString& name, const PThrowSite& site) {
    return routing::knownCode(_retrieveID(33, name), 7203, name, site);
}

long TQDocRoutingServiceMgmtKYT::_knownActionListCode(const TQString& name, const PThrowSite& site) {
    return routing::knownCode(_retrieveID(34, name), 7209, name, site);
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_fetchWorkFlowActionData(KYT::ResultSet& actions,
                                                                              KYT::ResultSet& auditComments,
                                                                              KYT::ResultSet& prompts,
                                                                              KYT::ResultSet& shortcuts) {
    auto row = std::make_unique<ActionRow>();
    row->reset();
    actions.bind(1, row->name, sizeof row->name - 1);
    actions.bind(2, row->description, sizeof row->description - 1);
    actions.bind(3, row->code);
    actions.bind(4, row->predefined);
    actions.bind(8, row->function, sizeof row->function - 1);
    actions.bind(9, row->library, sizeof row->library - 1);
    actions.bind(10, row->className, sizeof row->className - 1);
    actions.bind(11, row->command, sizeof row->command - 1);
    actions.bind(12, row->url, sizeof row->url - 1);
    actions.bindBytes(13, row->icon, row->iconLength, sizeof row->icon - 1);
    auto* list = new TQSequentialCollection();
    TQWorkFlowActionKYT* filling = nullptr;
    return routing::guarded(
        routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_fetchWorkFlowActionData", __LINE__),
        [&] {
            while (actions.next()) {
                filling = new TQWorkFlowActionKYT();
                filling->tqWorkFlowAction::setName(strippedText(row->name));
                filling->tqWorkFlowAction::setDescription(strippedText(row->description));
                filling->_actionCode = row->code;
                filling->setPredefined(row->predefined != 0 ? 1 : 0);
                filling->tqWorkFlowAction::setWFUserExitFunction(strippedText(row->function));
                filling->tqWorkFlowAction::setWFUserExitDLL(strippedText(row->library));
                filling->tqWorkFlowAction::setWFUserExitClassName(strippedText(row->className));
                filling->tqWorkFlowAction::setCommand(strippedText(row->command));
                filling->tqWorkFlowAction::setWFUserExitURL(strippedText(row->url));
                if (row->iconLength > 0) {
                    filling->setIconDataLen(static_cast<long>(row->iconLength));
                    filling->setIconData(row->icon);
                } else {
                    filling->setIconDataLen(0);
                    filling->setIconData("");
                }
                list->addElement(TQAny(static_cast<void*>(filling)));
                filling = nullptr;
                row->reset();
            }
            if (list->cardinality() == 0) return list;
            char text[256];
            int32_t code = 0;
            std::unique_ptr<tqIterator> it(list->createIterator());
            int which = 0;
            for (KYT::ResultSet* set : {&auditComments, &prompts, &shortcuts}) {
                std::memset(text, 0, sizeof text);
                set->bind(1, code);
                set->bind(2, text, sizeof text - 1);
                while (set->next()) {
                    it->reset();
                    while (it->more()) {
                        auto* action = static_cast<TQWorkFlowActionKYT*>(it->next()->value());
                        if (action->_actionCode != code) continue;
                        const TQString value = strippedText(text);
                        if (which == 0) action->_auditComment = value;
                        else if (which == 1) action->tqWorkFlowAction::setPrompt(value);
                        else action->tqWorkFlowAction::setShortcut(value);
                        break;
                    }
                    std::memset(text, 0, sizeof text);
                }
                set->close();
                ++which;
            }
            return list;
        },
        [&] {
            delete filling;
            deleteActions(list);
        });
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_readActions(const char* procedure, const char* qualified,
                                                                 long code, unsigned long message, bool debug) {
    _checkConnected(qualified, __LINE__);
    PTxManagerKYT* tx = nullptr;
    PConnectHandleKYT* handle = _getConnectHandle(tx);
    if (debug && _record->logger->isEnabled_debug())
        _record->logger->debug(
            routing::format(" TQDocRoutingServiceMgmtKYT._retrieveWorkFlowActions --> keywordcode = [%ld]", code));
    TQSequentialCollection* result = nullptr;
    return routing::guarded(
        routing::mgmtSite(qualified, __LINE__),
        [&] {
            KYT::Statement statement = routing::startCall(tx, handle, procedure);
            PSpParmKYT parms(&statement, 0, handle, 1, 0);
            int32_t sentCode = static_cast<int32_t>(code);
            char language[5] = {};
            routing::fillField(language, sizeof language, handle->getLanguageCode(), "languageCode",
                               routing::mgmtSite(qualified, __LINE__));
            KYT::ResultSet actions(15), audits(5), prompts(5), shortcuts(5);
            statement.bind(10, sentCode, KYT::PARAM_INOUT, nullptr);
            statement.bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
            statement.bind(12, actions);
            statement.bind(13, audits);
            statement.bind(14, prompts);
            statement.bind(15, shortcuts);
            routing::callProcedure(_datastore, parms, routing::mgmtSite(qualified, __LINE__));
            if (parms.returnCode() != 0)
                vloRaise<TQException>(
                    PClsEnvKYT::gantryMsg(static_cast<int>(message), static_cast<int>(parms.returnCode())), message,
                    routing::mgmtSite(qualified, __LINE__), PCoreStatics::emptyInserts(), parms.returnCode(),
                    parms.getState(), routing::kSeverity);
            result = _fetchWorkFlowActionData(actions, audits, prompts, shortcuts);
            tx->commitImplicitTx();
            return std::exchange(result, nullptr);
        },
        [&] {
            routing::rollbackQuietly(tx);
            deleteActions(result);
            result = nullptr;
        });
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_retrieveWorkFlowActions(long actionCode) {
    return _readActions("KYTLISTACTIONLU", "TQDocRoutingServiceMgmtKYT::_retrieveWorkFlowActions", actionCode, 7220,
                        true);
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_retrieveActionInList(long actionListCode) {
    return _readActions("KYTLSTACTNINACTNLU", "TQDocRoutingServiceMgmtKYT::_retrieveActionInList", actionListCode,
                        7214, false);
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_retrieveWorkFlowActionLists(long actionListCode) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_retrieveWorkFlowActionLists";
    _checkConnected(qualified, __LINE__);
    PTxManagerKYT* tx = nullptr;
    PConnectHandleKYT* handle = _getConnectHandle(tx);
    TQSequentialCollection* result = nullptr;
    TQWorkFlowActionListKYT* filling = nullptr;
    return routing::guarded(
        routing::mgmtSite(qualified, __LINE__),
        [&] {
            KYT::Statement statement = routing::startCall(tx, handle, "KYTLISTACTNLISTLU");
            PSpParmKYT parms(&statement, 0, handle, 1, 0);
            int32_t sentCode = static_cast<int32_t>(actionListCode);
            char language[5] = {};
            routing::fillField(language, sizeof language, handle->getLanguageCode(), "languageCode",
                               routing::mgmtSite(qualified, __LINE__));
            KYT::ResultSet rows(3);
            statement.bind(10, sentCode, KYT::PARAM_INOUT, nullptr);
            statement.bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
            statement.bind(12, rows);
            if (_record->logger->isEnabled_debug())
                _record->logger->debug(routing::format(
                    " TQDocRoutingServiceMgmtKYT._retrieveWorkFlowActionLists --> keywordcode = [%ld]", actionListCode));
            routing::callProcedure(_datastore, parms, routing::mgmtSite(qualified, __LINE__));
            if (parms.returnCode() != 0)
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(7214, static_cast<int>(parms.returnCode())), 7214,
                                      routing::mgmtSite(qualified, __LINE__), PCoreStatics::emptyInserts(),
                                      parms.returnCode(), parms.getState(), routing::kSeverity);
            result = new TQSequentialCollection();
            int32_t code = 0;
            char name[34] = {};
            char description[256] = {};
            rows.bind(1, code);
            rows.bind(2, name, sizeof name - 1);
            rows.bind(3, description, sizeof description - 1);
            while (rows.next()) {
                filling = new TQWorkFlowActionListKYT();
                filling->setName(strippedText(name));
                filling->setDescription(strippedText(description));
                filling->_actionListCode = code;
                result->addElement(TQAny(static_cast<void*>(filling)));
                TQWorkFlowActionListKYT* list = filling;
                filling = nullptr;
                list->setWorkFlowActions(_retrieveActionInList(code));
                std::memset(name, 0, sizeof name);
                std::memset(description, 0, sizeof description);
            }
            tx->commitImplicitTx();
            rows.close();
            return std::exchange(result, nullptr);
        },
        [&] {
            routing::rollbackQuietly(tx);
            delete filling;
            deleteLists(result);
            result = nullptr;
        });
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_retrieveWorkFlowActionByName(const char* name) {
    const long code = _retrieveID(33, TQString(name != nullptr ? name : ""));
    return code == -1 ? new TQSequentialCollection() : _retrieveWorkFlowActions(code);
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_retrieveWorkFlowActionListByName(const char* name) {
    const long code = _retrieveID(34, TQString(name != nullptr ? name : ""));
    return code == -1 ? new TQSequentialCollection() : _retrieveWorkFlowActionLists(code);
}

tqCollection* TQDocRoutingServiceMgmtKYT::listWorkFlowActions() { return _getWorkFlowObjects(kAllActions, nullptr); }

tqCollection* TQDocRoutingServiceMgmtKYT::listWorkFlowActionLists() {
    return _getWorkFlowObjects(kAllActionLists, nullptr);
}

TQString* TQDocRoutingServiceMgmtKYT::listWorkFlowActionListNames(long& count) {
    count = 0;
    if (_record->lsLevel == 1) return nullptr;
    TQSequentialCollection* lists = _retrieveWorkFlowActionLists(-1);
    TQString* names = nullptr;
    return routing::guarded(
        routing::mgmtSite("TQDocRoutingServiceMgmtKYT::listWorkFlowActionListNames", __LINE__),
        [&] {
            if (lists->cardinality() > 0) names = new TQString[lists->cardinality()];
            std::unique_ptr<tqIterator> it(lists->createIterator());
            while (it->more()) {
                names[count] = static_cast<TQWorkFlowActionListKYT*>(it->next()->value())->getName();
                ++count;
            }
            it.reset();
            deleteLists(lists);
            lists = nullptr;
            return names;
        },
        [&] {
            delete[] names;
            count = 0;
            deleteLists(lists);
        });
}
