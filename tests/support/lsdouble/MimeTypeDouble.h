#pragma once
// The library server's MIME-type table for the main connector's tests:
//
//   KYTDEFMIMETYPE   action 1 appends a row under the next id (from 1000 on,
//                    written back into parameter 11 when the caller bound it
//                    for output), 2 replaces the row of the id, 3 removes it;
//                    an id that is not there answers 7010;
//   KYTLISTMIMETYPE  every row in table order, or the row of the id sent in
//                    parameter 10 when that is not -1; 8 columns.
//
// Scripted return codes (scriptReturnCode) answer instead and change
// nothing; calls are recorded by the stand-in.
#include <memory>
#include <string>
#include <vector>

namespace lsdouble {

struct MimeRow {
    long id = 0;
    long flag = 0;
    std::string mimeType;
    std::string applicationName;
    std::string applicationFlags;
    std::string suffixes;
    std::string name;
    std::string displayName;
};

// Registers both procedures over a table that starts with `seed`; the table
// is answered for inspection.
std::shared_ptr<std::vector<MimeRow>> addMimeTypes(const std::vector<MimeRow>& seed = {});

}  // namespace lsdouble
