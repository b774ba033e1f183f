#include "PTextIndexManagersKYT.h"

#include "PMutex.h"
#include "PMutexWrapper.h"

namespace TextIndexImpl {

OracleTextIndexImpl::ManagerImpl::ManagerImpl(tqDatastore* datastore) : _datastore(datastore) {}
OracleTextIndexImpl::ManagerImpl::~ManagerImpl() = default;
tqDatastore* OracleTextIndexImpl::ManagerImpl::getDatastore() const { return _datastore; }

tqTextIndexOptionKYT* OracleTextIndexImpl::ManagerImpl::createTextIndexOption() { return nullptr; }
tqTextIndexKYT* OracleTextIndexImpl::ManagerImpl::createTextIndex(const tqGenericTextIndexOptionsKYT*) { return nullptr; }
tqTextIndexKYT* OracleTextIndexImpl::ManagerImpl::createTextIndex() { return nullptr; }
void OracleTextIndexImpl::ManagerImpl::reserved1() {}
void OracleTextIndexImpl::ManagerImpl::reserved2() {}
void OracleTextIndexImpl::ManagerImpl::reserved3() {}
void OracleTextIndexImpl::ManagerImpl::reserved4() {}
void OracleTextIndexImpl::ManagerImpl::reserved5() {}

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
    if (_tabra) _tabra->detach();
    _tabra.reset();
    _generic.reset();
    delete _mutex;
}

tqTextIndexKYT::Manager* PTextIndexManagersKYT::oracle(tqDatastore* datastore) {
    return heldOrMade(_mutex, _oracle, [datastore] { return new TextIndexImpl::OracleTextIndexImpl::ManagerImpl(datastore); });
}

tqTextIndexKYT::Manager* PTextIndexManagersKYT::tabra(tqDatastore* datastore) {
    PMutexWrapper lock(_mutex, 1);
    if (!_tabra) _tabra = TextIndexImpl::TabraTextIndexImpl::ManagerImpl::create(datastore);
    return _tabra.get();
}

tqGenericTextIndexOptionsKYT::Manager* PTextIndexManagersKYT::genericOptions() {
    return heldOrMade(_mutex, _generic, [] { return new TextIndexImpl::GenericTextIndexOptionsImpl::ManagerImpl(); });
}
