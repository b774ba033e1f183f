#pragma once
// The copy-on-write handle base of every text index that leaves a manager,
// and the registry of the handles and index objects of one manager.
//
// A manager and its objects live in one shared core, which the registry
// keeps alive while any handle is entered in it: a handle that a definition
// object still holds when its datastore definition goes away stays usable
// until it is given back. Handles nobody took into a definition are freed
// with the manager.
//
// The registry is an intrusive list: entering and leaving it costs no
// allocation and no search, and a handle leaves exactly once, whether it is
// released, deleted directly or freed with its manager. Each index object
// counts the handles on it, and goes as soon as the last one leaves: every
// copy of an attribute would otherwise leave one behind until disconnect.
#include <atomic>
#include <memory>

#include "PMutexWrapper.h"
#include "TQTextIndexTypeKYT.h"
#include "TextIndexSlots.h"

class tqDatastore;

namespace TextIndexImpl {

// Guards one registry. The critical sections are a few pointer moves, so a
// spinning lock that yields costs a fraction of a mutex on every handle.
class VLO_EXPORT RegistryLock {
public:
    void lock();
    void unlock();

private:
    std::atomic<bool> _held{false};
};

// The registry's part of every index object a manager makes; every field
// is written under the lock of the registry that adopted the object. The
// handle count may also be read without it.
class VLO_EXPORT IndexUse {
public:
    IndexUse();
    IndexUse(const IndexUse&);
    virtual ~IndexUse();

    // Under the lock only.
    void addHandle();
    // The count left.
    unsigned long dropHandle();
    unsigned long handleCount() const;

    std::atomic<unsigned long> handles;
    bool adopted;
    IndexUse* prev;
    IndexUse* next;

private:
    IndexUse& operator=(const IndexUse&) = delete;
};

class VLO_EXPORT BaseWrapper {
public:
    class VLO_EXPORT Manager {
    public:
        explicit Manager(void* owner);
        // Deletes every handle still registered, then every index object.
        virtual ~Manager();
        // Takes the handle out and deletes it; nothing for null.
        virtual void release(BaseWrapper* handle);
        virtual void* owner() const;
        virtual void add(BaseWrapper* handle);
        // The shared core that embeds this registry, kept alive while a
        // handle is entered; set once, when the core is made.
        void setCore(const std::shared_ptr<void>& core);
        // An index object the manager made: the registry owns it from now.
        void adopt(IndexUse* index);
        // The owning manager goes away: handles no definition object keeps
        // are deleted, kept ones stay registered with the core.
        void detach();
        // The owning manager is destroyed: every handle and index object
        // goes before the manager's other objects do.
        void clear();
        // A handle leaves without being deleted; nothing when it has left.
        void leave(BaseWrapper* handle);
        unsigned long handleCount() const;
        unsigned long indexCount() const;

    private:
        friend class BaseWrapper;
        Manager(const Manager&) = delete;
        Manager& operator=(const Manager&) = delete;
        void _deleteAll(bool keptToo);
        // Under the lock: one handle fewer on the index; the index when it
        // is no longer used and must be deleted once the lock is let go.
        IndexUse* _drop(IndexUse* index);
        void _unlinkIndex(IndexUse* index);
        void _retarget(BaseWrapper* handle, tqTextIndexKYT* wrapped, IndexUse* use);

        void* _owner;
        BaseWrapper* _first;
        unsigned long _handleCount;
        IndexUse* _firstIndex;
        unsigned long _indexCount;
        std::weak_ptr<void> _core;
        // Held from the first handle entered to the last one gone.
        std::shared_ptr<void> _keepAlive;
        mutable RegistryLock _lock;
    };

    BaseWrapper(tqTextIndexKYT* wrapped, bool shared, Manager* wrapperManager, IndexUse* use);
    // Leaves the registry unless it already has.
    virtual ~BaseWrapper();
    virtual bool isShared() const { return _shared.load(std::memory_order_relaxed); }
    virtual tqTextIndexKYT* privateCopy();
    virtual tqTextIndexKYT* sharedCopy();
    virtual Manager* wrapperManager() const;
    virtual void setShared(bool shared);
    virtual tqTextIndexKYT* wrapped() const;
    virtual tqTextIndexKYT* cloneWrapped(tqTextIndexKYT* index) = 0;
    virtual tqTextIndexKYT* newWrapper(tqTextIndexKYT* index, bool shared) = 0;

    // A shared handle for a copy of this handle's holder, which later
    // changes through this handle do not reach. A private handle that is
    // the only one on its index object turns shared and lends it, so the
    // copy costs no copy of the index until one of the two changes.
    tqTextIndexKYT* copyForHolder();

    // A definition object holds the handle: it outlives the manager.
    void keep();
    bool isKept() const { return _kept.load(std::memory_order_relaxed); }

    // Copies of definition objects share a kept shared handle rather than
    // each making one: none of them changes the handle it holds in place
    // (a change first gives the changing holder a private handle of its
    // own), so one handle serves them all, and the last holder releases it.
    // The holder being copied holds the handle throughout, so the count
    // never climbs back from zero; the holder that takes the count to zero
    // alone releases the handle, after every other holder's last use of it.
    // Both are inline: every copy and delete of such an object asks them.
    //
    // One more holder; false (and no holder counted) for a handle that is
    // private or that no definition object keeps.
    bool holdAgain() {
        if (!isShared() || !isKept()) return false;
        _holders.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    // One holder fewer; true when that was the last one.
    bool dropHolder() { return _holders.fetch_sub(1, std::memory_order_acq_rel) == 1; }

protected:
    IndexUse* use() const;
    // The registry part of an index object this handle's manager made.
    virtual IndexUse* useOf(tqTextIndexKYT* index) const = 0;

private:
    friend class Manager;
    BaseWrapper(const BaseWrapper&) = delete;
    BaseWrapper& operator=(const BaseWrapper&) = delete;

    tqTextIndexKYT* _wrapped;
    std::atomic<bool> _shared;
    Manager* _wrapperManager;
    std::atomic<bool> _kept;
    std::atomic<unsigned long> _holders;
    IndexUse* _use;
    bool _registered;
    BaseWrapper* _prev;
    BaseWrapper* _next;
};

// The handle on an index object of one kind (Index, made by IndexManager;
// Self is the handle class itself). The registry part and the index are one
// object of the manager's making. A change goes to a private copy first.
template <class Self, class Index, class IndexManager>
class VLO_EXPORT TypedWrapper : public BaseWrapper, public Index {
public:
    TypedWrapper(Index* index, bool shared, BaseWrapper::Manager* registry, IndexManager* manager)
        : BaseWrapper(index, shared, registry, index), _manager(manager) {}

    tqTextIndexKYT* newWrapper(tqTextIndexKYT* index, bool shared) override {
        // A handle on this handle's own object needs no look-up of its type.
        auto* typed = index == wrapped() ? wrappedIndex() : dynamic_cast<Index*>(index);
        return static_cast<Index*>(new Self(typed, shared, wrapperManager(), _manager));
    }
    virtual Index* wrappedIndex() const { return static_cast<Index*>(use()); }
    virtual IndexManager* indexManager() const { return _manager; }
    IndexUse* useOf(tqTextIndexKYT* index) const override { return dynamic_cast<Index*>(index); }

    TQTextIndexTypeKYT type() const override { return wrappedIndex()->type(); }
    void addOption(tqTextIndexOptionKYT* option) override {
        setShared(false);
        wrappedIndex()->addOption(option);
    }
    void removeOption(const TQString& name) override {
        setShared(false);
        wrappedIndex()->removeOption(name);
    }
    tqTextIndexOptionsKYT* options() override { return wrappedIndex()->options(); }
    VLO_TEXT_INDEX_RESERVED_1_5

protected:
    IndexManager* _manager;
};

// What the managers of both kinds keep alike: the datastore until its
// definition goes, the registry of handles and index objects, and the
// handle on the default index.
class VLO_EXPORT ManagerCore {
public:
    BaseWrapper::Manager* handles();
    tqDatastore* datastore() const;
    // The datastore definition goes: frees the handles no definition holds.
    void detach();

protected:
    // `owner` is the manager itself, which the registry names as its owner.
    ManagerCore(tqDatastore* datastore, void* owner);
    ~ManagerCore();
    // A manager just made, in the shared core that its registry keeps alive
    // while a handle is entered.
    template <class IndexManager>
    static std::shared_ptr<IndexManager> inCore(IndexManager* made) {
        std::shared_ptr<IndexManager> core(made);
        static_cast<ManagerCore*>(made)->_handles.setCore(core);
        return core;
    }

    tqDatastore* _datastore;
    BaseWrapper::Manager _handles;
    BaseWrapper* _defaultHandle;
    PMutex _defaultMutex;

private:
    ManagerCore(const ManagerCore&) = delete;
    ManagerCore& operator=(const ManagerCore&) = delete;
};

// The process-wide manager of one kind for work without a datastore: made
// at first use, detached and freed with the process's globals.
template <class IndexManager, class Holder>
IndexManager* processManager(Holder& holder, PMutex& mutex) {
    PMutexWrapper lock(&mutex, 1);
    if (holder.manager == nullptr) {
        holder.manager = new std::shared_ptr<IndexManager>(IndexManager::create(nullptr));
        holder.dispose = [](void* held) {
            auto* manager = static_cast<std::shared_ptr<IndexManager>*>(held);
            (*manager)->detach();
            delete manager;
        };
    }
    return static_cast<std::shared_ptr<IndexManager>*>(holder.manager)->get();
}

}  // namespace TextIndexImpl
