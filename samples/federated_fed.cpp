// Shows the federated connector at work on the embedded stand-ins: in a
// temporary folder a resource manager (vlorm), a library server made by
// vlolsadmin (the main connector's member), a relational data source with a
// table (the relational connector's member) and a federated catalogue made
// by vlofedadmin; a connected TQDatastoreFed catalogues both members, maps
// one federated entity onto an item type of the first and a table of the
// second, runs one federated query over both, adds an object to each
// member through the federated datastore, reads them back and disconnects.
#include <stdlib.h>

#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "fedcat/VloFedStandIns.h"
#include "tabracli/TabraDataSources.h"
#include "vlofed.h"
#include "vlokyt.h"
#include "vlolu.h"
#include "vlotabra.h"

namespace {

const char* const kUser = "editor";
const char* const kPassword = "sample-only";

// The stand-ins' programs are installed in bin/ beside the libraries' lib/.
std::string binFolder() { return vlostandins::binFolderBeside("libvlofed8171d.so"); }

// A value as text. The main connector hands a federated caller the values
// of a component without a cardinality limit as a collection (the root
// component of an item type defined without one among them): its elements
// are joined.
std::string text(const TQAny& value) {
    if (value.typeCode() != TQAny::tc_collection) return static_cast<const char*>(value.toString());
    std::string out;
    std::unique_ptr<tqIterator> it(static_cast<tqCollection*>(value)->createIterator());
    while (it->more() != 0) out += (out.empty() ? "" : ", ") + text(*it->next());
    return out;
}

// The federated entity DOCUMENT on one member: TITLE and PAGES, and on the
// relational member also DOCID, its table's key.
void mapDocument(TQDatastoreFed& ds, const char* server, const char* native,
                 const std::vector<std::pair<std::string, std::string>>& attributes) {
    TQSchemaMappingFed m(&ds);
    m.setMappedEntityName("DOCUMENT");
    m.setMappedEntityType(1);
    m.setServerName(server);
    m.setEntityName(native);
    for (const auto& [federated, member] : attributes) {
        auto* am = new TQAttrMappingFed(&m);
        for (int side = 0; side < 2; ++side) {
            auto* a = new TQAttrDefFed(&ds);
            a->setName(side == 0 ? federated.c_str() : member.c_str());
            a->setType(federated == "TITLE" ? TQ_ATTR_VARCHAR : TQ_ATTR_LONG);
            a->setSize(federated == "TITLE" ? 80 : 4);
            if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
        }
        m.addAttrMapping(am);
    }
    m.add();
}

// A member server; its connect string is what the member's connect is
// given (the relational member's schema).
void addMember(TQDatastoreAdminFed& admin, TQDatastoreFed& ds, const char* name, const char* type,
               const char* connectString) {
    TQServerMapDefFed server(&ds);
    server.setName(name);
    server.setServerType(type);
    server.setConnectString(connectString);
    server.setDescription(type[0] == 'K' ? "Library server" : "Relational database");
    admin.addServer(&server);
}

// The relational member: a data source with the table PAPERS.
void makeRelationalMember(const std::string& dir) {
    tabracli::DataSources::create({"STAFFDB", dir + "/staffdb.sqlite", {{kUser, kPassword, false}}, true, "STAFF"});
    TQDatastoreTabra db;
    db.connect("STAFFDB", kUser, kPassword, "");
    delete db.execute("CREATE TABLE PAPERS(ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(80), PAGES INTEGER)",
                      TQ_LU_SQL_QL_TYPE, nullptr);
    delete db.execute("INSERT INTO PAPERS VALUES (1, 'Field notes', 12), (2, 'Memo', 1)", TQ_LU_SQL_QL_TYPE, nullptr);
    db.commit();
    db.disconnect();
    std::cout << "relational member STAFFDB with table PAPERS (2 rows)\n";
}

// The main connector's member: the item type Report with two items.
void makeLibraryMember() {
    TQDatastoreKYT kyt;
    kyt.connect("DOCLIB", kUser, kPassword, "");
    auto* def = static_cast<TQDatastoreDefKYT*>(kyt.datastoreDef());
    TQAttrDefKYT title(&kyt);
    title.setName("Title");
    title.setType(TQ_ATTR_VARCHAR);
    title.setSize(80);
    title.add();
    TQAttrDefKYT pages(&kyt);
    pages.setName("Pages");
    pages.setType(TQ_ATTR_LONG);
    pages.add();
    TQItemTypeDefKYT report(&kyt);
    report.setName("Report");
    report.setClassification(TQ_KYT_CLASS_ITEM);
    for (const char* name : {"Title", "Pages"}) report.addAttr(def->retrieveAttr(name));
    report.add();
    const std::pair<const char*, long> items[] = {{"Annual report", 42}, {"Minutes", 3}};
    for (const auto& [name, count] : items) {
        std::unique_ptr<TQDDO> item(kyt.createDDO("Report", 0));
        item->setData(item->dataId("ATTR", "Title"), TQAny(TQString(name)));
        item->setData(item->dataId("ATTR", "Pages"), TQAny(count));
        item->add();
    }
    kyt.disconnect();
    std::cout << "main-connector member DOCLIB with item type Report (2 items)\n";
}

// The member server types, and the two members.
void catalogueMembers(TQDatastoreFed& ds) {
    auto* admin = static_cast<TQDatastoreAdminFed*>(ds.datastoreDef()->datastoreAdmin());
    const std::pair<int, const char*> types[] = {{1, "KYT"}, {2, "TABRA"}};
    for (const auto& [code, name] : types) {
        TQServerTypeDefFed type(&ds);
        type.setServerType(code);
        type.setDatasttype(name);
        type.setDescription(code == 1 ? "Library server" : "Relational database");
        admin->addServerType(&type);
    }
    addMember(*admin, ds, "DOCLIB", "KYT", "");
    addMember(*admin, ds, "STAFFDB", "TABRA", "SCHEMA=STAFF");
    std::cout << "catalogued server types KYT and TABRA, members DOCLIB and STAFFDB\n";
}

// One federated query over both members; false when one of them did not
// answer it.
bool queryBothMembers(TQDatastoreFed& ds) {
    std::unique_ptr<tqResultSetCursor> cursor(
        ds.execute("PARAMETRIC_SEARCH=(ENTITY=DOCUMENT,COND=(PAGES > 5))", TQ_FED_QL_TYPE, nullptr));
    std::cout << "federated query PAGES > 5:";
    std::set<std::string> members;
    while (TQDDO* fetched = cursor->fetchNext()) {
        std::unique_ptr<TQDDO> row(fetched);
        members.insert(static_cast<const char*>(row->getPidObject()->getDatastoreName()));
        std::cout << " [" << static_cast<const char*>(row->getPidObject()->getDatastoreName()) << "] "
                  << text(row->getDataByName("TITLE"));
    }
    std::cout << "\n";
    // The query is federated only if both members answered it.
    if (members != std::set<std::string>{"DOCLIB", "STAFFDB"}) {
        std::cerr << "failed: the federated query did not return rows from both DOCLIB and STAFFDB\n";
        return false;
    }
    return true;
}

// One object added to each member through the federated datastore: a DDO
// of the member's own item type for the main connector's member (which
// takes federated DDOs for retrieval only), a DDO of the federated entity
// for the relational member.
struct Added {
    std::unique_ptr<TQDDO> report, paper;
};

Added addToEachMember(TQDatastoreFed& ds) {
    auto* kyt = static_cast<TQDatastoreKYT*>(ds.datastoreByServerName("KYT", "DOCLIB"));
    std::unique_ptr<TQDDO> report(kyt->createDDO("Report", 0));
    report->setData(report->dataId("ATTR", "Title"), TQAny(TQString("Audit findings")));
    report->setData(report->dataId("ATTR", "Pages"), TQAny(7L));
    ds.addObject(report.get());
    std::unique_ptr<TQDDO> paper(ds.createDDO("DOCUMENT;STAFFDB;PAPERS", 0));
    paper->setData(paper->dataId("DOCID"), TQAny(3L));
    paper->setData(paper->dataId("TITLE"), TQAny(TQString("Survey")));
    paper->setData(paper->dataId("PAGES"), TQAny(20L));
    ds.addObject(paper.get());
    // The relational member keeps its row once its transaction commits.
    ds.datastoreByServerName("TABRA", "STAFFDB")->commit();
    std::cout << "added Audit findings to DOCLIB and Survey to STAFFDB\n";
    return {std::move(report), std::move(paper)};
}

// Both read back as DOCUMENT objects of their member.
void readBack(TQDatastoreFed& ds, TQDDO& report) {
    TQPidKYT reportPid(*static_cast<const TQPidKYT*>(report.getPidObject()));
    reportPid.setObjectType("DOCUMENT;DOCLIB;Report");
    std::unique_ptr<TQDDO> reportAgain(ds.createDDO("DOCUMENT;DOCLIB;Report", 0));
    reportAgain->setPid(reportPid);
    std::unique_ptr<TQDDO> paperAgain(ds.createDDO("DOCUMENT;STAFFDB;PAPERS", 0));
    paperAgain->setData(paperAgain->dataId("DOCID"), TQAny(3L));
    for (TQDDO* again : {reportAgain.get(), paperAgain.get()}) {
        ds.retrieveObject(again);
        std::cout << "read back from " << static_cast<const char*>(again->getPidObject()->getDatastoreName())
                  << ": " << text(again->getDataByName("TITLE")) << ", " << text(again->getDataByName("PAGES"))
                  << " pages\n";
    }
}

}  // namespace

int main() {
    char folder[] = "/tmp/vlo-fed-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder, bin = binFolder(), registry = dir + "/registry", client = dir + "/client";
    try {
        vlostandins::ResourceManager rm(bin, dir + "/rm", "rmkeeper", "rm-sample-only");
        std::cout << "resource manager on port " << rm.port() << "\n";
        vlostandins::makeLibraryServer(bin, {registry, "DOCLIB", dir + "/doclib.sqlite", kUser, kPassword, rm.port(),
                                             "rmkeeper", "rm-sample-only", client});
        std::cout << "library server DOCLIB in " << dir << "\n";
        vlostandins::makeFederatedCatalogue(bin, {registry, "FEDCAT", dir + "/fedcat.sqlite", kUser, kPassword, client});
        std::cout << "federated catalogue FEDCAT in " << dir << "\n";
        setenv("TABRACLI_DATASOURCES", registry.c_str(), 1);
        setenv("ORVANELUROOT", client.c_str(), 1);

        makeRelationalMember(dir);
        makeLibraryMember();

        TQDatastoreFed ds;
        ds.connect("FEDCAT", kUser, kPassword, "");
        std::cout << "connected to FEDCAT as " << ds.userName() << "\n";

        catalogueMembers(ds);
        mapDocument(ds, "DOCLIB", "Report", {{"TITLE", "Title"}, {"PAGES", "Pages"}});
        mapDocument(ds, "STAFFDB", "PAPERS", {{"DOCID", "ID"}, {"TITLE", "TITLE"}, {"PAGES", "PAGES"}});
        std::cout << "mapped DOCUMENT onto DOCLIB's Report and STAFFDB's PAPERS\n";

        if (!queryBothMembers(ds)) return 1;
        const Added added = addToEachMember(ds);
        readBack(ds, *added.report);

        ds.disconnect();
        std::cout << "disconnected\n";
    } catch (const TQException& e) {
        std::cerr << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
