// vlorm: a resource manager on one machine, for programs and tests that
// store content without an outside server. See README.md.
//
//   vlorm --root DIR --user NAME [--port N] [--listen ADDRESS] [--outside DIR]
//         [--servlet PATH] [--tx-timeout SECONDS] [--header-timeout SECONDS]
//         [--idle-timeout SECONDS] [--max-connections N] [--max-per-peer N]
//         [--name NAME] [--peer NAME=HOST:PORT[/SERVLET]]... [--verbose] [--no-sync]
//         (password: first line of stdin)
//
// On start it prints the port it listens on, alone on one line, to
// standard output; it stops cleanly on SIGTERM or SIGINT.
#include <signal.h>
#include <string.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "RMServer.h"
#include "RMStore.h"
#include "RMToken.h"

namespace {

// Prints the problem and the option summary to standard error, which keeps standard output for the
// port alone. It hands back 2 so that main can report and end with one return; failures to start,
// such as a store that cannot be opened, take the same way out.
int usage(const char* problem) {
    fprintf(stderr,
            "vlorm: %s\n"
            "usage: vlorm --root DIR --user NAME [--port N] [--listen ADDRESS] [--servlet PATH] [--outside DIR]\n"
            "             [--tx-timeout SECONDS] [--header-timeout SECONDS] [--idle-timeout SECONDS]\n"
            "             [--max-connections N] [--max-per-peer N] [--name NAME] [--peer NAME=HOST:PORT[/SERVLET]]...\n"
            "             [--verbose] [--no-sync]\n"
            "       the manager's password is the first line of standard input\n",
            problem);
    return 2;
}

// The first line of standard input, without its line end.
bool readPassword(std::string& password) {
    char buffer[1024];
    size_t used = 0;
    bool ended = false;
    while (!ended && used < sizeof buffer) {
        // One byte at a time, so that nothing after the first line is taken from standard input.
        // The newline lands in the buffer but is not counted in `used`.
        const ssize_t n = read(0, buffer + used, 1);
        if (n < 0) continue;
        if (n == 0 || buffer[used] == '\n') ended = true;
        else ++used;
    }
    // A line ended by CR LF loses its CR too: "abc\r\n" gives "abc".
    if (used > 0 && buffer[used - 1] == '\r') --used;
    password.assign(buffer, used);
    // Unlike a plain memset, this wipe may not be dropped by the compiler although the buffer is
    // not read again.
    explicit_bzero(buffer, sizeof buffer);
    return ended && !password.empty();
}

// Strips spaces and tabs at both ends; a text of nothing else becomes empty.
std::string trimmed(const std::string& text) {
    size_t from = 0, to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
    return text.substr(from, to - from);
}

// The setting an option that takes a text sets; null for another option.
std::string vlorm::Settings::*textOption(const std::string& arg) {
    static const std::pair<const char*, std::string vlorm::Settings::*> kTexts[] = {
        {"--root", &vlorm::Settings::root},       {"--user", &vlorm::Settings::user},
        {"--listen", &vlorm::Settings::listen},   {"--servlet", &vlorm::Settings::servlet},
        {"--outside", &vlorm::Settings::outside}, {"--name", &vlorm::Settings::name}};
    for (const auto& [option, member] : kTexts)
        if (arg == option) return member;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    vlorm::Settings settings;
    bool sync = true;
    // Options without a value are tested before `hasValue`; every branch after that test may
    // therefore step to argv[++i]. The next argument is taken as the value whatever it looks like:
    // "--root --verbose" sets the root to "--verbose".
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--verbose") {
            settings.verbose = true;
        } else if (arg == "--no-sync") {
            sync = false;
        } else if (arg == "--help") {
            usage("a resource manager keeping its objects in a folder");
            return 0;
        } else if (!hasValue) {
            return usage(("no value for " + arg).c_str());
        } else if (std::string vlorm::Settings::*text = textOption(arg)) {
            settings.*text = argv[++i];
        } else if (arg == "--peer") {
            // NAME=HOST:PORT, or NAME=HOST:PORT/SERVLET.
            const std::string value = argv[++i];
            // The colon is sought from the equals sign on and the slash from the colon on, so a
            // colon inside NAME does no harm. For "B=host:9080/x" they stand at 1, 6 and 11, which
            // gives host "host", port "9080" and servlet "/x".
            const size_t equals = value.find('='), colon = value.find(':', equals == std::string::npos ? 0 : equals);
            const size_t slash = value.find('/', colon == std::string::npos ? 0 : colon);
            if (equals == std::string::npos || equals == 0 || colon == std::string::npos || colon == equals + 1)
                return usage("--peer is NAME=HOST:PORT[/SERVLET]");
            vlorm::Settings::Peer peer{value.substr(equals + 1, colon - equals - 1),
                                       value.substr(colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1),
                                       slash == std::string::npos ? "/vlorm/store" : value.substr(slash)};
            char* end = nullptr;
            // The number serves only to check the range; the peer keeps its port as text.
            const long port = strtol(peer.port.c_str(), &end, 10);
            if (peer.port.empty() || *end != '\0' || port < 1 || port > 65535 ||
                peer.servlet.find_first_of(" \r\n?") != std::string::npos || peer.host.find_first_of(" \r\n") != std::string::npos)
                return usage("--peer is NAME=HOST:PORT[/SERVLET]");
            settings.peers[value.substr(0, equals)] = peer;
        } else if (arg == "--tx-timeout" || arg == "--header-timeout" || arg == "--idle-timeout" ||
                   arg == "--max-connections" || arg == "--max-per-peer") {
            char* end = nullptr;
            const long value = strtol(argv[++i], &end, 10);
            // One range serves the times in seconds, up to a day, and the connection counts alike.
            if (*end != '\0' || value < 1 || value > 86400) return usage((arg + " is a number from 1 to 86400").c_str());
            if (arg == "--tx-timeout") settings.txTimeout = static_cast<int>(value);
            else if (arg == "--header-timeout") settings.headerSeconds = settings.chunkSeconds = static_cast<int>(value);
            else if (arg == "--idle-timeout") settings.idleSeconds = static_cast<int>(value);
            else if (arg == "--max-connections") settings.maxConnections = static_cast<unsigned>(value);
            else settings.maxPerPeer = static_cast<unsigned>(value);
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = strtol(argv[++i], &end, 10);
            // Port 0 is accepted here; what gets printed later is the port that start returns, not
            // this setting.
            if (*end != '\0' || port < 0 || port > 65535) return usage("the port is a number from 0 to 65535");
            settings.port = static_cast<int>(port);
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    // Checked once all arguments are read, so the options may come in any order.
    if (settings.root.empty()) return usage("--root is required");
    if (settings.user.empty()) return usage("--user is required");

    std::string password;
    if (!readPassword(password)) return usage("no password on standard input");
    // Trimmed after joining, so blanks go only before the user and after the password; those
    // beside the colon stay.
    std::string joined = trimmed(settings.user + ":" + password);
    settings.credentials = vlorm::RMServer::base64(joined);
    // Derived from the Base64 form, not the plain text, so `credentials` must be set first. A
    // library server has to start from the same text for its seals to match.
    settings.tokenKey = vlotoken::keyOf(settings.credentials);
    explicit_bzero(joined.data(), joined.size());
    explicit_bzero(password.data(), password.size());

    // Every thread inherits the blocked signals; they arrive only through
    // the descriptor the accept loop watches.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // Writing to a connection the other end has closed then fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);
    // The descriptor delivers only signals that are blocked; without the mask set before, SIGTERM
    // would end the process by its default action.
    const int stopFd = signalfd(-1, &stops, SFD_CLOEXEC);
    if (stopFd < 0) return usage("cannot watch for signals");

    vlorm::RMStore store(settings.root);
    // Set before open, so that the choice already holds during recovery.
    store.setSync(sync);
    std::string error;
    if (!store.open(error)) return usage(error.c_str());
    // Declared after the store, so it is destroyed before the store it was given.
    vlorm::RMServer server(settings, store);
    const int port = server.start(error);
    if (port < 0) return usage(error.c_str());
    printf("%d\n", port);
    // Into a pipe, standard output is buffered in full; without the flush, a program waiting for
    // the port might not see it while run is working.
    fflush(stdout);
    server.run(stopFd);
    close(stopFd);
    return 0;
}
