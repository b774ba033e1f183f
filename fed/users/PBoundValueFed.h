#pragma once
// One value bound to a marker of a catalogue statement, and the binding of
// a run of them in marker order. A text value is wiped when it goes, since
// passwords travel this way; the values must stay in place (and alive)
// until the statement has run.
#include <cstdint>
#include <string>
#include <utility>

#include "PCliStatementFed.h"
#include "PTabraClient.h"
#include "os/OsWipe.h"

struct PBoundValueFed {
    std::string text;
    int32_t number = 0;   // SQL_C_LONG is 32 bits wide
    bool isNumber = false;
    long indicator = SQL_NTS;

    static PBoundValueFed ofText(const char* value) {
        PBoundValueFed b;
        b.text = value != nullptr ? value : "";
        return b;
    }
    static PBoundValueFed ofNumber(long value) {
        PBoundValueFed b;
        b.number = static_cast<int32_t>(value);
        b.isNumber = true;
        return b;
    }
    PBoundValueFed() = default;
    PBoundValueFed(PBoundValueFed&& other) noexcept
        : text(std::move(other.text)), number(other.number), isNumber(other.isNumber) {}
    PBoundValueFed(const PBoundValueFed&) = delete;
    ~PBoundValueFed() { os::wipe(text); }
};

// Binds every value, numbers as INTEGER and texts as VARCHAR, from marker 1.
template <class Values>
void fedBindAll(PCliStatementFed& statement, Values& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        PBoundValueFed& v = values[i];
        if (v.isNumber) {
            statement.bindParameter(static_cast<int>(i + 1), SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &v.number, 0,
                                    nullptr);
        } else {
            const unsigned long size = v.text.empty() ? 1 : v.text.size();
            statement.bindParameter(static_cast<int>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, size,
                                    v.text.data(), static_cast<long>(v.text.size() + 1), &v.indicator);
        }
    }
}
