/*
 * Checks how server rows become the answers of the listOrRetrieve calls, the compiled ACL table
 * and the error messages. One call serves many purposes: a request number selects the shape of the
 * answer, which comes back in a TQAny as an untyped pointer, a long, a string or nothing. The
 * tests must therefore cast the pointer to the type that belongs to that request, and they take
 * over and free what it leads to. The last arguments choose between a long and a short row layout
 * for sets and ACLs. Scripted answers in `cat` then show how a server return code turns into an
 * exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AccessFixture.h"
#include "ErrorOf.h"
#include "LSBlock.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"

namespace {

using acltest::AccessTest;
using acltest::elementsOf;
using acltest::own;

// Only reads the collection, which stays with the set or ACL it came from.
std::vector<std::string> domainNamesOf(tqCollection* domains) {
    std::vector<std::string> out;
    for (auto* d : elementsOf<TQAdminDomainDefKYT>(domains)) out.emplace_back(d->getName());
    return out;
}

// Consumes its argument: the names are copied out first, then the vector and its keywords are
// freed, so the pointer must not be used after the call.
std::vector<std::string> keywordNames(PVector* keywords) {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < keywords->size(); ++i)
        out.emplace_back(static_cast<TQNLSKeywordDefKYT*>((*keywords)[i])->getName());
    PACLMgmtImpKYT::freeKeywords(keywords);
    return out;
}

// A block spans two neighbouring parameters: for clobParam 12 these are params[11] and params[12].
// A block that cannot be read marks the test as failed but does not stop it, so callers check the
// size before they index.
std::vector<lsdouble::Element> blockSent(const tabracli::CallRecord& call, int clobParam) {
    std::vector<lsdouble::Element> elements;
    std::string error;
    EXPECT_TRUE(lsdouble::readBlock(call.params[clobParam - 1].input, call.params[clobParam].input, elements, error))
        << error;
    return elements;
}

// Counts parameters from 1, as the procedure does, and throws if the input is no number.
long sentNumber(const tabracli::CallRecord& call, int param) { return std::stol(call.params[param - 1].input); }

// ---------------------------------------------------------------- list or retrieve

class ListOrRetrieveTest : public AccessTest {};

// For privileges, 1 lists objects, 2 names, 6 finds by name, 7 by code, 8 gives keywords, 9 turns
// a name into a code and 10 a code into a name.
TEST_F(ListOrRetrieveTest, PrivilegesAnswerEveryRequest) {
    auto all = own<TQPrivilegeKYT>(static_cast<tqCollection*>(acl->listOrRetrievePrivileges("", 1, -1, 0).value()));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2]->getID(), 121);
    EXPECT_EQ(all[2]->getName(), "ItemAdd");
    EXPECT_EQ(all[2]->getDescription(), "add");

    auto names = own<TQString>(static_cast<tqCollection*>(acl->listOrRetrievePrivileges("", 2, -1, 0).value()));
    EXPECT_EQ(names.size(), 4u);

    // Names are compared trimmed for privileges.
    std::unique_ptr<TQPrivilegeKYT> byName(
        static_cast<TQPrivilegeKYT*>(acl->listOrRetrievePrivileges(" ItemWrite ", 6, -1, 0).value()));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getID(), 2);
    std::unique_ptr<TQPrivilegeKYT> byCode(
        static_cast<TQPrivilegeKYT*>(acl->listOrRetrievePrivileges("", 7, 121, 0).value()));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->getName(), "ItemAdd");
    // No match for a request that returns an object is a null pointer inside the TQAny, so a
    // caller must test value() before using it.
    EXPECT_EQ(acl->listOrRetrievePrivileges("", 7, 77, 0).value(), nullptr);

    EXPECT_EQ(keywordNames(static_cast<PVector*>(acl->listOrRetrievePrivileges("", 8, -1, 0).value())).size(), 4u);

    // Request 9 answers a long in both cases, and -1 stands for "not found". The type is checked
    // first, because an empty TQAny would be a different answer.
    TQAny code = acl->listOrRetrievePrivileges("ItemRead  ", 9, -1, 0);
    EXPECT_EQ(code.typeCode(), TQAny::tc_long);
    EXPECT_EQ(static_cast<long>(code), 1);
    TQAny missing = acl->listOrRetrievePrivileges("Nothing", 9, -1, 0);
    EXPECT_EQ(missing.typeCode(), TQAny::tc_long);
    EXPECT_EQ(static_cast<long>(missing), -1);

    EXPECT_EQ(static_cast<TQString>(acl->listOrRetrievePrivileges("", 10, 2, 0)), "ItemWrite");
    // A name that is not found has no such reserved value: request 10 answers an empty TQAny, so
    // its type must be checked before it is read as a string.
    EXPECT_EQ(acl->listOrRetrievePrivileges("", 10, 77, 0).typeCode(), TQAny::tc_null);
    for (short request : {3, 4, 5, 11, 12}) EXPECT_EQ(acl->listOrRetrievePrivileges("", request, -1, 0).typeCode(), TQAny::tc_null);
    // Every request called the server, the unknown ones too.
    EXPECT_EQ(countOf("KYTLISTPRIVILEGE"), 15u);
}

// Unlike privileges and sets, groups are compared without trimming: "BASIC " finds nothing by
// request 6 and gives -1 by request 9, while "BASIC" gives 1001.
TEST_F(ListOrRetrieveTest, PrivilegeGroupsCompareNamesAsDelivered) {
    auto groups = own<TQPrivilegeGroupKYT>(
        static_cast<tqCollection*>(acl->listOrRetrievePrivilegeGroups("", 1, -1, 0).value()));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->getID(), 1001);
    EXPECT_EQ(acl->listOrRetrievePrivilegeGroups("BASIC ", 6, -1, 0).value(), nullptr);
    std::unique_ptr<TQPrivilegeGroupKYT> group(
        static_cast<TQPrivilegeGroupKYT*>(acl->listOrRetrievePrivilegeGroups("BASIC", 6, -1, 0).value()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivilegeGroups("BASIC ", 9, -1, 0)), -1);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivilegeGroups("BASIC", 9, -1, 0)), 1001);
    EXPECT_EQ(static_cast<TQString>(acl->listOrRetrievePrivilegeGroups("", 10, 1001, 0)), "BASIC");
    EXPECT_EQ(acl->listOrRetrievePrivilegeGroups("", 10, 5, 0).typeCode(), TQAny::tc_null);
    // The group procedure takes the code as parameter 10.
    EXPECT_EQ(sentNumber(callsOf("KYTLISTPRIVGROUP").back(), 10), 5);
}

// The long layout delivers a row for each pair of set and domain, and rows of one set are merged:
// READERS in two domains and WRITERS in one make three rows but two objects.
TEST_F(ListOrRetrieveTest, PrivilegeSetsGatherTheirDomains) {
    auto sets = own<TQPrivilegeSetKYT>(static_cast<tqCollection*>(acl->listOrRetrievePrivilegeSets("", 1, -1, -1).value()));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->getID(), 5);
    EXPECT_EQ(domainNamesOf(sets[0]->getAdminDomains()), (std::vector<std::string>{"SuperDomain", "Sales"}));
    EXPECT_EQ(domainNamesOf(sets[1]->getAdminDomains()), (std::vector<std::string>{"SuperDomain"}));

    // The short layout of scope 0: one domain of code -1 for each set.
    auto shortSets =
        own<TQPrivilegeSetKYT>(static_cast<tqCollection*>(acl->listOrRetrievePrivilegeSets("", 1, -1, 0).value()));
    ASSERT_EQ(shortSets.size(), 2u);
    auto domains = elementsOf<TQAdminDomainDefKYT>(shortSets[0]->getAdminDomains());
    ASSERT_EQ(domains.size(), 1u);
    EXPECT_EQ(domains[0]->getID(), -1);

    auto names = own<TQString>(static_cast<tqCollection*>(acl->listOrRetrievePrivilegeSets("", 2, -1, -1).value()));
    EXPECT_EQ(names.size(), 2u);   // READERS comes twice, named once

    // The leading blank does not matter for sets, nor does the trailing one in the "WRITERS "
    // lookup below. The single object still gathers both of its domains.
    std::unique_ptr<TQPrivilegeSetKYT> byName(
        static_cast<TQPrivilegeSetKYT*>(acl->listOrRetrievePrivilegeSets(" READERS", 6, -1, -1).value()));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getAdminDomains()->cardinality(), 2u);
    std::unique_ptr<TQPrivilegeSetKYT> byCode(
        static_cast<TQPrivilegeSetKYT*>(acl->listOrRetrievePrivilegeSets("", 7, 1007, -1).value()));
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->getName(), "WRITERS");
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivilegeSets("WRITERS ", 9, -1, 0)), 1007);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrievePrivilegeSets("NONE", 9, -1, 0)), -1);
    EXPECT_EQ(static_cast<TQString>(acl->listOrRetrievePrivilegeSets("", 10, 5, 0)), "READERS");
    EXPECT_EQ(acl->listOrRetrievePrivilegeSets("", 10, 99, 0).typeCode(), TQAny::tc_null);
    EXPECT_EQ(keywordNames(static_cast<PVector*>(acl->listOrRetrievePrivilegeSets("", 8, -1, 0).value())),
              (std::vector<std::string>{"READERS", "WRITERS"}));
}

TEST_F(ListOrRetrieveTest, ACLsAnswerBothLayouts) {
    // Long layout: requests 4 and 7 with domain -1 and a code.
    auto rules = own<TQACLData>(static_cast<tqCollection*>(acl->listOrRetrieveACLs("", 4, 1500, -1).value()));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->getUserGroupName(), "BOB");
    // Patron type 1 marks a group rule, here the one for TEAM; BOB's rule is a user rule.
    EXPECT_EQ(rules[1]->getPatronType(), 1);
    auto* set = static_cast<TQPrivilegeSetKYT*>(rules[1]->getPrivilegeSet());
    // The set inside a rule arrives with code, name and description, so no further lookup is
    // needed to show it.
    EXPECT_EQ(set->getID(), 1007);
    EXPECT_EQ(set->getName(), "WRITERS");
    EXPECT_EQ(set->getDescription(), "writers");

    std::unique_ptr<TQAccessControlListKYT> full(
        static_cast<TQAccessControlListKYT*>(acl->listOrRetrieveACLs("", 7, 1500, -1).value()));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getACLData()->cardinality(), 2u);
    EXPECT_EQ(domainNamesOf(full->getAdminDomains()), (std::vector<std::string>{"SuperDomain", "Sales"}));
    // Rules read from the server are attached, not checked user by user.
    EXPECT_EQ(countOf("KYTLISTUSER"), 0u);
    EXPECT_EQ(callsOf("KYTLISTACL").back().params.size(), 12u);

    // Short layout: request 5 with domain 0 keeps only the ACL of the code.
    std::unique_ptr<TQAccessControlListKYT> one(
        static_cast<TQAccessControlListKYT*>(acl->listOrRetrieveACLs("", 5, 1501, 0).value()));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getName(), "Other");
    // The short layout brings no rules, so an empty collection here does not mean that the ACL has
    // none on the server.
    EXPECT_EQ(one->getACLData()->cardinality(), 0u);
    EXPECT_EQ(acl->listOrRetrieveACLs("", 5, 4242, 0).value(), nullptr);

    // For ACLs, request 2 answers a PVector of TQString pointers rather than the collection the
    // other kinds use. The strings are deleted one by one before the vector.
    auto* names = static_cast<PVector*>(acl->listOrRetrieveACLs("", 2, -1, -1).value());
    ASSERT_EQ(names->size(), 2u);   // DocACL comes once per domain, named once
    for (unsigned long i = 0; i < names->size(); ++i) delete static_cast<TQString*>((*names)[i]);
    delete names;
    // The slots hold the codes themselves, cast to pointers. They must never be dereferenced or
    // deleted; only the vector is freed.
    std::unique_ptr<PVector> codes(static_cast<PVector*>(acl->listOrRetrieveACLs("", 3, -1, -1).value()));
    ASSERT_EQ(codes->size(), 2u);
    EXPECT_EQ(reinterpret_cast<intptr_t>((*codes)[0]), 1500);
    // Keywords are not merged: DocACL comes once for SuperDomain and once for Sales, and with
    // Other that makes 3, where the names above are 2.
    EXPECT_EQ(keywordNames(static_cast<PVector*>(acl->listOrRetrieveACLs("", 8, -1, -1).value())).size(), 3u);
    EXPECT_EQ(static_cast<long>(acl->listOrRetrieveACLs("Other", 9, -1, -1)), 1501);
    // ACL names are compared as delivered, as for groups, so the trailing blank makes the lookup
    // fail.
    EXPECT_EQ(static_cast<long>(acl->listOrRetrieveACLs("Other ", 9, -1, -1)), -1);
    EXPECT_EQ(static_cast<TQString>(acl->listOrRetrieveACLs("", 10, 1500, 0)), "DocACL");
    EXPECT_EQ(acl->listOrRetrieveACLs("", 10, 4242, 0).typeCode(), TQAny::tc_null);

    // Request 11 gives a table keyed by ACL code, with both domain rows of DocACL merged into the
    // object under 1500.
    std::unique_ptr<PKeyLongCollection> table(static_cast<PKeyLongCollection*>(acl->listOrRetrieveACLs("", 11, -1, -1).value()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfElements(), 2);
    std::unique_ptr<TQAccessControlListKYT> doc(static_cast<TQAccessControlListKYT*>(table->elementWithKey(1500)));
    std::unique_ptr<TQAccessControlListKYT> other(static_cast<TQAccessControlListKYT*>(table->elementWithKey(1501)));
    EXPECT_EQ(doc->getAdminDomains()->cardinality(), 2u);
    // The table is declared first and therefore destroyed last, after `doc` and `other` are freed.
    // Emptying it now keeps it from holding pointers to freed objects.
    table->removeAll();
    // Requests 1 and 6 return objects for the other kinds but nothing for ACLs, so request numbers
    // cannot be carried over from one kind to another.
    for (short request : {1, 6, 12}) EXPECT_EQ(acl->listOrRetrieveACLs("", request, -1, -1).typeCode(), TQAny::tc_null);
}

// DocACL has type 1 in the catalogue. Fetched by its code the object shows 1; taken from the table
// of all ACLs it shows 0, so a 0 from that table does not tell the real type.
TEST_F(ListOrRetrieveTest, TheACLTypeIsReadOnlyForAKnownCode) {
    cat->acls[0].type = 1;
    std::unique_ptr<TQAccessControlListKYT> byCode(
        static_cast<TQAccessControlListKYT*>(acl->listOrRetrieveACLs("", 7, 1500, -1).value()));
    EXPECT_EQ(byCode->getACLType(), 1);
    std::unique_ptr<PKeyLongCollection> table(static_cast<PKeyLongCollection*>(acl->listOrRetrieveACLs("", 11, -1, -1).value()));
    std::unique_ptr<TQAccessControlListKYT> doc(static_cast<TQAccessControlListKYT*>(table->elementWithKey(1500)));
    std::unique_ptr<TQAccessControlListKYT> other(static_cast<TQAccessControlListKYT*>(table->elementWithKey(1501)));
    table->removeAll();
    EXPECT_EQ(doc->getACLType(), 0);
}

TEST_F(ListOrRetrieveTest, AFailedListingCarriesItsMessage) {
    // A row holds the procedure made to fail, the message number expected and a call that reaches
    // the procedure. A new listing is covered by adding a row.
    const struct {
        const char* procedure;
        unsigned long message;
        std::function<void(PACLMgmtImpKYT*)> call;
    } cases[] = {
        {"KYTLISTPRIVILEGE", 3768, [](PACLMgmtImpKYT* a) { a->listOrRetrievePrivileges("", 1, -1, 0); }},
        {"KYTLISTPRIVSET", 3769, [](PACLMgmtImpKYT* a) { a->listOrRetrievePrivilegeSets("", 1, -1, -1); }},
        {"KYTLISTPRIVGROUP", 3770, [](PACLMgmtImpKYT* a) { a->listOrRetrievePrivilegeGroups("", 1, -1, 0); }},
        {"KYTLISTACL", 3771, [](PACLMgmtImpKYT* a) { a->listOrRetrieveACLs("", 2, -1, -1); }},
        {"KYTLISTCOMPILEDACL", 5022, [](PACLMgmtImpKYT* a) { delete a->listCompiledACL("BOB"); }},
    };
    for (auto& c : cases) {
        cat->scripted[c.procedure] = {7001, 0, 0};
        try {
            c.call(acl);
            // Reached only when the call returns normally, which means the return code was
            // swallowed.
            ADD_FAILURE() << c.procedure;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.procedure;
            // The server's own code stays available beside the message number, and it also appears
            // in the state text.
            EXPECT_EQ(e.errorCode(), 7001);
            EXPECT_STREQ(e.errorState(), "[LS RC = 7001]");
        }
        // Without this the next row would run with the previous procedure still failing.
        cat->scripted.clear();
    }
}

// ---------------------------------------------------------------- compiled ACL

TEST_F(ListOrRetrieveTest, TheCompiledACLKeepsEveryPrivilegeOfAnACLWhereverItsRowsCome) {
    // Runs once with the rows of each ACL together and once with the rows of the two ACLs mixed.
    // Code that began a new vector whenever the ACL code changed would pass the first run and lose
    // privileges in the second.
    for (bool interleaved : {false, true}) {
        cat->compiledRowsInterleaved = interleaved;
        std::unique_ptr<PKeyLongCollection> table(acl->listCompiledACL("BOB"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->numberOfElements(), 2);
        // The test frees the vectors it takes from the table; their slots hold privilege codes,
        // not pointers.
        std::unique_ptr<PVector> doc(static_cast<PVector*>(table->elementWithKey(1500)));
        std::unique_ptr<PVector> other(static_cast<PVector*>(table->elementWithKey(1501)));
        // BOB holds READERS in DocACL and WRITERS there through TEAM.
        ASSERT_EQ(doc->size(), 3u) << interleaved;
        ASSERT_EQ(other->size(), 3u) << interleaved;
        EXPECT_EQ(reinterpret_cast<intptr_t>((*doc)[1]), 2);
        EXPECT_EQ(reinterpret_cast<intptr_t>((*other)[2]), 121);
    }
    // The one block element: ACL code -1.
    auto block = blockSent(callsOf("KYTLISTCOMPILEDACL").back(), 12);
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].id, 136);
    EXPECT_EQ(block[0].asLong(), -1);
    // A user without rows gets null, not an empty table.
    EXPECT_EQ(acl->listCompiledACL("NOBODY"), nullptr);
    // A name of 33 characters is refused as a usage error with message 590.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { acl->listCompiledACL(std::string(33, 'U').c_str()); }), 590u);
}

// ---------------------------------------------------------------- 7215

TEST_F(ListOrRetrieveTest, AMissingPrivilegeIsNamedAndALookupThatFailsTheSameWayNamesIt) {
    // The second value of the scripted answer is the privilege code that the message has to name:
    // 121 is looked up and appears as ItemAdd.
    cat->scripted["KYTSETACL"] = {7215, 121, 0};
    try {
        acl->setACL(1500, "BOB", 0, 5, 2);
        ADD_FAILURE();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3688u);
        EXPECT_NE(std::string(e.text(0)).find(": ItemAdd"), std::string::npos) << e.text(0);
    }
    // The lookup answers 7215 itself: named "?", not looked up again and again.
    cat->scripted["KYTLISTPRIVILEGE"] = {7215, 121, 0};
    try {
        acl->setACL(1500, "BOB", 0, 5, 2);
        ADD_FAILURE();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3688u);
        EXPECT_NE(std::string(e.text(0)).find(": ?"), std::string::npos) << e.text(0);
    }
    // The calls are not cleared between the two attempts, so the limit covers both of them: two
    // failed setACL calls, two lookups at most.
    EXPECT_LE(countOf("KYTLISTPRIVILEGE"), 2u);
}

}  // namespace
