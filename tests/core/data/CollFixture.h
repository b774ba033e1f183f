/*
 * Records each call that collection code makes on the datastore extension and lets a test script
 * the answer. A test sets up the extension held inside a datastore, builds items and parts whose
 * identifiers name that same datastore, and runs the collection code. It then reads the recorded
 * calls, the live counts and any exception caught along the way. The scripting state is plain
 * public data, so it has to be set before the call it should affect.
 */
#pragma once
// Doubles for the collection tests: a datastore whose "DATASTORE_EXTENSION"
// supports a chosen set of functions and can fail a chosen call, content
// parts and resources that count their live instances, and helpers that
// read exception texts.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQPid.h"
#include "TQPidXDO.h"
#include "tqBlob.h"
#include "tqDatastore.h"
#include "tqDatastoreExt.h"
#include "tqResource.h"

namespace colltest {

// Holds bare addresses for comparing with the objects a test passed in. The second is null for the
// functions that take one argument: addLink, removeLink and removeLinks.
struct Call {
    std::string function;
    const void* first;
    const void* second;
};

class TestExt : public tqDatastoreExt {
public:
    // Empty at first, so isSupported answers 0 for every name until a test fills it. It governs
    // that answer only: an override called for a name not in the set is still recorded.
    std::set<std::string> supported;
    std::string failing;  // the function whose server call fails
    std::vector<Call> calls;
    std::function<void(const Call&)> onCall;  // runs inside the server call

    int isSupported(const char* name) override { return supported.count(name) ? 1 : 0; }
    void addToFolder(tqDataObject* f, tqDataObject* m) override { _call("addToFolder", f, m); }
    void removeFromFolder(tqDataObject* f, tqDataObject* m) override { _call("removeFromFolder", f, m); }
    void addChild(tqDataObject* p, tqDataObject* c) override { _call("addChild", p, c); }
    void removeChild(tqDataObject* p, tqDataObject* c) override { _call("removeChild", p, c); }
    void addLink(TQLink* l) override { _call("addLink", l, nullptr); }
    void removeLink(TQLink* l) override { _call("removeLink", l, nullptr); }
    void removeLinks(tqCollection* c) override { _call("removeLinks", c, nullptr); }
    void addPart(tqDataObject* i, tqXDO* p) override { _call("addPart", i, p); }
    void removePart(tqDataObject* i, tqXDO* p) override { _call("removePart", i, p); }

    // Replaces whatever was in the set. The spellings match those the overrides pass to _call, so
    // one name works for supported, failing and Call::function alike.
    void supportAll() {
        supported = {"addToFolder", "removeFromFolder", "addChild", "removeChild", "addLink",
                     "removeLink",  "removeLinks",      "addPart",  "removePart"};
    }

private:
    // The order matters: the call is recorded first, then the hook runs, then the failure is
    // raised. With failing set to "addPart", an addPart therefore still leaves its entry in calls
    // and has run onCall before the exception leaves. Because failing is read last, the hook can
    // also set it for the very call it is in. The hook's reference points into calls and holds
    // only until that vector grows.
    void _call(const char* function, const void* a, const void* b) {
        calls.push_back({function, a, b});
        if (onCall) onCall(calls.back());
        if (failing == function)
            vloRaise<TQDatastoreError>("server refused", 0, PThrowSite{"TestExt"});
    }
};

class TestDatastore : public tqDatastore {
public:
    TestDatastore() : tqDatastore("TEST", "DS") {}
    TestExt ext;
    bool hasExtension = true;   // false: the framework's own answer (341)
    bool nullExtension = false;  // true: the datastore hands out no object
    int evaluations = 0;

    // nullExtension wins over hasExtension. Any other extension name goes to the base class even
    // while hasExtension is true. The extension returned is a member of the datastore, so it lives
    // exactly as long and must not be deleted by the caller.
    tqExtension* getExtension(const char* name) override {
        if (nullExtension) return nullptr;
        if (hasExtension && std::string(name) == "DATASTORE_EXTENSION") return &ext;
        return tqDatastore::getExtension(name);
    }
    TQAny evaluate(const char*, short, const TQNVPair*) override {
        ++evaluations;
        return TQAny(42L);
    }
    using tqDatastore::evaluate;
};

// The datastore type and name repeat those TestDatastore passes to its base, so the two have to
// change together.
inline TQPid pidOf(const char* id, const char* type = "Doc") {
    TQPid pid;
    pid.setDatastoreType("TEST");
    pid.setDatastoreName("DS");
    pid.setObjectType(type);
    pid.setPrimaryId(id);
    return pid;
}

// A data object with an identifier and one property, as a connector
// delivers items.
inline TQDDO* item(tqDatastore* ds, const char* id) {
    // The caller receives the new object and has to delete it or hand it to an owner.
    TQDDO* d = new TQDDO(ds, pidOf(id));
    d->addProperty("label", TQAny(TQString(id)));
    return d;
}

inline TQString pidText(const tqDataObject* object) {
    return const_cast<TQPid*>(const_cast<tqDataObject*>(object)->getPidObject())->pidString();
}

// A content part. Copies made by cloneSkeleton carry the identifier only.
class TestPart : public tqBlob {
public:
    // Shared by all parts in the process and never reset, so a part left over from one test still
    // counts in the next.
    static inline int live = 0;
    unsigned long affiliated = 0;

    explicit TestPart(const char* id, unsigned long type = 0) : affiliated(type) {
        _held.setDatastoreType("TEST");
        _held.setDatastoreName("DS");
        _held.setObjectType("Part");
        _held.setPrimaryId(id);
        // The inherited pointer refers to this object's own member, so it is good only as long as
        // the part lives.
        _pid = &_held;
        ++live;
    }
    ~TestPart() override { --live; }

    using tqBlob::operator=;
    using tqBlob::setNull;
    void setNull() override {}
    int isNull() const override { return 0; }
    const TQPid* getPidObject() override { return &_held; }
    // Ignored, so a part keeps the identifier it was constructed with.
    void setPidObject(const TQPid*) override {}
    tqDataObjectBase& getContentToClientFile(const char*, int) const override { return const_cast<TestPart&>(*this); }
    tqDataObjectBase& setContentFromClientFile(const char*) override { return *this; }
    tqDataObjectBase& copyData(const tqXDO&) override { return *this; }
    int isContentChanged() const override { return 0; }
    int isSet() const override { return 1; }
    // The affiliated type goes along with the identifier. The clone is a full TestPart that raises
    // live by one until it is deleted.
    tqXDO* cloneSkeleton() override { return new TestPart(TQString(_held.getPrimaryId()), affiliated); }
    TQString getContent() override { return TQString(); }
    tqDataObjectBase& setContent(const TQString&) override { return *this; }
    unsigned long getAffiliatedType() override { return affiliated; }
    TQString getObjectType() const override { return TQString("TestPart"); }
    TQString id() { return _held.getPrimaryId(); }

private:
    TQPidXDO _held;
};

// A resource: a data object and a content object in one.
class TestResource : public tqResource {
public:
    static inline int live = 0;

    TestResource(tqDatastore* ds, const char* id) : tqResource(ds, "Res", 10) {
        TQPid pid = pidOf(id, "Res");
        setPidObject(&pid);
        ++live;
    }
    ~TestResource() override { --live; }

    using tqResource::isNull;
    using tqResource::operator=;
    using tqResource::setNull;
    void setNull() override {}
    int isNull() const override { return 0; }
    tqDataObjectBase& getContentToClientFile(const char*, int) const override {
        // Converting by way of TQDDO picks the data object half of the resource as the base that
        // is returned; the other content methods here do the same.
        return static_cast<TQDDO&>(const_cast<TestResource&>(*this));
    }
    tqDataObjectBase& setContentFromClientFile(const char*) override { return static_cast<TQDDO&>(*this); }
    tqDataObjectBase& copyData(const tqXDO&) override { return static_cast<TQDDO&>(*this); }
    int isContentChanged() const override { return 0; }
    int isSet() const override { return 1; }
    tqXDO* cloneSkeleton() override {
        TQString id = const_cast<TQPid*>(getPidObject())->getPrimaryId();
        return new TestResource(getDatastore(), id);
    }
    TQString getContent() override { return TQString(); }
    tqDataObjectBase& setContent(const TQString&) override { return static_cast<TQDDO&>(*this); }
};

// The text and message number of the TQException `call` raises; "" and 0
// when it raises nothing.
struct Raised {
    std::string text;
    unsigned long id = 0;
    std::string name;
};

// Only TQException and types derived from it are caught; anything else passes through to the test.
// The fields are copied out inside the handler, so the result stays usable once the exception is
// gone.
inline Raised raised(const std::function<void()>& call) {
    Raised r;
    try {
        call();
    } catch (TQException& e) {
        r.text = e.text(0);
        r.id = e.errorId();
        r.name = e.name();
    }
    return r;
}

}  // namespace colltest
