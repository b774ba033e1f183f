// A library server of the Oracle kind, made with the installed vlolsadmin
// and reached from the installed tree: the Oracle driver finds the OCI
// stand-in beside the libraries with no setting. The only settings are the
// two the README names for every library server.
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

#include <libserver/VloStandIns.h>
#include <vlokyt.h>

int main() {
    char folder[] = "/tmp/vlo-oracle-kind-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder, bin = vlostandins::binFolderBeside("libvlokyt8171d.so");
    int status = 1;
    try {
        vlostandins::ResourceManager rm(bin, dir + "/rm", "shelver", "rm-consumer-only");
        vlostandins::LibraryServer ls{dir + "/registry", "ORALIB", dir + "/oralib.sqlite", "keeper", "consumer-only",
                                      rm.port(), "shelver", "rm-consumer-only", dir + "/client"};
        ls.oracle = true;
        vlostandins::makeLibraryServer(bin, ls);
        setenv("TABRACLI_DATASOURCES", ls.registry.c_str(), 1);
        setenv("ORVANELUROOT", ls.clientRoot.c_str(), 1);

        TQDatastoreKYT ds;
        ds.connect("ORALIB", "keeper", "consumer-only", "");
        long count = 0;
        TQString* names = ds.listEntityNames(count);
        delete[] names;
        std::cout << "database kind " << ds.getDBType() << ", " << count << " item types\n";
        status = ds.getDBType() == 1 && count > 0 ? 0 : 1;
        ds.disconnect();
    } catch (const TQException& e) {
        std::cerr << "failed: " << e.errorId() << " " << e.text(0) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "failed: " << e.what() << "\n";
    }
    std::filesystem::remove_all(dir);
    return status;
}
