#pragma once
// The set-up every benchmark on the library-server double shares before it
// connects: the data source VLOLIB for alice, the configuration files that
// point the connector at it, and the logon and logoff doubles. Each
// benchmark adds its own procedures and makes its own datastore after it.
#include <cstdlib>
#include <string>

#include "LibraryServerDouble.h"
#include "PBase64.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"

#ifndef VLO_BENCH_BIN_DIR
#define VLO_BENCH_BIN_DIR ""
#endif

namespace bench {

// Points TMPDIR, the data sources and the configuration root into `dir`,
// creates the data source and writes vloluenv.properties, vlokytsrvs.ini and
// vlokytenv.ini. With `binOnPath` the build's binary folder goes in front of
// PATH, so that the driver plug-in and tabracmd are found.
inline void prepareLibraryServer(const vlotest::TempDir& dir, bool binOnPath = true) {
    setenv("TMPDIR", dir.path().c_str(), 1);
    if (binOnPath) setenv("PATH", (std::string(VLO_BENCH_BIN_DIR) + ":" + getenv("PATH")).c_str(), 1);
    tabracli::DataSources::setFolder(dir.path());
    setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
    tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
    const std::string cfg = dir.file("cfg");
    vlotest::writeFile(dir.file("root") + "/lugmt/vloluenv.properties", "LUCFGDIR=" + cfg + "\n");
    setenv("ORVANELUROOT", dir.file("root").c_str(), 1);
    vlotest::writeFile(cfg + "/vlokytsrvs.ini",
                       "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
    PBase64 encoder;
    vlotest::writeFile(cfg + "/vlokytenv.ini",
                       std::string("VLOLIB=(") + static_cast<const char*>(encoder.encode("alice;secret1")) + ")\n");
}

// The logon (answering with `answer`) and logoff doubles a connected session needs.
inline void addSessionDoubles(const lsdouble::LogonAnswer& answer = lsdouble::LogonAnswer()) {
    lsdouble::addLogon(answer);
    lsdouble::addLogoff();
}

}  // namespace bench
