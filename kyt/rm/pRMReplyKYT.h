#pragma once
// The reply side of the resource-manager protocol: reads a reply header
// line by line, judges the status line, reads and parses the reply
// document, and keeps the reply fields that the document's variables set.
// A variable is known by the sum of its name's character codes, not by the
// name. Internal to the connector; exported only for its tests.
//
// Fields are kept whole (the status line apart, which keeps its first 63
// characters). Numbers are read strictly: a header length that is not a
// plain decimal count fails, as do two different lengths, and a return code
// that cannot be read counts as a failure (-1), never as success.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vloexport.h"

class pRMByteSourceKYT;
class tqLog;

class VLO_EXPORT pRMReplyKYT {
public:
    // Reply header lines hold at most this many bytes, CR LF included.
    static constexpr size_t MAX_LINE = 511;
    // A whole reply header, interim replies included, holds at most this
    // many bytes (64 KiB; real replies take a few hundred).
    static constexpr size_t MAX_HEADER = 64 * 1024;
    // Interim (1xx) replies followed before the final one; one more is
    // refused. A resource manager sends one "100 Continue" at most.
    static constexpr size_t MAX_INTERIM_REPLIES = 4;
    // A reply document is text of a few variables; a larger one is refused.
    static constexpr double MAX_DOCUMENT = 1024.0 * 1024.0;
    static constexpr size_t STATUS_WIDTH = 63;

    // Sums of the variables that the client reads.
    enum Sum {
        RM_MESSAGE = 999, RM_RETURN_CODE = 1083, CONTENT_LENGTH = 853, CREATED = 1452,
        UPDATED = 1467, RM_TIMESTAMP = 1767, ORG_FILE_NAME = 1571, MIME_TYPE = 1284,
        RESOURCE_NAME = 1458, STREAM_BITRATE = 1669, STREAM_DURATION = 1568, RM_ATTR1 = 839,
        RM_ATTR2 = 1243, RM_ATTR3 = 1505, RM_ATTR4 = 1086, RM_ATTR5 = 1462, RM_ATTR6 = 1272,
        RM_ATTR7 = 1278, RM_ATTR8 = 1524, RM_ATTR9 = 1423
    };

    explicit pRMReplyKYT(tqLog* log = nullptr);
    // Where later refusals are logged; the fields stay as they are.
    void setLog(tqLog* log) { _log = log; }

    // Every reply field, the status line and the return code.
    void clear();

    // Reads one reply: header lines up to the empty line, the reply document
    // when the body is not content (or the status says failure), and, after
    // an informational status, the next response on the same connection.
    // `contentLength` receives the announced length when the body is
    // content. Returns the header text as received, for the debug log: it
    // lies in the reply's own room, kept from reply to reply, until the
    // next read.
    const std::string& read(pRMByteSourceKYT& source, bool keepLength, double& contentLength);

    // Parses a document already in the process code page.
    void parseDocument(const char* text, size_t length);

    bool isStatusOK() const;
    int statusCode() const { return _statusCode; }
    const std::string& statusLine() const { return _statusLine; }
    long rmReturnCode() const { return number(RM_RETURN_CODE); }
    const std::string& rmMessage() const { return text(RM_MESSAGE); }
    void resetReturnInfo();

    // The field of a sum; "" or 0 for a sum without a field.
    const std::string& text(int sum) const;
    long number(int sum) const;
    void setText(int sum, const std::string& value);

    // The reply length of the last header read.
    double replyLength() const { return _replyLength; }

    // UTF-8 to the process code page (UTF-8: the bytes are checked and
    // copied). A new NUL-terminated text the caller frees with delete[];
    // empty or ill-formed input raises message 3854.
    static char* decodeUTF8String(const char* bytes, int count, int* outCount, tqLog* log = nullptr);

private:
    // Its streams keep the texts' rooms from one stream to the next.
    friend class pHTTPStreamKYT;

    enum class Kind { TEXT, INT32, INT16 };
    struct Field {
        int sum;
        Kind kind;
    };
    static const Field kFields[];
    static constexpr int FIELD_COUNT = 30;

    bool _headerLine(std::string_view line, bool& keepLength, double& contentLength);
    void _readDocument(pRMByteSourceKYT& source);
    // `open` is where the line's first '<' lies, `firstEnd` its first "</".
    void _setVariable(std::string_view line, size_t open, size_t firstEnd);
    static int _index(int sum);

    tqLog* _log;
    std::string _texts[FIELD_COUNT];
    long _numbers[FIELD_COUNT];
    // A bit for each field set since the last clear: every other field is
    // empty and 0, and a clear (at every connect) empties only these.
    uint32_t _set = 0;
    static_assert(FIELD_COUNT <= 32, "a bit for every field");
    std::string _statusLine;
    std::string _header;   // of the last read
    int _statusCode;
    double _replyLength;
    bool _lengthSeen;
    bool _utf8;
};
