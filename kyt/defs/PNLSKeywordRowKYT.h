#pragma once
// One row of the NLS keyword listing (language, class, code, name and
// description), as the definitions' cache and the administration read it.
#include <cstdint>
#include <cstring>

#include "KYTResultSet.h"

struct PNLSKeywordRowKYT {
    // Field sizes of the listing's CHAR columns, terminator included.
    static constexpr unsigned kLanguageField = 4;
    static constexpr unsigned kNameField = 33;
    static constexpr unsigned kDescriptionField = 255;

    char language[kLanguageField] = {};
    short keywordClass = 0;
    int32_t code = 0;
    char name[kNameField] = {};
    char description[kDescriptionField] = {};

    void bindTo(KYT::ResultSet& rows) {
        rows.bind(1, language, kLanguageField - 1);
        rows.bind(2, keywordClass);
        rows.bind(3, code);
        rows.bind(4, name, kNameField - 1);
        rows.bind(5, description, kDescriptionField - 1);
    }
    // The next row, with what a null column would leave behind cleared
    // first; false after the last.
    bool next(KYT::ResultSet& rows) {
        std::memset(language, 0, sizeof language);
        std::memset(name, 0, sizeof name);
        std::memset(description, 0, sizeof description);
        code = 0;
        return rows.next();
    }
};
