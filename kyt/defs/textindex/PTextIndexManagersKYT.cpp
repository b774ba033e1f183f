#include "PTextIndexManagersKYT.h"

#include "PMutex.h"
#include "PMutexWrapper.h"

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
    if (_oracle) _oracle->detach();
    _oracle.reset();
    if (_tabra) _tabra->detach();
    _tabra.reset();
    _generic.reset();
    delete _mutex;
}

tqTextIndexKYT::Manager* PTextIndexManagersKYT::oracle(tqDatastore* datastore) {
    PMutexWrapper lock(_mutex, 1);
    if (!_oracle) _oracle = TextIndexImpl::OracleTextIndexImpl::ManagerImpl::create(datastore);
    return _oracle.get();
}

tqTextIndexKYT::Manager* PTextIndexManagersKYT::tabra(tqDatastore* datastore) {
    PMutexWrapper lock(_mutex, 1);
    if (!_tabra) _tabra = TextIndexImpl::TabraTextIndexImpl::ManagerImpl::create(datastore);
    return _tabra.get();
}

tqGenericTextIndexOptionsKYT::Manager* PTextIndexManagersKYT::genericOptions() {
    return heldOrMade(_mutex, _generic, [] { return new TextIndexImpl::GenericTextIndexOptionsImpl::ManagerImpl(); });
}
