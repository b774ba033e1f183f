#!/usr/bin/env bash
# Runs every suite that starts threads under ThreadSanitizer, in one build
# directory of its own that builds only those suites' executables and what
# they load: the callback workers of both connectors, the log
# configuration watcher, the datastore pool with its time-out thread, the
# relational pool with its reaper, the main connector's idle watchdog, and
# the core's own thread-shared parts (string heaps, thread-local storage,
# mutexes, the thrown flag).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VLO_TSAN_BUILD:-build-tsan}
tsan="-fsanitize=thread"

# Test executables, and the GoogleTest suites of each that start threads.
targets=(
  core_base_tests                              # string heaps, thread-local storage, mutexes
  core_os_tests                                # the recursive lock taken by several threads, waited and parked threads
  core_data_tests                              # data objects of one kept shape changed and freed on several threads
  core_log_tests                               # the thrown flag read on another thread
  core_log_TQLogAccessor_isolated_test         # loggers shared by threads
  core_log_TQLogManager_default_isolated_test  # the configuration watcher
  core_datastore_TQDatastorePool_isolated_test # the pool and its time-out thread
  kyt_session_tests                            # callback threads, the idle watchdog
  kyt_rm_tests                                 # end-trans workers, the idle watchdog
  kyt_rm_PTxManagerKYTLines_isolated_test      # a commit's lines beside its end-trans workers' own
  kyt_cache_tests                              # a worker's call-back beside a waiting thread; read-only results during updates
  kyt_defs_tests                               # the definition's shared objects, made once for two threads; text-index managers and handles
  kyt_ops_tests                                # query-callback threads delivering blocks, start-then-disconnect loops
  tabra_tests                                  # callback workers, the pool's reaper, the viewer reaper
  tabra_TQPoolTabraThreads_isolated_test       # application threads and the reaper
  tabra_TQPoolManagerTabra_isolated_test       # pools made per data source
  tabra_TabraCallbackSchemas_isolated_test     # callback workers over tables of several schemas
  fed_core_tests                               # federated callback workers waited for at disconnect
  java-bridge_viewer_tests                     # the viewer's engine and part threads, documents used from four threads
  fed_admin_tests                              # member datastores asked for by several threads
  kyt_query_tests                              # compiles on four threads at once; a callback thread reading a result cursor
  fed_query_tests                              # federated callback workers beside members' delivery threads
  kyt_admin_tests                              # the view cache's cases over the production item-type worker
  platform_rmserver_tests                      # vlorm's connection threads (its exit status shows a race), clients at once
  e2e_tests                                    # two clients at once; callback, end-trans and watchdog threads, over the stand-ins
  e2e_fault_tests                              # writers of several threads at once; a flood of connections beside a client; the library server's settler
)
suites='TQStringPoolTest|PThreadLocalStorage|PMutex|PMutexWrapper|RecursiveLockTest|OsWaitedThread|OsParkedThread|TQException|TQLogAccessorTest|LogManagerTest'
suites+='|PoolTest|SessionTest|CallbackTest|StaffTest|LobTest|PoolThreadsTest|ManagerTest|CallbackSchemasTest'
suites+='|TxManagerTest|TxLinesTest|IdleWatchdogTest|DefsTest|TextIndexThreadsTest|KeptRooms|TQAny'
suites+='|FedDisconnectTest'
suites+='|SharedShape'
suites+='|MemberThreadsTest'
suites+='|CacheTest|CacheThroughDefTest'
suites+='|ItemTypeCacheTest'
suites+='|ViewCacheTest'
suites+='|ViewCacheOverTheRealWorker|ItemTypeCacheOverTheRealWorker'
suites+='|ViewerThreads|DocumentTest'
suites+='|RMServerTest'
suites+='|QueryCompileThreads'
suites+='|CallbackThreadTest|QueryEntryTest'
suites+='|ResultCursorCallback'
suites+='|FedCallbackTest'
suites+='|Vlorm|VlormTest|VlormClientTest|VlormExpiry|VlormLimits'
suites+='|EndToEnd|ConnectorThreads|Load|Hostile|Outcomes'

# Tests kept out, one line each with the reason.
excluded=(
  # unlocks a mutex it does not hold on purpose, to see the failure reported; ThreadSanitizer reports every such unlock
  'PMutex\.UnlockByANonOwnerIsReportedAndChangesNothing'
  # forks from a child whose watcher runs, once every other thread waits in a futex: ThreadSanitizer's own thread never does
  'LogManagerTest\.ForkedChildOfAWatchingProcessEndsCleanly'
  # counts the process's threads to see the watcher end, and ThreadSanitizer starts threads of its own
  'LogManagerTest\.WatcherStopsWhenTheDelayDropsToZero'
)

# One executable and its suites alone: scripts/tsan.sh <target> <suites>.
if [ $# -eq 2 ]; then
  targets=("$1")
  suites=$2
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLO_SANITIZE=OFF -DVLO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$tsan -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$tsan" \
  -DCMAKE_SHARED_LINKER_FLAGS="$tsan" -DCMAKE_MODULE_LINKER_FLAGS="$tsan" >/dev/null
cmake --build "$build" --target "${targets[@]}"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
exclude=$(IFS='|'; echo "${excluded[*]}")
cd "$build" && ctest --output-on-failure -j "$(nproc)" -R "^($suites)\." ${exclude:+-E "^($exclude)\$"}
