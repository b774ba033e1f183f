// The library-server stand-in's reader of parameter blocks: what its writer
// writes (in either byte order) reads back element by element, and a stream
// that does not hold together is refused with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LSBlock.h"
#include "LibraryServer.h"

namespace {

using libserver::BlockWriter;
using libserver::Element;
using libserver::Parts;

Parts sample(bool bigEndian) {
    BlockWriter w(bigEndian);
    w.text(53, "A1001").shortValue(107, -3).longValue(149, 70000).bigInt(138, 1LL << 40);
    w.bytes(12, std::string("\x01\x00\x02", 3)).doubleValue(40, 0.5).null(33, 501).text(33, "");
    const Parts p = w.parts();
    // The parts the writer hands out where it holds them are the same bytes.
    EXPECT_EQ(w.clobPart(), p.clob);
    EXPECT_EQ(w.blobPart(), p.blob);
    return p;
}

// Numbers read apart answer at every width as their bytes read in the
// text do, in either byte order; texts, bytes and an attribute's value
// (which a write may take as its bytes) keep their bytes.
TEST(LibraryServerBlock, NumbersReadApartAnswerAsTheirBytes) {
    for (bool bigEndian : {false, true}) {
        BlockWriter w(bigEndian);
        w.text(53, "A1001").shortValue(107, -3).longValue(149, -70000).bigInt(138, -(1LL << 40) - 5);
        w.bytes(12, std::string("\x01\x00\x02", 3)).null(149, 503).shortValue(20, 0x4142).longValue(20, 7);
        const Parts p = w.parts();
        std::vector<Element> plain, apart;
        std::string error;
        ASSERT_TRUE(libserver::readBlock(p.clob, p.blob, plain, error)) << error;
        ASSERT_TRUE(libserver::readBlock(libserver::NumbersApart{}, p.clob, p.blob, apart, error)) << error;
        ASSERT_EQ(apart.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(apart[i].id, plain[i].id);
            EXPECT_EQ(apart[i].type, plain[i].type);
            EXPECT_EQ(apart[i].length, plain[i].length);
            EXPECT_EQ(apart[i].isNull, plain[i].isNull);
            EXPECT_EQ(apart[i].asShort(), plain[i].asShort());
            EXPECT_EQ(apart[i].asLong(), plain[i].asLong());
            EXPECT_EQ(apart[i].asBigInt(), plain[i].asBigInt());
            const int base = plain[i].type % 500;
            const bool number = base == 2 || base == 3 || base == 6;
            EXPECT_EQ(apart[i].value, number && plain[i].id != 20 ? "" : plain[i].value);
        }
        EXPECT_EQ(apart[1].asShort(), -3);
        EXPECT_EQ(apart[2].asLong(), -70000);
        EXPECT_EQ(apart[3].asBigInt(), -(1LL << 40) - 5);
        EXPECT_EQ(apart[6].value.size(), 2u);
    }
}

TEST(LibraryServerBlock, WhatTheWriterWritesReadsBackInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        const Parts p = sample(bigEndian);
        std::vector<Element> e;
        std::string error;
        ASSERT_TRUE(libserver::readBlock(p.clob, p.blob, e, error)) << error;
        ASSERT_EQ(e.size(), 8u);
        EXPECT_EQ(e[0].id, 53);
        EXPECT_EQ(e[0].value, "A1001");
        EXPECT_EQ(e[1].asShort(), -3);
        EXPECT_EQ(e[2].asLong(), 70000);
        EXPECT_EQ(e[3].asBigInt(), 1LL << 40);
        EXPECT_EQ(e[4].value, std::string("\x01\x00\x02", 3)) << "bytes keep their order";
        EXPECT_EQ(e[5].asDouble(), 0.5);
        EXPECT_TRUE(e[6].isNull);
        EXPECT_EQ(e[6].type, 501);
        EXPECT_EQ(e[6].length, -1);
        EXPECT_FALSE(e[7].isNull);
        EXPECT_EQ(e[7].value, "");

        // No text at all: the character part is one zero byte either way.
        BlockWriter numbers(bigEndian);
        numbers.shortValue(107, 2);
        const Parts copied = numbers.parts();
        EXPECT_EQ(copied.clob, std::string(1, '\0'));
        EXPECT_EQ(numbers.clobPart(), copied.clob);
        EXPECT_EQ(numbers.blobPart(), copied.blob);
        ASSERT_TRUE(libserver::readBlock(numbers.clobPart(), numbers.blobPart(), e, error)) << error;
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].asShort(), 2);
    }
}

TEST(LibraryServerBlock, ADoubleReadsAsTheCLibraryReadsItsText) {
    // The writer's own texts, and texts another writer could send.
    const char* texts[] = {"5.00000000000000000000000000000000e-01", "-1.23456789012345677877040859521366e+300",
                           "4.94065645841246544176568792868221e-324", "1e400", "-1e-400", "0", "+2.5", " 7.25",
                           "inf", "-nan", "0x1p-3", "12abc", "", "."};
    for (const char* text : texts) {
        BlockWriter w;
        w.text(40, text, 5);
        const Parts p = w.parts();
        std::vector<Element> e;
        std::string error;
        ASSERT_TRUE(libserver::readBlock(p.clob, p.blob, e, error)) << error;
        const double read = e.at(0).asDouble(), expected = std::strtod(text, nullptr);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read << " against " << expected;
    }
}

TEST(LibraryServerBlock, AStreamThatDoesNotHoldTogetherIsRefusedWithItsReason) {
    const Parts good = sample(false);
    auto lengthsSay = [](std::string blob, int32_t clobLength, int32_t blobLength) {
        std::memcpy(blob.data() + 2, &clobLength, 4);
        std::memcpy(blob.data() + 6, &blobLength, 4);
        return blob;
    };
    // One element of type `type` and length `length`, with `tail` after its header.
    auto oneElement = [](uint16_t type, int32_t length, const std::string& tail) {
        std::string blob(10, '\0');
        const int16_t marker = -2, id = 7;
        std::memcpy(blob.data(), &marker, 2);
        blob.append(reinterpret_cast<const char*>(&id), 2);
        blob.append(reinterpret_cast<const char*>(&type), 2);
        blob.append(reinterpret_cast<const char*>(&length), 4);
        blob += tail;
        const int32_t clobLength = 1, blobLength = static_cast<int32_t>(blob.size());
        std::memcpy(blob.data() + 2, &clobLength, 4);
        std::memcpy(blob.data() + 6, &blobLength, 4);
        return blob;
    };
    struct Case {
        const char* what;
        std::string clob, blob;
        const char* error;
        size_t readBefore;   // elements read before the fault
    };
    const Case cases[] = {
        {"short header", good.clob, good.blob.substr(0, 9), "binary part shorter than its header", 0},
        {"blob length past the part", good.clob,
         lengthsSay(good.blob, static_cast<int32_t>(good.clob.size()), static_cast<int32_t>(good.blob.size()) + 1),
         "part lengths do not match the parts", 0},
        {"clob length past the part", good.clob,
         lengthsSay(good.blob, static_cast<int32_t>(good.clob.size()) + 1, static_cast<int32_t>(good.blob.size())),
         "part lengths do not match the parts", 0},
        {"unknown type", std::string(1, '\0'), oneElement(7, 2, "xx"), "unknown data type 7", 0},
        {"value cut off", std::string(1, '\0'), oneElement(3, 4, "xx"), "value cut off", 0},
        {"text without its zeros", std::string("abc"), oneElement(1, 3, ""), "text without its four zero bytes", 0},
    };
    for (const Case& c : cases) {
        std::vector<Element> e;
        std::string error;
        EXPECT_FALSE(libserver::readBlock(c.clob, c.blob, e, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(e.size(), c.readBefore) << c.what;
    }
    // A header cut inside the stated length.
    std::string cut = oneElement(2, 2, "xx");
    cut.resize(cut.size() - 5);
    const int32_t clobLength = 1, blobLength = static_cast<int32_t>(cut.size());
    std::memcpy(cut.data() + 2, &clobLength, 4);
    std::memcpy(cut.data() + 6, &blobLength, 4);
    std::vector<Element> e;
    std::string error;
    EXPECT_FALSE(libserver::readBlock(std::string(1, '\0'), cut, e, error));
    EXPECT_EQ(error, "element header cut off");
}

// A request's two parts bound as a caller binds them: bytes with their
// lengths.
struct BoundRequest {
    Parts parts;
    SQLLEN lengths[2] = {};
    tabracli::ProcedureCall call;

    explicit BoundRequest(Parts p) : parts(std::move(p)) {
        call.params.resize(2);
        std::string* bytes[2] = {&parts.clob, &parts.blob};
        for (int i = 0; i < 2; ++i) {
            tabracli::ProcedureParam& param = call.param(i + 1);
            param.cType = SQL_C_BINARY;
            param.buffer = bytes[i]->data();
            param.capacity = static_cast<SQLLEN>(bytes[i]->size());
            lengths[i] = param.capacity;
            param.lengthOrIndicator = &lengths[i];
        }
    }
};

TEST(LibraryServerBlock, ARequestReadIntoRoomHandedBackHoldsItsOwnElementsAlone) {
    BlockWriter many;
    for (int i = 0; i < 40; ++i) many.text(53, std::string(26, static_cast<char>('A' + i % 26))).longValue(149, i);
    BlockWriter few;
    few.text(33, "A1001").shortValue(107, -3);
    BoundRequest big(many.parts()), small(few.parts());
    const auto isBig = [](const std::vector<Element>& e) {
        ASSERT_EQ(e.size(), 80u);
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(e[2 * i].value, std::string(26, static_cast<char>('A' + i % 26)));
            EXPECT_EQ(e[2 * i + 1].asLong(), i);
        }
    };
    const auto isSmall = [](const std::vector<Element>& e) {
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0].id, 33);
        EXPECT_EQ(e[0].value, "A1001");
        EXPECT_EQ(e[1].asShort(), -3);
    };

    std::vector<Element> first = libserver::requestElements(big.call, 1);
    isBig(first);
    const Element* const room = first.data();
    libserver::keepElementRoom(std::move(first));
    std::vector<Element> second = libserver::requestElements(small.call, 1);
    EXPECT_EQ(second.data(), room) << "read into the room handed back";
    isSmall(second);

    // A request read while another's list is still out (a nested call) is
    // read into room of its own.
    libserver::keepElementRoom(std::move(second));
    const std::vector<Element> outer = libserver::requestElements(big.call, 1);
    const std::vector<Element> inner = libserver::requestElements(small.call, 1);
    EXPECT_NE(inner.data(), outer.data());
    isBig(outer);
    isSmall(inner);
}

TEST(LibraryServerBlock, ElementsReadOverAnotherRequestsHoldOnlyTheirOwn) {
    BlockWriter texts;
    for (int i = 0; i < 3; ++i) texts.text(53, std::string(80, static_cast<char>('a' + i)));
    BlockWriter mixed;
    mixed.null(53, 501).text(33, "A1").longValue(149, 7);
    BlockWriter refused;
    refused.text(33, "B2").null(20, 7);
    const Parts t = texts.parts(), m = mixed.parts(), r = refused.parts();
    std::vector<Element> e;
    std::string error;
    ASSERT_TRUE(libserver::readBlock(t.clob, t.blob, e, error)) << error;
    ASSERT_TRUE(libserver::readBlock(m.clob, m.blob, e, error)) << error;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].isNull);
    EXPECT_EQ(e[0].length, -1);
    EXPECT_EQ(e[0].value, "");
    EXPECT_FALSE(e[1].isNull);
    EXPECT_EQ(e[1].id, 33);
    EXPECT_EQ(e[1].value, "A1");
    EXPECT_EQ(e[2].value.size(), 4u);
    EXPECT_EQ(e[2].asLong(), 7);

    // A request refused over a longer one's list keeps only what it read.
    ASSERT_TRUE(libserver::readBlock(t.clob, t.blob, e, error)) << error;
    EXPECT_FALSE(libserver::readBlock(r.clob, r.blob, e, error));
    EXPECT_EQ(error, "unknown data type 7");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].value, "B2");
}

}  // namespace
