// Constructing a service over a stand-in folder that lacks a library or an
// entry: the process's library search path names the folder, ZPA_FOLDER
// says which one it is.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "TQException.h"
#include "TQWorkFlowServiceFed.h"

namespace {

std::string constructionError() {
    try {
        TQWorkFlowServiceFed service;
    } catch (const TQExceptionBase& e) {
        return std::string(e.name()) + " " + std::to_string(e.errorId()) + " " + e.text(0);
    }
    return "";
}

TEST(WorkflowLibraries, AMissingLibraryOrEntryEndsTheConstruction) {
    const char* folder = getenv("ZPA_FOLDER");
    ASSERT_NE(folder, nullptr);
    const std::string f = folder;
    const std::string error = constructionError();
    if (f == "lib2-missing")
        EXPECT_EQ(error, "TQSystemError 301 PAV0301A: Error while loading library [zpalib2] ");
    else if (f == "lib3-no-templatename")
        EXPECT_EQ(error,
                  "TQSystemError 428 PAV0428A: Error while getting procedure address [ZpajProcessTemplateName] [zpalib3] ");
    else if (f == "lib2-no-itemname")
        EXPECT_EQ(error, "TQSystemError 428 PAV0428A: Error while getting procedure address [ZpajItemName] [zpalib2] ");
    else if (f == "lib1-no-disconnect")
        // zpalib1 is resolved first.
        EXPECT_EQ(error,
                  "TQSystemError 428 PAV0428A: Error while getting procedure address [ZpajGlobalDisconnect] [zpalib1] ");
    else
        FAIL() << f;
}

}  // namespace
