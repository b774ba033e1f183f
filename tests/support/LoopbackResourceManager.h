#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackHttpServer.h"

// A resource manager on 127.0.0.1 for the resource-manager client's tests,
// over LoopbackHttpServer. It reads requests and writes replies with a
// reader and writer of its own, made from the protocol's description and
// never from the client's code, so a test cannot confirm the client
// against itself.
//
// Every request is recorded (header bytes, its lines in order, the body's
// length and checksum). Objects are kept per collection and object name:
// "store" and "replace" keep the body, "retrieve" and "cache-retrieve"
// send it back as content (also for a plain GET of a content URL), "delete"
// drops it; the store-from and replace-from orders keep, for protocol
// "file", the bytes of the local file they name ("filepath:" and
// "filename:"); "changeSMS" moves the object to its "target-collection:";
// every other order, and every
// failure, is answered with a kytrm reply document. Scripts, one per
// request in order, make the next replies misbehave.
//
//   vlotest::LoopbackResourceManager rm;
//   rm.script(vlotest::RMScript::ReturnCode5);
//   ... stream.setHost("127.0.0.1"); stream.setPort(rm.port()); ...
//   EXPECT_TRUE(rm.requests()[0].checkProtocol().empty());
namespace vlotest {

enum class RMScript {
    Continue100,      // "100 Continue" with its empty line, then the reply
    NotFound404,      // 404 with a reply document (return code 16)
    ReturnCode5,      // 200 whose document carries return code 5
    Delay,            // the reply after `delayMs`
    Silent,           // no reply at all; the connection is held
    CloseInHeader,    // half a status line, then close
    CloseInContent,   // the header and half the content, then close
    LongLine512,      // a header line of 512 bytes, CR LF included
    BadUTF8,          // a document declared UTF-8 holding an invalid byte
    LowerCaseLength,  // the length line written "content-length: "
    LastLineNoLF,     // the document's last variable line without its LF
    GzipEncoded,      // "Content-Encoding: gzip" on the reply
    OversizedLength,  // a retrieve announcing 4096 bytes more than it sends
    ManyContinues,    // ten "100 Continue" replies before the reply
    HeaderFlood,      // 200 header lines of 500 bytes (100 KB) before the length
    TwoLengths,       // a second Content-Length line, 8 more than the first
};

struct RMRequest {
    // The request's header bytes as received, up to and with the empty line.
    std::string raw;
    // The header's lines without CR LF, the request line first.
    std::vector<std::string> lines;
    std::string method, target, order;
    // The parameters of the request target's query, decoded; a field the
    // header does not hold is looked up here (a content URL's GET).
    std::map<std::string, std::string> query;
    uint64_t bodyLength = 0;
    uint64_t bodyChecksum = 0;

    // The value of the first line "name: value" (name exactly as written),
    // and whether there is one.
    std::string field(const std::string& name) const;
    bool hasField(const std::string& name) const;
    // Whatever breaks the protocol's request format: request line, the 19
    // base lines in order, the optional lines, the order's own lines in
    // order, the empty line. Empty when the request is well formed.
    std::vector<std::string> checkProtocol() const;
};

class LoopbackResourceManager {
public:
    LoopbackResourceManager();
    ~LoopbackResourceManager();

    int port() const { return _server.port(); }
    // The servlet path the manager answers on.
    static const char* servlet() { return "/vlorm/store"; }

    void script(RMScript kind, int delayMs = 0);
    // Called with each request as it arrives, on the connection's thread,
    // before it is recorded and answered.
    void onArrival(std::function<void(const RMRequest&)> hook);
    std::vector<RMRequest> requests() const;

    // The bytes of an object, "" when there is none.
    std::string object(const std::string& collection, const std::string& name) const;
    void putObject(const std::string& collection, const std::string& name, const std::string& bytes);
    // An object of `length` pattern bytes (patternByte) made as it is sent.
    void putGenerated(const std::string& collection, const std::string& name, uint64_t length);
    // Every later reply to `order` has this status line and carries these
    // reply variables (sum, value) over the usual ones; a status other than
    // 2xx keeps nothing. An empty `status` keeps the usual one.
    void replyWith(const std::string& order, const std::string& status,
                   const std::vector<std::pair<int, std::string>>& variables);
    // Bodies above this many bytes are counted, not kept.
    void setKeepLimit(uint64_t bytes) { _keepLimit = bytes; }

    // Content-object orders beyond store and retrieve. A "cache-retrieve"
    // of an object this manager does not hold copies it from an owner
    // first, as a LAN cache does: the owner the request's "rm-name" names,
    // else the first one registered. "retrieve-to" and "retrieve-to-async"
    // with protocol "file" write the object to filepath/filename; "play"
    // answers with `playBody` as content.
    void cacheFor(const std::string& rmName, LoopbackResourceManager* owner);
    void setPlayBody(const std::string& body);

    // The checksum recorded for bodies (FNV-1a, 64 bits).
    static uint64_t checksum(const char* bytes, size_t count, uint64_t seed = 14695981039346656037ull);
    static char patternByte(uint64_t offset);

    // The names of the reply variables by the sum of their characters.
    static const std::vector<std::pair<int, const char*>>& variableNames();
    static const char* variableName(int sum);
    // A reply document setting the variables given as (sum, value).
    static std::string document(const std::vector<std::pair<int, std::string>>& variables, bool lastLF = true);

private:
    struct Object {
        std::string bytes;
        uint64_t generated = 0;
    };
    struct Override {
        std::string status;
        std::vector<std::pair<int, std::string>> variables;
    };
    // The script at the head of the queue, taken by the request in hand.
    struct Turn {
        bool scripted = false;
        RMScript script = RMScript::Delay;
        int delayMs = 0;
        bool is(RMScript kind) const { return scripted && script == kind; }
    };
    using Variables = std::vector<std::pair<int, std::string>>;

    bool _contentOrder(const RMRequest& request, HttpReply& reply);
    std::vector<std::pair<std::string, LoopbackResourceManager*>> _owners;
    std::string _playBody = "Content-type: video/mpeg\nstream-server: 127.0.0.1\n";
    HttpReply _answer(const HttpRequest& request);
    Turn _record(const RMRequest& request);
    bool _objectOrder(const RMRequest& request, const std::string* kept, const Turn& turn, Variables& variables,
                      HttpReply& reply);
    HttpReply _retrieve(const RMRequest& request, const Turn& turn);
    bool _storeFrom(const RMRequest& request, const Turn& turn, Variables& variables, HttpReply& reply);
    HttpReply _reply(const std::string& status, const std::string& document, RMScript script, bool scripted,
                     int delayMs);

    LoopbackHttpServer _server;
    mutable std::mutex _mutex;
    std::deque<std::pair<RMScript, int>> _scripts;
    std::function<void(const RMRequest&)> _onArrival;
    std::vector<RMRequest> _requests;
    std::map<std::pair<std::string, std::string>, Object> _objects;
    std::map<std::string, Override> _overrides;
    uint64_t _keepLimit = 64ull << 20;
};

}  // namespace vlotest
