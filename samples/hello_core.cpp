// Shows the core runtime at work: logging configured under a temporary
// configuration tree, strings, and a catalogue error thrown and caught.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include <vlolu.h>

namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string makeConfigurationTree() {
    char root[] = "/tmp/vlo-sample-XXXXXX";
    if (!mkdtemp(root)) return "";
    std::string base = root;
    for (const char* dir : {"/lugmt", "/work", "/work/lugmt", "/work/lugmt/connectors"})
        mkdir((base + dir).c_str(), 0755);
    write(base + "/lugmt/orvaneluconfig.properties", "ORVANELUWorkingDirectory=" + base + "/work/\n");
    write(base + "/work/lugmt/connectors/vlologconfig.properties",
          "# sample log configuration\n"
          "TQLogPriority=ERROR\n"
          "TQLogOutputSetting=1\n"
          "TQLogOutputFileName=" + base + "/work/logs/sample.log\n");
    return base;
}

}  // namespace

int main() {
    std::string root = makeConfigurationTree();
    setenv("ORVANELUROOT", root.c_str(), 1);
    std::cout << "configuration tree: " << root << "\n";

    TQString name("Invoice");
    name += "-";
    name += TQString(2026L);
    TQString padded = TQString(name).leftJustify(16);
    std::cout << "string: '" << name << "' length " << name.length() << ", justified '" << padded << "'\n";
    std::cout << "upper case of 'abc': " << TQString("abc").upperCase() << ", position of '-': "
              << name.indexOf('-') << "\n";

    try {
        TQOpCode::toString(42);
    } catch (const TQUsageError& e) {
        std::cout << "caught " << e.name() << " " << e.errorId() << ": " << e.text(0) << "\n";
    }
    try {
        PDynamicLoader loader("vlonosuchplugin.dll");
        loader.open();
    } catch (const TQSystemError& e) {
        std::cout << "caught " << e.name() << " " << e.errorId() << ":\n" << e.toString();
    }

    std::ifstream log(root + "/work/logs/sample.log");
    std::stringstream content;
    content << log.rdbuf();
    std::cout << "\nlog file " << root << "/work/logs/sample.log:\n" << content.str();
    return 0;
}
