#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The manager's own reading of requests and writing of replies: plain
// HTTP/1.1 over a socket, one request per connection. Header names are
// matched without regard to case (our own client writes them in lower
// case, a browser fetching a content URL does not); values are taken as
// written after the ": ".
namespace vlorm {

struct Request {
    std::string method, target, path, version;
    // Names in lower case, values as received.
    std::vector<std::pair<std::string, std::string>> headers;
    // The parameters of the target's query, decoded ('+' a blank, %xx a byte).
    std::map<std::string, std::string> query;

    // The header's value, else the query parameter's (a content URL carries
    // its fields in the query); "" when neither holds one.
    std::string field(const std::string& name) const;
    bool hasField(const std::string& name) const;
};

enum class ReadResult { Ok, Closed, TooLarge, Malformed };

// Reads one request header from `socket`, up to and with the empty line.
// Bytes that arrived after it (the start of a body) are left in `extra`.
ReadResult readRequest(int socket, Request& request, std::string& extra);

// Sends every byte; false when the peer is gone or a send times out.
bool sendAll(int socket, const char* bytes, size_t count);

// Receives exactly `count` bytes (after the `extra` already read) and hands
// them to `take` piece by piece; false when the connection ends early.
template <typename Take>
bool receiveBody(int socket, std::string& extra, uint64_t count, Take take);

// "%xx" and '+' decoded.
std::string urlDecode(const std::string& text);

// A status line, our headers, "Content-Length: " and the empty line.
std::string replyHead(const std::string& status, const std::vector<std::pair<std::string, std::string>>& headers,
                      uint64_t length);

}  // namespace vlorm

#include "RMHttp.inl"
