#include "PUserMgmtImpFed.h"

#include <cstring>
#include <memory>
#include <string>

#include "PCatalogueSessionFed.h"
#include "PCliDiagnostic.h"
#include "PConnectHandleFed.h"
#include "PEnDeCrypt.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"

namespace {

}  // namespace

PUserMgmtImpFed::PUserMgmtImpFed(tqDatastore* datastore)
    : PCatalogueSessionFed(datastore, "PUserMgmtImpFed::_catalogDatastore", "PUserMgmtImpFed::_dsfedHandle") {
    if (datastore == nullptr || datastore->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, {"PUserMgmtImpFed::PUserMgmtImpFed"}, "");
    _logger = TQLogAccessor::getInstance("PUserMgmtImpFed");
    _userName = datastore->userName();
    _userName.strip();
    _userName.upperCase();
    _mapServerName = new char[255]();
    _mapPassword = new char[255]();
    _mapUserMapName = new char[1025]();
    _mapUserId = new char[33]();
}

PUserMgmtImpFed::~PUserMgmtImpFed() {
    os::wipe(_mapPassword, 255);
    delete[] _mapServerName;
    delete[] _mapPassword;
    delete[] _mapUserMapName;
    delete[] _mapUserId;
}

void PUserMgmtImpFed::freeHandle(void* hstmt) {
    _releaseStatement(hstmt, "PUserMgmtImpFed::freeHandle");
}

void PUserMgmtImpFed::_updateDB(TQString statement) {
    std::unique_ptr<tqResultSetCursor> cursor;
    try {
        cursor.reset(_catalogDatastore()->execute(statement, 4, nullptr));
        _catalogDatastore()->commit();
    } catch (TQException& e) {
        _catalogDatastore()->rollback();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation("PUserMgmtImpFed::_updateDB"));
        throw;
    } catch (...) {
        _catalogDatastore()->rollback();
        vloRaiseCore<TQException>(562, "PUserMgmtImpFed::_updateDB", "");
    }
}

namespace {

// The scrambler's result for a working copy of `text`, wiped after.
template <class Step>
TQString throughCipher(const char* text, Step step) {
    std::string copy = text != nullptr ? text : "";
    PEnDeCrypt cipher;
    TQString result = step(cipher, copy.data());
    os::wipe(copy);
    return result;
}

}  // namespace

TQString PUserMgmtImpFed::encryptPassword(const char* plain) {
    return throughCipher(plain, [](PEnDeCrypt& cipher, char* text) { return cipher.encrypt(text); });
}

TQString PUserMgmtImpFed::decryptPassword(const char* stored) {
    return throughCipher(stored, [](PEnDeCrypt& cipher, char* text) { return cipher.decrypt(text); });
}
