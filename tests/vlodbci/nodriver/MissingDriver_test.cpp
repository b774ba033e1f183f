// A driver plug-in that is not installed. This executable loads the core
// library and the call interface from a folder that holds them and the core
// catalogue but no driver, as an installation without the Oracle driver does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "PClsEnv.h"
#include "TQException.h"
#include "os/OsLibrary.h"
#include "vloludbci.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(KYTConnectionLoading, MissingDriverIsRefused) {
    ASSERT_EQ(os::coreLibraryDirectory(), VLO_NODRIVER_DIR "/");
    ASSERT_FALSE(exists(os::coreLibraryDirectory() + "libvloluora8171d.so"));
    for (int attempt = 0; attempt < 2; ++attempt) {   // a failed load can be retried
        try {
            KYT::Connection c(KYT::DB_ORACLE, "ORADB", "");
            FAIL() << "no exception";
        } catch (const TQSystemError& e) {
            EXPECT_EQ(e.errorId(), 301u);
            std::string text = e.text(0) ? e.text(0) : "";
            EXPECT_EQ(text.rfind(std::string(PClsEnv::gantryMsg(301)) + " [vloluora8171d.dll]", 0), 0u) << text;
        }
    }
}

}  // namespace
