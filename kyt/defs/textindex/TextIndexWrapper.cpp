#include "TextIndexWrapper.h"

#include <thread>

namespace TextIndexImpl {

namespace {
class Locked {
public:
    explicit Locked(RegistryLock& lock) : _lock(lock) { _lock.lock(); }
    ~Locked() { _lock.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    RegistryLock& _lock;
};

// The manager keeps its handles and its index objects in lists linked
// through the nodes themselves; `prev` and `next` name a node's links.
template <class Node>
void linkFirst(Node* node, Node*& first, Node* Node::*prev, Node* Node::*next) {
    node->*prev = nullptr;
    node->*next = first;
    if (first != nullptr) first->*prev = node;
    first = node;
}

// Takes the node out of its list; its own links are left as they are.
template <class Node>
void unlinkNode(Node* node, Node*& first, Node* Node::*prev, Node* Node::*next) {
    if (node->*prev != nullptr) (node->*prev)->*next = node->*next;
    else first = node->*next;
    if (node->*next != nullptr) (node->*next)->*prev = node->*prev;
}
}  // namespace

void RegistryLock::lock() {
    while (_held.exchange(true, std::memory_order_acquire))
        while (_held.load(std::memory_order_relaxed)) std::this_thread::yield();
}

void RegistryLock::unlock() { _held.store(false, std::memory_order_release); }

IndexUse::IndexUse() : handles(0), adopted(false), prev(nullptr), next(nullptr) {}
// A copy of an index object is a new object: it starts unused and unowned.
IndexUse::IndexUse(const IndexUse&) : IndexUse() {}
IndexUse::~IndexUse() = default;

// Writers hold the registry's lock, so a plain load and store suffice; the
// count is atomic for the reader that does not lock.
void IndexUse::addHandle() { handles.store(handles.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

unsigned long IndexUse::dropHandle() {
    const unsigned long left = handles.load(std::memory_order_relaxed) - 1;
    handles.store(left, std::memory_order_relaxed);
    return left;
}

unsigned long IndexUse::handleCount() const { return handles.load(std::memory_order_relaxed); }

// Registry.

BaseWrapper::Manager::Manager(void* owner)
    : _owner(owner), _first(nullptr), _handleCount(0), _firstIndex(nullptr), _indexCount(0) {}

BaseWrapper::Manager::~Manager() { clear(); }

void BaseWrapper::Manager::clear() {
    _deleteAll(true);
    IndexUse* rest;
    {
        Locked lock(_lock);
        rest = _firstIndex;
        _firstIndex = nullptr;
        _indexCount = 0;
    }
    while (rest != nullptr) {
        IndexUse* next = rest->next;
        delete rest;
        rest = next;
    }
}

void BaseWrapper::Manager::setCore(const std::shared_ptr<void>& core) {
    Locked lock(_lock);
    _core = core;
}

void BaseWrapper::Manager::_deleteAll(bool keptToo) {
    BaseWrapper* doomed = nullptr;
    // Declared first, so the core goes last, after every use of this registry.
    std::shared_ptr<void> last;
    {
        Locked lock(_lock);
        for (BaseWrapper* h = _first; h != nullptr;) {
            BaseWrapper* next = h->_next;
            if (keptToo || !h->isKept()) {
                // Unlinked here and chained through _next; they leave the
                // index counts when deleted below.
                unlinkNode(h, _first, &BaseWrapper::_prev, &BaseWrapper::_next);
                h->_prev = nullptr;
                h->_next = doomed;
                doomed = h;
                --_handleCount;
            }
            h = next;
        }
        if (_handleCount == 0) last = std::move(_keepAlive);
    }
    // Outside the lock: a handle's destructor gives its index object up,
    // and may drop the last reference to another core.
    while (doomed != nullptr) {
        BaseWrapper* next = doomed->_next;
        doomed->_next = nullptr;
        IndexUse* unused;
        {
            Locked lock(_lock);
            doomed->_registered = false;
            unused = _drop(doomed->_use);
        }
        delete unused;
        delete doomed;
        doomed = next;
    }
}

IndexUse* BaseWrapper::Manager::_drop(IndexUse* index) {
    if (index == nullptr || index->handleCount() == 0) return nullptr;
    if (index->dropHandle() != 0 || !index->adopted) return nullptr;
    _unlinkIndex(index);
    return index;
}

void BaseWrapper::Manager::_unlinkIndex(IndexUse* index) {
    unlinkNode(index, _firstIndex, &IndexUse::prev, &IndexUse::next);
    index->prev = index->next = nullptr;
    index->adopted = false;
    --_indexCount;
}

void BaseWrapper::Manager::release(BaseWrapper* handle) {
    if (handle == nullptr) return;
    leave(handle);
    delete handle;
}

void* BaseWrapper::Manager::owner() const { return _owner; }

void BaseWrapper::Manager::add(BaseWrapper* handle) {
    Locked lock(_lock);
    if (handle->_registered) return;
    if (_handleCount == 0) _keepAlive = _core.lock();
    linkFirst(handle, _first, &BaseWrapper::_prev, &BaseWrapper::_next);
    handle->_registered = true;
    ++_handleCount;
    if (handle->_use != nullptr) handle->_use->addHandle();
}

void BaseWrapper::Manager::adopt(IndexUse* index) {
    if (index == nullptr) return;
    Locked lock(_lock);
    if (index->adopted) return;
    index->adopted = true;
    linkFirst(index, _firstIndex, &IndexUse::prev, &IndexUse::next);
    ++_indexCount;
}

void BaseWrapper::Manager::detach() { _deleteAll(false); }

void BaseWrapper::Manager::leave(BaseWrapper* handle) {
    // The last handle out may hold the last reference to the core that
    // embeds this registry: it is let go at the very end.
    std::shared_ptr<void> last;
    IndexUse* unused;
    {
        Locked lock(_lock);
        if (!handle->_registered) return;
        unlinkNode(handle, _first, &BaseWrapper::_prev, &BaseWrapper::_next);
        handle->_prev = handle->_next = nullptr;
        handle->_registered = false;
        --_handleCount;
        unused = _drop(handle->_use);
        if (_handleCount == 0) last = std::move(_keepAlive);
    }
    delete unused;
}

void BaseWrapper::Manager::_retarget(BaseWrapper* handle, tqTextIndexKYT* wrapped, IndexUse* use) {
    IndexUse* unused = nullptr;
    {
        Locked lock(_lock);
        if (use != nullptr) use->addHandle();
        if (handle->_registered) unused = _drop(handle->_use);
        handle->_use = use;
        handle->_wrapped = wrapped;
    }
    delete unused;
}

unsigned long BaseWrapper::Manager::handleCount() const {
    Locked lock(_lock);
    return _handleCount;
}

unsigned long BaseWrapper::Manager::indexCount() const {
    Locked lock(_lock);
    return _indexCount;
}

// Handles.

BaseWrapper::BaseWrapper(tqTextIndexKYT* wrapped, bool shared, Manager* wrapperManager, IndexUse* use)
    : _wrapped(wrapped),
      _shared(shared),
      _wrapperManager(wrapperManager),
      _kept(false),
      _holders(1),
      _use(use),
      _registered(false),
      _prev(nullptr),
      _next(nullptr) {
    _wrapperManager->add(this);
}

// Released or freed with its registry, the handle has left already: only
// the thread deleting it wrote that, so no lock is needed to see it.
BaseWrapper::~BaseWrapper() {
    if (_registered) _wrapperManager->leave(this);
}

tqTextIndexKYT* BaseWrapper::privateCopy() { return newWrapper(isShared() ? cloneWrapped(_wrapped) : _wrapped, false); }

tqTextIndexKYT* BaseWrapper::sharedCopy() { return newWrapper(isShared() ? _wrapped : cloneWrapped(_wrapped), true); }

// Only the holder of a private handle can make another handle on its
// object, so once the new handle is entered, a count of two means the two
// of them alone: no lock beyond the one that enters the copy.
tqTextIndexKYT* BaseWrapper::copyForHolder() {
    tqTextIndexKYT* copy = newWrapper(_wrapped, true);
    if (isShared()) return copy;
    if (_use != nullptr && _use->handleCount() == 2) {
        _shared.store(true, std::memory_order_relaxed);
        return copy;
    }
    _wrapperManager->release(dynamic_cast<BaseWrapper*>(copy));
    return sharedCopy();
}

BaseWrapper::Manager* BaseWrapper::wrapperManager() const { return _wrapperManager; }

void BaseWrapper::setShared(bool shared) {
    if (!shared && isShared()) {
        tqTextIndexKYT* copy = cloneWrapped(_wrapped);
        _wrapperManager->_retarget(this, copy, useOf(copy));
    }
    _shared.store(shared, std::memory_order_relaxed);
}

tqTextIndexKYT* BaseWrapper::wrapped() const { return _wrapped; }
void BaseWrapper::keep() { _kept.store(true, std::memory_order_relaxed); }


IndexUse* BaseWrapper::use() const { return _use; }

ManagerCore::ManagerCore(tqDatastore* datastore, void* owner)
    : _datastore(datastore), _handles(owner), _defaultHandle(nullptr) {}
ManagerCore::~ManagerCore() = default;

BaseWrapper::Manager* ManagerCore::handles() { return &_handles; }
tqDatastore* ManagerCore::datastore() const { return _datastore; }

void ManagerCore::detach() {
    _datastore = nullptr;
    {
        PMutexWrapper lock(&_defaultMutex, 1);
        _defaultHandle = nullptr;   // never kept: freed with the others below
    }
    _handles.detach();
}

}  // namespace TextIndexImpl
