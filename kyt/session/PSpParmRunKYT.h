#pragma once
// A run of shorts and longs that a request writes one after the other (an
// attribute's id, composite id, length, type and whole value; an item's
// type, view and access code). Each PSpParmKYT::store asks the trace level
// and the room again and writes its element's header field by field; here
// the run asks once for all of it and writes its elements side by side. A
// run that cannot be written so (no room, tracing on, an element the block
// would refuse) is stored element by element, as it always was: the block
// holds the same bytes either way.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "KYTParm.h"
#include "PSpParmKYT.h"

struct PSpParmRunKYT {
    // One element: a long when `wide`, else a short (`value` holds it).
    struct Element {
        short id;
        bool wide;
        long value;
    };

    static Element asLong(short id, long value) { return Element{id, true, value}; }
    static Element asShort(short id, short value) { return Element{id, false, value}; }

    static void store(PSpParmKYT& parm, std::initializer_list<Element> run) {
        _KYTPARMLOB_STRUCT& block = parm._block;
        bool inPlace = block.blob != nullptr && plog::quietAt(TQLogPriority_default::TRACE_INT);
        int64_t bytes = 0;
        for (const Element& e : run) {
            inPlace = inPlace && e.id != 0 && (!e.wide || (e.value >= INT32_MIN && e.value <= INT32_MAX));
            bytes += KYTPARM_ELEMENT_HEADER_SIZE + (e.wide ? 4 : 2);
        }
        // Every element's own room check is the run's so far: the whole run
        // fitting answers them all.
        if (!inPlace || static_cast<int64_t>(block.blobSize) < static_cast<int64_t>(block.blobUsed) + bytes) {
            for (const Element& e : run) {
                if (e.wide) parm.store(e.id, e.value);
                else parm.store(e.id, static_cast<short>(e.value));
            }
            return;
        }
        char* at = block.blob + block.blobUsed;
        for (const Element& e : run) {
            if (e.wide) {
                const int32_t v = static_cast<int32_t>(e.value);
                KYTParmWriteElementHeader(at, e.id, KYTPARM_LONG, 4);
                std::memcpy(at + KYTPARM_ELEMENT_HEADER_SIZE, &v, 4);
                at += KYTPARM_ELEMENT_HEADER_SIZE + 4;
            } else {
                const int16_t v = static_cast<int16_t>(e.value);
                KYTParmWriteElementHeader(at, e.id, KYTPARM_SHORT, 2);
                std::memcpy(at + KYTPARM_ELEMENT_HEADER_SIZE, &v, 2);
                at += KYTPARM_ELEMENT_HEADER_SIZE + 2;
            }
        }
        block.blobUsed += static_cast<int32_t>(bytes);
    }
};
