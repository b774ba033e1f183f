#include "RMJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vlorm {

namespace {

// Fields are written with every blank, control byte and '%' as "%XX", so
// that a blank separates them and a line end ends the record; written in
// place at `to` (room for three bytes a byte of the field, and for three
// more), an empty field as "-". Where the writing ended.
char* putEscaped(char* to, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    if (text.empty()) {
        *to++ = '-';
        return to;
    }
    // Which bytes are escaped, looked up: every byte of every record is.
    static constexpr auto kEscaped = [] {
        std::array<bool, 256> escaped{};
        for (int c = 0; c < 256; ++c) escaped[c] = c <= 0x20 || c == '%' || c == 0x7f;
        return escaped;
    }();
    // A lone "-" would read as an empty field.
    if (text.size() == 1 && text[0] == '-') {
        std::memcpy(to, "%2D", 3);
        return to + 3;
    }
    // Eight bytes are looked at at once, and only a word that may hold one
    // to escape (a byte up to a blank, a '%' or a DEL) byte by byte.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto mayEscape = [](uint64_t word) {
        const uint64_t percent = word ^ (kOnes * '%'), del = word ^ (kOnes * 0x7f);
        return (((word - kOnes * 0x21) & ~word) | ((percent - kOnes) & ~percent) | ((del - kOnes) & ~del)) & kHighs;
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at once where there are as many: a run with none to
    // escape goes over whole; else up to the first one, which is escaped.
    // The sixteen bytes are copied whole each time: the room holds three
    // bytes for each one left, so what lies past the run is written over
    // by what follows.
    const __m128i blank = _mm_set1_epi8(0x20), percent = _mm_set1_epi8('%'), del = _mm_set1_epi8(0x7f);
    while (text.size() - i >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i escape =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(bytes, blank), blank),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, percent), _mm_cmpeq_epi8(bytes, del)));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(escape));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
        if (found == 0) {
            to += 16;
            i += 16;
            continue;
        }
        const unsigned run = static_cast<unsigned>(std::countr_zero(found));
        to += run;
        i += run;
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        *to++ = '%';
        *to++ = kHex[c >> 4];
        *to++ = kHex[c & 0x0f];
    }
#endif
    while (i < text.size()) {
        if (text.size() - i >= 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (mayEscape(word) == 0) {
                std::memcpy(to, &word, 8);
                to += 8;
                i += 8;
                continue;
            }
        }
        for (const size_t stop = std::min(text.size(), i + 8); i < stop; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (kEscaped[c]) {
                *to++ = '%';
                *to++ = kHex[c >> 4];
                *to++ = kHex[c & 0x0f];
            } else {
                *to++ = static_cast<char>(c);
            }
        }
    }
    return to;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescaped(const std::string& field, std::string& out) {
    out.clear();
    if (field == "-") return true;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        if (i + 2 >= field.size()) return false;
        const int high = hexValue(field[i + 1]), low = hexValue(field[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// The record's line appended to `text`, in place: every change of an
// object writes one.
void appendLine(std::string& text, const JournalRecord& r) {
    const std::string* fields[] = {&r.tx, &r.collection, &r.name, &r.saved, &r.fromCollection, &r.fromName};
    // Room for the longest the line can be, made once, and then cut to
    // what was written.
    size_t room = 2;
    for (const std::string* field : fields) room += 1 + 3 * std::max<size_t>(field->size(), 1);
    const size_t at = text.size();
    text.resize(at + room);
    char* to = text.data() + at;
    *to++ = r.kind;
    for (const std::string* field : fields) {
        *to++ = ' ';
        to = putEscaped(to, *field);
    }
    *to++ = '\n';
    text.resize(static_cast<size_t>(to - text.data()));
}

bool parse(const std::string& text, JournalRecord& r) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', from)) {
        fields.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(text.substr(from));
    if (fields.size() != 7 || fields[0].size() != 1) return false;
    r.kind = fields[0][0];
    return unescaped(fields[1], r.tx) && unescaped(fields[2], r.collection) && unescaped(fields[3], r.name) &&
           unescaped(fields[4], r.saved) && unescaped(fields[5], r.fromCollection) &&
           unescaped(fields[6], r.fromName);
}

bool writeWhole(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool syncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

RMJournal::RMJournal(std::string path) : _path(std::move(path)) {}

RMJournal::~RMJournal() {
    if (_fd >= 0) close(_fd);
}

bool RMJournal::read(std::vector<JournalRecord>& records, std::string& error) const {
    records.clear();
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        error = "cannot read " + _path + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + _path + ": " + strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    size_t from = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        JournalRecord record;
        // A line that does not read (never written by us) is passed over.
        if (parse(text.substr(from, end - from), record)) records.push_back(std::move(record));
        from = end + 1;
    }
    return true;
}

bool RMJournal::append(const JournalRecord& record) {
    // Written in the journal's own buffer, which keeps its room.
    std::string& text = _line;
    text.clear();
    appendLine(text, record);
    // A creation's record waits for the next synced one (its transaction's
    // end at the latest), which takes it to disk with it: lost with the
    // machine before that, it can leave the new object behind, never lose
    // one. Every other record guards data that is already there.
    const bool synced = _sync && record.kind != 'C';
    // A file renamed into place whose folder could not be synced (see
    // rewrite) may not be the journal after a crash: no record counts as
    // written in it until that sync is done.
    if (_sync && !_named && !(_named = syncFolder(folderOf(_path)))) return false;
    if (_fd < 0) return false;
    // A write that fails part-way (a full disk) leaves a piece of a line,
    // which the next record would run into, so that neither would read
    // back: the file is cut back to its last whole record before anything
    // follows. A record written whole and not synced is cut too, as its
    // change is not made.
    const off_t whole = static_cast<off_t>(_size);
    if (_cut && ftruncate(_fd, whole) != 0) return false;
    _cut = false;
    if (!writeWhole(_fd, text) || (synced && fdatasync(_fd) != 0)) {
        const int failed = errno;
        _cut = ftruncate(_fd, whole) != 0;
        errno = failed;
        return false;
    }
    _size += text.size();
    return true;
}

bool RMJournal::rewrite(const std::vector<JournalRecord>& records) {
    const std::string temporary = _path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string text;
    for (const JournalRecord& record : records) appendLine(text, record);
    if (!writeWhole(fd, text) || (_sync && fsync(fd) != 0)) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    close(fd);
    if (rename(temporary.c_str(), _path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The new file is the journal now, synced or not: what is appended
    // goes there. An unsynced rename is reported, as the old file may be
    // the one found after a crash.
    const bool named = !_sync || syncFolder(folderOf(_path));
    const int saved = errno;
    const int appending = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (appending < 0) return false;
    if (_fd >= 0) close(_fd);
    _fd = appending;
    _size = text.size();
    _named = named;
    _cut = false;
    errno = saved;
    return named;
}

}  // namespace vlorm
