#include "LoopbackResourceManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vlotest {

namespace {

// What arrives of one request's body: counted and summed, and kept while
// it stays below the keep limit. Each connection is served on a thread of
// its own, body first, then the answer, so the thread holds its body.
struct Body {
    uint64_t length = 0;
    uint64_t checksum = LoopbackResourceManager::checksum(nullptr, 0);
    std::string bytes;
    bool kept = true;
};
thread_local std::shared_ptr<Body> tCurrentBody;

const char kCRLF[] = "\r\n";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The base block: names in order, and the value when it is fixed.
struct BaseLine {
    const char* name;
    const char* fixed;  // null: any value
};
const BaseLine kBase[] = {
    {"accept", "*/*"}, {"authorization", nullptr}, {"accept-language", nullptr},
    {"accept-encoding", "gzip, deflate"}, {"user-agent", "KYT/8.3.0.00"}, {"cache-control", "no-transform"},
    {"host", nullptr}, {"connection", "Keep-Alive"}, {"order", nullptr}, {"version", nullptr},
    {"collection", nullptr}, {"user", nullptr}, {"objname", nullptr}, {"token", nullptr},
    {"libname", nullptr}, {"filename", nullptr}, {"item-id", nullptr}, {"txid", nullptr}, {"log-id", nullptr},
};
const char* const kOutside[] = {"hostname", "userid", "password", "protocol", "port",
                                "bit-rate", "mode", "duration", "group", "filepath"};

struct OrderLine {
    const char* name;
    bool optional;
};
struct Order {
    const char* order;
    bool get, outside, lengthInLine, body;
    std::vector<OrderLine> lines;
};
const std::vector<Order>& orders() {
    static const std::vector<Order> table = {
        {"store", false, false, false, true, {{"rclist", true}, {"content-type", false}, {"content-length", false}}},
        {"store-from", false, true, true, false, {{"filelist", true}, {"rclist", true}, {"content-type", false}}},
        {"store-from-async", false, true, true, false, {{"filelist", true}, {"rclist", true}, {"content-type", false}}},
        {"replace-from", false, true, true, false,
         {{"filelist", true}, {"rclist", true}, {"content-type", false}, {"create-date", false}, {"update-date", false}}},
        {"replace-from-async", false, true, true, false,
         {{"filelist", true}, {"rclist", true}, {"content-type", false}, {"create-date", false}, {"update-date", false}}},
        {"replace", false, false, false, true,
         {{"rclist", true}, {"content-type", false}, {"create-date", false}, {"update-date", false},
          {"content-length", false}}},
        {"retrieve", true, false, true, false, {{"content-range", false}, {"rm-name", true}, {"update-date", false}}},
        {"cache-retrieve", true, false, true, false, {{"content-range", false}}},
        {"retrieve-to", false, true, true, false, {{"content-type", false}, {"rm-name", true}, {"update-date", false}}},
        {"retrieve-to-async", false, true, true, false,
         {{"content-type", false}, {"rm-name", true}, {"update-date", false}}},
        {"catalog", false, true, false, false, {{"rclist", true}, {"content-type", false}}},
        {"changeSMS", false, false, false, false, {{"target-collection", false}}},
        {"play", false, false, false, false,
         {{"stream-mode", false}, {"server-port", false}, {"offline", false}, {"start-time", false}, {"stop-time", false}}},
        {"delete", false, false, false, false, {}},
    };
    return table;
}

const char* const kEndTrans[] = {"connection", "accept", "accept-language", "accept-encoding", "user-agent",
                                 "host", "order", "function", "user", "token", "libname", "txid", "authorization"};

// "name: value" split at the first ": "; false when the line has none.
bool splitLine(const std::string& line, std::string& name, std::string& value) {
    const size_t at = line.find(": ");
    if (at == std::string::npos) return false;
    name = line.substr(0, at);
    value = line.substr(at + 2);
    return true;
}

}  // namespace

std::string RMRequest::field(const std::string& name) const {
    std::string n, v;
    for (size_t i = 1; i < lines.size(); ++i)
        if (splitLine(lines[i], n, v) && n == name) return v;
    auto q = query.find(name);
    return q != query.end() ? q->second : "";
}

bool RMRequest::hasField(const std::string& name) const {
    std::string n, v;
    for (size_t i = 1; i < lines.size(); ++i)
        if (splitLine(lines[i], n, v) && n == name) return true;
    return false;
}

std::vector<std::string> RMRequest::checkProtocol() const {
    std::vector<std::string> problems;
    auto expectName = [&](size_t i, const std::string& name) -> std::string {
        std::string n, v;
        if (i >= lines.size()) {
            problems.push_back("line " + std::to_string(i) + ": missing " + name);
            return "";
        }
        if (!splitLine(lines[i], n, v) || n != name)
            problems.push_back("line " + std::to_string(i) + ": \"" + lines[i] + "\" where " + name + " belongs");
        return v;
    };
    if (raw.size() < 4 || raw.compare(raw.size() - 4, 4, "\r\n\r\n") != 0) problems.push_back("no empty line");
    if (lines.empty()) return {"no request line"};
    const std::string& requestLine = lines[0];
    size_t i = 1;
    if (order == "end-trans") {
        if (requestLine != std::string("POST ") + LoopbackResourceManager::servlet() + " HTTP/1.1")
            problems.push_back("request line \"" + requestLine + "\"");
        for (const char* name : kEndTrans) expectName(i++, name);
    } else {
        const Order* expected = nullptr;
        for (const Order& o : orders())
            if (o.order == order) expected = &o;
        if (!expected) return {"unknown order \"" + order + "\""};
        std::string want = std::string(expected->get ? "GET " : "POST ") + LoopbackResourceManager::servlet();
        if (expected->lengthInLine) want += "?content-length=";
        if (!startsWith(requestLine, want) || requestLine.size() < 9 ||
            requestLine.compare(requestLine.size() - 9, 9, " HTTP/1.1") != 0)
            problems.push_back("request line \"" + requestLine + "\"");
        for (const BaseLine& base : kBase) {
            const std::string value = expectName(i++, base.name);
            if (base.fixed && value != base.fixed) problems.push_back(std::string(base.name) + ": \"" + value + "\"");
        }
        if (i < lines.size() && lines[i] == "log-level: TRACE_FULL") ++i;
        if (expected->outside)
            for (const char* name : kOutside) expectName(i++, name);
        for (const OrderLine& line : expected->lines) {
            std::string n, v;
            const bool present = i < lines.size() && splitLine(lines[i], n, v) && n == line.name;
            if (line.optional && !present) continue;
            if (line.optional && v.empty()) problems.push_back(std::string(line.name) + " written empty");
            expectName(i++, line.name);
        }
        if (expected->body && field("content-length") != std::to_string(bodyLength))
            problems.push_back("content-length " + field("content-length") + " for a body of " +
                               std::to_string(bodyLength));
    }
    if (i != lines.size()) problems.push_back("unexpected line \"" + (i < lines.size() ? lines[i] : "") + "\"");
    return problems;
}

uint64_t LoopbackResourceManager::checksum(const char* bytes, size_t count, uint64_t seed) {
    uint64_t hash = seed;
    for (size_t i = 0; i < count; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

char LoopbackResourceManager::patternByte(uint64_t offset) {
    return static_cast<char>((offset * 131 + (offset >> 16) * 7 + (offset >> 32)) & 0xff);
}

const std::vector<std::pair<int, const char*>>& LoopbackResourceManager::variableNames() {
    // Names of our own; the client knows a variable by the sum of its
    // name's character codes, and each of these hits one sum.
    static const std::vector<std::pair<int, const char*>> names = {
        {999, "rm-msg-szz"},          {1083, "status-vzz"},         {853, "lengthar"},
        {1452, "created-texthz"},     {1467, "updated-texthz"},     {1767, "store-stamp-textv"},
        {1571, "client-file-tagn"},   {1284, "mime-type-rma"},      {1458, "object-name-rma"},
        {1669, "bit-rate-text-rmo"},  {1568, "duration-valuep"},    {839, "attr1-aal"},
        {1243, "attr-b-nameab"},      {1505, "extra-c-valueiz"},    {1086, "attr-d-text"},
        {1462, "attr-e-text-rmk"},    {1272, "attr-f-namebz"},      {1278, "attr-g-valuee"},
        {1524, "extra-h-valuewz"},    {1423, "attr-i-valuezz"},     {1167, "spare-a-keyp"},
        {1046, "spare-b-hub"},        {1184, "spare-c-twon"},       {1478, "spare-d-valueao"},
        {1394, "spare-e-textar"},     {1074, "spare-f-rmx"},        {1736, "spare-g-value-tagf"},
        {1376, "spare-h-valuef"},     {1686, "spare-i-text-setz"},  {1692, "spare-j-text-twoq"},
    };
    return names;
}

const char* LoopbackResourceManager::variableName(int sum) {
    for (const auto& entry : variableNames())
        if (entry.first == sum) return entry.second;
    return "unknown";
}

std::string LoopbackResourceManager::document(const std::vector<std::pair<int, std::string>>& variables,
                                              bool lastLF) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kytrm>\n";
    for (size_t i = 0; i < variables.size(); ++i) {
        const char* name = variableName(variables[i].first);
        text += std::string("<") + name + ">" + variables[i].second + "</" + name + ">";
        if (lastLF || i + 1 < variables.size()) text += "\n";
    }
    if (lastLF) text += "</kytrm>\n";
    return text;
}

LoopbackResourceManager::LoopbackResourceManager() {
    _server.setBodyConsumer([this](const HttpRequest&) -> LoopbackHttpServer::BodyConsumer {
        tCurrentBody = std::make_shared<Body>();
        std::shared_ptr<Body> body = tCurrentBody;
        const uint64_t keep = _keepLimit;
        return [body, keep](const char* bytes, size_t count) {
            body->length += count;
            body->checksum = checksum(bytes, count, body->checksum);
            if (body->kept && body->bytes.size() + count <= keep)
                body->bytes.append(bytes, count);
            else
                body->kept = false, body->bytes.clear();
        };
    });
    _server.setHandler([this](const HttpRequest& request) { return _answer(request); });
}

LoopbackResourceManager::~LoopbackResourceManager() { _server.stop(); }

void LoopbackResourceManager::script(RMScript kind, int delayMs) {
    std::lock_guard<std::mutex> lock(_mutex);
    _scripts.emplace_back(kind, delayMs);
}

std::vector<RMRequest> LoopbackResourceManager::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

std::string LoopbackResourceManager::object(const std::string& collection, const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _objects.find({collection, name});
    return found == _objects.end() ? "" : found->second.bytes;
}

void LoopbackResourceManager::putObject(const std::string& collection, const std::string& name,
                                        const std::string& bytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    _objects[{collection, name}] = Object{bytes, 0};
}

void LoopbackResourceManager::putGenerated(const std::string& collection, const std::string& name, uint64_t length) {
    std::lock_guard<std::mutex> lock(_mutex);
    _objects[{collection, name}] = Object{"", length};
}

HttpReply LoopbackResourceManager::_reply(const std::string& status, const std::string& document, RMScript script,
                                          bool scripted, int delayMs) {
    std::string head = status + kCRLF;
    std::string body = document;
    if (scripted && script == RMScript::GzipEncoded) head += std::string("Content-Encoding: gzip") + kCRLF;
    if (scripted && script == RMScript::LongLine512) {
        const std::string prefix = "X-Filler: ";
        head += prefix + std::string(512 - prefix.size() - 2, 'x') + kCRLF;
    }
    if (scripted && script == RMScript::HeaderFlood)
        for (int i = 0; i < 200; ++i) head += "X-Flood: " + std::string(500 - 11, 'f') + kCRLF;
    head += std::string("Content-Type: text/xml; charset=UTF-8") + kCRLF;
    head += std::string(scripted && script == RMScript::LowerCaseLength ? "content-length: " : "Content-Length: ") +
            std::to_string(body.size()) + kCRLF;
    if (scripted && script == RMScript::TwoLengths) head += "Content-Length: " + std::to_string(body.size() + 8) + kCRLF;
    head += kCRLF;
    std::string raw = head + body;
    if (scripted && script == RMScript::Continue100) raw = std::string("HTTP/1.1 100 Continue") + kCRLF + kCRLF + raw;
    if (scripted && script == RMScript::ManyContinues)
        for (int i = 0; i < 10; ++i) raw = std::string("HTTP/1.1 100 Continue") + kCRLF + kCRLF + raw;
    HttpReply reply = HttpReply::rawBytes(raw);
    reply.delayMs = delayMs;
    return reply;
}

void LoopbackResourceManager::replyWith(const std::string& order, const std::string& status,
                                        const std::vector<std::pair<int, std::string>>& variables) {
    std::lock_guard<std::mutex> lock(_mutex);
    _overrides[order] = Override{status, variables};
}

void LoopbackResourceManager::onArrival(std::function<void(const RMRequest&)> hook) {
    std::lock_guard<std::mutex> lock(_mutex);
    _onArrival = std::move(hook);
}

namespace {

// A query text's name or value: '+' is a blank, %xx a byte.
std::string decodeQueryText(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') out += ' ';
        else if (in[i] == '%' && i + 2 < in.size()) {
            const char hex[3] = {in[i + 1], in[i + 2], '\0'};
            out += static_cast<char>(std::strtol(hex, nullptr, 16));
            i += 2;
        } else out += in[i];
    }
    return out;
}

// The request target's query: name=value pairs joined by '&'.
void readQuery(RMRequest& request) {
    const size_t mark = request.target.find('?');
    if (mark == std::string::npos) return;
    std::string rest = request.target.substr(mark + 1);
    size_t from = 0;
    while (from <= rest.size()) {
        size_t end = rest.find('&', from);
        if (end == std::string::npos) end = rest.size();
        const std::string pair = rest.substr(from, end - from);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos)
            request.query[decodeQueryText(pair.substr(0, eq))] = decodeQueryText(pair.substr(eq + 1));
        from = end + 1;
    }
}

// The manager's own reading of the request: its header lines, the request
// line's method and target, the query, and what arrived of the body.
RMRequest readRequest(const HttpRequest& received, const Body& body) {
    RMRequest request;
    request.raw = received.raw;
    size_t at = 0;
    while (at < request.raw.size()) {
        const size_t end = request.raw.find(kCRLF, at);
        if (end == std::string::npos || end == at) break;
        request.lines.push_back(request.raw.substr(at, end - at));
        at = end + 2;
    }
    if (!request.lines.empty()) {
        const std::string& first = request.lines[0];
        const size_t a = first.find(' ');
        const size_t b = first.rfind(' ');
        request.method = first.substr(0, a);
        if (a != std::string::npos && b > a) request.target = first.substr(a + 1, b - a - 1);
    }
    readQuery(request);
    request.order = request.field("order");
    request.bodyLength = body.length;
    request.bodyChecksum = body.checksum;
    return request;
}

// The usual reply variables with those of an override over them.
std::vector<std::pair<int, std::string>> withOverrides(std::vector<std::pair<int, std::string>> values,
                                                       const std::vector<std::pair<int, std::string>>& over) {
    for (const auto& o : over) {
        bool replaced = false;
        for (auto& v : values)
            if (v.first == o.first) v.second = o.second, replaced = true;
        if (!replaced) values.push_back(o);
    }
    return values;
}

}  // namespace

HttpReply LoopbackResourceManager::_answer(const HttpRequest& received) {
    std::shared_ptr<Body> body = tCurrentBody ? tCurrentBody : std::make_shared<Body>();
    tCurrentBody.reset();
    const RMRequest request = readRequest(received, *body);

    std::function<void(const RMRequest&)> onArrival;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        onArrival = _onArrival;
    }
    if (onArrival) onArrival(request);

    const Turn turn = _record(request);
    if (turn.is(RMScript::Silent)) return HttpReply::silent();
    if (turn.is(RMScript::CloseInHeader)) return HttpReply::rawBytes("HTTP/1.1 20");

    Variables variables = {{1083, "0"}, {999, "done"}};
    Override override;
    bool overridden = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto found = _overrides.find(request.order);
        if (found != _overrides.end()) override = found->second, overridden = true;
    }
    if (overridden && !override.status.empty() && override.status.find(" 2") == std::string::npos)
        return _reply(override.status, document(withOverrides(variables, override.variables)), turn.script,
                      turn.scripted, turn.delayMs);

    if (turn.is(RMScript::NotFound404))
        return _reply("HTTP/1.1 404 Not Found", document({{1083, "16"}, {999, "object not found"}}), turn.script, true,
                      turn.delayMs);

    if (HttpReply extra; _contentOrder(request, extra)) return extra;
    if (HttpReply early; _objectOrder(request, body->kept ? &body->bytes : nullptr, turn, variables, early))
        return early;
    if (turn.is(RMScript::ReturnCode5)) variables[0].second = "5";
    if (overridden) variables = withOverrides(variables, override.variables);
    std::string text = document(variables, !turn.is(RMScript::LastLineNoLF));
    if (turn.is(RMScript::BadUTF8)) text.insert(text.find("done"), "\xff");
    return _reply(overridden && !override.status.empty() ? override.status : "HTTP/1.1 200 OK", text, turn.script,
                  turn.scripted, turn.delayMs);
}

LoopbackResourceManager::Turn LoopbackResourceManager::_record(const RMRequest& request) {
    Turn turn;
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.push_back(request);
    if (!_scripts.empty()) {
        turn.scripted = true;
        turn.script = _scripts.front().first;
        turn.delayMs = _scripts.front().second;
        _scripts.pop_front();
    }
    return turn;
}

// The orders on the objects kept. True when `reply` answers the request at
// once; false when the reply document of `variables` follows.
bool LoopbackResourceManager::_objectOrder(const RMRequest& request, const std::string* kept, const Turn& turn,
                                           Variables& variables, HttpReply& reply) {
    const std::string collection = request.field("collection");
    const std::string name = request.field("objname");
    const std::string& order = request.order;
    if (order == "store" || order == "replace") {
        std::lock_guard<std::mutex> lock(_mutex);
        Object& object = _objects[{collection, name}];
        object.bytes = kept != nullptr ? *kept : std::string();
        object.generated = 0;
        variables.push_back({1458, name});
        variables.push_back({853, request.bodyLength < 0x7fffffff ? std::to_string(request.bodyLength) : "0"});
        variables.push_back({1452, "2024-05-06 07:08:09.1"});
        variables.push_back({1467, "2024-05-06 07:08:09.1"});
        variables.push_back({1767, "2024-05-06 07:08:09.1"});
    } else if (order == "retrieve" || order == "cache-retrieve") {
        reply = _retrieve(request, turn);
        return true;
    } else if (order == "store-from" || order == "store-from-async" || order == "replace-from" ||
               order == "replace-from-async") {
        return _storeFrom(request, turn, variables, reply);
    } else if (order == "changeSMS") {
        std::lock_guard<std::mutex> lock(_mutex);
        auto entry = _objects.find({collection, name});
        if (entry == _objects.end()) {
            reply = _reply("HTTP/1.1 404 Not Found", document({{1083, "16"}, {999, "object not found"}}), turn.script,
                           turn.scripted, turn.delayMs);
            return true;
        }
        Object moved = entry->second;
        _objects.erase(entry);
        _objects[{request.field("target-collection"), name}] = moved;
    } else if (order == "delete") {
        std::lock_guard<std::mutex> lock(_mutex);
        _objects.erase({collection, name});
    }
    return false;
}

// An object as content: made as it is sent, or the bytes kept, of the
// range asked for.
HttpReply LoopbackResourceManager::_retrieve(const RMRequest& request, const Turn& turn) {
    const std::string collection = request.field("collection");
    const std::string name = request.field("objname");
    Object object;
    bool found;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto entry = _objects.find({collection, name});
        found = entry != _objects.end();
        if (found) object = entry->second;
    }
    if (!found)
        return _reply("HTTP/1.1 404 Not Found", document({{1083, "16"}, {999, "object not found"}}), turn.script,
                      turn.scripted, turn.delayMs);
    if (object.generated > 0) {
        HttpReply reply;
        reply.generatedLength = object.generated;
        reply.generator = [](uint64_t offset, char* out, size_t count) {
            for (size_t i = 0; i < count; ++i) out[i] = patternByte(offset + i);
        };
        if (turn.is(RMScript::CloseInContent)) reply.bodyBytesToSend = object.generated / 2;
        reply.delayMs = turn.delayMs;
        return reply;
    }
    std::string content = object.bytes;
    // "bytes first-last/total": only that range travels.
    const std::string range = request.field("content-range");
    unsigned long long first = 0, last = 0, total = 0;
    if (sscanf(range.c_str(), "bytes %llu-%llu/%llu", &first, &last, &total) == 3 && first <= last &&
        first < content.size())
        content = content.substr(first, last - first + 1);
    const size_t announced = content.size() + (turn.is(RMScript::OversizedLength) ? 4096 : 0);
    if (turn.is(RMScript::CloseInContent)) content.resize(content.size() / 2);
    std::string head = std::string("HTTP/1.1 200 OK") + kCRLF + "Content-Type: application/octet-stream" + kCRLF;
    if (turn.is(RMScript::GzipEncoded)) head += std::string("Content-Encoding: gzip") + kCRLF;
    head += "Content-Length: " + std::to_string(announced) + kCRLF + "filename: " + name + kCRLF + kCRLF;
    if (turn.is(RMScript::Continue100)) head = std::string("HTTP/1.1 100 Continue") + kCRLF + kCRLF + head;
    HttpReply reply = HttpReply::rawBytes(head + content);
    reply.delayMs = turn.delayMs;
    return reply;
}

// The store-from and replace-from orders: for protocol "file", the bytes of
// the local file they name are kept. True when `reply` answers at once.
bool LoopbackResourceManager::_storeFrom(const RMRequest& request, const Turn& turn, Variables& variables,
                                         HttpReply& reply) {
    const std::string name = request.field("objname");
    std::string protocol = request.field("protocol");
    for (char& c : protocol) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string bytes;
    if (protocol == "file") {
        const std::string dir = request.field("filepath");
        const std::string path = dir.empty() ? request.field("filename") : dir + "/" + request.field("filename");
        FILE* in = std::fopen(path.c_str(), "rb");
        if (in == nullptr) {
            reply = _reply("HTTP/1.1 404 Not Found", document({{1083, "16"}, {999, "source not found"}}), turn.script,
                           turn.scripted, turn.delayMs);
            return true;
        }
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
        std::fclose(in);
    }
    std::lock_guard<std::mutex> lock(_mutex);
    Object& object = _objects[{request.field("collection"), name}];
    object.bytes = bytes;
    object.generated = 0;
    variables.push_back({1458, name});
    variables.push_back({853, std::to_string(bytes.size())});
    variables.push_back({1452, "2024-05-06 07:08:09.1"});
    variables.push_back({1467, "2024-05-06 07:08:09.1"});
    return false;
}

void LoopbackResourceManager::cacheFor(const std::string& rmName, LoopbackResourceManager* owner) {
    std::lock_guard<std::mutex> lock(_mutex);
    _owners.emplace_back(rmName, owner);
}

void LoopbackResourceManager::setPlayBody(const std::string& body) {
    std::lock_guard<std::mutex> lock(_mutex);
    _playBody = body;
}

// True when `reply` answers the request; false lets the usual handling go
// on (a cache-retrieve then finds the copy fetched from the owner).
bool LoopbackResourceManager::_contentOrder(const RMRequest& request, HttpReply& reply) {
    const std::pair<std::string, std::string> key{request.field("collection"), request.field("objname")};
    const std::string& order = request.order;
    if (order == "play") {
        std::string body;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            body = _playBody;
        }
        reply = HttpReply::rawBytes(std::string("HTTP/1.1 200 OK") + kCRLF + "Content-Type: text/plain" + kCRLF +
                                    "Content-Length: " + std::to_string(body.size()) + kCRLF + kCRLF + body);
        return true;
    }
    if (order == "cache-retrieve") {
        LoopbackResourceManager* owner = nullptr;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_objects.count(key) != 0 || _owners.empty()) return false;
            owner = _owners.front().second;
            for (const auto& entry : _owners)
                if (entry.first == request.field("rm-name")) owner = entry.second;
        }
        Object copy;
        {
            std::lock_guard<std::mutex> lock(owner->_mutex);
            auto found = owner->_objects.find(key);
            if (found == owner->_objects.end()) return false;
            copy = found->second;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        _objects[key] = copy;
        return false;
    }
    if (order == "retrieve-to" || order == "retrieve-to-async") {
        Object object;
        bool found;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            auto entry = _objects.find(key);
            found = entry != _objects.end();
            if (found) object = entry->second;
        }
        if (!found) {
            reply = _reply("HTTP/1.1 404 Not Found", document({{1083, "16"}, {999, "object not found"}}),
                           RMScript::Delay, false, 0);
            return true;
        }
        if (request.field("protocol") == "file") {
            std::string path = request.field("filepath");
            if (!path.empty() && path.back() != '/') path += '/';
            path += request.field("filename");
            std::string bytes = object.bytes;
            if (object.generated > 0)
                for (uint64_t i = 0; i < object.generated; ++i) bytes += patternByte(i);
            FILE* file = fopen(path.c_str(), "wb");
            const bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (file != nullptr) fclose(file);
            if (!written) {
                reply = _reply("HTTP/1.1 500 Internal Server Error",
                               document({{1083, "21"}, {999, "cannot write " + path}}), RMScript::Delay, false, 0);
                return true;
            }
        }
        reply = _reply("HTTP/1.1 200 OK", document({{1083, "0"}, {999, "done"}}), RMScript::Delay, false, 0);
        return true;
    }
    return false;
}

}  // namespace vlotest
