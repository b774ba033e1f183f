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

private:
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
