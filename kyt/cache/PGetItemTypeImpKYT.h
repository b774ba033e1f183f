#pragma once
// One KYTGETITEMTYPE call: the item-type id and the privilege names it
// filters by go in two parameter blocks, the retrieve option picks the
// result sets, which the reader then takes one after the other.
#include <memory>
#include <utility>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

namespace KYT {
class ResultSet;
class ResultSetList;
class Statement;
}  // namespace KYT
class PConnectHandleKYT;
class PLogManagerKYT;
class PSpParmKYT;
class TQNVPair;
class tqDatastore;

class VLO_EXPORT PGetItemTypeImpKYT {
public:
    // idKind 2 reads the item type `itemTypeId` (when above 0); options,
    // when given, carry in their second pair an array of
    // privilegeNameCount privilege names that filter the item types.
    PGetItemTypeImpKYT(tqDatastore* datastore, const char* name, long itemTypeId, short idKind, TQNVPair* options,
                       long privilegeNameCount, short retrieveOption);
    virtual ~PGetItemTypeImpKYT();

    // TQDatastoreError 310 when not connected; a privilege name that the
    // server does not know is TQNotExistException 3786 before the call;
    // return code 7120 TQUsageError 7120, 7917 TQUsageError 3721, any
    // other TQUsageError 3742.
    void callGetItemTypeSP();
    // The one result-set object moved to the next set (the first at the
    // first call), null when there is none; it stays this object's.
    KYT::ResultSet* nextResultSet();

    // What the last call sent, for its readers' traces.
    long privilegeCountSent() const { return _privilegeCountSent; }

    // The privileges' lister, registered by access control
    // (acl/PPrivilegeCodesKYT.cpp).
    using PrivilegeLister = std::vector<std::pair<TQString, long>> (*)(tqDatastore* ds);
    static void registerPrivilegeLister(PrivilegeLister lister);

private:
    PGetItemTypeImpKYT(const PGetItemTypeImpKYT&) = delete;
    PGetItemTypeImpKYT& operator=(const PGetItemTypeImpKYT&) = delete;

    void _fillPrivileges(PSpParmKYT& block);
    // The name and code of each privilege that a fresh authorization
    // management of `ds` lists, through the lister that access control,
    // above the definition cache, registers; none without one.
    static std::vector<std::pair<TQString, long>> _privilegeCodes(tqDatastore* ds);

    short _retrieveOption;
    TQString _name;
    long _itemTypeId;
    short _idKind;
    TQNVPair* _options;
    long _privilegeNameCount;
    KYT::Statement* _statement = nullptr;
    KYT::ResultSet* _resultSet = nullptr;
    KYT::ResultSetList* _resultSetList = nullptr;
    tqDatastore* _datastore;
    PConnectHandleKYT* _connectHandle = nullptr;
    PLogHolderKYT _logger;
    long _privilegeCountSent = 0;
};
