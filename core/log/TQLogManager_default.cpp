/*
 * Writes log entries to a file, stderr or stdout, as a configuration file directs. Constructing a
 * manager triggers the configuration load; once one has succeeded, later constructors return at
 * its first test. Managers hold only a name: stream, settings, counters and priority are
 * process-wide, so they all share one output. A logging call passes the priority test, builds its
 * text and ends in _write, which may rotate the file. A watcher thread, started by a load when a
 * delay is set, repeats the load when the file's time moves forward. Locks go configuration mutex
 * first, then output mutex, then size or count mutex.
 */
#include "TQLogManager_default.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "PBaseStatics.h"
#include "PLogConfiguration.h"
#include "PLogStatics.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "os/OsProcess.h"
#include "os/OsThread.h"
#include "tqLogException.h"

#ifndef VLO_BUILD_STAMP
// Must expand to a string literal, because _header joins it to the neighbouring literals at
// compile time.
#define VLO_BUILD_STAMP "vlolu"
#endif

namespace fs = std::filesystem;
using plog::_LogState;

namespace {

constexpr const char* CONFIG_FILE = plog::kConfigFile;
// Serves both as the log name before any configuration is read and as the second choice when the
// configured file cannot be opened.
constexpr const char* FALLBACK_LOG = "tqlog.log";
constexpr const char* UNREADABLE_TEXT =
    " (the log configuration file) can not be found or an error was encountered while it was being read.";
constexpr unsigned long MEGABYTE = 1048576UL;
constexpr unsigned long DEFAULT_SIZE_LIMIT = 5UL * MEGABYTE;
// In milliseconds, the unit _watch waits in, so 300000 is five minutes.
constexpr long DEFAULT_WATCHER_DELAY = 300000;
constexpr size_t MAX_LINE = 1023;
// More saved copies than this is a typing slip, not a wish; every rotation
// walks all of them under the output lock.
constexpr long MAX_SAVED_COPIES = 9999;
// The WARN_ values are separate bits of state.warnings: a load ORs them in and _header tests each
// one, so both can be reported together.
constexpr int WARN_CONFIG_UNREADABLE = 1;
constexpr int WARN_OUTPUT_INVALID = 4;

// --- small text helpers ---------------------------------------------------

bool _isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Text made only of blanks gives an empty string: first reaches last, and the second loop then has
// nothing to do.
std::string _strip(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && _isSpace(text[first])) ++first;
    while (last > first && _isSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Pads with blanks, not zeros, to at least eight places: 255 becomes six blanks and "ff". A 32-bit
// value has at most eight hex digits, so the buffer cannot be too short.
std::string _hex8(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%8x", value);
    return text;
}

std::string _number(unsigned long value) { return std::to_string(value); }

bool _endsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Paths are composed with '/'; a value that already ends with either
// separator is taken as it is.
void _appendSeparator(std::string& path) {
    // An empty path would turn into "/", the root directory; the callers here pass only values
    // they know are not empty.
    if (!_endsWithSeparator(path)) path += '/';
}

// A value that begins with a number: optional sign, then digits.
bool _leadingNumber(const std::string& value, long long& number) {
    // Text after the digits is ignored, so "12abc" gives 12. A number too large for long long
    // comes back from strtoll as the nearest limit, which callers then range-check or cap. When
    // there are no digits, `number` keeps its old value.
    const char* text = value.c_str();
    char* end = nullptr;
    long long parsed = strtoll(text, &end, 10);
    if (end == text) return false;
    number = parsed;
    return true;
}

// The time is UTC, with the milliseconds padded to three digits: 7 ms is shown as ".007".
std::string _timeStamp() {
    os::SystemTime now = os::systemTime();
    struct tm parts{};
    gmtime_r(&now.seconds, &parts);
    char text[64];
    size_t length = strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &parts);
    snprintf(text + length, sizeof text - length, ".%03d", now.milliseconds);
    return text;
}

// The user's profile directory: USERPROFILE where it is set, otherwise the
// home directory, which is what Linux calls it.
std::string _userProfile() {
    std::string profile = os::environment("USERPROFILE");
    if (profile.empty()) profile = os::environment("HOME");
    return profile;
}

// Gives 0 when the time cannot be read. _watch reloads only for a time greater than the stored
// one, so a file that has vanished does not cause a reload.
int64_t _modified(const fs::path& path) {
    std::error_code ec;
    fs::file_time_type when = fs::last_write_time(path, ec);
    if (ec) return 0;
    // Full resolution, so that an edit within the second of the last load
    // is still seen as newer.
    auto system = std::chrono::file_clock::to_sys(when);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(system.time_since_epoch()).count();
}

// --- the configuration file -----------------------------------------------

// Calls `line` for every line worth reading; stops at a line longer than the
// limit or when `line` answers false.
void _readLines(std::istream& in, const std::function<bool(const std::string&)>& line) {
    std::string raw;
    while (std::getline(in, raw)) {
        // Drops the carriage return of a CRLF file before the length is measured, so such a line
        // has the same limit as any other.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A line of 1023 characters is still read; one of 1024 ends the reading, and the lines
        // after it are not seen either.
        if (raw.size() > MAX_LINE) return;
        if (raw.empty()) continue;
        std::string text = _strip(raw);
        // Tested after stripping, so a comment line may be indented. A line of blanks only is
        // passed on as an empty string, in which _lookup finds no "=".
        if (!text.empty() && text[0] == '#') continue;
        if (!line(text)) return;
    }
}

// The value of `key` on `line`: the text before the first "=" must be the
// key (blanks around it aside, case-sensitive); the value is the text after
// it, blanks around it removed. An empty value counts as absent.
bool _lookup(const std::string& line, const char* key, std::string& value) {
    // Only the first "=" divides the line, so "a = b=c" gives the key "a" the value "b=c".
    size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    if (_strip(line.substr(0, equals)) != key) return false;
    value = _strip(line.substr(equals + 1));
    return !value.empty();
}

// Replaces ${user.name} and ${user.home} in one pass, so that a replacement
// that itself holds one of the markers is kept as it is.
std::string _expandFileName(const std::string& value) {
    static const std::string userName = "${user.name}";
    static const std::string userHome = "${user.home}";
    std::string result;
    size_t i = 0;
    while (i < value.size()) {
        // At each position a marker is tried first, and otherwise one character is copied. With
        // the user name "u1", "logs/${user.name}.log" becomes "logs/u1.log". Any other ${...} text
        // is copied unchanged.
        if (value.compare(i, userName.size(), userName) == 0) {
            result += plog::_userName();
            i += userName.size();
        } else if (value.compare(i, userHome.size(), userHome) == 0) {
            result += _userProfile();
            i += userHome.size();
        } else {
            result += value[i++];
        }
    }
    return result;
}

// Creates the directories leading to a file, outermost first, because create_directory makes one
// level only. For "/a/b/x.log" it tries "/a/" and then "/a/b/"; the last part is the file itself
// and is left alone. Starting at 1 skips a leading "/". Errors are not reported here: a directory
// that could not be made shows up when the log fails to open.
void _makeDirectories(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string prefix = path.substr(0, i + 1);
        std::error_code ec;
        if (!fs::exists(prefix, ec)) fs::create_directory(prefix, ec);
    }
}

// Applies one configuration line; the caller holds the configuration and output mutexes. The line
// is tried against each key in turn, and a key that is not in the file leaves its setting as it
// was, so on a reload the earlier value stays in force.
void _applyLine(const std::string& line, _LogState& state) {
    std::string value;
    long long n = 0;

    if (_lookup(line, "MAX_EXCEPTION_COUNT", value) && value == "OFF") {
        PMutexWrapper guard(&plog::_countMutex(), 1);
        state.suppression = false;
    }
    // The range test comes before the cast because setOptionValue narrows the value to int; a
    // larger number could otherwise turn into a different threshold.
    if (_lookup(line, "PERF_LOG_THRESHOLD", value) && _leadingNumber(value, n) && n >= 0 && n <= INT_MAX)
        TQLogAccessor::setOptionValue(reinterpret_cast<void*>(1), reinterpret_cast<void*>(static_cast<intptr_t>(n)));
    // A number outside 1 to 3 is ignored and the present setting stays. _write takes 1 as the log
    // file, 3 as stdout and 2 as stderr.
    if (_lookup(line, "TQLogOutputSetting", value) && _leadingNumber(value, n) && n >= 1 && n <= 3)
        state.outputSetting = static_cast<short>(n);
    if (_lookup(line, "TQLogPriority", value)) {
        struct Level {
            int value;
            const char* name;
        };
        static const Level levels[] = {
            {TQLogPriority_default::DISABLE_INT, TQLogPriority_default::DISABLE_STR},
            {TQLogPriority_default::FATAL_INT, TQLogPriority_default::FATAL_STR},
            {TQLogPriority_default::ERROR_INT, TQLogPriority_default::ERROR_STR},
            {TQLogPriority_default::PERF_INT, TQLogPriority_default::PERF_STR},
            {TQLogPriority_default::INFO_INT, TQLogPriority_default::INFO_STR},
            {TQLogPriority_default::TRACE_NATIVE_API_INT, TQLogPriority_default::TRACE_NATIVE_API_STR},
            {TQLogPriority_default::TRACE_ENTRY_EXIT_INT, TQLogPriority_default::TRACE_ENTRY_EXIT_STR},
            {TQLogPriority_default::TRACE_INT, TQLogPriority_default::TRACE_STR},
            {TQLogPriority_default::DEBUG_INT, TQLogPriority_default::DEBUG_STR},
        };
        // The name must match exactly, case included; an unknown name leaves the priority
        // unchanged.
        for (const Level& level : levels)
            if (value == level.name) plog::_currentPriority().setPriority(level.value, level.name);
    }
    if (_lookup(line, "TQLogOutputFileName", value)) {
        state.logFileName = _expandFileName(value);
        _makeDirectories(state.logFileName);
    }
    if (_lookup(line, "TQLogOutputFileSize", value)) {
        // The value counts megabytes: "10" gives 10485760 bytes. Exactly "0" switches the limit
        // off, while "00", "-3" or "abc" fall back to 5 MB. A number whose product would overflow
        // is held at ULONG_MAX.
        unsigned long limit = DEFAULT_SIZE_LIMIT;
        if (value == "0")
            limit = 0;
        else if (_leadingNumber(value, n) && n > 0)
            limit = static_cast<unsigned long long>(n) > ULONG_MAX / MEGABYTE ? ULONG_MAX
                                                                           : static_cast<unsigned long>(n) * MEGABYTE;
        PMutexWrapper guard(&plog::_sizeMutex(), 1);
        state.sizeLimit = limit;
    }
    // Exactly "0" means no watching. A negative number is stored as it is and has the same effect,
    // since both the start of the watcher and its loop test for a delay above 0. Text without a
    // number, or "00", gives the default.
    if (_lookup(line, "TQLogConfigWatcherDelay", value)) {
        if (value == "0")
            state.watcherDelay = 0;
        else if (_leadingNumber(value, n) && n != 0)
            state.watcherDelay = static_cast<long>(n);
        else
            state.watcherDelay = DEFAULT_WATCHER_DELAY;
    }
    // At least one copy is kept: zero, negative and non-numeric values all become 1.
    if (_lookup(line, "TQLogOutputFileSave", value))
        state.saveCount = _leadingNumber(value, n) && n > 0 ? static_cast<long>(n < MAX_SAVED_COPIES ? n : MAX_SAVED_COPIES)
                                                            : 1;
}

// Anything missing on the way to the configuration directory means the
// current directory.
void _locateConfiguration(_LogState& state) {
    // shownConfigPath ends up as the path worth showing in the header: the properties file while
    // no directory was found through it (empty if the root variable is unset), otherwise the full
    // path of the configuration file.
    state.configDirectory = plog::configurationDirectory(&state.shownConfigPath);
    if (!state.configDirectory.empty()) state.shownConfigPath = state.configDirectory + CONFIG_FILE;
}

}  // namespace

// Follows the root variable to a properties file and takes the working directory named there. With
// the root "/r" it reads "/r/lugmt/orvaneluconfig.properties", and a working directory of "/w"
// gives "/w/lugmt/connectors/". The result is empty when the variable, the file or the key is
// missing; propertiesFile, if given, still receives the path that was tried.
std::string plog::configurationDirectory(std::string* propertiesFile) {
    if (propertiesFile) propertiesFile->clear();
    std::string root = os::environment("ORVANELUROOT");
    if (root.empty()) return "";
    _appendSeparator(root);
    const std::string path = root + "lugmt/orvaneluconfig.properties";
    if (propertiesFile) *propertiesFile = path;
    std::ifstream in(path);
    if (!in) return "";
    std::string directory;
    _readLines(in, [&directory](const std::string& line) {
        std::string value;
        // True asks for the next line. The first line with a non-empty value ends the reading, so
        // a later duplicate has no effect.
        if (!_lookup(line, "ORVANELUWorkingDirectory", value)) return true;
        _appendSeparator(value);
        directory = value + "lugmt/connectors/";
        return false;
    });
    return directory;
}

namespace {

// --- priority -------------------------------------------------------------

int _current() { return plog::_currentPriority().getPriorityInt(); }
bool _loggingOn() { return _current() < TQLogPriority_default::DISABLE_INT; }
// Levels are numbers in which a higher one is more important: an entry passes when its level is at
// or above the current priority.
bool _passes(int level) { return level >= _current(); }

// The tag that marks an entry's level. Null for a number that is no level, and the callers then
// write nothing.
const char* _letters(int level) {
    switch (level) {
    case TQLogPriority_default::FATAL_INT: return " F: ";
    case TQLogPriority_default::ERROR_INT: return " E: ";
    case TQLogPriority_default::PERF_INT: return " P: ";
    case TQLogPriority_default::INFO_INT: return " I: ";
    case TQLogPriority_default::TRACE_NATIVE_API_INT: return " N: ";
    case TQLogPriority_default::TRACE_ENTRY_EXIT_INT: return " X: ";
    case TQLogPriority_default::TRACE_INT: return " T: ";
    case TQLogPriority_default::DEBUG_INT: return " D: ";
    default: return nullptr;
    }
}

// --- output ---------------------------------------------------------------

bool _openLog(std::ofstream& stream, const std::string& name, _LogState& state) {
    if (stream.is_open()) stream.close();
    stream.clear();
    stream.open(name, std::ios::out | std::ios::app);
    if (!stream.is_open()) return false;
    std::error_code ec;
    uintmax_t size = fs::file_size(name, ec);
    PMutexWrapper guard(&plog::_sizeMutex(), 1);
    state.bytesWritten = ec ? 0 : static_cast<unsigned long>(size);
    return true;
}

// Moves the log file to F.sav1 and the saved copies one place up. A step
// that fails stops the rotation and leaves the files as they are.
void _rotate(std::ofstream& stream, _LogState& state) {
    const std::string& file = state.logFileName;
    auto saved = [&file](long k) { return file + ".sav" + std::to_string(k); };
    std::error_code ec;
    // Works from the oldest copy down so that no copy is overwritten before it has moved. With
    // saveCount 3, sav3 is deleted, sav2 becomes sav3 and sav1 becomes sav2, which leaves sav1
    // free for the current file. After an early return the counter is still above the limit, so
    // the next entry tries the rotation again.
    for (long k = state.saveCount; k >= 2; --k) {
        if (fs::exists(saved(k), ec) && !fs::remove(saved(k), ec)) return;
        if (fs::exists(saved(k - 1), ec)) {
            fs::rename(saved(k - 1), saved(k), ec);
            if (ec) return;
        }
    }
    if (fs::exists(saved(1), ec) && !fs::remove(saved(1), ec)) return;
    stream.close();
    fs::rename(file, saved(1), ec);
    // The log could not be moved, so it is reopened under its own name and goes on growing. Only
    // if that fails too does output change to stderr.
    if (ec) {
        stream.clear();
        stream.open(file, std::ios::out | std::ios::app);
        if (!stream.is_open()) state.outputSetting = 2;
        return;
    }
    bool opened = false;
    for (int attempt = 0; attempt <= 10 && !opened; ++attempt) {
        if (stream.is_open()) stream.close();
        stream.clear();
        stream.open(file, std::ios::out | std::ios::app);
        opened = stream.is_open();
    }
    if (!opened) {
        state.outputSetting = 2;
        return;
    }
    PMutexWrapper guard(&plog::_sizeMutex(), 1);
    state.bytesWritten = 0;
}

// Writes one entry and a line end where the output setting says.
void _write(const std::string& entry) {
    // Held through the write and any rotation, so entries of different threads do not mix and
    // nobody writes to a stream that is being swapped. The first load calls this with the mutex
    // already held by the same thread, so the mutex has to allow that.
    PMutexWrapper guard(&plog::_outputMutex(), 1);
    _LogState& state = plog::_logState();
    std::ofstream* stream = plog::_streamHolder().stream;
    if (state.outputSetting == 1) {
        // With file output chosen but no open stream, the entry is dropped.
        if (!stream || !stream->is_open()) return;
        *stream << entry << '\n';
        // Flushed per entry, so that what was logged has left the stream's buffer even if the
        // process ends abruptly.
        stream->flush();
        bool rotate;
        {
            PMutexWrapper size(&plog::_sizeMutex(), 1);
            state.bytesWritten += entry.size();
            // Tested after the write, so the entry that crosses the limit stays in the old file.
            // With a limit of 5242880, a count of exactly that does not rotate, but one byte more
            // does. The size mutex is released before _rotate, which takes it itself.
            rotate = state.sizeLimit != 0 && state.sizeLimit < state.bytesWritten;
        }
        if (rotate) _rotate(*stream, state);
    } else {
        FILE* out = state.outputSetting == 3 ? stdout : stderr;
        fwrite(entry.data(), 1, entry.size(), out);
        fputc('\n', out);
        fflush(out);
    }
}

// Builds the text written after each load while logging is on. The configuration path appears
// either as a plain line or inside the warning that it could not be read, never both.
std::string _header(const _LogState& state) {
    time_t now = os::systemTime().seconds;
    struct tm parts{};
    gmtime_r(&now, &parts);
    char when[64];
    strftime(when, sizeof when, "%m/%d/%Y at %H:%M:%S GMT", &parts);
    os::OsVersion version = os::osVersion();

    std::string header = std::string(">>>>> C++ connector logging started ") + when + "\n";
    header += "\nCODEBASE        : " VLO_BUILD_STAMP " ";
    // The build number carries two 16-bit halves, shown high half first: 0x000A0005 appears as "10
    // 5".
    header += "\nOS version      : Windows verson " + _number(version.major) + "." + _number(version.minor) +
              ", build " + _number((version.build >> 16) & 0xFFFFUL) + " " + _number(version.build & 0xFFFFUL) +
              ", CSDVersion " + version.servicePack;
    header += "\nLUCOMMON        : " + os::environment("LUCOMMON");
    header += "\nVLOROOT         : " + os::environment("VLOROOT");
    header += "\nKYTROOT         : " + os::environment("KYTROOT");
    header += "\nORVANELUROOT       : " + os::environment("ORVANELUROOT");
    header += "\nPATH            : " + os::environment("PATH");
    if (!(state.warnings & WARN_CONFIG_UNREADABLE)) header += "\nLog Config      : " + state.shownConfigPath + "\n";
    header += "\n";
    if (state.warnings & WARN_CONFIG_UNREADABLE)
        header += std::string("\n\n[ WARN] ") + CONFIG_FILE + UNREADABLE_TEXT + " (" + state.shownConfigPath + ")\n";
    if (state.warnings & WARN_OUTPUT_INVALID)
        header += "\n\n[ WARN] The log output setting in the log configuration file is invalid.\n";
    header += "\n\n";
    return header;
}

void _watch();

void _loadConfiguration() {
    _LogState& state = plog::_logState();
    if (state.loaded.load()) return;
    PMutexWrapper config(&plog::_configMutex(), 1);
    // Tested again because another thread may have finished the load while this one waited for the
    // mutex.
    if (state.loaded.load()) return;
    PMutexWrapper output(&plog::_outputMutex(), 1);
    plog::_StreamHolder& holder = plog::_streamHolder();

    // Done once per process: later loads keep the directory found here, and keep the log file name
    // unless the file sets it anew.
    if (!state.firstLoadDone) {
        _locateConfiguration(state);
        state.logFileName = FALLBACK_LOG;
        if (!holder.stream) holder.stream = new std::ofstream();
        state.firstLoadDone = true;
    }
    std::ofstream& stream = *holder.stream;
    // Closed whatever its state: a stream left open after a failed write
    // would never be reopened.
    if (stream.is_open()) stream.close();
    stream.clear();

    std::string configPath = state.configDirectory + CONFIG_FILE;
    std::ifstream in(configPath);
    if (!in) {
        state.warnings |= WARN_CONFIG_UNREADABLE;
    } else {
        // The time is taken before the lines are read, so an edit made during the reading carries
        // a newer time and is found by the next check.
        state.configModified = _modified(configPath);
        _readLines(in, [&state](const std::string& line) {
            _applyLine(line, state);
            return true;
        });
        in.close();
    }

    // Nothing is opened while logging is disabled or output goes to a console stream. If the
    // configured file fails, the fallback name is used only where such a file already exists in
    // the current directory; otherwise entries go to stderr.
    if (state.outputSetting == 1 && _loggingOn() && !_openLog(stream, state.logFileName, state)) {
        state.warnings |= WARN_OUTPUT_INVALID;
        std::error_code ec;
        if (state.logFileName == FALLBACK_LOG) {
            state.outputSetting = 2;
        } else if (fs::exists(FALLBACK_LOG, ec) && _openLog(stream, FALLBACK_LOG, state)) {
            state.logFileName = FALLBACK_LOG;
        } else {
            state.outputSetting = 2;
        }
    }

    // The watcher itself comes through here on a reload, and the null test keeps it from starting
    // a second thread. A new thread first waits for the configuration mutex, so it sees this load
    // completed. If no thread can be started, logging goes on without watching.
    if (state.watcherDelay > 0 && !state.watcher) {
        try {
            state.stopWatcher = false;
            state.watcher = new std::thread(os::startThread(_watch));
        } catch (...) {
            state.watcher = nullptr;
        }
    }

    // Set ahead of the header entry, so an exception while that is built does not make the next
    // manager load everything again.
    state.loaded.store(1);
    if (_loggingOn()) _write("[ INFO]\n" + _header(state) + "\n\n");
}

// Reloads the configuration whenever its file changes, checking once per
// watcher delay; ends when the delay drops to 0 or the library unloads.
void _watch() {
    _LogState& state = plog::_logState();
    // A wait longer than a day is cut into days; nothing else changes.
    constexpr long MAX_WAIT = 86400000L;
    // The directory is fixed by the first load. Built once, so that a check
    // that finds nothing new allocates nothing: a process that forks while
    // this thread sits in the allocator would leave its child a locked heap.
    fs::path configPath;
    {
        PMutexWrapper config(&plog::_configMutex(), 1);
        configPath = state.configDirectory + CONFIG_FILE;
    }
    for (;;) {
        bool reload = false;
        long delay;
        {
            PMutexWrapper config(&plog::_configMutex(), 1);
            int64_t modified = _modified(configPath);
            // The new time is stored and `loaded` cleared under one lock. The load itself runs
            // after the lock is released; should a new manager load first, the call below returns
            // at once.
            if (modified > state.configModified) {
                state.configModified = modified;
                state.loaded.store(0);
                reload = true;
            }
        }
        // An exception that left the thread function would end the process. After a failed reload
        // the thread keeps running and waits for the next change.
        try {
            if (reload) _loadConfiguration();
        } catch (...) {
        }
        {
            // Read again after the reload, which may have changed the delay or set it to 0.
            PMutexWrapper config(&plog::_configMutex(), 1);
            delay = state.watcherDelay;
        }
        if (delay <= 0) return;
        std::unique_lock<std::mutex> lock(state.wakeMutex);
        // The condition is tested before sleeping and after each wake-up: a stop requested earlier
        // ends the thread without a wait, and a chance wake-up does not end it.
        if (state.wake.wait_for(lock, std::chrono::milliseconds(delay < MAX_WAIT ? delay : MAX_WAIT),
                                [&state] { return state.stopWatcher; }))
            return;
    }
}

// Counts an exception of its message number; true when it is to be left
// out of the log (the sixth and later of one number while suppression is on).
bool _suppressed(long messageId) {
    if (messageId < 1 || messageId > 9999) return false;
    _LogState& state = plog::_logState();
    PMutexWrapper guard(&plog::_countMutex(), 1);
    unsigned char& count = state.counts[messageId];
    // The count stops at 6, so it cannot wrap round in its unsigned char and let entries through
    // again. Calls one to five of a number give false, and from the sixth on the result is true.
    // Counting goes on while suppression is off; numbers outside 1 to 9999 are neither counted nor
    // held back.
    if (count < 6) ++count;
    return state.suppression && count > 5;
}

}  // namespace

TQLogManager_default::TQLogManager_default() : _name("") {
    try {
        // A failed load must not keep the caller from getting a log, so exceptions end here;
        // `loaded` may then still be 0, and the next manager tries again.
        _loadConfiguration();
    } catch (...) {
    }
}

TQLogManager_default::TQLogManager_default(const char* name) : _name(name) {
    try {
        _loadConfiguration();
    } catch (...) {
    }
}

TQLogManager_default::~TQLogManager_default() = default;

TQString TQLogManager_default::getName() { return _name; }

// Writes a one-line entry: time stamp, thread number in hex, level tag, text. The level is tested
// first, so a filtered call costs no formatting. Null text is written as empty.
void TQLogManager_default::_plain(int level, const char* text) {
    if (!_passes(level)) return;
    try {
        const char* letters = _letters(level);
        if (!letters) return;
        _write("[" + _timeStamp() + "] " + _hex8(os::currentThreadId()) + letters + (text ? text : ""));
    } catch (...) {
    }
}

void TQLogManager_default::_plain(int level, const tqLogException& e) {
    if (!_passes(level)) return;
    try {
        // Rendering the exception is the costly part, hence the level test before it as well as in
        // the overload called next.
        TQString text = e.toString();
        _plain(level, static_cast<const char*>(text));
    } catch (...) {
    }
}

void TQLogManager_default::_errorEntry(const char* exceptionName, const char* message) {
    // The first call looks the host up; no lock is held meanwhile, so
    // exceptions being built on other threads do not wait for it.
    const std::string& host = plog::_hostName();
    const std::string& address = plog::_hostAddress();
    const std::string& user = plog::_userName();
    std::string entry;
    {
        PMutexWrapper guard(&pbase::_substitutionMutex(), 1);
        std::string directory = os::currentDirectory();
        // A directory name of 128 characters or more is left out altogether, not cut short.
        if (directory.size() > 127) directory.clear();
        entry = "\n[EXC]: " + _timeStamp() + " @ " + host + " (" + address + "); " + exceptionName + " # " +
                static_cast<const char*>(_name) + "\n[USR]: " + user + " (" +
                _userProfile() + ") @ " + directory + "\n[THD]: " + _hex8(os::currentThreadId()) +
                "\n[PRS]: " + _hex8(os::currentProcessId()) + "\n" + message;
    }
    // Written after the substitution mutex is released, so file output and rotation do not hold up
    // threads that need it.
    _write(entry);
}

// Fatal entries take the one-line form: they are not counted for suppression and carry no host or
// user block, unlike those of error().
void TQLogManager_default::fatal(const tqLogException& e) { _plain(TQLogPriority_default::FATAL_INT, e); }
void TQLogManager_default::fatal(const char* text) { _plain(TQLogPriority_default::FATAL_INT, text); }

void TQLogManager_default::error(const tqLogException& e) {
    if (!_passes(TQLogPriority_default::ERROR_INT)) return;
    try {
        // Comes after the level test, so exceptions filtered out by priority do not use up the
        // five entries of their number.
        if (_suppressed(e.errorMessageId())) return;
        TQString text;
        {
            // Covers only the rendering of the text. _errorEntry is called after its release,
            // because the first host look-up there can take long.
            PMutexWrapper guard(&pbase::_substitutionMutex(), 1);
            text = e.toString();
        }
        _errorEntry(e.name() ? e.name() : "", text);
    } catch (...) {
    }
}

// Plain text has no message number, so it is never suppressed; the exception name in the entry
// stays empty.
void TQLogManager_default::error(const char* text) {
    if (!_passes(TQLogPriority_default::ERROR_INT)) return;
    try {
        _errorEntry("", (std::string("[MSG]: ") + (text ? text : "")).c_str());
    } catch (...) {
    }
}

void TQLogManager_default::perf(const char* text) { _plain(TQLogPriority_default::PERF_INT, text); }
void TQLogManager_default::info(const tqLogException& e) { _plain(TQLogPriority_default::INFO_INT, e); }
void TQLogManager_default::info(const char* text) { _plain(TQLogPriority_default::INFO_INT, text); }
void TQLogManager_default::trace_native_api(const tqLogException& e) {
    _plain(TQLogPriority_default::TRACE_NATIVE_API_INT, e);
}
void TQLogManager_default::trace_native_api(const char* text) {
    _plain(TQLogPriority_default::TRACE_NATIVE_API_INT, text);
}
void TQLogManager_default::trace_entry_exit(const tqLogException& e) {
    _plain(TQLogPriority_default::TRACE_ENTRY_EXIT_INT, e);
}
void TQLogManager_default::trace_entry_exit(const char* text) {
    _plain(TQLogPriority_default::TRACE_ENTRY_EXIT_INT, text);
}
void TQLogManager_default::trace(const tqLogException& e) { _plain(TQLogPriority_default::TRACE_INT, e); }
void TQLogManager_default::trace(const char* text) { _plain(TQLogPriority_default::TRACE_INT, text); }
void TQLogManager_default::debug(const tqLogException& e) { _plain(TQLogPriority_default::DEBUG_INT, e); }
void TQLogManager_default::debug(const char* text) { _plain(TQLogPriority_default::DEBUG_INT, text); }

// The isEnabled_ methods make the same test as the writing methods, so a caller can skip building
// text that would be dropped. The answer holds only for the moment, as a reload can change the
// priority.
bool TQLogManager_default::isEnabled_logging() { return _loggingOn(); }
bool TQLogManager_default::isEnabled_fatal() { return _passes(TQLogPriority_default::FATAL_INT); }
bool TQLogManager_default::isEnabled_error() { return _passes(TQLogPriority_default::ERROR_INT); }
bool TQLogManager_default::isEnabled_perf() { return _passes(TQLogPriority_default::PERF_INT); }
bool TQLogManager_default::isEnabled_info() { return _passes(TQLogPriority_default::INFO_INT); }
bool TQLogManager_default::isEnabled_trace_native_api() {
    return _passes(TQLogPriority_default::TRACE_NATIVE_API_INT);
}
bool TQLogManager_default::isEnabled_trace_entry_exit() {
    return _passes(TQLogPriority_default::TRACE_ENTRY_EXIT_INT);
}
bool TQLogManager_default::isEnabled_trace() { return _passes(TQLogPriority_default::TRACE_INT); }
bool TQLogManager_default::isEnabled_debug() { return _passes(TQLogPriority_default::DEBUG_INT); }

// Passes over the priority threshold: a level below the current priority is still written. Only
// disabled logging or a number without a level tag stops the entry.
void TQLogManager_default::forcedLog(int level, const char* text) {
    if (!_loggingOn()) return;
    const char* letters = _letters(level);
    if (!letters) return;
    try {
        _write("[" + _timeStamp() + "] " + _hex8(os::currentThreadId()) + letters + (text ? text : ""));
    } catch (...) {
    }
}
