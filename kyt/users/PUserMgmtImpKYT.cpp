#include "PUserMgmtImpKYT.h"

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PThrow.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"

PUserMgmtImpKYT::PUserMgmtImpKYT(tqDatastore* ds) : _ds(dynamic_cast<TQDatastoreKYT*>(ds)) {
    if (_ds == nullptr || _ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "PUserMgmtImpKYT::PUserMgmtImpKYT", __FILE__, __LINE__, "");
}

PUserMgmtImpKYT::~PUserMgmtImpKYT() = default;

int PUserMgmtImpKYT::workflowEnabled() {
    TQHandle* handle = _ds->connection();
    PConnectHandleKYT* connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (connectHandle == nullptr || connectHandle->getConnection() == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "PUserMgmtImpKYT::workflowEnabled", __FILE__, __LINE__, "");
    KYT::Statement statement(*connectHandle->getConnection(), "SELECT control FROM FAOPTIONS", nullptr);
    KYT::ResultSet rows;
    KYT::ResultSetList results(rows);
    statement.bind(results);
    statement.execute();
    bool found = false;
    long control = 0;
    if (results.next()) {
        rows.bind(1, control);
        found = rows.next();
        rows.close();
    }
    statement.close();
    return found && control != 0 ? 1 : 0;
}
