// Password expiration of federated users: the system duration that the
// federated library server keeps and the conversions between a period and
// the date text the server stores.
#include <cstring>

#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PPswdExpiry.h"
#include "PSpCallFed.h"
#include "PSpParmFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PUserMgmtImpFed.h"
#include "TQDate.h"
#include "TQException.h"
#include "tqLog.h"

short PUserMgmtImpFed::getSysPswdDurationTime() {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::getSysPswdDurationTime";
    short duration = 0;
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, FUNCTION);
    call.run([&] {
        call.listAll("KYTLISTCNTRLPARM", SQL_PARAM_INPUT, 2603);
        long indicator = 0;
        call.bindColumn(17, SQL_C_SHORT, &duration, 0, &indicator);
        while (call.fetch()) {
        }
        call.release();
    });
    return duration;
}

TQString PUserMgmtImpFed::getPswdExpireDate(int days) {
    if (_sysPswdDuration == -999) _sysPswdDuration = getSysPswdDurationTime();
    return pexpiry::dateOf(days, _sysPswdDuration, TQDate());
}

long PUserMgmtImpFed::pswdExpireDurationTime(TQString date) { return pexpiry::durationOf(date, TQDate(), "PUserMgmtImpFed::pswdExpireDurationTime"); }
