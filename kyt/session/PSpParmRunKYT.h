#pragma once
// A run of elements that a request writes one after the other (an
// attribute's id, composite id, length, type and whole value or text; an
// item's release, type, view and access code). Each PSpParmKYT::store asks
// the trace level and the room again and writes its element's header field
// by field; here the run asks once for all of it and writes its elements
// side by side, each element's kind and width known where the run is
// written. A run that cannot be written so (no room, tracing on, an element
// the block would refuse) is stored element by element, as it always was:
// the block holds the same bytes either way.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "KYTParm.h"
#include "PSpParmKYT.h"

struct PSpParmRunKYT {
    struct Short {
        short id;
        short value;
    };
    struct Long {
        short id;
        long value;
    };
    // `length` bytes of `text`, which need not end there.
    struct Text {
        short id;
        const char* text;
        long length;
    };

    static Short asShort(short id, short value) { return Short{id, value}; }
    static Long asLong(short id, long value) { return Long{id, value}; }
    static Text asText(short id, const char* text) {
        return Text{id, text, text != nullptr ? static_cast<long>(std::strlen(text)) : 0};
    }
    static Text asText(short id, const char* text, long length) { return Text{id, text, length}; }

    template <class... E>
    static void store(PSpParmKYT& parm, const E&... run) {
        _KYTPARMLOB_STRUCT& block = parm._block;
        constexpr bool texts = (std::is_same_v<E, Text> || ...);
        constexpr int64_t blobBytes = (_blobBytes<E>() + ...);
        int64_t clobBytes = 0;
        bool inPlace = block.blob != nullptr && plog::quietAt(TQLogPriority_default::TRACE_INT);
        inPlace = inPlace && (_fits(run, clobBytes) && ...);
        if constexpr (texts)
            inPlace = inPlace && block.clob != nullptr &&
                      static_cast<int64_t>(block.clobSize) >= static_cast<int64_t>(block.clobUsed) + clobBytes;
        // Every element's own room check is the run's so far: the whole run
        // fitting answers them all. A text's asks two bytes past its header.
        if (!inPlace ||
            static_cast<int64_t>(block.blobSize) < static_cast<int64_t>(block.blobUsed) + blobBytes + (texts ? 2 : 0)) {
            _storeEach(parm, run...);
            return;
        }
        char* at = block.blob + block.blobUsed;
        char* to = nullptr;
        if constexpr (texts) to = block.clob + block.clobUsed;
        (_write(at, to, run), ...);
        block.blobUsed += static_cast<int32_t>(blobBytes);
        if constexpr (texts) block.clobUsed += static_cast<int32_t>(clobBytes);
    }

    // What a run of a reply's elements reads, in order: a short, a long, or
    // a text of at most `length` bytes into `text`, a buffer of `length` + 1
    // bytes that holds zeros (the text is copied, its terminator is there).
    struct ShortInto {
        short id;
        short* value;
    };
    struct LongInto {
        short id;
        long* value;
    };
    struct TextInto {
        short id;
        long length;
        char* text;
    };
    static ShortInto into(short id, short& value) { return ShortInto{id, &value}; }
    static LongInto into(short id, long& value) { return LongInto{id, &value}; }
    static TextInto into(short id, long length, char* text) { return TextInto{id, length, text}; }

    // Reads the run as PSpParmKYT's extracts would one by one, and stops at
    // the first they would refuse: its code, with its element in `failed`;
    // 0 when all were read. What the block holds in this writer's byte
    // order, whole and with tracing off, is read where it lies, the block's
    // and the trace level's checks made once for the run; any other element
    // is read by the extract.
    template <class... E>
    static long read(PSpParmKYT& parm, short& failed, const E&... run) {
        const _KYTPARMLOB_STRUCT& block = parm._block;
        const bool inPlace =
            block.marker == KYTPARM_MARKER && block.blob != nullptr && plog::quietAt(TQLogPriority_default::TRACE_INT);
        long rc = 0;
        (_readStep(parm, inPlace, run, rc, failed) && ...);
        return rc;
    }

private:
    template <class E>
    static bool _readStep(PSpParmKYT& parm, bool inPlace, const E& e, long& rc, short& failed) {
        rc = _readOne(parm, inPlace, e);
        if (rc == 0) return true;
        failed = e.id;
        return false;
    }
    // The next element's header where it lies whole with `valueBytes`
    // more, else null.
    static const char* _nextInPlace(const _KYTPARMLOB_STRUCT& block, int32_t valueBytes, int16_t& id, uint16_t& type,
                                    int32_t& length) {
        if (block.blobUsed < 0 ||
            static_cast<int64_t>(block.blobUsed) + KYTPARM_ELEMENT_HEADER_SIZE + valueBytes > block.blobSize)
            return nullptr;
        const char* at = block.blob + block.blobUsed;
        KYTParmReadElementHeader(at, id, type, length);
        return at;
    }
    template <class T, uint16_t kType>
    static bool _fixedInPlace(_KYTPARMLOB_STRUCT& block, short elementId, T& value) {
        int16_t id;
        uint16_t type;
        int32_t length;
        const char* at = _nextInPlace(block, sizeof(T), id, type, length);
        if (at == nullptr || id != elementId || type != kType || length < 0 || length > static_cast<int32_t>(sizeof(T)))
            return false;
        std::memcpy(&value, at + KYTPARM_ELEMENT_HEADER_SIZE, sizeof(T));
        block.blobUsed += KYTPARM_ELEMENT_HEADER_SIZE + static_cast<int32_t>(sizeof(T));
        return true;
    }
    static long _readOne(PSpParmKYT& parm, bool inPlace, const ShortInto& e) {
        int16_t v = 0;
        if (inPlace && _fixedInPlace<int16_t, KYTPARM_SHORT>(parm._block, e.id, v)) {
            *e.value = v;
            return 0;
        }
        return parm.extractShort(e.id, *e.value);
    }
    static long _readOne(PSpParmKYT& parm, bool inPlace, const LongInto& e) {
        int32_t v = 0;
        if (inPlace && _fixedInPlace<int32_t, KYTPARM_LONG>(parm._block, e.id, v)) {
            *e.value = v;
            return 0;
        }
        return parm.extractLong(e.id, *e.value);
    }
    static long _readOne(PSpParmKYT& parm, bool inPlace, const TextInto& e) {
        _KYTPARMLOB_STRUCT& block = parm._block;
        int16_t id;
        uint16_t type;
        int32_t length;
        if (inPlace && block.clob != nullptr && block.clobUsed >= 0 && e.text != nullptr && e.length > 0 &&
            _nextInPlace(block, 0, id, type, length) != nullptr && id == e.id && type == KYTPARM_CHAR && length >= 0 &&
            length <= e.length && static_cast<int64_t>(block.clobUsed) + length + 4 <= block.clobSize) {
            // The text ends at its stated length with its four zero bytes
            // and holds no zero byte before them.
            const char* text = block.clob + block.clobUsed;
            if (text[length] == 0 && text[length + 1] == 0 && text[length + 2] == 0 && text[length + 3] == 0 &&
                std::memchr(text, 0, static_cast<size_t>(length)) == nullptr) {
                std::memcpy(e.text, text, static_cast<size_t>(length));
                block.blobUsed += KYTPARM_ELEMENT_HEADER_SIZE;
                block.clobUsed += length + 4;
                return 0;
            }
        }
        return parm.extractString(e.id, e.length, e.text);
    }

    template <class E>
    static constexpr int64_t _blobBytes() {
        if constexpr (std::is_same_v<E, Short>) return KYTPARM_ELEMENT_HEADER_SIZE + 2;
        else if constexpr (std::is_same_v<E, Long>) return KYTPARM_ELEMENT_HEADER_SIZE + 4;
        else {
            static_assert(std::is_same_v<E, Text>, "a run holds shorts, longs and texts");
            return KYTPARM_ELEMENT_HEADER_SIZE;
        }
    }

    static bool _fits(const Short& e, int64_t&) { return e.id != 0; }
    static bool _fits(const Long& e, int64_t&) { return e.id != 0 && e.value >= INT32_MIN && e.value <= INT32_MAX; }
    static bool _fits(const Text& e, int64_t& clobBytes) {
        clobBytes += static_cast<int64_t>(e.length) + 4;
        return e.id != 0 && e.text != nullptr && e.length >= 0 && e.length <= INT32_MAX;
    }

    static void _write(char*& at, char*&, const Short& e) {
        KYTParmWriteElementHeader(at, e.id, KYTPARM_SHORT, 2);
        std::memcpy(at + KYTPARM_ELEMENT_HEADER_SIZE, &e.value, 2);
        at += KYTPARM_ELEMENT_HEADER_SIZE + 2;
    }
    static void _write(char*& at, char*&, const Long& e) {
        const int32_t v = static_cast<int32_t>(e.value);
        KYTParmWriteElementHeader(at, e.id, KYTPARM_LONG, 4);
        std::memcpy(at + KYTPARM_ELEMENT_HEADER_SIZE, &v, 4);
        at += KYTPARM_ELEMENT_HEADER_SIZE + 4;
    }
    static void _write(char*& at, char*& to, const Text& e) {
        KYTParmWriteElementHeader(at, e.id, KYTPARM_CHAR, static_cast<int32_t>(e.length));
        at += KYTPARM_ELEMENT_HEADER_SIZE;
        std::memcpy(to, e.text, static_cast<size_t>(e.length));
        std::memset(to + e.length, 0, 4);
        to += e.length + 4;
    }

    static void _storeOne(PSpParmKYT& parm, const Short& e) { parm.store(e.id, e.value); }
    static void _storeOne(PSpParmKYT& parm, const Long& e) { parm.store(e.id, e.value); }
    static void _storeOne(PSpParmKYT& parm, const Text& e) { parm.store(e.id, e.text, e.length); }
    template <class... E>
    [[gnu::noinline]] static void _storeEach(PSpParmKYT& parm, const E&... run) {
        (_storeOne(parm, run), ...);
    }
};
