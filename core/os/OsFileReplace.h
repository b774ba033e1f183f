#pragma once
#include <cstdio>
#include <string>

#include "vloexport.h"

// Text files that the system rewrites whole while other processes may read
// or rewrite them too (the log configuration). A rewrite reads the file
// through an unshared opening, writes a new file beside it and puts that in
// its place in one step, so a reader sees either the old or the new content
// and never a half-written file.
namespace os {

// Opens an existing file for reading and holds an exclusive lock on it while
// it stays open: the equivalent of an opening without sharing, so that a
// second such opening, in this process or another, fails. The lock is taken
// on the file that the name leads to when the lock is granted; a file that a
// rewrite has just replaced does not count as opened. Null on failure, with
// `missing` set when no file of that name exists.
VLO_EXPORT FILE* openUnshared(const char* path, bool* missing);

// Creates `path` for writing only when nothing of that name exists yet (a
// planted file or symbolic link makes it fail), with the permission bits of
// the open file `like` (owner read and write when `like` is null). Null on
// failure.
VLO_EXPORT FILE* createExclusive(const char* path, FILE* like);

// Reads one line, whole, without its line feed; `ended` tells whether a line
// feed closed it. False at the end of the file or on a read error (then
// `failed` is set).
VLO_EXPORT bool readLine(FILE* in, std::string& line, bool* ended, bool* failed);

// Flushes a written file to the disk and closes it; false when any step
// fails (the stream is closed in any case).
VLO_EXPORT bool finishWriting(FILE* out);

// Puts `replacement` in place of `target` in one step and keeps the content
// that `target` had under `backup` (replacing an older backup). False when a
// step fails; `target` then still holds its content.
VLO_EXPORT bool replaceKeepingBackup(const char* target, const char* replacement, const char* backup);

// Removes a file; a missing file is no failure.
VLO_EXPORT bool removeFile(const char* path);

}  // namespace os
