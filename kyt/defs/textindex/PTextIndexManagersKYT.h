#pragma once
// The text-index managers of one datastore definition, each made on first
// request, once, under the holder's mutex, and shared by every caller.
//
// Destroying the holder detaches each manager: handles that definition
// objects still hold keep their manager's objects until given back.
#include <memory>

#include "OracleTextIndexManager.h"
#include "TabraTextIndexImpl.h"
#include "TextIndexOptionsImpl.h"

class PMutex;
class tqDatastore;

class PTextIndexManagersKYT {
public:
    PTextIndexManagersKYT();
    ~PTextIndexManagersKYT();

    tqTextIndexKYT::Manager* oracle(tqDatastore* datastore);
    tqTextIndexKYT::Manager* tabra(tqDatastore* datastore);
    tqGenericTextIndexOptionsKYT::Manager* genericOptions();

private:
    PTextIndexManagersKYT(const PTextIndexManagersKYT&) = delete;
    PTextIndexManagersKYT& operator=(const PTextIndexManagersKYT&) = delete;

    std::shared_ptr<TextIndexImpl::OracleTextIndexImpl::ManagerImpl> _oracle;
    std::shared_ptr<TextIndexImpl::TabraTextIndexImpl::ManagerImpl> _tabra;
    std::unique_ptr<TextIndexImpl::GenericTextIndexOptionsImpl::ManagerImpl> _generic;
    PMutex* _mutex;
};
