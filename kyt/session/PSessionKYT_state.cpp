// What the session's connect handle tells the areas below the facade.
#include "PSessionKYT.h"

#include "PConnectHandleKYT.h"
#include "PLogHolderKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PThrow.h"
#include "TQException.h"

short PSessionKYT::dbType() {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::getDBType()", [&] {
        if (_connectHandle == nullptr) vloRaiseCore<TQDatastoreError>(310, {"TQDatastoreKYT::getDBType", __LINE__}, "");
        return _connectHandle->getDBType();
    });
}

short PSessionKYT::userTraceLevel() const {
    return _connectHandle != nullptr ? _connectHandle->getTraceServerLevel() : 0;
}

TQString PSessionKYT::sessionId() const {
    return _connectHandle != nullptr ? TQString(_connectHandle->getSessionId()) : TQString();
}

TQString PSessionKYT::logId() const {
    PTxManagerKYT* manager = txManagerForLog();
    return manager != nullptr ? _logIdOf(manager) : TQString("?");
}

TQString PSessionKYT::schemaName() const { return _schemaName; }
