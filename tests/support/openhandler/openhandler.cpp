// A stand-in open handler for the content holder's tests: it records how it
// was called (each argument, the permission bits and the bytes of the file
// named by its first argument) in "<its own path>.record", then ends.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    std::ofstream record(std::string(argv[0]) + ".record", std::ios::binary | std::ios::trunc);
    record << "argc=" << argc - 1 << "\n";
    for (int i = 1; i < argc; ++i) record << "arg=" << argv[i] << "\n";
    struct stat status;
    if (argc > 1 && ::stat(argv[1], &status) == 0) {
        record << "mode=" << std::oct << (status.st_mode & 07777) << std::dec << "\n";
        std::ifstream file(argv[1], std::ios::binary);
        record << "bytes=" << std::string(std::istreambuf_iterator<char>(file), {});
    } else {
        record << "mode=none\n";
    }
    return 0;
}
