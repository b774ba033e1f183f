#include "SearchDouble.h"

#include "LibraryServerDouble.h"
#include "TabraProcedures.h"

namespace lsdouble {

struct SearchHandler {
    std::weak_ptr<SearchDouble> search;

    void operator()(tabracli::ProcedureCall& call) const {
        std::shared_ptr<SearchDouble> self = search.lock();
        if (!self) return;
        SearchCall record;
        record.countFlag = static_cast<long>(call.param(10).integer());
        const Parts block = receivedBlock(call, 12);
        if (!readBlock(block.clob, block.blob, record.elements, record.blockError)) record.elements.clear();
        long codes[4];
        std::vector<SearchRow> rows;
        long count = 0;
        {
            std::lock_guard<std::mutex> lock(self->_lock);
            self->_calls.push_back(record);
            if (self->_failCalls > 0) {
                --self->_failCalls;
                for (int i = 0; i < 4; ++i) codes[i] = self->_failCodes[i];
            } else {
                for (int i = 0; i < 4; ++i) codes[i] = self->_codes[i];
            }
            if (codes[0] == 0) {
                rows = self->_rows;
                count = self->_count;
            }
        }
        answerCodes(call, codes[0], codes[1], codes[2], codes[3]);
        if (codes[0] != 0) return;
        tabracli::ResultRows result;
        if (record.countFlag == 1) {
            result.columns = {{"COUNT", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
            result.rows.push_back({tabracli::ResultValue::ofInteger(count)});
            call.addResultSet(result);
            return;
        }
        result.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE},
                          {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NULLABLE},
                          {"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                          {"COMPONENTTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                          {"ITEMTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE}};
        auto text = [](const std::optional<std::string>& v) {
            return v ? tabracli::ResultValue::ofText(*v) : tabracli::ResultValue{};
        };
        auto number = [](const std::optional<long>& v) {
            return v ? tabracli::ResultValue::ofInteger(*v) : tabracli::ResultValue{};
        };
        result.rows.reserve(rows.size());
        for (const SearchRow& r : rows)
            result.rows.push_back({text(r.itemId), text(r.componentId), number(r.versionId), number(r.componentTypeId),
                                   number(r.itemTypeId)});
        call.addResultSet(result);
    }
};

std::shared_ptr<SearchDouble> SearchDouble::install() {
    auto search = std::make_shared<SearchDouble>();
    tabracli::Procedures::add("KYTSEARCH", SearchHandler{search});
    return search;
}

void SearchDouble::setRows(std::vector<SearchRow> rows) {
    std::lock_guard<std::mutex> lock(_lock);
    _rows = std::move(rows);
}

void SearchDouble::setPlainRows(long count, long viewId, long itemTypeId) {
    std::vector<SearchRow> rows;
    rows.reserve(static_cast<size_t>(count));
    for (long i = 1; i <= count; ++i)
        rows.push_back({"I" + std::to_string(i), "C" + std::to_string(i), 1L, viewId, itemTypeId});
    setRows(std::move(rows));
}

void SearchDouble::setCount(long count) {
    std::lock_guard<std::mutex> lock(_lock);
    _count = count;
}

void SearchDouble::setCodes(long returnCode, long reasonCode, long sqlCode, long sqlState) {
    std::lock_guard<std::mutex> lock(_lock);
    _codes[0] = returnCode;
    _codes[1] = reasonCode;
    _codes[2] = sqlCode;
    _codes[3] = sqlState;
}

void SearchDouble::failNext(long calls, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    std::lock_guard<std::mutex> lock(_lock);
    _failCalls = calls;
    _failCodes[0] = returnCode;
    _failCodes[1] = reasonCode;
    _failCodes[2] = sqlCode;
    _failCodes[3] = sqlState;
}

std::vector<SearchCall> SearchDouble::calls() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _calls;
}

size_t SearchDouble::callCount() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _calls.size();
}

}  // namespace lsdouble
