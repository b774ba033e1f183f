#include "MimeTypeDouble.h"

#include <algorithm>
#include <mutex>

#include "DefinitionDouble.h"
#include "LibraryServerDouble.h"
#include "TabraProcedures.h"

namespace lsdouble {

namespace {

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct Table {
    std::mutex lock;
    std::shared_ptr<std::vector<MimeRow>> rows;
};

}  // namespace

std::shared_ptr<std::vector<MimeRow>> addMimeTypes(const std::vector<MimeRow>& seed) {
    auto table = std::make_shared<Table>();
    table->rows = std::make_shared<std::vector<MimeRow>>(seed);
    tabracli::Procedures::add("KYTDEFMIMETYPE", [table](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        std::lock_guard<std::mutex> guard(table->lock);
        auto& rows = *table->rows;
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(11).integer());
        MimeRow row;
        row.flag = static_cast<long>(call.param(12).integer());
        row.mimeType = untilZero(call.param(13).bytes());
        row.applicationName = untilZero(call.param(14).bytes());
        row.applicationFlags = untilZero(call.param(15).bytes());
        row.suffixes = untilZero(call.param(16).bytes());
        row.name = trimmed(untilZero(call.param(18).bytes()));
        row.displayName = trimmed(untilZero(call.param(19).bytes()));
        auto held = std::find_if(rows.begin(), rows.end(), [&](const MimeRow& r) { return r.id == id; });
        if (action == 1) {
            id = 1000;
            for (const MimeRow& r : rows) id = std::max(id, r.id + 1);
            row.id = id;
            rows.push_back(row);
        } else if (held == rows.end()) {
            answerCodes(call, 7010);
            return;
        } else if (action == 2) {
            row.id = id;
            *held = row;
        } else {
            rows.erase(held);
        }
        if (call.param(11).isOutput()) call.param(11).setInteger(id);
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTLISTMIMETYPE", [table](tabracli::ProcedureCall& call) {
        tabracli::ResultRows out;
        out.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},       {"FLAG", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                       {"MIMETYPE", SQL_VARCHAR, 512, 0, SQL_NULLABLE}, {"APPNAME", SQL_VARCHAR, 512, 0, SQL_NULLABLE},
                       {"APPFLAGS", SQL_VARCHAR, 512, 0, SQL_NULLABLE}, {"SUFFIXES", SQL_VARCHAR, 512, 0, SQL_NULLABLE},
                       {"NAME", SQL_CHAR, 32, 0, SQL_NULLABLE},         {"DISPLAY", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        if (scripted(call)) {
            call.addResultSet(out);
            return;
        }
        std::lock_guard<std::mutex> guard(table->lock);
        const long id = static_cast<long>(call.param(10).integer());
        using V = tabracli::ResultValue;
        for (const MimeRow& r : *table->rows)
            if (id == -1 || r.id == id)
                out.rows.push_back({V::ofInteger(r.id), V::ofInteger(r.flag), V::ofText(r.mimeType),
                                    V::ofText(r.applicationName), V::ofText(r.applicationFlags), V::ofText(r.suffixes),
                                    V::ofText(r.name), V::ofText(r.displayName)});
        answerCodes(call, 0);
        call.addResultSet(out);
    });
    return table->rows;
}

}  // namespace lsdouble
