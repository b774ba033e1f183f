#pragma once
// The copy-on-write handle base of every text index that leaves a manager,
// and the registry of the handles of one manager.
//
// A manager and its objects live in one shared core: each handle keeps the
// core alive, so a handle that a definition object still holds when its
// datastore definition goes away stays usable until it is given back.
// Handles nobody took into a definition are freed with the manager.
#include <atomic>
#include <memory>
#include <set>

#include "PMutex.h"
#include "TQTextIndexTypeKYT.h"

namespace TextIndexImpl {

class VLO_EXPORT BaseWrapper {
public:
    class VLO_EXPORT Manager {
    public:
        explicit Manager(void* owner);
        // Deletes every handle still registered.
        virtual ~Manager();
        // Takes the handle out and deletes it; nothing for null.
        virtual void release(BaseWrapper* handle);
        virtual void* owner() const;
        virtual void add(BaseWrapper* handle);
        // The owning manager goes away: handles no definition object keeps
        // are deleted, kept ones stay registered with the core.
        void detach();
        // A handle leaves without being deleted (its own destructor).
        void leave(BaseWrapper* handle);
        unsigned long handleCount() const;

    private:
        Manager(const Manager&) = delete;
        Manager& operator=(const Manager&) = delete;
        void _deleteAll(bool keptToo);

        void* _owner;
        std::set<BaseWrapper*> _registered;
        mutable PMutex _mutex;
    };

    BaseWrapper(tqTextIndexKYT* wrapped, bool shared, Manager* wrapperManager, std::shared_ptr<void> core);
    // Leaves the registry, so a handle deleted directly is not freed twice.
    virtual ~BaseWrapper();
    virtual bool isShared() const;
    virtual tqTextIndexKYT* privateCopy();
    virtual tqTextIndexKYT* sharedCopy();
    virtual Manager* wrapperManager() const;
    virtual void setShared(bool shared);
    virtual tqTextIndexKYT* wrapped() const;
    virtual tqTextIndexKYT* cloneWrapped(tqTextIndexKYT* index) = 0;
    virtual tqTextIndexKYT* newWrapper(tqTextIndexKYT* index, bool shared) = 0;

    // A definition object holds the handle: it outlives the manager.
    void keep();
    bool isKept() const;

protected:
    const std::shared_ptr<void>& core() const;

private:
    BaseWrapper(const BaseWrapper&) = delete;
    BaseWrapper& operator=(const BaseWrapper&) = delete;

    tqTextIndexKYT* _wrapped;
    bool _shared;
    Manager* _wrapperManager;
    std::atomic<bool> _kept;
    // Released after the destructor body has left the registry.
    std::shared_ptr<void> _core;
};

}  // namespace TextIndexImpl
