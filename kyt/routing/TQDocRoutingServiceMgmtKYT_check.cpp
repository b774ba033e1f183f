// The checks of definitions before they are sent, the refresh of one
// property from the server, container definitions of work nodes and the
// check of decision-point expressions (KYTVALIDATESQL).
#include <cstring>
#include <memory>

#include "KYTStatement.h"
#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingDefsCallKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingLookupKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQPid.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "TQWorkListKYT.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "TQWorkNodeKYT.h"

namespace {

// The label is appended straight to the text of message 3657, so each caller's label brings its
// own " : " separator.
void checkPresent(const void* object, const char* label, const PThrowSite& site) {
    if (object == nullptr) vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + label, 3657, site);
}

// A definition to send is there and has a name of 1 to 32 characters.
template <class Def>
void checkNamed(Def* def, const char* nullLabel, const char* nameLabel, const PThrowSite& site) {
    // Presence comes first because the next step calls getName on the object.
    checkPresent(def, nullLabel, site);
    // Held in a local so that the text stays alive while checkText reads it through a bare
    // pointer.
    const TQString name = def->getName();
    routing::checkText(static_cast<const char*>(name), nameLabel, 1, 32, false, site);
}

}  // namespace

void TQDocRoutingServiceMgmtKYT::_validateWorkNodeParameters(TQWorkNodeKYT* node) {
    checkNamed(node, " : NODE = NULL", "WORKNODENAME",
               routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_validateWorkNodeParameters", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_validateWorkListParameters(TQWorkListKYT* list) {
    const PThrowSite here = routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_validateWorkListParameters", __LINE__);
    checkNamed(list, " : WORKLIST = NULL", "WORKLISTNAME", here);
    long count = 0;
    TQString* names = list->getWorkNodeNames(count);
    // A null array is refused with 3657 whatever the count says; an array with a count of 0
    // passes, as the loop then has nothing to check.
    checkPresent(names, " : worknode_list = NULL", here);
    for (long i = 0; i < count; ++i) {
        // Works on an upper-cased copy, so the masked name is found in any mix of cases and the
        // list's own names stay as they are. The message shows the upper-cased form.
        TQString upper = names[i];
        upper.upperCase();
        if (upper == routing::maskedName())
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + " : NODENAME = " + upper, 3657, here);
    }
}

void TQDocRoutingServiceMgmtKYT::_validateActionListParameters(TQWorkFlowActionListKYT* list) {
    checkNamed(list, " : ACTIONLIST = NULL", "ActionListName",
               routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_validateActionListParameters", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_validateActionParameters(TQWorkFlowActionKYT* action) {
    checkNamed(action, " : ACTION = NULL", "ACTIONNAME",
               routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_validateActionParameters", __LINE__));
}

// Reads the item again into a second DDO made from the same pid and takes over the one property.
// The other data and properties of `ddo`, including changes not yet stored, are left alone.
void TQDocRoutingServiceMgmtKYT::_refreshDDOProperty(TQDDO* ddo, const char* property) {
    std::unique_ptr<TQDDO> fresh;
    routing::guarded(routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_refreshDDOProperty", __LINE__), [&] {
        const TQString pid = const_cast<TQPid*>(ddo->getPidObject())->pidString();
        fresh.reset(sessionOfKYT(*_datastore).ops().createDDO(pid));
        fresh->retrieve(64);
        unsigned short id = ddo->propertyId(property);
        // An id of 0 means `ddo` does not have the property yet. It has to be added first, since
        // setProperty works by id.
        if (id == 0) id = ddo->addProperty(property);
        ddo->setProperty(id, fresh->getPropertyByName(property));
    });
}

// Builds a WORKNODE child of type CONTDATADEF that the caller owns. The name is checked before the
// child is created, and the unique_ptr frees a half-filled child when one of the setters throws.
// `def` is read at once, so callers must pass one that is not null.
TQDDO* TQDocRoutingServiceMgmtKYT::_getDDOFromContainerDef(TQWorkNodeContainerDefKYT* def) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_getDDOFromContainerDef";
    const TQString name = def->getVariableName();
    routing::checkText(name, "WorkNodeVariableName", 1, 32, false, routing::mgmtSite(qualified, __LINE__));
    std::unique_ptr<TQDDO> child;
    return routing::guarded(routing::mgmtSite(qualified, __LINE__), [&] {
        child.reset(sessionOfKYT(*_datastore).ops().createChildDDO(TQString("WORKNODE"), TQString("CONTDATADEF")));
        // The five numeric attributes go in as short, the type _getContainerDefFromDDO reads them
        // back with; change both sides together.
        auto setShort = [&](const char* attr, int value) {
            child->setData(child->dataId(attr), TQAny(static_cast<short>(value)));
        };
        setShort("KYTREADONLY", def->getReadOnly());
        setShort("KYTREQUIRED", def->getRequired());
        setShort("KYTSHOWTOUSER", def->getShowToUser());
        setShort("KYTCONTDATALENGTH", def->getVariableLength());
        setShort("KYTCONTDATATYPE", static_cast<int>(def->getVariableType()));
        child->setData(child->dataId("KYTCONTDATANAME"), TQAny(name));
        const TQString prompt = def->getVariablePrompt();
        // An empty prompt is not set at all, so the attribute stays unset instead of holding an
        // empty text; the value below is treated the same way.
        if (prompt.length() != 0) child->setData(child->dataId("KYTPROMPT"), TQAny(prompt));
        const TQString value = def->getVariableValue();
        if (value.length() != 0) child->setData(child->dataId("KYTCONTDATAVALUE"), TQAny(value));
        return child.release();
    });
}

// The reverse of _getDDOFromContainerDef, attribute by attribute. The result is a new object for
// the caller, while `child` stays with whoever holds it.
TQWorkNodeContainerDefKYT* TQDocRoutingServiceMgmtKYT::_getContainerDefFromDDO(TQDDO* child) {
    auto def = std::make_unique<TQWorkNodeContainerDefKYT>();
    routing::guarded(routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_getContainerDefFromDDO", __LINE__), [&] {
        def->setReadOnly(getDataAsShort(child, "KYTREADONLY"));
        def->setRequired(getDataAsShort(child, "KYTREQUIRED"));
        def->setShowToUser(getDataAsShort(child, "KYTSHOWTOUSER"));
        def->setVariableLength(getDataAsShort(child, "KYTCONTDATALENGTH"));
        def->setVariableName(getDataAsString(child, "KYTCONTDATANAME"));
        def->setVariablePrompt(getDataAsString(child, "KYTPROMPT"));
        def->setVariableType(static_cast<TQWorkNodeContainerDefKYT::WorkNodeVariableType>(
            getDataAsShort(child, "KYTCONTDATATYPE")));
        def->setVariableValue(getDataAsString(child, "KYTCONTDATAVALUE"));
    });
    return def.release();
}

TQString TQDocRoutingServiceMgmtKYT::verifyDPExpression(const char* expression) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::verifyDPExpression";
    // Level 1 is refused with 341 before the expression is looked at, so even a null expression
    // gets this message there.
    if (_record->lsLevel == 1)
        vloRaise<TQException>(PClsEnv::gantryMsg(341) + " : verifyDPExpression", 341,
                              routing::mgmtSite(qualified, __LINE__));
    routing::checkText(expression, "DPExpression", 1, 16000, false, routing::mgmtSite(qualified, __LINE__));
    // Room for the 16000 characters allowed above plus the terminator. The procedure writes its
    // answer into the buffer that carried the expression, so the caller's const text cannot be
    // bound directly.
    auto buffer = std::make_unique<char[]>(16001);
    std::memset(buffer.get(), 0, 16001);
    _checkConnected(qualified, __LINE__);
    // Declared outside the guarded steps because the failure handler needs it too;
    // _getConnectHandle fills it through the reference.
    PTxManagerKYT* tx = nullptr;
    PConnectHandleKYT* handle = _getConnectHandle(tx);
    return routing::guarded(
        routing::mgmtSite(qualified, __LINE__),
        [&] {
            tx->startImplicitTx();
            std::memcpy(buffer.get(), expression, std::strlen(expression) + 1);
            KYT::Statement statement(*handle->getConnection(), "KYTVALIDATESQL", PDBCallSpecKYT::getInstance());
            PSpParmKYT parms(&statement, 0, handle, 1, 0);
            statement.bindVarcharA(10, buffer.get(), 16001, KYT::PARAM_INOUT, nullptr);
            routing::callProcedure(_datastore, parms, routing::mgmtSite(qualified, __LINE__));
            TQString result("");
            const long lsRC = parms.returnCode();
            if (lsRC != 0) {
                // The answer may fill the whole buffer, and it is read as a C string just below,
                // so the last byte is forced to a terminator.
                buffer[16000] = '\0';
                // A refusal by the server is an answer and not an exception: the transaction is
                // rolled back here and the text returned. With return code 7 and the answer "bad
                // token" the caller gets "SP RC = 7 : bad token".
                routing::rollbackQuietly(tx);
                result = TQString("SP RC = ") + TQString(lsRC) + " : " + buffer.get();
            } else {
                // On acceptance `result` is still "", which is how the caller knows the expression
                // is good.
                tx->commitImplicitTx();
            }
            statement.close();
            return result;
        },
        [&] { routing::rollbackQuietly(tx); });
}
