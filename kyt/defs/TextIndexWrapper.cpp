/*
 * Runs the copy-on-write scheme and the handle registry behind it. A handle enters the registry in
 * its constructor and leaves it in its destructor, while the registry's own mutex guards the set.
 * Whether a handle clones its index before a copy or a change depends on the shared flag.
 */
#include "TextIndexWrapper.h"

#include <vector>

#include "PMutexWrapper.h"

namespace TextIndexImpl {

BaseWrapper::Manager::Manager(void* owner) : _owner(owner) {}
BaseWrapper::Manager::~Manager() { _deleteAll(true); }

void BaseWrapper::Manager::_deleteAll(bool keptToo) {
    // Pointers are taken out of the set before any is deleted, so the leave() call in each
    // destructor finds nothing to erase and cannot disturb this loop's iterator.
    std::vector<BaseWrapper*> doomed;
    {
        PMutexWrapper lock(&_mutex, 1);
        for (auto it = _registered.begin(); it != _registered.end();) {
            if (keptToo || !(*it)->isKept()) {
                doomed.push_back(*it);
                it = _registered.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: a handle's destructor leaves the registry itself and
    // may drop the last reference to another core.
    for (BaseWrapper* handle : doomed) delete handle;
}

void BaseWrapper::Manager::release(BaseWrapper* handle) {
    if (handle == nullptr) return;
    leave(handle);
    delete handle;
}

void* BaseWrapper::Manager::owner() const { return _owner; }

void BaseWrapper::Manager::add(BaseWrapper* handle) {
    PMutexWrapper lock(&_mutex, 1);
    _registered.insert(handle);
}

void BaseWrapper::Manager::detach() { _deleteAll(false); }

void BaseWrapper::Manager::leave(BaseWrapper* handle) {
    PMutexWrapper lock(&_mutex, 1);
    _registered.erase(handle);
}

unsigned long BaseWrapper::Manager::handleCount() const {
    PMutexWrapper lock(&_mutex, 1);
    return static_cast<unsigned long>(_registered.size());
}

BaseWrapper::BaseWrapper(tqTextIndexKYT* wrapped, bool shared, Manager* wrapperManager, std::shared_ptr<void> core)
    : _wrapped(wrapped), _shared(shared), _wrapperManager(wrapperManager), _kept(false), _core(std::move(core)) {
    _wrapperManager->add(this);
}

BaseWrapper::~BaseWrapper() { _wrapperManager->leave(this); }

bool BaseWrapper::isShared() const { return _shared; }

tqTextIndexKYT* BaseWrapper::privateCopy() { return newWrapper(_shared ? cloneWrapped(_wrapped) : _wrapped, false); }

// A private index is cloned because its holder may still change it in place; a shared one can be
// passed on as it is.
tqTextIndexKYT* BaseWrapper::sharedCopy() { return newWrapper(_shared ? _wrapped : cloneWrapped(_wrapped), true); }

BaseWrapper::Manager* BaseWrapper::wrapperManager() const { return _wrapperManager; }

void BaseWrapper::setShared(bool shared) {
    // Only the step from shared to private clones, so the other handles on the old index never see
    // later changes. A handle that is already private keeps its index.
    if (!shared && _shared) _wrapped = cloneWrapped(_wrapped);
    _shared = shared;
}

tqTextIndexKYT* BaseWrapper::wrapped() const { return _wrapped; }
void BaseWrapper::keep() { _kept = true; }
bool BaseWrapper::isKept() const { return _kept; }
const std::shared_ptr<void>& BaseWrapper::core() const { return _core; }

}  // namespace TextIndexImpl
