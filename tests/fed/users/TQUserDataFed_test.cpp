// The federated user and user-group definitions: copies that own copies of
// their groups and members, the fields with behaviour of their own, the
// member list's duplicate and removal rules, and the unsupported group id.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

struct Raised {
    unsigned long id = 0;
    std::string text;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            id = e.errorId();
            text = e.text(0);
        }
    }
};

template <class T>
T* first(tqCollection* list) {
    std::unique_ptr<tqIterator> it(list->createIterator());
    return it->more() != 0 ? static_cast<T*>(it->next()->value()) : nullptr;
}

TEST(TQUserDataFed, CopiesOwnCopiesOfTheirGroups) {
    TQUserDataFed user("ALICE");
    user.setPrivSetCode(12);
    user.setUserDN("cn=alice");
    user.setDomainName("DefaultDomain");
    auto* group = new TQUserGroupDataFed("STAFF");
    group->addUser(new TQUserDataFed("BOB"));
    TQAny element(static_cast<void*>(group));
    user.getGroups()->addElement(element);

    TQUserDataFed copy(user);
    EXPECT_STREQ(copy.getUserName(), "ALICE");
    EXPECT_EQ(copy.getPrivSetCode(), 12);
    EXPECT_STREQ(copy.getUserDN(), "cn=alice");
    EXPECT_STREQ(copy.getDomainName(), "DefaultDomain");
    ASSERT_EQ(copy.getGroups()->cardinality(), 1u);
    auto* copied = first<TQUserGroupDataFed>(copy.getGroups());
    EXPECT_NE(copied, group);
    EXPECT_STREQ(copied->getUserGroupName(), "STAFF");
    EXPECT_NE(first<TQUserDataFed>(copied->getUsers()), first<TQUserDataFed>(group->getUsers()));
    EXPECT_STREQ(first<TQUserDataFed>(copied->getUsers())->getUserName(), "BOB");
}

TEST(TQUserDataFed, FieldsWithBehaviour) {
    TQUserDataFed user("ALICE");
    EXPECT_EQ(user.getPrivSetCode(), -1);
    EXPECT_EQ(user.getDomainId(), -1);
    EXPECT_STREQ(user.getNewUserName(), "ALICE");
    user.setNewUserName("ALICIA");
    EXPECT_STREQ(user.getNewUserName(), "ALICIA");
    user.setPrivSetId("12");
    EXPECT_EQ(user.getPrivSetCode(), 12);
    EXPECT_STREQ(user.getPrivSetId(), "12");
    user.setPrivSetId("x1");
    EXPECT_EQ(user.getPrivSetCode(), 0);

    TQUserDataFed quoted("O'NEIL");
    quoted.setDescription("it's");
    quoted.setPrivSetName("Set'A");
    quoted.setDefaultGroupName("G'1");
    quoted.setUserDN("cn=o'neil");
    quoted.setUserPWD("p'w");
    quoted.convertSQL();
    EXPECT_STREQ(quoted.getUserName(), "O''NEIL");
    EXPECT_STREQ(quoted.getDescription(), "it''s");
    EXPECT_STREQ(quoted.getPrivSetName(), "Set''A");
    EXPECT_STREQ(quoted.getDefaultGroupName(), "G''1");
    EXPECT_STREQ(quoted.getUserDN(), "cn=o'neil");
    EXPECT_STREQ(quoted.getUserPWD(), "p'w");
}

TEST(TQUserGroupDataFed, MembersAddRemoveAndClear) {
    TQUserGroupDataFed group("STAFF");
    EXPECT_STREQ(group.getNewUserGroupName(), "STAFF");
    group.addUser(new TQUserDataFed("BOB"));
    auto* twin = new TQUserDataFed("BOB");
    const Raised dup([&] { group.addUser(twin); });
    delete twin;
    EXPECT_EQ(dup.id, 2601u);
    EXPECT_EQ(dup.text.rfind("PAV2601A: User already exists in the user groupBOB", 0), 0u) << dup.text;
    group.addUser(new TQUserDataFed("bob"));   // case counts
    EXPECT_EQ(group.getUsers()->cardinality(), 2u);

    group.removeUser("  bob ");   // removes the upper-cased member
    EXPECT_EQ(group.getUsers()->cardinality(), 1u);
    EXPECT_STREQ(first<TQUserDataFed>(group.getUsers())->getUserName(), "bob");
    group.setRetrieved(1);
    group.clearCache();
    EXPECT_EQ(group.isRetrieved(), 0);
    const Raised none([&] { group.removeUser(" carol "); });
    EXPECT_EQ(none.id, 2602u);
    EXPECT_EQ(none.text.rfind("PAV2602A: User does not exist in the user group carol ", 0), 0u) << none.text;

    EXPECT_EQ(Raised([&] { group.getUserGroupID(); }).id, 482u);
    EXPECT_EQ(Raised([&] { group.setUserGroupID(3); }).id, 482u);
}

}  // namespace
