#pragma once
#include <string>

#include "vloexport.h"

// Files and directories of unique names that only this user can read, in
// the temporary directory: never a predictable name another user could
// plant first.
namespace os {

// $TMPDIR, else /tmp, without a trailing '/'.
VLO_EXPORT std::string tempDirectory();

// Creates the file `path` names, whose last suffixLength characters follow
// six 'X's that are replaced to make the name unique (mode 0600). `path`
// receives the name made. 0, or the error number of the failure.
VLO_EXPORT int makeTempFile(std::string& path, int suffixLength);

// Creates the directory `path` names, ending in six 'X's that are replaced
// to make the name unique (mode 0700). 0, or the error number.
VLO_EXPORT int makeTempDirectory(std::string& path);

}  // namespace os
