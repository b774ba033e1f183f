// The value classes of routing definitions: workflow actions, action
// lists, work lists and container definitions, without a server.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ErrorOf.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "TQWorkListKYT.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "RoutingDefsAccess.h"

namespace {

using Access = PRoutingDefsAccessKYT;

// The id and text of the TQException a call raised ("" and 0 when none).
struct Raised {
    unsigned long id = 0;
    std::string text;
};

// Catches TQException and what derives from it; any other exception passes through and fails the
// test. The text is copied into the result because the exception is gone once the handler ends.
Raised raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQException& e) {
        return {e.errorId(), static_cast<const char*>(e.text(0))};
    }
    return {};
}

// The message text may end with a blank.
bool endsWith(std::string text, const std::string& tail) {
    while (!text.empty() && text.back() == ' ' && (tail.empty() || tail.back() != ' ')) text.pop_back();
    // The size is compared first, since subtracting a longer tail from a shorter text would wrap
    // around as an unsigned number. Blanks were dropped above only when the tail itself does not
    // end in one, so "x : open " still matches " : open".
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The caller owns the new action until a list accepts it.
TQWorkFlowActionKYT* action(const char* name) {
    auto* a = new TQWorkFlowActionKYT();
    a->setName(name);
    return a;
}

TEST(WorkFlowAction, TextSettersCheckTheServerLimitsBeforeStripping) {
    TQWorkFlowActionKYT a;
    using Setter = void (TQWorkFlowActionKYT::*)(const char*);
    // One row for each setter, with the label its messages use and its limits. The name alone has
    // a minimum of 1, so it alone must refuse an empty text.
    const struct {
        Setter set;
        const char* label;
        size_t minimum, maximum;
    } cases[] = {
        {&TQWorkFlowActionKYT::setName, "ACTIONNAME", 1, 32},
        {&TQWorkFlowActionKYT::setDescription, "ACTIONDESC", 0, 254},
        {&TQWorkFlowActionKYT::setWFUserExitFunction, "UserExitFunction", 0, 200},
        {&TQWorkFlowActionKYT::setWFUserExitDLL, "UserExitDLL", 0, 200},
        {&TQWorkFlowActionKYT::setWFUserExitClassName, "UserExitClassName", 0, 200},
        {&TQWorkFlowActionKYT::setWFUserExitURL, "UserExitURL", 0, 1024},
        {&TQWorkFlowActionKYT::setPrompt, "Prompt", 0, 254},
        {&TQWorkFlowActionKYT::setShortcut, "Shortcut", 0, 254},
        {&TQWorkFlowActionKYT::setCommand, "Command", 0, 200},
        {&TQWorkFlowActionKYT::setAuditComment, "auditComment", 0, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A text of exactly the maximum length must pass. The call is made outside raised, so a
        // refusal here would fail the test.
        const std::string fits(c.maximum, 'x');
        (a.*c.set)(fits.c_str());
        // The added blank shows the order of the steps. A name of 32 letters plus a blank is 33
        // long and refused, though it would fit if blanks were stripped before the check.
        const std::string over = fits + " ";
        Raised r = raised([&] { (a.*c.set)(over.c_str()); });
        EXPECT_EQ(r.id, 3668u);
        EXPECT_TRUE(endsWith(r.text, ": LENGTH(\"" + over + "\") = " + std::to_string(c.maximum + 1) +
                                         " > MAX_LENGTH(" + c.label + ") = " + std::to_string(c.maximum)));
        // Null is told apart from an empty text and has a message of its own, even for setters
        // whose minimum is 0.
        r = raised([&] { (a.*c.set)(nullptr); });
        EXPECT_TRUE(endsWith(r.text, std::string(": ") + c.label + " = NULL")) << r.text;
        if (c.minimum == 1) {
            r = raised([&] { (a.*c.set)(""); });
            EXPECT_TRUE(endsWith(r.text, std::string(": LENGTH(\"\") = 0 < MIN_LENGTH(") + c.label + ") = 1"));
        }
    }
    // A refused value leaves the old one; a kept one loses its blanks.
    a.setName("  send  ");
    EXPECT_THROW(a.setName(std::string(33, 'n').c_str()), TQUsageError);
    EXPECT_STREQ(a.getName(), "send");
    // Three blanks have length 3 and pass the minimum of 1; stripping then leaves nothing. So a
    // name can end up empty although an empty text is refused.
    a.setName("   ");
    EXPECT_STREQ(a.getName(), "");
}

TEST(WorkFlowAction, IconLengthCodeAndBaseOperations) {
    TQWorkFlowActionKYT a;
    a.setIconDataLen(4096);
    EXPECT_EQ(a.getIconDataLen(), 4096);
    EXPECT_TRUE(endsWith(raised([&] { a.setIconDataLen(4097); }).text,
                         ": VALUE(\"IconDataLen\") = 4097 > MAX_VALUE(IconDataLen) = 4096"));
    EXPECT_TRUE(endsWith(raised([&] { a.setIconDataLen(-1); }).text,
                         ": VALUE(\"IconDataLen\") = -1 < MIN_VALUE(IconDataLen) = 0"));
    EXPECT_EQ(a.isSystemDefined(), 0);
    // Codes 0 to 999 count as system defined. The cases sit on both edges: 999 is inside, 1000 and
    // -1 are outside.
    for (auto [code, system] : {std::pair{0L, 1}, {999L, 1}, {1000L, 0}, {-1L, 0}}) {
        Access::setCode(a, code);
        EXPECT_EQ(a.isSystemDefined(), system) << code;
    }
    // The inherited store operations do not apply to these value classes and raise a usage error
    // instead of doing nothing.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { a.checkin(); }), 341u);
    TQWorkFlowActionListKYT list;
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { list.checkin(); }), 341u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { list.add(); }), 341u);
}

TEST(WorkFlowActionList, HoldsItsActionsByNameInOrder) {
    TQWorkFlowActionListKYT list;
    // Set to something other than 0 so that the check below proves the call wrote it.
    long count = 7;
    // An empty list yields a null pointer, not an empty array, so callers must look at the count
    // before indexing.
    EXPECT_EQ(list.listWorkFlowActionNames(count), nullptr);
    EXPECT_EQ(count, 0);
    list.removeWorkFlowAction("anything");   // nothing held: no effect
    list.addWorkFlowAction(action("open"));
    list.addWorkFlowAction(action("Open"));   // letter case tells names apart
    // Held by the test because the list refuses it. A refused action stays with its caller; had
    // the list kept it as well, it would be freed twice.
    std::unique_ptr<TQWorkFlowActionKYT> twin(action("open"));
    Raised r = raised([&] { list.addWorkFlowAction(twin.get()); });
    EXPECT_EQ(r.id, 7215u);
    EXPECT_TRUE(endsWith(r.text, " : open"));
    EXPECT_EQ(raised([&] { list.addWorkFlowAction(nullptr); }).id, 3657u);
    // The names come in a fresh array that the caller releases with delete[].
    TQString* names = list.listWorkFlowActionNames(count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "open");
    EXPECT_STREQ(names[1], "Open");
    delete[] names;
    list.removeWorkFlowAction("open");
    EXPECT_EQ(list.listWorkFlowActions()->cardinality(), 1u);
    // The list still holds "Open", so an unknown name is now an error, unlike the removal from the
    // empty list above, which had no effect.
    r = raised([&] { list.removeWorkFlowAction("open"); });
    EXPECT_EQ(r.id, 7216u);
    EXPECT_TRUE(endsWith(r.text, " : open"));
    list.removeAllWorkFlowActions();
    EXPECT_EQ(list.listWorkFlowActions()->cardinality(), 0u);
}

TEST(WorkFlowActionList, ReplacingTheActionsTakesTheNewOnesAndKeepsTheHeldOnes) {
    TQWorkFlowActionListKYT list;
    EXPECT_TRUE(endsWith(raised([&] { list.setWorkFlowActions(nullptr); }).text, ": WorkflowActions = NULL"));
    list.addWorkFlowAction(action("a"));
    // Handed what it holds: nothing is freed (the sanitizer would see it).
    list.setWorkFlowActions(list.listWorkFlowActions());
    EXPECT_EQ(list.listWorkFlowActions()->cardinality(), 1u);
    // The collection and the action in it pass to the list, so the test frees neither. The action
    // is stored as an untyped pointer and must really be a TQWorkFlowActionKYT.
    auto* fresh = new TQSequentialCollection();
    fresh->addElement(TQAny(static_cast<void*>(action("b"))));
    list.setWorkFlowActions(fresh);
    long count = 0;
    TQString* names = list.listWorkFlowActionNames(count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "b");
    delete[] names;
    EXPECT_EQ(raised([&] { list.setName(""); }).id, 3668u);
    EXPECT_TRUE(endsWith(raised([&] { list.setDescription(std::string(255, 'd').c_str()); }).text,
                         " > MAX_LENGTH(ActionListDescription) = 254"));
}

TEST(WorkList, DefaultsChecksAndNodeNames) {
    TQWorkListKYT list;
    long count = 9;
    EXPECT_EQ(list.getWorkNodeNames(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list.getMaxResult(), 0);
    EXPECT_EQ(list.getSelectionFilterOnSuspend(), 2);
    EXPECT_EQ(list.getSelectionFilterOnNotify(), 2);
    EXPECT_EQ(list.getSelectionFilterOnOwner(), 0);
    EXPECT_EQ(list.getSelectionOrder(), 0);
    // Each row makes one call just outside a limit and gives the end of the message expected. Some
    // tails start at the comparison sign and leave out the part that quotes the value.
    const struct {
        std::function<void()> call;
        const char* tail;
    } refusals[] = {
        {[&] { list.setACLName(""); }, ": LENGTH(\"\") = 0 < MIN_LENGTH(ACLNAME) = 1"},
        {[&] { list.setSelectionFilterOnSuspend(3); }, " > MAX_VALUE(suspend_filter) = 2"},
        {[&] { list.setSelectionFilterOnNotify(-1); }, " < MIN_VALUE(notify_filter) = 0"},
        {[&] { list.setSelectionFilterOnOwner(2); }, " > MAX_VALUE(SelectionFilterOnOwner) = 1"},
        {[&] { list.setSelectionOrder(2); }, " > MAX_VALUE(selection_order) = 1"},
        {[&] { list.setMaxResult(-1); }, ": VALUE(\"MAX_RESULT\") = -1 < MIN_VALUE(MAX_RESULT) = 0"},
        {[&] { list.setName(std::string(33, 'w').c_str()); }, " > MAX_LENGTH(WORKLISTNAME) = 32"},
        {[&] { list.setDescription(nullptr); }, ": WORKLISTDESC = NULL"},
    };
    for (const auto& r : refusals) {
        Raised got = raised(r.call);
        EXPECT_EQ(got.id, 3668u) << r.tail;
        EXPECT_TRUE(endsWith(got.text, r.tail)) << got.text;
    }
    // The longest ACL name and the smallest maximum result are both accepted, the counterparts of
    // the refusals above.
    list.setACLName(std::string(32, 'a').c_str());
    list.setMaxResult(0);
    // A missing array raises 3657, the id also used for a null action, and not the 3668 of the
    // length and range checks.
    EXPECT_EQ(raised([&] { list.setWorkNodeNames(nullptr, 0, nullptr); }).id, 3657u);
    auto* first = new TQString[3]{"A", "B", "C"};
    list.setWorkNodeNames(first, 3, nullptr);
    // The same pointer comes back, so the list keeps the array itself and makes no copy. It
    // therefore has to be allocated with new[].
    EXPECT_EQ(list.getWorkNodeNames(count), first);
    EXPECT_EQ(count, 3);
    list.setWorkNodeNames(first, 3, nullptr);   // its own array again: kept, not freed
    // A different array replaces the held one, which the list then releases; first must not be
    // used after this.
    list.setWorkNodeNames(new TQString[1]{"D"}, 1, nullptr);
    EXPECT_STREQ(list.getWorkNodeNames(count)[0], "D");
    // Unlike names, the pid string is stored as given, leading blanks included.
    list.setPidString("  raw pid");
    EXPECT_STREQ(list.getPidString(), "  raw pid");
}

TEST(WorkNodeContainerDef, ChecksTextsAndKeepsSixteenBitNumbers) {
    TQWorkNodeContainerDefKYT def;
    EXPECT_STREQ(def.getVariableName(), "");
    def.setVariableName(std::string(32, 'v').c_str());
    EXPECT_TRUE(endsWith(raised([&] { def.setVariableName(std::string(33, 'v').c_str()); }).text,
                         " > MAX_LENGTH(WorkNodeVariableName) = 32"));
    EXPECT_TRUE(endsWith(raised([&] { def.setVariableName(""); }).text, " < MIN_LENGTH(WorkNodeVariableName) = 1"));
    // The prompt may be empty while the name may not, though both share the maximum of 32.
    def.setVariablePrompt("");
    def.setVariablePrompt(std::string(32, 'p').c_str());
    EXPECT_TRUE(endsWith(raised([&] { def.setVariablePrompt(nullptr); }).text, ": WorkNodeVariablePrompt = NULL"));
    def.setVariableValue(std::string(254, 'x').c_str());
    EXPECT_EQ(raised([&] { def.setVariableValue(std::string(255, 'x').c_str()); }).id, 3668u);
    // The casts force numbers the enumeration does not name past the compiler, to show that the
    // setter checks the range 0 to 2 itself.
    EXPECT_TRUE(endsWith(
        raised([&] { def.setVariableType(static_cast<TQWorkNodeContainerDefKYT::WorkNodeVariableType>(3)); }).text,
        ": VALUE(\"WorkNodeVariableType\") = 3 > MAX_VALUE(WorkNodeVariableType) = 2"));
    EXPECT_TRUE(endsWith(
        raised([&] { def.setVariableType(static_cast<TQWorkNodeContainerDefKYT::WorkNodeVariableType>(-1)); }).text,
        " < MIN_VALUE(WorkNodeVariableType) = 0"));
    // The length is not range checked but cut to its low sixteen bits: 70000 - 65536 = 4464.
    def.setVariableLength(70000);
    EXPECT_EQ(def.getVariableLength(), 4464);
    // As with action names, the length check sees three blanks and passes them, and stripping then
    // leaves an empty name.
    def.setVariableName("   ");
    EXPECT_STREQ(def.getVariableName(), "");
}

}  // namespace
