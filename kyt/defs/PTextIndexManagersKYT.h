#pragma once
// The text-index managers of one datastore definition, each made on first
// request, once, under the holder's mutex, and shared by every caller.
//
// PLACEHOLDER managers: they keep their datastore; the index operations
// arrive with the text-index classes.
#include <memory>

#include "TQTextIndexTypeKYT.h"

class PMutex;
class tqDatastore;

namespace TextIndexImpl {

struct VLO_EXPORT OracleTextIndexImpl {
    class VLO_EXPORT ManagerImpl : public tqTextIndexKYT::Manager {
    public:
        explicit ManagerImpl(tqDatastore* datastore);
        ~ManagerImpl() override;
        tqDatastore* getDatastore() const;

    private:
        tqDatastore* _datastore;
    };
};

struct VLO_EXPORT TabraTextIndexImpl {
    class VLO_EXPORT ManagerImpl : public tqTextIndexKYT::Manager {
    public:
        explicit ManagerImpl(tqDatastore* datastore);
        ~ManagerImpl() override;
        tqDatastore* getDatastore() const;

    private:
        tqDatastore* _datastore;
    };
};

struct VLO_EXPORT GenericTextIndexOptionsImpl {
    class VLO_EXPORT ManagerImpl : public tqGenericTextIndexOptionsKYT::Manager {
    public:
        ManagerImpl();
        ~ManagerImpl() override;
    };
};

}  // namespace TextIndexImpl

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

    std::unique_ptr<TextIndexImpl::OracleTextIndexImpl::ManagerImpl> _oracle;
    std::unique_ptr<TextIndexImpl::TabraTextIndexImpl::ManagerImpl> _tabra;
    std::unique_ptr<TextIndexImpl::GenericTextIndexOptionsImpl::ManagerImpl> _generic;
    PMutex* _mutex;
};
