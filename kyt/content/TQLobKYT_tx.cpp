// The implicit-transaction bracket of every change of stored data, the
// record of the resource manager under the transaction, and the handling of
// every resource-manager reply: the success check and the copy of the
// reply's values into the resource metadata.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "PHeldDefKYT.h"
#include "PLobResourceKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PStackRoom.h"
#include "PStampFormKYT.h"
#include "PTxContentKYT.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQLobKYT.h"
#include "TQLobKYTScope.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQRMInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "pHTTPStreamKYT.h"
#include "pXDOErrorKYT.h"

using lobkyt::traced;

void TQLobKYT::_startImplicit() {
    traced(_logManager, "TQLobKYT::_startImplicit()", [&] {
        if (_txManager == nullptr) {
            TQDatastoreKYT* ds = _kytDatastore();
            if (ds == nullptr) vloRaiseCore<TQUsageError>(422, {"TQLobKYT", "TQLobKYT::_startImplicit", __LINE__}, "");
            _txManager = sessionOfKYT(*ds).txManager();
        }
        _txManager->startImplicitTx();
    });
}

void TQLobKYT::_commitImplicit() {
    traced(_logManager, "TQLobKYT::_commitImplicit()", [&] { _txManager->commitImplicitTx(); });
}

void TQLobKYT::_rollBackImplicit() {
    traced(_logManager, "TQLobKYT::_rollBackImplicit()", [&] {
        if (_txManager != nullptr) _txManager->rollbackImplicitTx();
    });
}

namespace {
// A reply's stamp in the library server's form ("-" at 10, "." at 13 and
// 16, at most 26 characters), as TQLobKYT::_convertToLSDate writes the
// text the reply holds up to its first NUL: made once from room on the
// stack, where the conversion of a text made of it copied it twice more.
TQString lsDate(const std::string& value) {
    const size_t length = std::min(std::strlen(value.c_str()), static_cast<size_t>(26));
    PStackRoom<64> room(length + 1);
    putStampForm(value.data(), length, '-', '.', room.data());
    return TQString(room.data(), static_cast<unsigned long>(length));
}

// The content object as its transaction manager asks for it.
class TxContent final : public PTxContentKYT {
public:
    explicit TxContent(TQLobKYT* lob) : _lob(lob) {}
    TQRMInfoKYT* transferRMInfo() override {
        TQRMInfoKYT* rm = _lob->getReplicaInfo()->getRMInfo(_lob->_getRMCode(), _lob->_getCollCode());
        return rm != nullptr ? rm : _lob->getORCreateRMInfo(_lob->_getRMCode(), _lob->_getCollCode());
    }

private:
    TQLobKYT* _lob;
};
}  // namespace

void TQLobKYT::_updateObjectData() {
    traced(_logManager, "TQLobKYT::_updateObjectData()", [&] {
        if (_txManager == nullptr && _kytDatastore() != nullptr)
            _txManager = sessionOfKYT(*_kytDatastore()).txManager();
        TxContent content(this);
        if (_txManager != nullptr) _txManager->updateObjectData(&content);
    });
}

void TQLobKYT::_checkRMReturn(bool bRollBack) {
    traced(_logManager, "TQLobKYT::_checkRMReturn(bool bRollBack)", [&] {
        if (_httpStream->isStatusOK()) {
            _httpStream->resetReturnInfo();
            return;
        }
        if (bRollBack && _txManager != nullptr && _txManager->getState() == 2) _rollBackImplicit();
        // The manager's text and return code; the id is the connector's
        // message of a server failure that has none of its own, never 0.
        const pRMReplyKYT& reply = _httpStream->reply();
        TQString text = TQString(reply.rmMessage().c_str()) + "::" + reply.statusLine().c_str();
        vloRaise<TQXDOError>(text, static_cast<unsigned long>(pXDOErrorKYT::kNoOwnMessage),
                             PThrowSite{"TQLobKYT", "TQLobKYT::_checkRMReturn", __LINE__}, PCoreStatics::emptyInserts(),
                             reply.rmReturnCode(), "");
    });
}

void TQLobKYT::_setResourceMeta() {
    traced(_logManager, "TQLobKYT::_setResourceMeta()", [&] {
        const pRMReplyKYT& reply = _httpStream->reply();
        auto text = [&](int sum) { return TQString(reply.text(sum).c_str()); };
        auto has = [&](int sum) { return !reply.text(sum).empty(); };
        PLobResourceKYT& meta = *_resourceMeta;

        if (has(pRMReplyKYT::RM_ATTR1)) meta.setRMAttribute(1, text(pRMReplyKYT::RM_ATTR1));
        if (has(pRMReplyKYT::RM_ATTR2)) meta.setRMAttribute(2, text(pRMReplyKYT::RM_ATTR2));
        if (reply.number(pRMReplyKYT::RM_ATTR3) >= 1)
            meta.setRMAttribute3(static_cast<short>(reply.number(pRMReplyKYT::RM_ATTR3)));
        if (has(pRMReplyKYT::RM_ATTR4)) meta.setRMAttribute(4, text(pRMReplyKYT::RM_ATTR4));

        const long length = reply.number(pRMReplyKYT::CONTENT_LENGTH);
        if (length != 0) meta.setContentLength(static_cast<double>(static_cast<uint32_t>(length)));

        if (has(pRMReplyKYT::CREATED)) meta.setCreatedTimestamp(lsDate(reply.text(pRMReplyKYT::CREATED)));
        if (has(pRMReplyKYT::RM_TIMESTAMP)) meta.setRMAttribute(10, lsDate(reply.text(pRMReplyKYT::RM_TIMESTAMP)));
        if (has(pRMReplyKYT::UPDATED)) meta.setUpdatedTimestamp(lsDate(reply.text(pRMReplyKYT::UPDATED)));

        if (has(pRMReplyKYT::RM_ATTR5)) meta.setRMAttribute(5, text(pRMReplyKYT::RM_ATTR5));
        if (has(pRMReplyKYT::RM_ATTR6)) meta.setRMAttribute(6, text(pRMReplyKYT::RM_ATTR6));
        if (has(pRMReplyKYT::RM_ATTR7)) meta.setRMAttribute(7, text(pRMReplyKYT::RM_ATTR7));
        if (has(pRMReplyKYT::RM_ATTR8)) meta.setRMAttribute(8, text(pRMReplyKYT::RM_ATTR8));
        if (has(pRMReplyKYT::RM_ATTR9)) meta.setRMAttribute(9, text(pRMReplyKYT::RM_ATTR9));

        if (has(pRMReplyKYT::ORG_FILE_NAME)) {
            TQString current = meta.getOrgFileName();
            if (current == "#" ||
                (current.length() == 0 && PUtilCRUDKYT::isLSVersionAbove(this, 8, 2, 0, 699) == 0))
                meta.setOrgFileName(text(pRMReplyKYT::ORG_FILE_NAME));
        }
        if (has(pRMReplyKYT::MIME_TYPE)) meta.setMime(text(pRMReplyKYT::MIME_TYPE));
        if (has(pRMReplyKYT::RESOURCE_NAME)) {
            meta.setResourceName(text(pRMReplyKYT::RESOURCE_NAME));
            meta.setRMAttribute(11, text(pRMReplyKYT::RESOURCE_NAME));
        }
        if (reply.number(pRMReplyKYT::STREAM_BITRATE) >= 1)
            meta.setStreamBitrate(static_cast<int>(reply.number(pRMReplyKYT::STREAM_BITRATE)));
        if (reply.number(pRMReplyKYT::STREAM_DURATION) >= 1)
            meta.setStreamDuration(static_cast<int>(reply.number(pRMReplyKYT::STREAM_DURATION)));

        // A mainframe resource manager names the collection it chose.
        const int rmCode = _getRMCode();
        // Its definition is read where the configuration holds it, not
        // copied: this runs for every part stored.
        PHeldDefKYT<TQResourceMgrDefKYT> def;
        TQRMConfigurationMgmtKYT* configuration = _rmConfiguration();
        if (configuration != nullptr && rmCode >= 1)
            def.def = configuration->_getResourceMgrDefById_RO(static_cast<short>(rmCode), &def.mustDelete);
        if (def.def != nullptr && def.def->getPlatform() == 3) {
            _smsCollName = text(1478);
            _collCode = _lobUtil->getCollIdByName(_smsCollName, static_cast<short>(rmCode));
            meta.setCollCode(_collCode);
            if (_replicaInfo->cardinality() > 0) {
                TQRMInfoKYT* primary = _replicaInfo->getSpecificRMInfo(0);
                if (primary != nullptr && !(TQString(primary->getCollection()) == _smsCollName) &&
                    primary->getRMCode() == rmCode) {
                    auto* updated = new TQRMInfoKYT(primary);
                    updated->setCollection(static_cast<char*>(_smsCollName));
                    updated->setCollectionId(_collCode);
                    _replicaInfo->updateRMInfo(updated, 0);
                    _debug(TQString("\n\tnew collection <") + _smsCollName + "> of RM <" + TQString(rmCode) +
                           "> code <" + TQString(_collCode) + ">");
                }
            }
        }
    });
}
