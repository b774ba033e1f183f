#pragma once
#include "vloexport.h"

// Room on the disk for a file that is about to be written in order, such as
// a copy of a known length: reserved in one step, the file system lays the
// file out at once instead of finding room for each chunk as it comes, and
// the writes fill blocks that are already there. Only advice: a pipe, a
// device, a file system held in memory (which has no layout to gain) or a
// disk that refuses leaves the file to be written as before.
namespace os {

// Reserves room for the file's first `bytes` bytes; its size and content
// stay as they are.
VLO_EXPORT void reserveFileRoom(int fd, long bytes);
// Gives back whatever room is reserved past the file's end, for a write
// that stopped short of what was reserved.
VLO_EXPORT void releaseRoomPastEnd(int fd);

}  // namespace os
