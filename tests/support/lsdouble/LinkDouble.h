#pragma once
// Links as the library server keeps them: a table of the data source,
// written in the calling session's transaction, so a rollback takes the
// writes of a failed call sequence back. KYTLINKITEMS adds and removes
// rows from the parameter block read with the double's own reader;
// KYTGETLINKEDITEMS answers the rows of one item, direction and link type
// in the layout of the detail choice. Both answer scripted return codes.
#include <map>
#include <string>
#include <vector>

#include "TabraProcedures.h"

namespace lsdouble {

struct StoredLink {
    std::string source;
    std::string target;
    std::string linkItem;   // empty: none
    long code = 0;
    bool operator==(const StoredLink&) const = default;
};

// One entry of a KYTLINKITEMS call as the reader decoded it.
struct LinkChange {
    short action = 0;
    StoredLink link;
};

// What KYTGETLINKEDITEMS tells about a linked item.
struct LinkedItem {
    long itemTypeId = 0;
    std::string compId;
    long compTypeId = 0;
    short version = 1;
    long subLinks = 0;
};

struct LinkServer {
    // Return codes (and SQL codes) of the next calls, in order; a call
    // with a non-zero code changes nothing.
    std::vector<std::pair<long, long>> linkItemsCodes;
    std::vector<long> getLinkedCodes;
    // The decoded entries of every KYTLINKITEMS call, and what the reader
    // found wrong with a call (count or layout), in order.
    std::vector<std::vector<LinkChange>> calls;
    std::vector<std::string> problems;
    // Parameters 11 to 13 of every KYTGETLINKEDITEMS call: "id/code/sense/choice".
    std::vector<std::string> reads;
    std::map<std::string, LinkedItem> items;
};

// Registers both procedures over `server`, which must outlive them.
void addLinkProcedures(LinkServer& server);

// The links committed in the data source's file.
std::vector<StoredLink> committedLinks(const std::string& alias);

}  // namespace lsdouble
