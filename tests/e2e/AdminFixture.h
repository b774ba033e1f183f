#pragma once
// What the administration tests share: the administration objects of a
// datastore, definitions made in one call each, and the memo item type
// whose ACL the tests bind.
#include <string>
#include <tuple>
#include <vector>

#include "EndToEndFixture.h"

namespace e2e {

using Strings = std::vector<std::string>;

inline TQAuthorizationMgmtKYT* authorizationOf(TQDatastoreKYT& ds) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
    return static_cast<TQAuthorizationMgmtKYT*>(def->datastoreAdmin()->authorizationMgmt());
}

inline TQUserMgmtKYT* usersOf(TQDatastoreKYT& ds) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
    return static_cast<TQUserMgmtKYT*>(def->datastoreAdmin()->userManagement());
}

inline void addPrivilegeSet(TQDatastoreKYT& ds, const char* name, const Strings& privileges) {
    TQPrivilegeSetKYT set(&ds);
    set.setName(name);
    set.setDescription(name);
    for (const std::string& p : privileges) set.addPrivilege(authorizationOf(ds)->retrievePrivilege(p.c_str()));
    authorizationOf(ds)->add(&set);
}

inline void addUser(TQDatastoreKYT& ds, const char* id, const char* password, const char* privilegeSet) {
    TQUserDefKYT user(&ds);
    user.setName(id);
    user.setDescription(id);
    user.setUserPWD(password);
    user.setPrivSetName(privilegeSet);
    usersOf(ds)->add(&user);
}

inline void addGroup(TQDatastoreKYT& ds, const char* name, const Strings& members) {
    TQUserGroupDefKYT group(&ds);
    group.setName(name);
    group.setDescription(name);
    for (const std::string& m : members) group.addUser(usersOf(ds)->retrieveUserDef(m.c_str()));
    usersOf(ds)->add(&group);
}

// Rules: privilege set, user or group, patron type (0 user, 1 group).
using Rule = std::tuple<const char*, const char*, short>;

inline void addACL(TQDatastoreKYT& ds, const char* name, const std::vector<Rule>& rules) {
    TQAccessControlListKYT acl(&ds);
    acl.setName(name);
    acl.setDescription(name);
    for (const auto& [set, patron, type] : rules) {
        // The ACL owns a rule once it took it.
        auto rule = std::make_unique<TQACLData>(authorizationOf(ds)->retrievePrivilegeSet(set), patron, type);
        acl.addACLData(rule.get());
        rule.release();
    }
    authorizationOf(ds)->add(&acl);
}

// The item type Memo (a title) under the ACL `acl`; `perItem` lets each
// memo carry an ACL of its own.
inline void defineMemo(TQDatastoreKYT& ds, const char* acl, bool perItem = false) {
    TQAttrDefKYT title(&ds);
    title.setName("Title");
    title.setType(1);
    title.setSize(80);
    title.add();
    TQItemTypeDefKYT memo(&ds);
    memo.setName("Memo");
    memo.setClassification(0);
    memo.setItemTypeACLName(acl);
    memo.setItemLevelACLFlag(perItem ? 1 : 0);
    memo.addAttr(static_cast<TQDatastoreDefKYT*>(ds.datastoreDef())->retrieveAttr("Title"));
    memo.add();
}

// A memo; `acl` names its own ACL (empty: the item type's).
inline std::unique_ptr<TQDDO> addMemo(TQDatastoreKYT& ds, const char* title, const char* acl = "") {
    std::unique_ptr<TQDDO> doc(ds.createDDO("Memo", 1));
    doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(title)));
    if (acl[0] != '\0') doc->setProperty(doc->propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString(acl)));
    doc->add();
    return doc;
}

inline std::string titleOf(TQDDO& doc) { return static_cast<const char*>(static_cast<TQString>(doc.getDataByName("Title"))); }

// The names an administration listing answers, sorted.
inline Strings sortedNames(TQString* names, long count) {
    Strings out;
    if (names == nullptr) return out;
    for (long i = 0; i < count; ++i) out.push_back(static_cast<const char*>(names[i]));
    delete[] names;
    std::sort(out.begin(), out.end());
    return out;
}

// The names `list(count)` answers, sorted.
template <class List>
Strings namesOf(List list) {
    long count = 0;
    TQString* names = list(count);
    return sortedNames(names, count);
}

}  // namespace e2e
