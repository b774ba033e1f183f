#include "RMHttp.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vlorm {

namespace {

// A header larger than this is refused: no request of the protocol comes
// near it, and a peer that never ends its header must not fill memory.
constexpr size_t kMaxHeader = 65536;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Header names are ASCII tokens: lowered here without asking the locale,
// a call a character that every request paid some hundred times.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool controlByte(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

// Where the first byte from `from` on that no header line may hold lies
// (a control byte other than a tab, or a DEL); the text's size when there
// is none. A header line ends at the CR of its CR LF, so one look over the
// header finds each line's end and each byte that would refuse it. Eight
// bytes are looked at at once, and only a word that holds a byte below 0x20
// or a DEL (a tab, which is allowed, or a control byte) byte by byte.
size_t nextControlByte(std::string_view text, size_t from) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    size_t at = from;
#if defined(__SSE2__)
    // Where the processor has them, sixteen bytes at once, and exactly: a
    // byte below 0x20 or a DEL, and not a tab.
    const __m128i below = _mm_set1_epi8(0x1f), del = _mm_set1_epi8(0x7f), tab = _mm_set1_epi8('\t');
    for (; text.size() - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(bytes, below), below),
                                             _mm_cmpeq_epi8(bytes, del));
        const unsigned found =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(bytes, tab), control)));
        if (found != 0) return at + static_cast<size_t>(std::countr_zero(found));
    }
#endif
    for (; text.size() - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        const uint64_t del = word ^ (kOnes * 0x7f);
        // Exact for "some byte is below 0x20" and "some byte is 0x7f".
        const uint64_t flagged = ((word - kOnes * 0x20) & ~word & kHighs) | ((del - kOnes) & ~del & kHighs);
        if (flagged == 0) continue;
        // The lowest byte flagged is one of them (no borrow reaches it from
        // below); those above it may only seem to be. A line's CR is found
        // at once; after a tab the rest of the word is looked at byte by byte.
        size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            i = static_cast<size_t>(std::countr_zero(flagged)) / 8;
            if (text[at + i] != '\t') return at + i;
            ++i;
        }
        for (; i < 8; ++i)
            if (controlByte(static_cast<unsigned char>(text[at + i]))) return at + i;
    }
    for (; at < text.size(); ++at)
        if (controlByte(static_cast<unsigned char>(text[at]))) return at;
    return text.size();
}

bool hasControlByte(std::string_view text) { return nextControlByte(text, 0) != text.size(); }

// A header's name lowered where it lies, eight letters at once: every
// request's names pass through here. `room` bytes from `text` on may be
// read and written back unchanged (at least `size`): a name shorter than a
// word, as most are, is lowered as one word with the bytes past it kept.
void lowerInPlace(char* text, size_t size, size_t room) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    // Each byte's low seven bits plus a constant: the high bit tells
    // whether they are above 'Z', or at least 'A', with no carry into the
    // next byte; bytes above 0x7f are left as they are.
    auto upperOf = [](uint64_t word) {
        const uint64_t low = word & ~kHighs;
        const uint64_t aboveZ = low + kOnes * (0x7f - 'Z');
        const uint64_t fromA = low + kOnes * (0x80 - 'A');
        return (fromA ^ aboveZ) & ~word & kHighs;
    };
    size_t at = 0;
    for (; size - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, text + at, 8);
        const uint64_t upper = upperOf(word);
        if (upper == 0) continue;
        word |= upper >> 2;
        std::memcpy(text + at, &word, 8);
    }
    if (at == size) return;
    if constexpr (std::endian::native == std::endian::little) {
        if (room - at >= 8) {
            uint64_t word;
            std::memcpy(&word, text + at, 8);
            // Only the name's own bytes, the low ones of the word.
            const uint64_t upper = upperOf(word) & ((uint64_t{1} << (8 * (size - at))) - 1);
            if (upper != 0) {
                word |= upper >> 2;
                std::memcpy(text + at, &word, 8);
            }
            return;
        }
    }
    for (; at < size; ++at) text[at] = lowerAscii(text[at]);
}

// Where the first "\r\n\r\n" from `from` on starts; npos for none. Eight
// bytes are looked at at once for a line feed, the end of the four; only
// at one is what comes before it compared.
size_t headerEnd(std::string_view text, size_t from) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto endsAt = [&](size_t lf) {
        return text[lf] == '\n' && lf >= from + 3 && std::memcmp(text.data() + lf - 3, "\r\n\r", 3) == 0;
    };
    size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; text.size() - at >= 8; at += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            const uint64_t lf = word ^ (kOnes * '\n');
            // Exact for "some byte is a line feed": the lowest byte flagged
            // is one; those above it may only seem to be, and are looked at.
            for (uint64_t flagged = (lf - kOnes) & ~lf & kHighs; flagged != 0; flagged &= flagged - 1) {
                const size_t i = at + static_cast<size_t>(std::countr_zero(flagged)) / 8;
                if (endsAt(i)) return i - 3;
            }
        }
    }
    for (; at < text.size(); ++at)
        if (endsAt(at)) return at - 3;
    return std::string_view::npos;
}

// The lines a header received whole at once walked to the empty line that
// ends them: where its "\r\n\r\n" starts, or npos when `text` holds no
// whole header or a line holds a control byte other than a tab (the header's
// end is then looked for alone, and its lines judged once it is whole). The
// end (CR) of each line, up to `room` of them, goes to `ends`; `count` is
// how many lines there are. Each line is then read with no second look for
// its end, and the end of the header costs no look of its own.
size_t walkLines(std::string_view text, uint32_t* ends, size_t room, size_t& count) {
    count = 0;
    const size_t size = text.size();
    size_t at = 0;   // where the line begins
    // The control byte at `i` (from `at` on) as the end of the line: false
    // when the header cannot be walked, `result` then telling where it ends.
    size_t result = std::string_view::npos;
    auto lineEnd = [&](size_t i) {
        if (i + 1 >= size || text[i] != '\r' || text[i + 1] != '\n') return false;
        if (i == at && at >= 2) {
            result = at - 2;
            return false;
        }
        if (count < room) ends[count] = static_cast<uint32_t>(i);
        ++count;
        at = i + 2;
        return true;
    };
    // The control bytes of `mask` (bit i the byte at `base + i`), in order:
    // false once one stops the walk.
    auto take = [&](uint64_t mask, size_t base) {
        // The LF of a CR that ended the bytes before.
        if (at > base) mask &= ~uint64_t{1};
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(std::countr_zero(mask));
            if (!lineEnd(base + bit)) return false;
            // The CR and its LF taken.
            mask &= ~((uint64_t{4} << bit) - 1);
        }
        return true;
    };
    size_t block = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, sixty-four at once where there are as many:
    // which are control bytes (below 0x20 but a tab, or a DEL), each of
    // which, from the line's start on, ends a line.
    const __m128i below = _mm_set1_epi8(0x1f), del = _mm_set1_epi8(0x7f), tab = _mm_set1_epi8('\t');
    auto controls = [&](size_t from) -> uint64_t {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        const __m128i control = _mm_andnot_si128(
            _mm_cmpeq_epi8(bytes, tab),
            _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(bytes, below), below), _mm_cmpeq_epi8(bytes, del)));
        return static_cast<unsigned>(_mm_movemask_epi8(control));
    };
    for (; size - block >= 64; block += 64) {
        const uint64_t mask = controls(block) | controls(block + 16) << 16 | controls(block + 32) << 32 |
                              controls(block + 48) << 48;
        if (!take(mask, block)) return result;
    }
    for (; size - block >= 16; block += 16)
        if (!take(controls(block), block)) return result;
#endif
    for (size_t i = std::max(block, at); i < size; ++i)
        if (i >= at && controlByte(static_cast<unsigned char>(text[i])) && !lineEnd(i)) return result;
    return std::string_view::npos;
}

// Where the first ':' of a header line of `size` bytes at `text` lies (npos
// for none), and the name before it lowered where it lies (see
// lowerInPlace); `room` bytes from `text` on may be read and written back
// unchanged. A name of up to fifteen bytes, as every name of the protocol
// is, is found and lowered with one look at sixteen bytes.
size_t nameOfLine(char* text, size_t size, size_t room) {
#if defined(__SSE2__)
    if (room >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const unsigned inLine = size >= 16 ? 0xffffu : (1u << size) - 1;
        const unsigned colons =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(':')))) & inLine;
        if (colons != 0) {
            const unsigned colon = static_cast<unsigned>(std::countr_zero(colons));
            const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i inName = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(colon)));
            // Compared as signed bytes: those above 0x7f are below 'A'.
            const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                                _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
            const __m128i lowered =
                _mm_or_si128(bytes, _mm_and_si128(_mm_and_si128(upper, inName), _mm_set1_epi8(0x20)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text), lowered);
            return colon;
        }
        if (size <= 16) return std::string_view::npos;
    }
#endif
    const size_t colon = std::string_view(text, size).find(':');
    if (colon != std::string_view::npos) lowerInPlace(text, colon, room);
    return colon;
}

// `text` decoded ("%xx" and '+') appended to `out`; the bytes between two
// coded ones go in as one run.
void appendDecoded(std::string& out, std::string_view text) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.append(text, plain, i - plain).append(1, ' ');
            plain = i + 1;
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            const char decoded = static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            out.append(text, plain, i - plain).append(1, decoded);
            i += 2;
            plain = i + 1;
        }
    }
    out.append(text, plain);
}

}  // namespace

std::string urlDecode(const std::string& text) {
    std::string out;
    appendDecoded(out, text);
    return out;
}

namespace {

// Whether a header's name (kept in lower case) is `name` in any case; with
// no copy made, as every order looks up a dozen fields.
bool namedAs(std::string_view lowered, std::string_view name) {
    if (lowered.size() != name.size()) return false;
    // The manager asks for its fields in lower case: one comparison.
    if (lowered == name) return true;
    for (size_t i = 0; i < name.size(); ++i)
        if (lowered[i] != lowerAscii(name[i])) return false;
    return true;
}

}  // namespace

void Request::clear() {
    method.clear();
    target.clear();
    path.clear();
    version.clear();
    headers.clear();
    lines.clear();
    while (!query.empty() && _spareQuery.size() < kSpareQuery) _spareQuery.push_back(query.extract(query.begin()));
    query.clear();
    std::memset(firstLine, 0, sizeof firstLine);
}

void Request::addQuery(std::string_view name, std::string_view value) {
    if (_spareQuery.empty()) {
        std::string decoded;
        appendDecoded(decoded, name);
        if (query.find(decoded) != query.end()) return;
        std::string text;
        appendDecoded(text, value);
        query.emplace(std::move(decoded), std::move(text));
        return;
    }
    // Decoded into a spare node's room; a name already there leaves it spare.
    Query::node_type& node = _spareQuery.back();
    node.key().clear();
    appendDecoded(node.key(), name);
    if (query.find(node.key()) != query.end()) return;
    node.mapped().clear();
    appendDecoded(node.mapped(), value);
    query.insert(std::move(node));
    _spareQuery.pop_back();
}

namespace {

constexpr const std::string_view (&kKnown)[Request::kKnownNames] = Request::kKnown;
constexpr bool fourToSeventeen() {
    for (const std::string_view name : kKnown)
        if (name.size() < 4 || name.size() > 17) return false;
    return true;
}
static_assert(fourToSeventeen(), "the known names are of 4 to 17 bytes");
constexpr int kContentLength = Request::known("content-length").index;
constexpr int kTransferEncoding = Request::known("transfer-encoding").index;
static_assert(kKnown[kContentLength] == "content-length" && kKnown[kTransferEncoding] == "transfer-encoding");

// A name of 4 to 17 bytes as the words it is compared by: its first and
// last four bytes up to 8 bytes long, its first and last eight from 9 on,
// and its bytes from the eighth for the longest; so a comparison is two or
// three loads, with no call.
struct NameWords {
    uint64_t first = 0, last = 0, middle = 0;
};

constexpr uint64_t wordAt(std::string_view text, size_t at, size_t width) {
    uint64_t word = 0;
    for (size_t i = 0; i < width; ++i) word |= static_cast<uint64_t>(static_cast<unsigned char>(text[at + i])) << (8 * i);
    return word;
}

constexpr NameWords wordsOf(std::string_view name) {
    const size_t width = name.size() <= 8 ? 4 : 8;
    return {wordAt(name, 0, width), wordAt(name, name.size() - width, width),
            name.size() > 16 ? wordAt(name, 8, 8) : 0};
}

NameWords loadWords(std::string_view name) {
    NameWords words;
    if (name.size() <= 8) {
        uint32_t first, last;
        std::memcpy(&first, name.data(), 4);
        std::memcpy(&last, name.data() + name.size() - 4, 4);
        words.first = first;
        words.last = last;
    } else {
        std::memcpy(&words.first, name.data(), 8);
        std::memcpy(&words.last, name.data() + name.size() - 8, 8);
        if (name.size() > 16) std::memcpy(&words.middle, name.data() + 8, 8);
    }
    return words;
}

// Where a name of 4 to 17 bytes would lie among the known ones: a sum of
// its length and two of its bytes that no two known names share (checked
// below), so that a name is compared with one known name at most.
constexpr unsigned knownSlot(size_t size, unsigned char first, unsigned char third) {
    return static_cast<unsigned>(size + first + 9u * third) & 31u;
}

// Inlined where the header's lines are read, one call a line: left to
// itself, the whole link makes it a call of its own.
[[gnu::always_inline]] inline int knownIndex(std::string_view name) {
    struct Table {
        std::array<signed char, 32> slots{};
        std::array<NameWords, Request::kKnownNames> words{};
        bool distinct = true;
    };
    static constexpr Table kTable = [] {
        Table table;
        for (auto& slot : table.slots) slot = -1;
        for (size_t i = 0; i < Request::kKnownNames; ++i) {
            const std::string_view known = kKnown[i];
            signed char& slot = table.slots[knownSlot(known.size(), known[0], known[2])];
            if (slot >= 0) table.distinct = false;
            slot = static_cast<signed char>(i);
            table.words[i] = wordsOf(known);
        }
        return table;
    }();
    static_assert(kTable.distinct, "no two known names may share a slot");
    if (name.size() < 4 || name.size() > 17) return -1;
    const int i = kTable.slots[knownSlot(name.size(), static_cast<unsigned char>(name[0]),
                                         static_cast<unsigned char>(name[2]))];
    if (i < 0 || kKnown[i].size() != name.size()) return -1;
    if constexpr (std::endian::native != std::endian::little) return kKnown[i] == name ? i : -1;
    const NameWords words = loadWords(name);
    const NameWords& known = kTable.words[i];
    return known.first == words.first && known.last == words.last && known.middle == words.middle ? i : -1;
}

}  // namespace

int Request::knownName(std::string_view name) { return knownIndex(name); }

std::string Request::field(std::string_view name) const { return std::string(fieldView(name)); }

std::string_view Request::fieldView(std::string_view name) const {
    if (const std::string_view* value = findHeader(name)) return *value;
    return query.empty() ? std::string_view() : _queryValue(name);
}

std::string_view Request::_queryValue(std::string_view name) const {
    auto found = query.find(name);
    return found != query.end() ? std::string_view(found->second) : std::string_view();
}

const std::string_view* Request::findHeader(std::string_view name) const {
    const int known = knownName(name);
    if (known >= 0) return firstLine[known] == 0 ? nullptr : &headers[firstLine[known] - 1].second;
    for (const auto& header : headers)
        if (namedAs(header.first, name)) return &header.second;
    return nullptr;
}

std::string Request::header(std::string_view name) const {
    const std::string_view* value = findHeader(name);
    return value != nullptr ? std::string(*value) : std::string();
}

bool Request::hasHeader(std::string_view name) const { return findHeader(name) != nullptr; }

bool Request::hasField(std::string_view name) const {
    if (findHeader(name) != nullptr) return true;
    return query.find(name) != query.end();
}

bool waitReadable(int socket, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd wait{socket, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;   // the recv that follows tells what went wrong
    }
}

ReadResult readRequest(int socket, Request& request, Received& extra, Clock::time_point idleUntil,
                       Clock::duration headerTime, const std::function<void()>& started,
                       const std::function<bool()>& beforeWait) {
    bool looking = static_cast<bool>(beforeWait);
    request.clear();
    // What a former request's read brought of this one: copied, so that
    // `extra` keeps its room for this one's body. A client that sends
    // requests one after another without waiting (the end of each of many
    // transactions) has several whole ones there: only this one's header
    // is taken out, and what follows it stays where it is, so that a run
    // of them is not copied once for each.
    std::string head;
    bool taken = false;
    size_t end = std::string::npos;
    // The ends of the lines of a header received whole at once, or walked
    // as one waiting was looked for, when there are no more than this (a
    // request of the protocol has some twenty), and their first colons.
    uint32_t lineEnds[Received::kWalkedLines];
    size_t lineCount = 0;
    bool walked = false;
    if (!extra.empty()) {
        const std::string_view pending = extra.view();
        const size_t known = extra.knownHeaderEnd();
        const size_t whole = known != std::string_view::npos ? known : headerEnd(pending, 0);
        taken = whole != std::string_view::npos && whole + 4 <= kMaxHeader;
        if (taken) {
            head.assign(pending.substr(0, whole + 4));
            lineCount = extra.walkedLines();
            walked = lineCount > 0;
            if (walked) {
                std::memcpy(lineEnds, extra.lineEnds(), lineCount * sizeof lineEnds[0]);
            }
            extra.drop(whole + 4);
            end = whole;
        } else {
            head.assign(pending);
            extra.clear();
            end = headerEnd(head, 0);
        }
    }
    Clock::time_point deadline = idleUntil;
    if (!head.empty()) {
        started();
        deadline = Clock::now() + headerTime;
    }
    // Large enough for a header and a small body that came with it: a store
    // of a few KB is then read with one call, its body left in `extra`.
    // A header that the first receive brings whole is read where it was
    // received, so that the body that came with it is copied once only.
    char buffer[16384];
    std::string_view received;
    while (end == std::string::npos) {
        if (head.size() > kMaxHeader) return ReadResult::TooLarge;
        // One receive that waits: the socket's own receive time-out (at
        // most kReadSlice) ends it in time to look at the deadline again,
        // so a request that is on its way costs no poll before it. Only a
        // deadline nearer than the time-out is waited for with a poll.
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return head.empty() ? ReadResult::Closed : ReadResult::TimedOut;
        if (deadline - now < kReadSlice && !waitReadable(socket, deadline))
            return head.empty() ? ReadResult::Closed : ReadResult::TimedOut;
        ssize_t got = -1;
        if (looking) {
            got = recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                looking = beforeWait();
                continue;
            }
        } else {
            got = recv(socket, buffer, sizeof buffer, 0);
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) return head.empty() ? ReadResult::Closed : ReadResult::Malformed;
        if (head.empty()) {
            const std::string_view piece(buffer, static_cast<size_t>(got));
            end = walkLines(piece, lineEnds, std::size(lineEnds), lineCount);
            walked = end != std::string_view::npos && lineCount <= std::size(lineEnds);
            if (end == std::string_view::npos) end = headerEnd(piece, 0);
            if (end != std::string_view::npos) {
                // Whole at once: served now, with no time to be read in.
                received = piece;
                break;
            }
            started();
            deadline = Clock::now() + headerTime;
        }
        const size_t from = head.size() < 3 ? 0 : head.size() - 3;
        head.append(buffer, static_cast<size_t>(got));
        end = headerEnd(head, from);
    }
    if (received.data() == nullptr) received = head;
    if (end + 4 > kMaxHeader) return ReadResult::TooLarge;
    if (!taken) extra.assign(received.substr(end + 4));
    const std::string_view header = received.substr(0, end);

    // Lines end with CR LF; a line that holds another control byte (a lone
    // LF above all) is refused rather than guessed at. The header is read
    // where it lies, line by line.
    size_t lineEnd = walked ? lineEnds[0] : header.find("\r\n");
    if (lineEnd == std::string::npos) lineEnd = header.size();
    const std::string_view first(header.data(), lineEnd);
    if (!walked && hasControlByte(first)) return ReadResult::Malformed;
    const size_t a = first.find(' ');
    const size_t b = first.rfind(' ');
    if (a == std::string_view::npos || b == a) return ReadResult::Malformed;
    request.method.assign(first.substr(0, a));
    request.target.assign(first.substr(a + 1, b - a - 1));
    request.version.assign(first.substr(b + 1));
    if (request.version.compare(0, 5, "HTTP/") != 0 || request.target.empty()) return ReadResult::Malformed;

    const size_t mark = request.target.find('?');
    request.path.assign(request.target, 0, mark);
    if (mark != std::string::npos) {
        // Read where the target holds it; the first of two parameters of
        // one name is the one kept.
        const std::string_view rest = std::string_view(request.target).substr(mark + 1);
        size_t from = 0;
        while (from <= rest.size()) {
            size_t stop = rest.find('&', from);
            if (stop == std::string_view::npos) stop = rest.size();
            const std::string_view pair = rest.substr(from, stop - from);
            const size_t eq = pair.find('=');
            if (eq != std::string_view::npos) request.addQuery(pair.substr(0, eq), pair.substr(eq + 1));
            from = stop + 1;
        }
    }

    // The header lines are kept in the request as one string, each line's
    // name and value a view into it, and the names lowered there.
    request.headers.clear();
    request.lines.assign(lineEnd < header.size() ? header.substr(lineEnd + 2) : std::string_view());
    std::string& text = request.lines;
    const std::string_view all(text);
    // Room for as many lines as a request of the protocol brings, at once.
    request.headers.reserve(32);
    size_t walkedLine = 0;
    for (size_t at = 0, end = 0; !all.empty() && at <= all.size(); at = end + 2) {
        // The line ends at its CR LF, or with the header; any other control
        // byte before that refuses it. A walked line is known to end so.
        if (walked) {
            end = lineEnds[++walkedLine] - (lineEnd + 2);
        } else {
            end = nextControlByte(all, at);
            if (end < all.size() && (all[end] != '\r' || end + 1 == all.size() || all[end + 1] != '\n'))
                return ReadResult::Malformed;
        }
        // The line's bytes, looked at where they lie (within the lines by
        // the walk and the looks above).
        char* const line = text.data() + at;
        const char* const lineStop = line + (end - at);
        // Its name lowered where it lies as its colon is found.
        const size_t colon = nameOfLine(line, end - at, text.size() - at);
        if (colon == std::string_view::npos || colon == 0) return ReadResult::Malformed;
        // The protocol writes ": " and then the value; other clients may
        // write any run of blanks.
        // The one blank of the protocol's form is passed with one look at
        // the byte behind it (readable: at most the line's CR, or the end
        // of the lines' text).
        const char* value = line + colon + 1;
        if (value != lineStop && *value == ' ' && value[1] != ' ' && value[1] != '\t')
            ++value;
        else
            while (value != lineStop && (*value == ' ' || *value == '\t')) ++value;
        request.headers.emplace_back(std::string_view(line, colon),
                                     std::string_view(value, static_cast<size_t>(lineStop - value)));
        const int known = knownIndex(request.headers.back().first);
        if (known >= 0) {
            uint32_t& first = request.firstLine[known];
            // One request, one length: a peer in front of us that took
            // another of two lengths would read the body as the start of a
            // next request, and we the other way round.
            if (first != 0 && known == kContentLength &&
                request.headers[first - 1].second != request.headers.back().second)
                return ReadResult::Malformed;
            if (first == 0) first = static_cast<uint32_t>(request.headers.size());
        }
        if (end == all.size()) break;
    }
    // The chunks instead of the length likewise.
    if (request.firstLine[kContentLength] != 0 && request.firstLine[kTransferEncoding] != 0)
        return ReadResult::Malformed;
    return ReadResult::Ok;
}

namespace {

// Every byte of `bytes`, sent as it stands.
bool sendEvery(int socket, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t sent = send(socket, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        count -= static_cast<size_t>(sent);
    }
    return true;
}

// The calling worker's held sends: for one socket at a time, as a worker
// serves one connection at a time. Beyond the bound they go at once, so
// that a long run of requests is answered as it is read.
constexpr size_t kHeldAtMost = 32768;
struct Held {
    int socket = -1;
    bool holding = false;
    std::string bytes;
};
thread_local Held held;

}  // namespace

void holdSends(int socket, bool hold) {
    // Bytes held for a connection that is gone go nowhere: its number may
    // be another's by now.
    if (held.socket != socket) held.bytes.clear();
    held.socket = socket;
    held.holding = hold;
}

bool sendHeld(int socket) {
    if (held.socket != socket || held.bytes.empty()) return true;
    const bool sent = sendEvery(socket, held.bytes.data(), held.bytes.size());
    held.bytes.clear();
    return sent;
}

bool headerWaiting(const Received& extra) {
    // Its lines walked as its end is looked for, as a header received
    // whole at once is.
    const std::string_view pending = extra.view();
    size_t count = 0;
    size_t end = walkLines(pending, extra.lineEnds(), Received::kWalkedLines, count);
    const size_t walked = end != std::string_view::npos && count <= Received::kWalkedLines ? count : 0;
    if (end == std::string_view::npos) end = headerEnd(pending, 0);
    extra.knowHeaderEnd(end, walked);
    return end != std::string_view::npos;
}

bool sendAll(int socket, const char* bytes, size_t count) {
    if (held.socket == socket && (held.holding || !held.bytes.empty())) {
        held.bytes.append(bytes, count);
        if (held.holding && held.bytes.size() < kHeldAtMost) return true;
        return sendHeld(socket);
    }
    return sendEvery(socket, bytes, count);
}

void appendReplyHead(std::string& out, std::string_view status, const HeaderLine* headers, size_t count,
                     uint64_t length, bool keepAlive) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + length % 10);
        length /= 10;
    } while (length > 0);
    constexpr std::string_view kLineEnd = "\r\n", kLength = "Content-Length: ";
    const std::string_view connection = keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    const std::string_view number(first, static_cast<size_t>(end - first));
    // Its room made at once and every piece copied into place: every
    // reply has a head.
    size_t size = status.size() + kLineEnd.size() + kLength.size() + number.size() + kLineEnd.size() + connection.size();
    for (size_t i = 0; i < count; ++i) size += headers[i].first.size() + 2 + headers[i].second.size() + kLineEnd.size();
    PlacedPieces head(out, size);
    head.put(status);
    head.put(kLineEnd);
    for (size_t i = 0; i < count; ++i) {
        head.put(headers[i].first);
        head.put(": ");
        head.put(headers[i].second);
        head.put(kLineEnd);
    }
    head.put(kLength);
    head.put(number);
    head.put(kLineEnd);
    head.put(connection);
}

std::string replyHead(std::string_view status, std::initializer_list<HeaderLine> headers, uint64_t length,
                      bool keepAlive) {
    std::string head;
    head.reserve(512);
    appendReplyHead(head, status, headers.begin(), headers.size(), length, keepAlive);
    return head;
}

}  // namespace vlorm
