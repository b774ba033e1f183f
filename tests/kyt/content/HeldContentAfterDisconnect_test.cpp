// Content objects that an application holds across a disconnect and a new
// connect: the item worker inside each is bound to the session of the call,
// never to the one it was first used in. A disconnect frees that session's
// datastore definition and connection; under the sanitizers a worker still
// bound to them shows as a use after free on the next create or update.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ContentFixture.h"
#include "ItemDouble.h"
#include "TQImageKYT.h"
#include "TQPidKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"

namespace {

using contenttest::ContentTest;

class HeldContentTest : public ContentTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();

    void configure() override {
        addPhotoType();
        // What text and stream objects write beside the common resource
        // attributes: numbers are long (4), the rest text (1).
        const struct {
            const char* name;
            unsigned short type;
        } extra[] = {{"CCSID", 4},          {"FORMAT", 1},         {"LANGUAGECODE", 1},   {"MEDIAASSETGRP", 1},
                     {"MEDIABITRATE", 4},   {"MEDIADURSECONDS", 4}, {"MEDIASTATE", 4},     {"MEDIAFORMAT", 1},
                     {"MEDIACOPYRATE", 4},  {"MEDIANUMUSERS", 4},  {"MEDIAINVDCMDS", 4},  {"MEDIADURFRAMES", 4},
                     {"MEDIAFRAMERATE", 4}, {"MEDIATYPE", 1},      {"MEDIARESOLUTION", 1}, {"MEDIASTANDARD", 1}};
        long id = 50;
        for (const auto& e : extra) {
            defstore::Attr a{id++, e.name};
            a.rm = 1;
            a.type = e.type;
            store.attrs.push_back(a);
        }
        lsdouble::addItemProcedures(items);
        items->writes.rmCode = 1;
        items->writes.collCode = 2;
    }

    void reconnect() {
        ds->disconnect();
        ds->connect("VLOLIB", "alice", "secret1", "");
    }

    std::vector<std::string> procedures() const {
        std::vector<std::string> out;
        for (auto& r : items->writes.requests) out.push_back(r.procedure);
        return out;
    }

    template <class T>
    static std::unique_ptr<TQLobKYT> make(TQDatastoreKYT* ds) {
        std::unique_ptr<TQLobKYT> object = std::make_unique<T>(ds);
        TQPidKYT pid(*object->getPidObject());
        pid.setObjectType("Photo");
        object->setPidObject(&pid);
        return object;
    }
};

struct ContentClass {
    const char* name;
    std::unique_ptr<TQLobKYT> (*make)(TQDatastoreKYT*);
};

TEST_F(HeldContentTest, EveryContentClassCreatesAndUpdatesThroughTheNextSession) {
    const ContentClass classes[] = {
        {"TQLobKYT", &HeldContentTest::make<TQLobKYT>},
        {"TQTextKYT", &HeldContentTest::make<TQTextKYT>},
        {"TQImageKYT", &HeldContentTest::make<TQImageKYT>},
        {"TQStreamKYT", &HeldContentTest::make<TQStreamKYT>},
        {"TQVideoStreamKYT", &HeldContentTest::make<TQVideoStreamKYT>},
    };
    int n = 0;
    for (const ContentClass& c : classes) {
        SCOPED_TRACE(c.name);
        // Used once in the first session, so that its worker has been bound.
        std::unique_ptr<TQLobKYT> first = c.make(ds);
        first->setResourceName(("first" + std::to_string(n)).c_str());
        first->setContent(const_cast<char*>("one"), 3);
        CONTENT_OK(first->add());
        std::unique_ptr<TQLobKYT> second = c.make(ds);
        second->setResourceName(("second" + std::to_string(n)).c_str());
        second->setContent(const_cast<char*>("two"), 3);
        CONTENT_OK(second->add());

        reconnect();
        items->writes.requests.clear();
        first->setContent(const_cast<char*>("changed"), 7);
        CONTENT_OK(first->update());
        EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPUPDRSITEM", "KYTUPDATEITEMS"}));
        EXPECT_EQ(rm1.object("VLO.COLL01", static_cast<char*>(first->getResourceName())), "changed");

        // An object that only ever created in the old session creates a new
        // item in this one.
        reconnect();
        items->writes.requests.clear();
        second->setResourceName(("again" + std::to_string(n)).c_str());
        CONTENT_OK(second->add());
        EXPECT_EQ(procedures(), (std::vector<std::string>{"KYTPREPCRTRSITEM", "KYTCREATEITEMS"}));
        EXPECT_EQ(tx()->getTxState(), 0);
        ++n;
    }
}

}  // namespace
