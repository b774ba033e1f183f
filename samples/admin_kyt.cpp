// Shows an administrator at work on the embedded stand-ins: a privilege set,
// two users and a user group, an ACL that lets the group read memos and one
// of its members write them, an item type bound to that ACL; the writer adds
// a memo, the reader finds and reads it and is refused an update, then
// changes his password and logs on with the new one. One line a step.
#include <stdlib.h>

#include <iostream>
#include <memory>
#include <string>

#include "libserver/VloStandIns.h"
#include "vlokyt.h"
#include "vlolu.h"

namespace {

std::string binFolder() { return vlostandins::binFolderBeside("libvlokyt8171d.so"); }

const char* const kAlias = "ADMLIB";

TQAuthorizationMgmtKYT* authorizationOf(TQDatastoreKYT& ds) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
    return static_cast<TQAuthorizationMgmtKYT*>(def->datastoreAdmin()->authorizationMgmt());
}

TQUserMgmtKYT* usersOf(TQDatastoreKYT& ds) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
    return static_cast<TQUserMgmtKYT*>(def->datastoreAdmin()->userManagement());
}

// A rule granting `set` to a user (patron type 0) or a group (1).
TQACLData* rule(TQAuthorizationMgmtKYT* auth, const char* set, const char* patron, short patronType) {
    return new TQACLData(auth->retrievePrivilegeSet(set), patron, patronType);
}

std::string titleOf(TQDDO& doc) {
    return static_cast<const char*>(static_cast<TQString>(doc.getDataByName("Title")));
}

// A privilege set for the staff, two users of it and a group holding both.
void defineStaff(TQDatastoreKYT& admin, TQAuthorizationMgmtKYT* auth, TQUserMgmtKYT* users) {
    // Read and write items.
    TQPrivilegeSetKYT staffSet(&admin);
    staffSet.setName("MEMOSTAFF");
    staffSet.setDescription("read and write items");
    for (const char* privilege : {"VLOITEMREAD", "VLOITEMWRITE"}) staffSet.addPrivilege(auth->retrievePrivilege(privilege));
    auth->add(&staffSet);
    std::cout << "defined privilege set MEMOSTAFF (VLOITEMREAD, VLOITEMWRITE)\n";

    // Two users of that set.
    for (const char* id : {"writer", "reader"}) {
        TQUserDefKYT user(&admin);
        user.setName(id);
        user.setDescription(id);
        user.setUserPWD((std::string(id) + "-first").c_str());
        user.setPrivSetName("MEMOSTAFF");
        users->add(&user);
    }
    std::cout << "added users WRITER and READER with privilege set MEMOSTAFF\n";

    // A group holding both.
    TQUserGroupDefKYT staff(&admin);
    staff.setName("MEMOTEAM");
    staff.setDescription("everyone who reads memos");
    for (const char* id : {"WRITER", "READER"}) staff.addUser(users->retrieveUserDef(id));
    users->add(&staff);
    std::cout << "added user group MEMOTEAM with WRITER and READER\n";
}

// The ACL of memos and the item type of memos under it.
void defineMemos(TQDatastoreKYT& admin, TQAuthorizationMgmtKYT* auth) {
    // The group may read, the writer may also write.
    TQAccessControlListKYT acl(&admin);
    acl.setName("MEMOACL");
    acl.setDescription("memos: the team reads, the writer writes");
    acl.addACLData(rule(auth, "VLOREADER", "MEMOTEAM", 1));
    acl.addACLData(rule(auth, "MEMOSTAFF", "WRITER", 0));
    auth->add(&acl);
    std::cout << "defined ACL MEMOACL: group MEMOTEAM reads, user WRITER reads and writes\n";

    // The item type of memos, under that ACL.
    TQAttrDefKYT title(&admin);
    title.setName("Title");
    title.setType(TQ_ATTR_VARCHAR);
    title.setSize(80);
    title.add();
    TQItemTypeDefKYT memo(&admin);
    memo.setName("Memo");
    memo.setClassification(TQ_KYT_CLASS_ITEM);
    memo.setItemTypeACLName("MEMOACL");
    memo.addAttr(static_cast<TQDatastoreDefKYT*>(admin.datastoreDef())->retrieveAttr("Title"));
    memo.add();
    std::cout << "defined item type Memo under ACL MEMOACL\n";
}

void writeMemo() {
    TQDatastoreKYT writer;
    writer.connect(kAlias, "writer", "writer-first", "");
    std::unique_ptr<TQDDO> doc(writer.createDDO("Memo", TQ_KYT_SEMANTIC_DOCUMENT));
    doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString("Quarterly plan")));
    doc->add();
    std::cout << "WRITER added memo Quarterly plan\n";
    writer.disconnect();
}

// The reader finds and reads the memo, is refused an update, and changes
// his password.
void readMemo() {
    TQDatastoreKYT reader;
    reader.connect(kAlias, "reader", "reader-first", "");
    std::unique_ptr<tqResultSetCursor> cursor(reader.execute("/Memo", TQ_LU_XQPE_QL_TYPE, nullptr));
    std::unique_ptr<TQDDO> found(cursor->fetchNext());
    if (!found) throw std::runtime_error("READER found no memo");
    found->retrieve();
    std::cout << "READER found and read memo " << titleOf(*found) << "\n";
    found->setData(found->dataId("ATTR", "Title"), TQAny(TQString("Changed by the reader")));
    try {
        found->update();
        throw std::runtime_error("READER's update was not refused");
    } catch (const TQException& e) {
        std::cout << "READER's update refused: " << e.errorId() << " " << e.text(0) << "\n";
    }
    reader.changePassword("reader", "reader-first", "reader-second");
    std::cout << "READER changed his password\n";
    reader.disconnect();
}

void logOnAgain() {
    TQDatastoreKYT reader;
    reader.connect(kAlias, "reader", "reader-second", "");
    std::cout << "READER logged on with the new password\n";
    reader.disconnect();
}

}  // namespace

int main() {
    char folder[] = "/tmp/vlo-admin-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder, bin = binFolder();
    try {
        vlostandins::ResourceManager rm(bin, dir + "/rm", "rmkeeper", "rm-sample-only");
        vlostandins::LibraryServer ls{dir + "/registry", kAlias, dir + "/admlib.sqlite", "chief", "chief-sample-only",
                                      rm.port(), "rmkeeper", "rm-sample-only", dir + "/client"};
        vlostandins::makeLibraryServer(bin, ls);
        setenv("TABRACLI_DATASOURCES", ls.registry.c_str(), 1);
        setenv("ORVANELUROOT", ls.clientRoot.c_str(), 1);
        std::cout << "library server " << kAlias << " in " << dir << "\n";

        TQDatastoreKYT admin;
        admin.connect(kAlias, "chief", "chief-sample-only", "");
        std::cout << "connected as administrator " << admin.userName() << "\n";
        TQAuthorizationMgmtKYT* auth = authorizationOf(admin);
        TQUserMgmtKYT* users = usersOf(admin);

        defineStaff(admin, auth, users);
        defineMemos(admin, auth);
        writeMemo();
        readMemo();
        logOnAgain();

        admin.disconnect();
        std::cout << "disconnected\n";
        rm.stop();
    } catch (const TQException& e) {
        std::cerr << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
