#pragma once
// The file layer the stand-in opens its databases through: SQLite's own,
// except that the frames of a commit reach its write-ahead log in one write
// instead of two a frame (a header, then its page).

#include "tabracli.h"

namespace tabracli {

// The name to give sqlite3_open_v2 for it, or nullptr (SQLite's default
// layer) when it cannot be registered.
TABRACLI_API const char* wholeFramesVfs();

}  // namespace tabracli
