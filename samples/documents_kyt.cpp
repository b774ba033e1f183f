// Shows the main connector at work on the embedded stand-ins.
#include <stdlib.h>

#include <iostream>
#include <memory>
#include <string>

#include "Setup.h"
#include "TabraDataSources.h"
#include "vlokyt.h"

int main() {
    char folder[] = "/tmp/vlo-docs-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    tabracli::DataSources::setFolder(dir + "/registry");
    libserver::SetUp s;
    s.alias = "DOCLIB";
    s.file = dir + "/doclib.sqlite";
    s.admin = "editor";
    s.adminPassword = "sample-only";
    s.rmPort = 1;
    s.clientRoot = dir + "/client";
    libserver::setUpLibraryServer(s);
    setenv("ORVANELUROOT", s.clientRoot.c_str(), 1);
    std::cout << "library server DOCLIB in " << folder << "\n";
    try {
        TQDatastoreKYT ds;
        ds.connect("DOCLIB", "editor", "sample-only", "");
        std::cout << "connected as " << ds.userName() << "\n";
        TQAttrDefKYT title(&ds);
        title.setName("Title");
        title.setType(1);
        title.setSize(80);
        title.add();
        TQAttrDefKYT pages(&ds);
        pages.setName("Pages");
        pages.setType(4);
        pages.add();
        std::cout << "defined attributes\n";
        TQItemTypeDefKYT type(&ds);
        type.setName("Report");
        type.setClassification(0);
        auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
        std::unique_ptr<TQAttrDefKYT> t(def->retrieveAttr("Title"));
        type.addAttr(new TQAttrDefKYT(*t));
        type.add();
        std::cout << "defined item type Report " << type.getItemTypeId() << "\n";
        std::vector<std::unique_ptr<TQDDO>> docs;
        for (const char* name : {"Annual report", "Audit", "Minutes"}) {
            docs.emplace_back(ds.createDDO("Report", 0));
            TQDDO& d = *docs.back();
            d.setData(d.dataId("ATTR", "Title"), TQAny(TQString(name)));
            d.add();
            std::cout << "added " << TQPidKYT(*static_cast<const TQPidKYT*>(d.getPidObject())).getItemId() << "\n";
        }
        {
            std::unique_ptr<tqResultSetCursor> cursor(ds.execute("/Report[@Title LIKE \"A%\"]", 7, nullptr));
            while (TQDDO* f = cursor->fetchNext()) {
                std::unique_ptr<TQDDO> found(f);
                found->retrieve();
                std::cout << "found " << static_cast<TQString>(found->getDataByName("Title")) << "\n";
            }
        }
        docs[1]->setData(docs[1]->dataId("ATTR", "Title"), TQAny(TQString("Audit 2026")));
        docs[1]->update();
        std::cout << "updated\n";
        TQDatastoreExtKYT* ext = static_cast<TQDatastoreExtKYT*>(ds.getExtension("DATASTORE_EXTENSION"));
        ext->checkOut(docs[0].get());
        ext->checkIn(docs[0].get());
        std::cout << "checked out and in\n";
        docs[2]->del();
        std::cout << "deleted\n";
        ds.disconnect();
        std::cout << "disconnected\n";
    } catch (const TQException& e) {
        std::cerr << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    }
    return 0;
}
