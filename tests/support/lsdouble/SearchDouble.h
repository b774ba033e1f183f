#pragma once
// The library server's search procedure "KYTSEARCH" as the cursor's tests
// see it: it reads the parameter block with the double's own reader and
// keeps every element of every call, and answers what the test scripted:
// five-column rows (any column may be NULL), a count when parameter 10 is
// 1, or return codes. Threads may share it: every question is locked.
//
// In join mode it answers as the server would instead: the sent query parts
// (element 166) are joined with every access-control marker read as true
// ("1=1"), and the statement runs over an item store's tables, each held
// under the table name the query compiler gives its view.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LSBlock.h"
#include "RecordedCalls.h"

namespace lsdouble {

struct ItemStore;

struct SearchRow {
    std::optional<std::string> itemId;
    std::optional<std::string> componentId;
    std::optional<long> versionId;
    std::optional<long> componentTypeId;
    std::optional<long> itemTypeId;
};

// What one call sent.
struct SearchCall {
    long countFlag = 0;
    std::vector<Element> elements;
    std::string blockError;  // the reader's complaint; empty when the block held together
};

class SearchDouble {
public:
    // Registers the handler; it stays until the procedures are cleared.
    static std::shared_ptr<SearchDouble> install();

    // The script. Return codes other than 0 answer no rows.
    void setRows(std::vector<SearchRow> rows);
    // Rows "I<n>"/"C<n>", version 1, on the given view and item type.
    void setPlainRows(long count, long viewId, long itemTypeId);
    void setCount(long count);
    void setCodes(long returnCode, long reasonCode, long sqlCode, long sqlState);
    // Codes for the next `calls` calls only, then the script above again.
    void failNext(long calls, long returnCode, long reasonCode, long sqlCode, long sqlState);

    // Join mode over `items`: table name -> the store's component view id.
    void joinOver(std::shared_ptr<ItemStore> items, std::map<std::string, long> tables);
    // The statement the last call ran in join mode.
    std::string lastStatement() const;

    std::vector<SearchCall> calls() const;
    size_t callCount() const;

private:

    mutable std::mutex _lock;
    std::vector<SearchRow> _rows;
    long _count = 0;
    long _codes[4] = {0, 0, 0, 0};
    long _failCalls = 0;
    long _failCodes[4] = {0, 0, 0, 0};
    std::vector<SearchCall> _calls;
    std::shared_ptr<ItemStore> _items;
    std::map<std::string, long> _tables;
    std::string _lastStatement;

    friend struct SearchHandler;
};

}  // namespace lsdouble
