// Shows the main connector at work on the embedded stand-ins: a library
// server made by vlolsadmin in a temporary folder, a resource manager
// (vlorm) on a port the kernel picks, a connected TQDatastoreKYT, an item
// type for documents with a text part, documents added with their content,
// a path query, content read back, an update, a check-out and check-in, a
// folder, a routing process, a deletion and a disconnect.
#include <stdlib.h>
#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "libserver/VloStandIns.h"
#include "vlokyt.h"
#include "vlolu.h"

namespace {

// The stand-ins' programs are installed in bin/ beside the libraries' lib/.
std::string binFolder() { return vlostandins::binFolderBeside("libvlokyt8171d.so"); }

std::string itemIdOf(TQDDO& ddo) {
    return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(ddo.getPidObject())).getItemId());
}

TQParts* partsOf(TQDDO& doc) { return dynamic_cast<TQParts*>(static_cast<tqCollection*>(doc.getData(doc.dataId("TQParts")))); }

TQLobKYT* partOf(TQDDO& doc) {
    std::unique_ptr<tqIterator> it(partsOf(doc)->createIterator());
    return it->more() ? dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(it->next()->value())) : nullptr;
}

// An item type for documents: a title (searchable as text), a page count
// and a text part; and one for folders.
void defineItemTypes(TQDatastoreKYT& ds) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
    TQAttrDefKYT title(&ds);
    title.setName("Title");
    title.setType(TQ_ATTR_VARCHAR);
    title.setSize(80);
    title.add();
    TQAttrDefKYT pages(&ds);
    pages.setName("Pages");
    pages.setType(TQ_ATTR_LONG);
    pages.add();
    TQItemTypeDefKYT report(&ds);
    report.setName("Report");
    report.setClassification(TQ_KYT_CLASS_DOCUMENT);
    TQAttrDefKYT* searchable = def->retrieveAttr("Title");
    searchable->setTextSearchable(1);
    report.addAttr(searchable);
    report.addAttr(def->retrieveAttr("Pages"));
    auto* text = new TQItemTypeRelationDefKYT(&ds);
    text->setTargetItemTypeName("VloPartText");
    text->setTargetItemTypeID(901);
    report.addItemTypeRelation(text);
    report.add();
    TQItemTypeDefKYT binderType(&ds);
    binderType.setName("Binder");
    binderType.setClassification(TQ_KYT_CLASS_ITEM);
    binderType.addAttr(def->retrieveAttr("Title"));
    binderType.add();
    std::cout << "defined item types Report (Title, Pages and a text part) and Binder\n";
}

const char* const kTitles[] = {"Annual report", "Audit findings", "Minutes"};

// Three documents, each with one text part stored on the manager.
std::vector<std::unique_ptr<TQDDO>> addDocuments(TQDatastoreKYT& ds) {
    const long pageCounts[] = {42, 7, 3};
    std::vector<std::unique_ptr<TQDDO>> docs;
    for (int i = 0; i < 3; ++i) {
        docs.emplace_back(ds.createDDO("Report", TQ_KYT_SEMANTIC_DOCUMENT));
        TQDDO& doc = *docs.back();
        doc.setData(doc.dataId("ATTR", "Title"), TQAny(TQString(kTitles[i])));
        doc.setData(doc.dataId("ATTR", "Pages"), TQAny(pageCounts[i]));
        auto* part = dynamic_cast<TQLobKYT*>(ds.createDDO("VloPartText", 0));
        const std::string content = std::string("Text of ") + kTitles[i] + ".";
        part->setContent(const_cast<char*>(content.data()), static_cast<long long>(content.size()));
        part->setPartNumber(1);
        partsOf(doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        doc.add();
        std::cout << "added " << kTitles[i] << " as " << itemIdOf(doc) << "\n";
    }
    return docs;
}

// The documents of more than five pages; all of them, the longest first;
// those whose title holds the word "report".
void runQueries(TQDatastoreKYT& ds) {
    for (const char* query : {"/Report[@Pages > 5]", "/Report SORTBY (@Pages descending, @Title)",
                              "/Report[contains-text(@Title, \"'report'\") = 1]"}) {
        std::unique_ptr<tqResultSetCursor> cursor(ds.execute(query, TQ_LU_XQPE_QL_TYPE, nullptr));
        std::string found;
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> doc(fetched);
            doc->retrieve();
            found += std::string(found.empty() ? "" : ", ") + static_cast<const char*>(static_cast<TQString>(
                                                                  doc->getDataByName("Title")));
        }
        std::cout << query << " found " << found << "\n";
    }
}

// One part's content read back from the manager, a new page count and new
// text, and a check-out and check-in.
void readUpdateAndCheckOut(TQDatastoreKYT& ds, std::vector<std::unique_ptr<TQDDO>>& docs) {
    TQLobKYT* part = partOf(*docs[0]);
    part->retrieve();
    std::cout << "content of part 1 of " << kTitles[0] << ": "
              << std::string(part->getContentBytes()->getData(), part->getContentBytes()->length()) << "\n";

    docs[1]->setData(docs[1]->dataId("ATTR", "Pages"), TQAny(9L));
    const std::string revised = "Revised audit findings.";
    partOf(*docs[1])->setContent(const_cast<char*>(revised.data()), static_cast<long long>(revised.size()));
    docs[1]->update();
    std::cout << "updated " << kTitles[1] << ": 9 pages, new text\n";

    TQDatastoreExtKYT* ext = static_cast<TQDatastoreExtKYT*>(ds.getExtension("DATASTORE_EXTENSION"));
    ext->checkOut(docs[0].get());
    std::cout << "checked out " << kTitles[0] << "\n";
    ext->checkIn(docs[0].get());
    std::cout << "checked in " << kTitles[0] << "\n";
}

// A folder holding the annual report; the folder owns its members.
std::unique_ptr<TQDDO> fileInFolder(TQDatastoreKYT& ds, std::vector<std::unique_ptr<TQDDO>>& docs) {
    std::unique_ptr<TQDDO> binder(ds.createDDO("Binder", TQ_KYT_SEMANTIC_FOLDER));
    binder->setData(binder->dataId("ATTR", "Title"), TQAny(TQString("Year-end")));
    auto* members = dynamic_cast<TQFolder*>(static_cast<tqCollection*>(binder->getData(binder->dataId("ATTR", "TQFolder"))));
    members->addElement(TQAny(static_cast<tqDataObjectBase*>(docs[0].release())));   // the folder owns its members
    binder->add();
    std::cout << "filed " << kTitles[0] << " in folder Year-end\n";
    return binder;
}

// A two-step routing process, Draft then Approval, and a document started
// on it and moved on.
void routeThroughReview(TQDocRoutingServiceKYT& routing, TQDDO& doc) {
    TQDocRoutingServiceMgmtKYT* defs = routing.getDocRoutingServiceMgmt();
    for (const char* name : {"Draft", "Approval"}) {
        TQWorkNodeKYT node;
        node.setName(name);
        node.setDescription(name);
        defs->add(&node);
    }
    TQProcessKYT review;
    review.setName("Review");
    review.setDescription("draft, then approval");
    auto* route = new TQSequentialCollection();
    const char* steps[][3] = {{"START", "Draft", "begin"}, {"Draft", "Approval", "submit"}, {"Approval", "END", "approve"}};
    for (auto& step : steps) {
        auto* entry = new TQRouteListEntryKYT();
        entry->setFrom(step[0]);
        entry->setTo(step[1]);
        entry->setSelection(step[2]);
        route->addElement(TQAny(static_cast<void*>(entry)));
    }
    review.setRoute(route, defs);
    defs->add(&review);
    const TQString package =
        routing.startProcess("Review", TQPidKYT(*static_cast<const TQPidKYT*>(doc.getPidObject())).pidString(), 1, "");
    std::unique_ptr<TQWorkPackageKYT> at(routing.retrieveWorkPackage(package, 0));
    std::cout << "started " << kTitles[1] << " on process Review at " << at->getWorkNodeName() << "\n";
    const TQString moved = routing.continueProcess(package, "submit", "");
    at.reset(routing.retrieveWorkPackage(moved, 0));
    std::cout << "moved " << kTitles[1] << " on to " << at->getWorkNodeName() << "\n";
}

// Deleting a document takes its part's content off the manager.
void deleteDocument(const std::string& dir, TQDDO& doc) {
    const std::string content = dir + "/rm/VLO.DOCS/" + itemIdOf(*partOf(doc));
    struct stat before{}, after{};
    const bool stored = stat(content.c_str(), &before) == 0;
    doc.del();
    std::cout << "deleted " << kTitles[2] << ", its content "
              << (stored && stat(content.c_str(), &after) != 0 ? "gone from" : "still in") << " the manager's folder\n";
}

}  // namespace

int main() {
    char folder[] = "/tmp/vlo-docs-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder, bin = binFolder();
    try {
        vlostandins::ResourceManager rm(bin, dir + "/rm", "rmkeeper", "rm-sample-only");
        std::cout << "resource manager on port " << rm.port() << "\n";
        vlostandins::LibraryServer ls{dir + "/registry", "DOCLIB", dir + "/doclib.sqlite", "editor", "sample-only",
                                      rm.port(), "rmkeeper", "rm-sample-only", dir + "/client"};
        vlostandins::makeLibraryServer(bin, ls);
        setenv("TABRACLI_DATASOURCES", ls.registry.c_str(), 1);
        setenv("ORVANELUROOT", ls.clientRoot.c_str(), 1);
        std::cout << "library server DOCLIB in " << dir << "\n";

        TQDatastoreKYT ds;
        ds.connect("DOCLIB", "editor", "sample-only", "");
        std::cout << "connected as " << ds.userName() << "\n";

        defineItemTypes(ds);
        std::vector<std::unique_ptr<TQDDO>> docs = addDocuments(ds);
        runQueries(ds);
        readUpdateAndCheckOut(ds, docs);
        std::unique_ptr<TQDDO> binder = fileInFolder(ds, docs);
        TQDocRoutingServiceKYT routing(&ds);
        routeThroughReview(routing, *docs[1]);
        deleteDocument(dir, *docs[2]);

        docs.clear();
        ds.disconnect();
        std::cout << "disconnected\n";
        rm.stop();
        std::cout << "resource manager stopped\n";
    } catch (const TQException& e) {
        std::cerr << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
