// Shows the relational connector at work on the embedded SQL/CLI stand-in:
// a data source in a temporary folder, a connected TQDatastoreTabra, a table
// whose rows are data objects, a large object written to a row and read
// back through a query, an update, a delete and a disconnect.
#include <stdlib.h>

#include <iostream>
#include <memory>
#include <string>

#include "tabracli/TabraDataSources.h"
#include "TQBlobTabra.h"
#include "TQDate.h"
#include "TQPid.h"
#include "vlotabra.h"

namespace {

void addStaff(TQDatastoreTabra& ds, long id, const char* name, const char* salary, const TQDate& hired) {
    std::unique_ptr<TQDDO> row(ds.createDDO("STAFF", 0));
    row->setData(row->dataId("ID"), TQAny(id));
    row->setData(row->dataId("NAME"), TQAny(TQString(name)));
    row->setData(row->dataId("SALARY"), TQAny(TQString(salary)));
    row->setData(row->dataId("HIRED"), TQAny(hired));
    row->add();
    std::cout << "added    " << TQPid(row->getPid()).getPrimaryId() << "\n";
}

void printStaff(TQDatastoreTabra& ds) {
    std::unique_ptr<tqResultSetCursor> cursor(ds.execute("SELECT ID, NAME, SALARY, HIRED FROM STAFF ORDER BY ID",
                                                         TQ_LU_SQL_QL_TYPE, nullptr));
    std::cout << "query    " << cursor->cardinality() << " rows\n";
    while (TQDDO* fetched = cursor->fetchNext()) {
        std::unique_ptr<TQDDO> row(fetched);
        std::cout << "  " << static_cast<long>(row->getDataByName("ID")) << "  "
                  << static_cast<TQString>(row->getDataByName("NAME")) << "  "
                  << static_cast<TQString>(row->getDataByName("SALARY")) << "  "
                  << row->getDataByName("HIRED").toString() << "\n";
    }
}

// A photo of a few bytes, NULs and all, as the row's PHOTO large object:
// written by the row's key, then read back from the row a query returns.
bool storePhoto(TQDatastoreTabra& ds, long id) {
    const std::string photo("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    std::unique_ptr<TQDDO> row(ds.createDDO("STAFF", 0));
    row->setData(row->dataId("ID"), TQAny(id));
    row->retrieve();
    TQBlobTabra written(&ds, TQString(photo.data(), static_cast<unsigned long>(photo.size())));
    written.setTable("STAFF");
    written.setColumn("PHOTO");
    written.setDataPredicate(TQPid(row->getPid()).getPrimaryId());
    written.update();
    ds.commit();

    std::unique_ptr<tqResultSetCursor> cursor(
        ds.execute(("SELECT ID, PHOTO FROM STAFF WHERE ID = " + std::to_string(id)).c_str(), TQ_LU_SQL_QL_TYPE,
                   nullptr));
    std::unique_ptr<TQDDO> fetched(cursor->fetchNext());
    auto* read = fetched ? dynamic_cast<TQBlobTabra*>(static_cast<tqDataObjectBase*>(fetched->getDataByName("PHOTO")))
                         : nullptr;
    if (!read) return false;
    read->retrieve();
    TQString content = read->getContent();
    const bool same = std::string(static_cast<const char*>(content), content.length()) == photo;
    std::cout << "photo    " << TQPid(row->getPid()).getPrimaryId() << ", " << content.length() << " bytes"
              << (same ? ", as written" : ", changed") << "\n";
    return same;
}

}  // namespace

int main() {
    char folder[] = "/tmp/vlo-staff-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    tabracli::DataSources::setFolder(folder);
    tabracli::DataSources::create({"STAFFDB", "staff.sqlite", {{"alice", "sample-only", false}}, true, "ALICE"});
    std::cout << "data source STAFFDB in " << folder << "\n";

    try {
        TQDatastoreTabra ds;
        ds.connect("STAFFDB", "alice", "sample-only", "");
        std::cout << "connected as " << ds.userName() << ", type " << ds.datastoreType() << "\n";
        ds.execute("CREATE TABLE STAFF(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                   "SALARY DECIMAL(9,2), HIRED DATE, PHOTO BLOB)", TQ_LU_SQL_QL_TYPE, nullptr);

        addStaff(ds, 1, "Ada", "5200.00", TQDate(2019, 3, 1));
        addStaff(ds, 2, "Grace", "6100.50", TQDate(2020, 7, 15));
        addStaff(ds, 3, "Linus", "4800.25", TQDate(2021, 11, 30));
        ds.commit();
        printStaff(ds);
        if (!storePhoto(ds, 1)) {
            std::cerr << "failed: the photo did not come back as written\n";
            return 1;
        }

        // Read one row by its key, raise the salary, write it back.
        std::unique_ptr<TQDDO> grace(ds.createDDO("STAFF", 0));
        grace->setData(grace->dataId("ID"), TQAny(2L));
        grace->retrieve();
        grace->setData(grace->dataId("SALARY"), TQAny(TQString("6500.00")));
        grace->update();
        std::cout << "updated  " << TQPid(grace->getPid()).getPrimaryId() << "\n";

        std::unique_ptr<TQDDO> linus(ds.createDDO("STAFF", 0));
        linus->setData(linus->dataId("ID"), TQAny(3L));
        linus->del();
        std::cout << "deleted  " << TQPid(linus->getPid()).getPrimaryId() << "\n";
        ds.commit();
        printStaff(ds);

        ds.disconnect();
        std::cout << "disconnected\n";
    } catch (const TQException& e) {
        std::cerr << "failed: " << e.text(0) << "\n";
        return 1;
    }
    return 0;
}
