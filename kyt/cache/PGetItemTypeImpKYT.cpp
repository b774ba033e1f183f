#include "PGetItemTypeImpKYT.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "tqDatastore.h"

namespace {

constexpr short kItemTypeIdElement = 55;
constexpr short kPrivilegeElement = 85;
const char* const kCall = "PGetItemTypeImpKYT::callGetItemTypeSP";

}  // namespace

PGetItemTypeImpKYT::PGetItemTypeImpKYT(tqDatastore* datastore, const char* name, long itemTypeId, short idKind,
                                       TQNVPair* options, long privilegeNameCount, short retrieveOption)
    : _retrieveOption(retrieveOption),
      _name(name != nullptr ? name : ""),
      _itemTypeId(itemTypeId),
      _idKind(idKind),
      _options(options),
      _privilegeNameCount(privilegeNameCount),
      _datastore(datastore),
      _logger(PLogManagerKYT::makeLogManager("PGetItemTypeImpKYT", datastore)) {
    if (datastore != nullptr && datastore->connection() != nullptr)
        _connectHandle = static_cast<PConnectHandleKYT*>(datastore->connection()->handle());
}

PGetItemTypeImpKYT::~PGetItemTypeImpKYT() {
    delete _resultSet;
    delete _resultSetList;
    if (_statement != nullptr) {
        try {
            _statement->close();
        } catch (...) {
            // A statement that cannot be closed is still freed.
        }
        delete _statement;
    }
}

void PGetItemTypeImpKYT::_fillPrivileges(PSpParmKYT& block) {
    _privilegeCountSent = 0;
    if (_options == nullptr) {
        block.store(kPrivilegeElement, 0L);
        return;
    }
    const TQAny names = _options[1].getValue();
    if (names.isNull() || names.value() == nullptr || _privilegeNameCount <= 0) return;
    auto* given = static_cast<TQString*>(names.value());
    std::vector<long> codes;
    const std::vector<std::pair<TQString, long>> privileges = _privilegeCodes(_datastore);
    for (long i = 0; i < _privilegeNameCount; ++i) {
        long code = -1;
        for (auto it = privileges.begin(); code == -1 && it != privileges.end(); ++it)
            if (equalsIgnoreCase(it->first, given[i])) code = it->second;
        // An unknown name would leave its element unset and filter by
        // whatever the block held: refuse it before anything is sent.
        if (code == -1)
            vloRaise<TQNotExistException>(PClsEnvKYT::gantryMsg(3786) + " " + given[i], 3786,
                                          PThrowSite{kCall});
        codes.push_back(code);
    }
    for (long code : codes) block.store(kPrivilegeElement, code);
    _privilegeCountSent = static_cast<long>(codes.size());
}

void PGetItemTypeImpKYT::callGetItemTypeSP() {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PGetItemTypeImpKYT::callGetItemTypeSP()");
    TQDatastoreKYT* kyt = connectedKYT(_datastore, kCall);
    PConnectHandleKYT* session = sessionOfKYT(_datastore, kCall);
    _connectHandle = session;

    _statement = new KYT::Statement(*session->getConnection(), "KYTGETITEMTYPE", PDBCallSpecKYT::getInstance());
    PSpParmKYT first(_statement, 1, session, 1, 0);
    PSpParmKYT second(_statement, 1, session, 0, 0);

    char language[4];
    copyFitKYT(language, sizeof language, "");
    const char* code = session->getLanguageCode();
    if (code != nullptr) std::memcpy(language, code, std::min(std::strlen(code), sizeof language));
    long idFlag = 0;
    if (_itemTypeId > 0 && _idKind == 2) {
        first.store(kItemTypeIdElement, _itemTypeId);
        idFlag = 1;
    }
    short option = _retrieveOption;
    _statement->bindChar(10, language, sizeof language, KYT::PARAM_IN, nullptr);
    _statement->bind(11, idFlag, KYT::PARAM_IN, nullptr);
    first.bind(12, KYT::PARAM_IN);
    _statement->bind(14, option, KYT::PARAM_IN, nullptr);
    _fillPrivileges(second);
    long count = _privilegeCountSent;
    second.bind(16, KYT::PARAM_IN);
    _statement->bind(15, count, KYT::PARAM_IN, nullptr);

    _resultSet = new KYT::ResultSet(0);
    _resultSetList = new KYT::ResultSetList(*_resultSet);
    _statement->bind(*_resultSetList);
    long callCode = 0;
    try {
        callCode = sessionOfKYT(*kyt).callSP(&first);
    } catch (TQException& e) {
        e.addLocation(vloLocation(kCall));
        throw;
    }
    const long returnCode = first.returnCode();
    TQString state = first.getState();
    if (callCode != 0) state += TQString(" [ODBC/CLI RC = ") + TQString(callCode) + "]";
    const PThrowSite site{kCall};
    if (returnCode == 7120) {
        const TQString insert(idFlag != 0 ? _itemTypeId : 0L);
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7120, static_cast<int>(returnCode), insert), 7120, site,
                               PCoreStatics::emptyInserts(), returnCode, state);
    }
    if (returnCode == 7917)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3721, static_cast<int>(returnCode)), 3721, site,
                               PCoreStatics::emptyInserts(), returnCode, state);
    if (returnCode != 0 || callCode != 0)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3742, static_cast<int>(returnCode)), 3742, site,
                               PCoreStatics::emptyInserts(), returnCode, state);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PGetItemTypeImpKYT::callGetItemTypeSP()");
}

KYT::ResultSet* PGetItemTypeImpKYT::nextResultSet() {
    if (_resultSetList == nullptr) return nullptr;
    return _resultSetList->next() ? _resultSet : nullptr;
}

namespace {
PGetItemTypeImpKYT::PrivilegeLister registeredLister = nullptr;
}  // namespace

void PGetItemTypeImpKYT::registerPrivilegeLister(PrivilegeLister lister) { registeredLister = lister; }

std::vector<std::pair<TQString, long>> PGetItemTypeImpKYT::_privilegeCodes(tqDatastore* ds) {
    return registeredLister != nullptr ? registeredLister(ds) : std::vector<std::pair<TQString, long>>();
}
