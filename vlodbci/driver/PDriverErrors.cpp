#include "PDriverErrors.h"

#include <cstring>
#include <exception>

#include "PClsEnv.h"
#include "PCoreStatics.h"
#include "TQException.h"

namespace KYT {

namespace {

const PDriverError SERVER_ROWS[] = {
    {2112, nullptr, &vloRaise<TQDataObjectNotUnique>, 306, true, ""},
    {955, nullptr, &vloRaise<TQDataObjectAlreadyExists>, 378, true, "TABLE NAME"},
    {2291, nullptr, &vloRaise<TQException>, 394, false, "Invalid foreign key value "},
    {2292, nullptr, &vloRaise<TQException>, 394, false, "Delete restriction violated "},
    {903, nullptr, &vloRaise<TQException>, 543, true, " Or not set "},
    {600, nullptr, &vloRaise<TQException>, 543, false, " Request timed out "},
    {1017, nullptr, &vloRaise<TQDatabaseLogonFailure>, 394, true, ""},
};

const PDriverError OTHERWISE = {0, nullptr, &vloRaise<TQDatastoreAccessError>, 394, true, ""};

bool matches(const PDriverError& row, long nativeCode, const char* sqlState) {
    if (row.sqlState) return sqlState && std::strcmp(row.sqlState, sqlState) == 0;
    return row.nativeCode == nativeCode;
}

const PDriverError& find(const PDriverErrorTable& table, long nativeCode, const char* sqlState) {
    for (const PDriverErrorTable* t = &table; t; t = t->then)
        for (const PDriverError& row : t->rows)
            if (matches(row, nativeCode, sqlState)) return row;
    return OTHERWISE;
}

}  // namespace

const PDriverErrorTable SERVER_ERRORS = {SERVER_ROWS, nullptr};

void raiseDriverError(const PDriverErrorTable& table, long nativeCode, const char* sqlState, const char* text,
                      const PThrowSite& site) {
    const char* state = sqlState ? sqlState : "";
    const PDriverError& row = find(table, nativeCode, state);
    TQString message = row.catalogueText ? PClsEnv::gantryMsg(static_cast<int>(row.messageId)) : TQString();
    message += row.addition;
    message += text ? text : "";
    row.raise(message, row.messageId, site, PCoreStatics::emptyInserts(), nativeCode, state,
              TQExceptionBase::TQ_SEVERITY_DEFAULT);
    std::terminate();   // not reached: every raiser throws
}

}  // namespace KYT
