/*
 * Runs the server's sync call for one Oracle text index, passing its name, a memory size and a
 * parallel degree taken from the index's update frequency.
 */
#include "TextIndexSync.h"

#include <cstring>

#include "KYTConnection.h"
#include "KYTStatement.h"
#include "PDBCallSpecKYT.h"
#include "TQLogAccessor.h"
#include "tqLog.h"

namespace TextIndexImpl {

namespace {

const unsigned int kField = 100;

// The text in a fixed input field, cut to fit and always ended.
void fill(char (&field)[kField], TQString text) {
    std::memset(field, 0, kField);
    const char* characters = static_cast<char*>(text);
    // strncpy adds no end to a text of 99 characters or more; the last byte, left zero by the
    // memset, ends it. A 120-character name arrives as its first 99.
    if (characters != nullptr) std::strncpy(field, characters, kField - 1);
}

}  // namespace

SyncHandler::SyncHandler(KYT::Connection* connection)
    : _connection(connection), _log(TQLogAccessor::getInstance()) {}

// The connection is not freed here, so it must outlive the last call to index().
SyncHandler::~SyncHandler() = default;

void SyncHandler::index(tqOracleTextIndexKYT* index) {
    // The cast of a null index is null too, so the next test covers both.
    auto* oracle = dynamic_cast<OracleTextIndex*>(index);
    if (oracle == nullptr || _connection == nullptr) return;
    const TQString indexName = oracle->indexName();
    if (indexName.length() == 0) return;

    // These values stand where the index sets none; a memory size of 50 becomes "50M".
    TQString memory("");
    long degree = 1;
    if (tqOracleTextIndexKYT::UpdateFrequency* frequency = oracle->updateFrequency()) {
        if (frequency->memory() != nullptr) memory = toString(frequency->memory()->size()) + "M";
        if (frequency->parallelDegree() != nullptr) degree = static_cast<long>(frequency->parallelDegree()->degree());
    }

    KYT::Statement statement(*_connection, "KYTCTXSYNC_WRAPPER", PDBCallSpecKYT::getInstance());
    char nameField[kField];
    char memoryField[kField];
    fill(nameField, indexName);
    fill(memoryField, memory);
    statement.bindChar(1, nameField, kField, KYT::PARAM_IN, nullptr);
    statement.bindChar(2, memoryField, kField, KYT::PARAM_IN, nullptr);
    statement.bind(3, degree, KYT::PARAM_IN, nullptr);
    // Logged before the call, so a failing sync still leaves its uncut values in the log.
    if (_log != nullptr && _log->isEnabled_info()) {
        TQString line = TQString("TextIndexImpl::SyncHandler::index - about to sync index name: '") + indexName +
                              "', memory: '" + memory + "', parallel degree: " + toString(degree);
        _log->info(static_cast<char*>(line));
    }
    statement.execute();
    statement.close();
}

}  // namespace TextIndexImpl
