#pragma once
// The text-index managers of one datastore definition, each made on first
// request, once, under the holder's mutex, and shared by every caller.
//
// Destroying the holder detaches each manager: handles that definition
// objects still hold keep their manager's objects until given back.
//
// PLACEHOLDER Oracle manager: it keeps its datastore; its index operations
// arrive with the Oracle text-index classes.
#include <memory>

#include "TabraTextIndexImpl.h"
#include "TextIndexOptionsImpl.h"

class PMutex;
class tqDatastore;

namespace TextIndexImpl {

struct VLO_EXPORT OracleTextIndexImpl {
    class VLO_EXPORT ManagerImpl : public tqTextIndexKYT::Manager {
    public:
        explicit ManagerImpl(tqDatastore* datastore);
        ~ManagerImpl() override;
        tqDatastore* getDatastore() const;
        tqTextIndexOptionKYT* createTextIndexOption() override;
        tqTextIndexKYT* createTextIndex(const tqGenericTextIndexOptionsKYT* options) override;
        tqTextIndexKYT* createTextIndex() override;
        void reserved1() override;
        void reserved2() override;
        void reserved3() override;
        void reserved4() override;
        void reserved5() override;

    private:
        tqDatastore* _datastore;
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
    std::shared_ptr<TextIndexImpl::TabraTextIndexImpl::ManagerImpl> _tabra;
    std::unique_ptr<TextIndexImpl::GenericTextIndexOptionsImpl::ManagerImpl> _generic;
    PMutex* _mutex;
};
