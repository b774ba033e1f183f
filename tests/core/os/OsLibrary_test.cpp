// Library names as settings give them: a Windows name, a bare base name, a
// shared object's file name with or without its version, or a path.
#include "os/OsLibrary.h"

#include <gtest/gtest.h>

TEST(OsLibrary, NamesBecomeTheFileThatIsOpened) {
    const struct {
        const char* given;
        const char* file;
    } cases[] = {
        {"vlomsg8171d.dll", "libvlomsg8171d.so"},
        {"VLOMSG.DLL", "libVLOMSG.so"},
        {"tabracli", "libtabracli.so"},
        {"libodbc.so", "libodbc.so"},
        {"libodbc.so.2", "libodbc.so.2"},
        {"libodbc.so.2.0.0", "libodbc.so.2.0.0"},
        {"/opt/odbc/lib/libodbc.so.2", "/opt/odbc/lib/libodbc.so.2"},
        // Not a version after ".so.": a base name like any other.
        {"x.so.dll", "libx.so.so"},
        {"x.so.v2", "libx.so.v2.so"},
    };
    for (const auto& c : cases) EXPECT_EQ(os::libraryFileName(c.given), c.file) << c.given;
}
