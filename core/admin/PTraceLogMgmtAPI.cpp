#include "PTraceLogMgmtAPI.h"

#include <cstring>
#include <string>

#include "PLogConfiguration.h"
#include "PThrow.h"
#include "TQLogMessageInserts.h"

namespace {

const char* const PRIORITY_KEYS[] = {"TQLogPriority", "TQAPIJavaLogLevel", "TQAdminLogLevel", "TQLDAPLogLevel",
                                     "TQBeansLogLevel"};

const char* const SIZE_KEYS[] = {"TQLogOutputFileSize", "log4j.appender.apiAppender.MaxFileSize",
                                 "log4j.appender.adminAppender.MaxFileSize",
                                 "log4j.appender.ldapAppender.MaxFileSize",
                                 "log4j.appender.beansAppender.MaxFileSize"};

const char* const SAVED_COPIES_KEYS[] = {"TQLogOutputFileSave", "log4j.appender.apiAppender.MaxBackupIndex",
                                         "log4j.appender.adminAppender.MaxBackupIndex",
                                         "log4j.appender.ldapAppender.MaxBackupIndex",
                                         "log4j.appender.beansAppender.MaxBackupIndex"};

const char* const KNOWN_KEYS[] = {
    "TQLogOutputFileName", "TQLogOutputFileSize", "TQLogOutputFileSave", "TQLogPriority",
    "log4j.appender.apiAppender.File", "log4j.appender.apiAppender.MaxFileSize",
    "log4j.appender.apiAppender.MaxBackupIndex", "TQAPIJavaLogLevel", "log4j.appender.adminAppender.File",
    "log4j.appender.adminAppender.MaxFileSize", "log4j.appender.adminAppender.MaxBackupIndex", "TQAdminLogLevel",
    "log4j.appender.ldapAppender.File", "log4j.appender.ldapAppender.MaxFileSize",
    "log4j.appender.ldapAppender.MaxBackupIndex", "TQLDAPLogLevel", "log4j.appender.beansAppender.File",
    "log4j.appender.beansAppender.MaxFileSize", "log4j.appender.beansAppender.MaxBackupIndex", "TQBeansLogLevel"};

// Priority names: what the application sees, and what the file holds.
struct PriorityName {
    const char* shown;
    const char* stored;
};
const PriorityName PRIORITY_NAMES[] = {
    {"ERROR", "ERROR"}, {"PERFORMANCE", "PERF"},   {"WARNING", "INFO"},
    {"INFO", "INFO"},   {"TRACE_ENTRY_EXIT", "TRACE_ENTRY_EXIT"}, {"TRACE_FULL", "TRACE"},
};

template <size_t N>
bool _isOneOf(const TQString& key, const char* const (&keys)[N]) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// The file's name for a shown priority name, and the other way round (the
// first row wins, so "INFO" in the file reads as "WARNING").
TQString _stored(const TQString& value) {
    for (const PriorityName& p : PRIORITY_NAMES)
        if (value == p.shown) return p.stored;
    return value;
}

TQString _shown(const TQString& value) {
    for (const PriorityName& p : PRIORITY_NAMES)
        if (value == p.stored) return p.shown;
    return value;
}

bool _digitsOnly(const TQString& text) {
    for (unsigned long i = 0; i < text.GetLength(); ++i)
        if (text.GetString()[i] < '0' || text.GetString()[i] > '9') return false;
    return true;
}

// A size for a Java-side appender: digits, optionally followed by one unit
// (MB, KB or GB, in any case) that ends the value.
bool _isAppenderSize(const TQString& value) {
    TQString upper(value);
    upper.upperCase();
    const std::string text(upper.GetString(), upper.GetLength());
    for (const char* unit : {"MB", "KB", "GB"}) {
        const size_t at = text.find(unit);
        if (at == std::string::npos) continue;
        if (at + 2 != text.size()) return false;
        TQString number(text.data(), at);
        number.strip();
        return _digitsOnly(number);
    }
    return _digitsOnly(upper);
}

}  // namespace

PTraceLogMgmtAPI::PTraceLogMgmtAPI() { localInitialize(); }

PTraceLogMgmtAPI::~PTraceLogMgmtAPI() {}

void PTraceLogMgmtAPI::localInitialize() {
    const std::string directory = plog::configurationDirectory();
    if (directory.empty()) vloRaiseCore<TQException>(486, "PTraceLogMgmtAPI::localInitialize", "");
    initialize(TQString((directory + plog::kConfigFile).c_str()));
}

void PTraceLogMgmtAPI::mapKeyToActualKey(const TQString& key, TQString& actualKey) { actualKey = key; }

void PTraceLogMgmtAPI::mapActualKeyToKey(const TQString& actualKey, TQString& key) { key = actualKey; }

int PTraceLogMgmtAPI::isLineValid(TQString& line) {
    if (!PConfigMgmtFile::isLineValid(line)) return 0;
    line.strip();
    return line.GetLength() > 0 && line.GetString()[0] == '#' ? 0 : 1;
}

int PTraceLogMgmtAPI::doesKeyMatch(const TQString& line, const TQString& key) {
    TQString actual;
    mapKeyToActualKey(key, actual);
    return PConfigMgmtFile::doesKeyMatch(line, actual);
}

int PTraceLogMgmtAPI::getValue(const TQString& line, const TQString& key, TQString& value) {
    TQString actual;
    mapKeyToActualKey(key, actual);
    if (!PConfigMgmtFile::getValue(line, actual, value)) return 0;
    if (_isOneOf(key, PRIORITY_KEYS)) value = _shown(value);
    return 1;
}

void PTraceLogMgmtAPI::getKeyAndValue(const TQString& line, TQString& key, TQString& value) {
    TQString actual;
    PConfigMgmtFile::getKeyAndValue(line, actual, value);
    mapActualKeyToKey(actual, key);
    if (_isOneOf(key, PRIORITY_KEYS)) value = _shown(value);
}

void PTraceLogMgmtAPI::getLineToWrite(const TQString& key, const TQString& value, TQString& line) {
    TQString actual;
    mapKeyToActualKey(key, actual);
    PConfigMgmtFile::getLineToWrite(actual, _isOneOf(key, PRIORITY_KEYS) ? _stored(value) : value, line);
}

void PTraceLogMgmtAPI::checkKeyAndValue(const TQString& key, const TQString& value) {
    PConfigMgmtFile::checkKeyAndValue(key, value);
    if (value.GetLength() == 0) {
        TQLogMessageInserts inserts;
        inserts.insert(key);
        vloRaiseCore<TQException>(701, "PTraceLogMgmtAPI::checkKeyAndValue", "", inserts);
    }
    bool valid = true;
    if (_isOneOf(key, SAVED_COPIES_KEYS)) {
        valid = _digitsOnly(value);
    } else if (_isOneOf(key, SIZE_KEYS)) {
        valid = strstr(key.GetString(), "log4j") ? _isAppenderSize(value) : _digitsOnly(value);
    } else if (_isOneOf(key, PRIORITY_KEYS)) {
        valid = false;
        for (const PriorityName& p : PRIORITY_NAMES)
            if (value == p.shown) valid = true;
    }
    if (!valid) {
        TQLogMessageInserts inserts;
        inserts.insert(value);
        inserts.insert(key);
        vloRaiseCore<TQException>(702, "PTraceLogMgmtAPI::checkKeyAndValue", "", inserts);
    }
}

int PTraceLogMgmtAPI::isLogPropertySupported(const TQString& key) {
    TQString k(key);
    k.strip();
    if (_isOneOf(k, KNOWN_KEYS)) return 1;
    try {
        return getLogProperty(k).GetLength() != 0 ? 1 : 0;
    } catch (const TQException& e) {
        if (e.errorId() == 703) return 0;
        throw;
    }
}
