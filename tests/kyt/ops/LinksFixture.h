#pragma once
// A connected main-connector datastore whose library server keeps links
// (the double's link store) and whose definitions know three link types,
// the folder link type among them; item DDOs with identifiers of their own.
#include <memory>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "../session/OracleConnectFixture.h"
#include "LibraryServerDouble.h"
#include "LinkDouble.h"
#include "PLink.h"
#include "PLinkCRUDKYT.h"
#include "PLinkSupportKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "TQPidKYT.h"

namespace linktest {

constexpr long kContains = 1;
constexpr long kCites = 1700;
constexpr long kFolderLink = 5;

template <class Server>
class LinksOn : public defstest::ConnectedDefsOn<Server> {
protected:
    lsdouble::LinkServer server;
    std::vector<std::unique_ptr<TQDDO>> held;

    void SetUp() override {
        defstest::ConnectedDefsOn<Server>::SetUp();
        this->store.linkTypes = {{kContains, "KYTCONTAINS"}, {kCites, "Cites"}, {kFolderLink, "TQFolder"}};
        lsdouble::addLinkProcedures(server);
        // Skeletons of linked items are made from their item types' active views.
        for (const char* name : {"Claim", "Policy"}) {
            int mustDelete = 0;
            TQItemTypeViewDefKYT* view = this->def().retrieveItemTypeView_RO(name, mustDelete);
            this->def().makeViewActive(view);
            if (mustDelete) delete view;
        }
    }
    void TearDown() override {
        held.clear();
        defstest::ConnectedDefsOn<Server>::TearDown();
    }

    // The same session against a library server of another version.
    void reconnectAt(const char* version) {
        this->ds().disconnect();
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        answer.version = version;
        lsdouble::addLogon(answer);
        this->ds().connect("VLOLIB", "bob", "bobpw", "");
    }

    // An item DDO bound to the datastore; empty item id: not yet added.
    TQDDO* item(const std::string& id, const char* objectType = "Claim", long semantic = 4) {
        TQPidKYT pid;
        pid.setObjectType(objectType);
        pid.setItemId(id.c_str());
        pid.setDatastoreName("VLOLIB");
        auto ddo = std::make_unique<TQDDO>(&this->ds(), pid, 10);
        ddo->addProperty("semantic-type", TQAny(semantic));
        held.push_back(std::move(ddo));
        return held.back().get();
    }
    std::unique_ptr<PLinkCRUDKYT> worker(PTxManagerKYT* tx = nullptr) {
        return std::make_unique<PLinkCRUDKYT>(&this->ds(), 0, tx);
    }
    // A link between two held DDOs whose ends the link does not own.
    static TQLink* link(const char* type, TQDDO* source, TQDDO* target, TQDDO* linkItem = nullptr) {
        return new TQLink(type, source, target, linkItem, 1, 1, 1);
    }
    static std::vector<lsdouble::StoredLink> stored() { return lsdouble::committedLinks("VLOLIB"); }
};

using LinksTest = LinksOn<kyttest::ConnectTest>;
using OracleLinksTest = LinksOn<kyttest::OracleConnectTest>;

// A data object without identifier, as a foreign connector may hand one.
class NoPidDDO : public TQDDO {
public:
    NoPidDDO() : TQDDO(static_cast<unsigned short>(10)) {}
    const TQPid* getPidObject() override { return nullptr; }
};

// The records of a list, deleted with the list.
struct Records {
    PVector* list;
    explicit Records(PVector* l) : list(l) {}
    ~Records() {
        for (unsigned long i = 0; list && i < list->size(); ++i) delete static_cast<PLink*>((*list)[i]);
        delete list;
    }
    unsigned long size() const { return list ? list->size() : 0; }
    PLink* at(unsigned long i) const { return static_cast<PLink*>((*list)[i]); }
};

}  // namespace linktest
