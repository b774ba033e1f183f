#!/usr/bin/env bash
# Runs the query compiles on four threads at once under ThreadSanitizer, in
# the ThreadSanitizer build directory, building only the query tests and
# what they load.
exec "$(dirname "$0")/tsan.sh" kyt_query_tests QueryCompileThreads
