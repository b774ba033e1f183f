#include "PACLMgmtImpKYT.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "tqPrivilege.h"

PACLMgmtImpKYT::PACLMgmtImpKYT(TQDatastoreKYT* ds) : _ds(ds) {}

PACLMgmtImpKYT::~PACLMgmtImpKYT() = default;

tqPrivilege* PACLMgmtImpKYT::retrievePrivilege(long code) {
    TQHandle* handle = _ds->handle("DSKYT");
    PConnectHandleKYT* session = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (session == nullptr || session->getConnection() == nullptr) return nullptr;

    KYT::Statement statement(*session->getConnection(), "KYTLISTPRIVILEGE", PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&statement, 0, session, 1, 0);
    int32_t scope = 0;
    int32_t wanted = static_cast<int32_t>(code);
    char language[5] = {};
    std::strncpy(language, session->getLanguageCode(), 4);
    statement.bind(10, scope, KYT::PARAM_IN, nullptr);
    statement.bind(11, wanted, KYT::PARAM_INOUT, nullptr);
    statement.bindChar(12, language, sizeof language, KYT::PARAM_INOUT, nullptr);
    KYT::ResultSet rows;
    KYT::ResultSetList results(rows);
    statement.bind(results);
    _ds->callSP(&parms);
    if (parms.returnCode() != 0) {
        const TQString text = PClsEnvKYT::gantryMsg(3768, static_cast<int>(parms.returnCode()));
        vloRaise<TQException>(text, 3768, PThrowSite{__FILE__, "PACLMgmtImpKYT::retrievePrivilege", __LINE__},
                              PCoreStatics::emptyInserts(), parms.returnCode(), parms.getState());
    }

    // When several rows come, the last one counts; a fetch that fails
    // after a row drops the privilege made from it.
    std::unique_ptr<tqPrivilege> privilege;
    if (results.next()) {
        int32_t rowCode = 0;
        char name[33] = {};
        char description[255] = {};
        rows.bind(1, rowCode);
        rows.bind(2, name, sizeof name);
        rows.bind(3, description, sizeof description);
        while (rows.next()) {
            privilege = std::make_unique<tqPrivilege>();
            privilege->setDatastore(_ds);
            privilege->setName(name);
            privilege->setDescription(description);
        }
        rows.close();
    }
    return privilege.release();
}
