// Icon and diagram data moving between definitions and files. Its own
// executable: it replaces the C library's fread for the whole process, to
// make one read come back short.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TQException.h"
#include "tqWorkFlowAction.h"
#include "tqWorkFlowActionList.h"
#include "tqWorkFlowDiagram.h"
#include "tqWorkFlowMgmt.h"

namespace {
int gShortReads = 0;  // reads still to come back one byte short
}

extern "C" size_t fread(void* buffer, size_t size, size_t count, FILE* file) {
    using Fread = size_t (*)(void*, size_t, size_t, FILE*);
    static Fread real = reinterpret_cast<Fread>(dlsym(RTLD_NEXT, "fread"));
    size_t got = real(buffer, size, count, file);
    if (gShortReads > 0 && got > 0) {
        --gShortReads;
        return got - 1;
    }
    return got;
}

namespace {

class WorkFlowFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vloworkflowXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
    }
    void TearDown() override {
        gShortReads = 0;
        std::string command = "rm -rf '" + _dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string path(const char* name) const { return _dir + "/" + name; }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }

    std::string _dir;
};

// The XDO error of `message` whose text ends with `ending` ("" for none).
template <class F>
void expectXDOError(F call, unsigned long message, const std::string& ending, const char* function) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const TQXDOError& e) {
        EXPECT_EQ(e.errorId(), message);
        std::string text = e.text(0);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (!ending.empty())
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), ending.size())), ending) << text;
        else
            EXPECT_EQ(text.find('('), std::string::npos) << text;
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), function);
    }
}

}  // namespace

TEST_F(WorkFlowFiles, IconRoundTripsThroughFiles) {
    const std::string bytes("GIF89a\r\n\0\x01\xff end\n", 17);
    write(path("in.gif"), bytes);
    tqWorkFlowAction action;
    action.setIconDataFromFile(path("in.gif").c_str());
    EXPECT_EQ(action.getIconDataLen(), 17);
    EXPECT_EQ(std::string(action.getIconData(), 17), bytes);
    EXPECT_EQ(action.getIconData()[17], '\0');
    action.getIconDataToFile(path("out.gif").c_str());
    EXPECT_EQ(read(path("out.gif")), bytes);

    // An empty file sets the length to 0 and keeps the buffer.
    char* before = action.getIconData();
    write(path("empty"), "");
    action.setIconDataFromFile(path("empty").c_str());
    EXPECT_EQ(action.getIconDataLen(), 0);
    EXPECT_EQ(action.getIconData(), before);
    action.getIconDataToFile(path("out.gif").c_str());
    EXPECT_EQ(read(path("out.gif")), "");

    tqWorkFlowAction fresh;  // no icon: an empty file
    fresh.getIconDataToFile(path("fresh").c_str());
    EXPECT_TRUE(exists(path("fresh")));
    EXPECT_EQ(read(path("fresh")), "");
}

TEST_F(WorkFlowFiles, IconFromMemoryNeedsItsLengthFirst) {
    tqWorkFlowAction action;
    action.setIconDataLen(5);
    EXPECT_EQ(action.getIconData(), nullptr);  // the length alone touches no buffer
    action.setIconData("hello");
    EXPECT_EQ(action.getIconDataLen(), 5);
    EXPECT_STREQ(action.getIconData(), "hello");
    action.getIconDataToFile(path("five").c_str());
    EXPECT_EQ(read(path("five")), "hello");

    // More bytes promised than the buffer holds, a negative length, no
    // data: refused before anything is read or written.
    action.setIconDataLen(6);
    EXPECT_THROW(action.getIconDataToFile(path("six").c_str()), TQUsageError);
    EXPECT_FALSE(exists(path("six")));
    EXPECT_THROW(action.setIconDataLen(-1), TQUsageError);
    EXPECT_EQ(action.getIconDataLen(), 6);
    EXPECT_THROW(action.setIconData(nullptr), TQUsageError);
    EXPECT_STREQ(action.getIconData(), "hello");
}

TEST_F(WorkFlowFiles, IconFileFailuresLeaveTheActionAsItWas) {
    tqWorkFlowAction action;
    action.setIconDataLen(3);
    action.setIconData("abc");
    char* buffer = action.getIconData();
    const std::string missing = path("missing.gif");
    expectXDOError([&] { action.setIconDataFromFile(missing.c_str()); }, 358, "(" + missing + ")",
                   "tqWorkFlowAction::setIconDataFromFile");
    // A directory opens, but its size cannot be held and nothing reads.
    expectXDOError([&] { action.setIconDataFromFile(_dir.c_str()); }, 358, "(" + _dir + ")",
                   "tqWorkFlowAction::setIconDataFromFile");
    // A short read is a failure, not a smaller icon.
    write(path("icon"), "0123456789");
    gShortReads = 1;
    expectXDOError([&] { action.setIconDataFromFile(path("icon").c_str()); }, 358, "(" + path("icon") + ")",
                   "tqWorkFlowAction::setIconDataFromFile");
    EXPECT_EQ(action.getIconDataLen(), 3);
    EXPECT_EQ(action.getIconData(), buffer);
    EXPECT_STREQ(action.getIconData(), "abc");

    const std::string nowhere = path("no/such/dir/out.gif");
    expectXDOError([&] { action.getIconDataToFile(nowhere.c_str()); }, 360, "(" + nowhere + ")",
                   "tqWorkFlowAction::getIconDataToFile");
    EXPECT_FALSE(exists(nowhere));
    // A device that takes no bytes: the write error, without the path.
    if (exists("/dev/full"))
        expectXDOError([&] { action.getIconDataToFile("/dev/full"); }, 362, "", "tqWorkFlowAction::getIconDataToFile");
}

TEST_F(WorkFlowFiles, DiagramDataRoundTripsThroughTextFiles) {
    tqDatastore* ds = reinterpret_cast<tqDatastore*>(this);  // only the pointer is kept
    tqWorkFlowDiagram diagram(ds, "routing", "the main route");
    EXPECT_STREQ(diagram.getName(), "routing");
    EXPECT_STREQ(diagram.getDescription(), "the main route");
    EXPECT_EQ(diagram.getDatastore(), ds);
    EXPECT_STREQ(diagram.getData(), "");
    diagram.getDataToFile(path("none").c_str());
    EXPECT_EQ(read(path("none")), "");

    const std::string text = "<diagram>\nnode A\nnode B\n</diagram>\n";
    write(path("d.xml"), text);
    diagram.setDataFromFile(path("d.xml").c_str());
    EXPECT_EQ(std::string(diagram.getData()), text);
    diagram.getDataToFile(path("copy.xml").c_str());
    EXPECT_EQ(read(path("copy.xml")), text);

    write(path("empty"), "");
    diagram.setDataFromFile(path("empty").c_str());  // keeps the data
    EXPECT_EQ(std::string(diagram.getData()), text);
    diagram.setData("x");
    diagram.setData("");
    EXPECT_STREQ(diagram.getData(), "");
    diagram.setData(nullptr);
    EXPECT_STREQ(diagram.getData(), "");
}

TEST_F(WorkFlowFiles, DiagramFileFailuresLeaveTheDataAsItWas) {
    tqWorkFlowDiagram diagram;
    diagram.setData("kept");
    const std::string missing = path("missing.xml");
    expectXDOError([&] { diagram.setDataFromFile(missing.c_str()); }, 358, "(" + missing + ")",
                   "tqWorkFlowDiagram::setDataFromFile");
    write(path("d.xml"), "a longer text");
    gShortReads = 1;
    expectXDOError([&] { diagram.setDataFromFile(path("d.xml").c_str()); }, 358, "(" + path("d.xml") + ")",
                   "tqWorkFlowDiagram::setDataFromFile");
    EXPECT_STREQ(diagram.getData(), "kept");
    const std::string nowhere = path("no/dir/d.xml");
    expectXDOError([&] { diagram.getDataToFile(nowhere.c_str()); }, 360, "(" + nowhere + ")",
                   "tqWorkFlowDiagram::getDataToFile");
    if (exists("/dev/full"))
        expectXDOError([&] { diagram.getDataToFile("/dev/full"); }, 362, "", "tqWorkFlowDiagram::getDataToFile");
}

TEST(WorkFlowDefinitions, StartEmptyAndKeepTheirAttributes) {
    tqWorkFlowAction action;
    EXPECT_STREQ(action.getName(), "");
    EXPECT_EQ(action.getDatastore(), nullptr);
    EXPECT_EQ(action.getIconData(), nullptr);
    EXPECT_EQ(action.getIconDataLen(), 0);
    EXPECT_EQ(action.getWFUserExitFlag(), 0);
    EXPECT_EQ(action.isPredefined(), 0);
    tqWorkFlowAction named(nullptr, "approve", "approve the claim");
    EXPECT_STREQ(named.getName(), "approve");
    EXPECT_STREQ(named.getDescription(), "approve the claim");
    named.setWFUserExitDLL("exits.dll");
    named.setWFUserExitFunction("onApprove");
    named.setWFUserExitFlag(-7);
    named.setPredefined(3);
    EXPECT_STREQ(named.getWFUserExitDLL(), "exits.dll");
    EXPECT_STREQ(named.getWFUserExitFunction(), "onApprove");
    EXPECT_EQ(named.getWFUserExitFlag(), -7);
    EXPECT_EQ(named.isPredefined(), 3);

    tqWorkFlowActionList list(nullptr, "claims", "claim actions");
    EXPECT_STREQ(list.getName(), "claims");
    EXPECT_STREQ(list.getDescription(), "claim actions");
    EXPECT_STREQ(list.getItemId(), "");
    tqWorkFlowMgmt mgmt;
    EXPECT_EQ(mgmt.getDatastore(), nullptr);
}
