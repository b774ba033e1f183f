#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "vloexport.h"

class PMutex;
class tqLog;
class tqLogManagerFactory;
class TQLogPriority_default;

// The process-wide objects of the log, built when the core library is loaded
// and destroyed in reverse order when it is unloaded. They all live in one
// translation unit (PLogStatics.cpp) so that their order is fixed, and they
// are built ahead of every other load-time object of the library: other
// initialisers (the empty insert lists among them) already lock the table
// mutex, and destructors of other objects may still log at unload.
namespace plog {

// Guards the installed factory, the held log and the default factory's
// tables.
PMutex& _accessorMutex();

// The log that TQLogAccessor hands out and the factory it makes logs with.
// The default factory, once created, is owned here and deleted at unload.
struct _AccessorState {
    tqLogManagerFactory* factory = nullptr;
    tqLog* log = nullptr;
    tqLogManagerFactory* defaultFactory = nullptr;
    // `log` as last written under the mutex, for the readers that only ask
    // for it (a block builder asks for every element whether it traces).
    std::atomic<tqLog*> published{nullptr};
    // While the default factory is the installed one, the number of that
    // installation (0 otherwise): it hands out one manager per name for as
    // long as it lives, so a thread may keep the managers it was given.
    std::atomic<uint64_t> defaultInstalled{0};
    uint64_t installations = 0;   // under the mutex
    ~_AccessorState();
};
_AccessorState& _accessorState();

// A load takes the configuration mutex, then the output mutex; every write
// takes the output mutex alone.
PMutex& _outputMutex();
PMutex& _configMutex();

// The log file stream; made by the first configuration load.
struct _StreamHolder {
    std::ofstream* stream = nullptr;
    ~_StreamHolder();
};
_StreamHolder& _streamHolder();

// Exported for the tests that set the level directly.
VLO_EXPORT TQLogPriority_default& _currentPriority();

// Bytes-written counter and size limit; exception counts and the
// suppression switch. Insert substitution has its mutex in the base area
// (PBaseStatics.h), with the inserts.
PMutex& _sizeMutex();
PMutex& _countMutex();

// Host name, host address and user name shown in error entries. They are
// looked up once, at first use, not while the library loads: a name lookup
// can stall for seconds, and a load-time stall holds up the whole process.
struct _HostFacts {
    std::once_flag hostOnce;
    std::string hostName;
    std::string hostAddress;
    std::once_flag userOnce;
    std::string userName;
};
_HostFacts& _hostFacts();
const std::string& _hostName();
const std::string& _hostAddress();
const std::string& _userName();

// Everything the default log manager keeps for the whole process. The
// watcher thread uses this state, the stream and the mutexes above, so the
// destructor stops and joins it before any of them goes away.
struct _LogState {
    _LogState();
    ~_LogState();

    // Under the output mutex (size limit and counter also under the size
    // mutex).
    short outputSetting = 1;
    std::string logFileName = "tqlog.log";
    unsigned long sizeLimit = 5UL * 1048576UL;
    long saveCount = 1;
    unsigned long bytesWritten = 0;
    int warnings = 0;

    // Under the configuration mutex.
    long watcherDelay = 0;
    std::string configDirectory;
    std::string shownConfigPath;
    int64_t configModified = 0;   // nanoseconds since the epoch; 0 = none
    bool firstLoadDone = false;

    // Tested once without a lock and again under the configuration mutex.
    std::atomic<int> loaded{0};

    // Under the count mutex.
    bool suppression = true;
    unsigned char counts[10000] = {};

    // The watcher: started by a load, stopped and joined here at unload.
    std::thread* watcher = nullptr;
    // In a forked child: the parent's thread object, kept (it cannot be
    // destroyed while it looks joinable) but never used.
    std::thread* parentWatcher = nullptr;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool stopWatcher = false;
};
_LogState& _logState();

}  // namespace plog
