#include "PTextIndexManagersKYT.h"

#include "PMutex.h"
#include "PMutexWrapper.h"

namespace TextIndexImpl {

OracleTextIndexImpl::ManagerImpl::ManagerImpl(tqDatastore* datastore) : _datastore(datastore) {}
OracleTextIndexImpl::ManagerImpl::~ManagerImpl() = default;
tqDatastore* OracleTextIndexImpl::ManagerImpl::getDatastore() const { return _datastore; }

TabraTextIndexImpl::ManagerImpl::ManagerImpl(tqDatastore* datastore) : _datastore(datastore) {}
TabraTextIndexImpl::ManagerImpl::~ManagerImpl() = default;
tqDatastore* TabraTextIndexImpl::ManagerImpl::getDatastore() const { return _datastore; }

GenericTextIndexOptionsImpl::ManagerImpl::ManagerImpl() = default;
GenericTextIndexOptionsImpl::ManagerImpl::~ManagerImpl() = default;

}  // namespace TextIndexImpl

namespace {
// Makes the held manager on first request, under the holder's lock.
template <class M, class Make>
M* heldOrMade(PMutex* mutex, std::unique_ptr<M>& held, Make make) {
    PMutexWrapper lock(mutex, 1);
    if (!held) held.reset(make());
    return held.get();
}
}  // namespace

PTextIndexManagersKYT::PTextIndexManagersKYT() : _mutex(new PMutex()) {}

PTextIndexManagersKYT::~PTextIndexManagersKYT() {
    _oracle.reset();
    _tabra.reset();
    _generic.reset();
    delete _mutex;
}

tqTextIndexKYT::Manager* PTextIndexManagersKYT::oracle(tqDatastore* datastore) {
    return heldOrMade(_mutex, _oracle, [datastore] { return new TextIndexImpl::OracleTextIndexImpl::ManagerImpl(datastore); });
}

tqTextIndexKYT::Manager* PTextIndexManagersKYT::tabra(tqDatastore* datastore) {
    return heldOrMade(_mutex, _tabra, [datastore] { return new TextIndexImpl::TabraTextIndexImpl::ManagerImpl(datastore); });
}

tqGenericTextIndexOptionsKYT::Manager* PTextIndexManagersKYT::genericOptions() {
    return heldOrMade(_mutex, _generic, [] { return new TextIndexImpl::GenericTextIndexOptionsImpl::ManagerImpl(); });
}
