// The library-server stand-in's reader of parameter blocks: what its writer
// writes (in either byte order) reads back element by element, and a stream
// that does not hold together is refused with the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ItemStream.h"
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

TEST(LibraryServerBlock, ADoubleIsWrittenAsTheFormattedPrintWritesIt) {
    // Whole numbers (written from their digits) and others, either side of
    // the largest whole number a double holds exactly.
    const double values[] = {0.0, 1.0, 7.0, 10.0, 99.0, 100.0, 4096.0, 123456789.0, 9007199254740991.0,
                             9007199254740992.0, 9007199254740994.0, 1e300, 0.5, 2.25, -0.0, -1.0, -4096.0, 1e-300};
    for (const double value : values) {
        char want[64];
        std::snprintf(want, sizeof want, "%-.32e", value);
        BlockWriter w;
        w.doubleValue(40, value);
        const Parts p = w.parts();
        std::vector<Element> e;
        std::string error;
        ASSERT_TRUE(libserver::readBlock(p.clob, p.blob, e, error)) << error;
        EXPECT_EQ(e.at(0).value, want) << value;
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

// An item's request as a write sends it: a header, a root component with
// values of every kind and a child, a resource part with its text
// reference, and an update's version tail.
void writeItem(BlockWriter& w) {
    namespace el = libserver::element;
    w.text(el::kRelease, "8.3").longValue(el::kSemanticType, 1).longValue(el::kItemTypeId, 1003)
        .longValue(el::kItemTypeViewId, 1004).longValue(el::kCompViewId, 1005).shortValue(el::kCheckInOut, 0)
        .longValue(el::kAclCode, -70000).shortValue(el::kDestroy, 1)
        .text(el::kItemId, "A1001 0123456789 0123456789").text(el::kCompId, "0")
        .shortValue(el::kVersion, 2).shortValue(el::kComponentFlag, 1);
    w.shortValue(el::kAction, 1).text(el::kCompId, "C42").text(el::kParentCompId, "").shortValue(el::kNumOfAttrs, 6);
    auto attr = [&w](int32_t id, int32_t length, int16_t sqlType) {
        w.longValue(el::kAttributeId, id).longValue(el::kCompositeAttrId, 0).longValue(el::kAttributeLength, length)
            .shortValue(el::kAttributeType, sqlType);
    };
    attr(1, 2, 500);
    w.shortValue(el::kAttributeValue, -3);
    attr(2, 4, 496);
    w.longValue(el::kAttributeValue, 0x41424344);
    attr(3, 8, 492);
    w.bigInt(el::kAttributeValue, -(1LL << 40) - 5);
    attr(4, 40, 448);
    w.text(el::kAttributeValue, std::string(40, 'v'));
    attr(5, -1, 448);
    attr(6, 3, 404);
    w.bytes(el::kAttributeValue, std::string("\x01\x00\x02", 3));
    w.shortValue(el::kNumChildTypes, 1).longValue(el::kCompTypeId, 2001).longValue(el::kCompTypeId, 2000)
        .shortValue(el::kNumOfChildren, 1);
    w.shortValue(el::kAction, 2).text(el::kCompId, "C43").text(el::kParentCompId, "C42").shortValue(el::kNumOfAttrs, 1);
    attr(7, 5, 448);
    w.null(el::kAttributeValue, 501);
    w.shortValue(el::kNumChildTypes, 0);
    w.shortValue(el::kRetObjToken, 1).shortValue(el::kActualRM, 1).shortValue(el::kActualColl, 2)
        .shortValue(el::kNumOfReplicas, 1).shortValue(el::kReplRM, 3).shortValue(el::kReplColl, 4)
        .shortValue(el::kPriority, 1).shortValue(el::kNUVRefFlag, 1);
    w.text(el::kItemId, "T1").shortValue(el::kVersion, 1);
    for (int16_t id : {el::kUserId, el::kInetAddress, el::kCollName, el::kExtObjName, el::kSecurityToken,
                       el::kAccessData, el::kEncryptionKey})
        w.text(id, "x");
    w.bigInt(el::kResourceLength, 7).longValue(el::kPort, 80).shortValue(el::kAccessTokenType, 1)
        .text(el::kPrefetchCollName, "P");
    w.shortValue(el::kVersion, 3).shortValue(el::kVersionFlag, 1);
}

template <class Reader>
bool readItem(Reader& r, libserver::WrittenItem& item) {
    return libserver::readHeader(r, item) && libserver::readResource(r, item) && libserver::readVersionTail(r, item);
}

void expectSameElement(const Element& a, const Element& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.isNull, b.isNull);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.asBigInt(), b.asBigInt());
}

void expectSameComponent(const libserver::WrittenComponent& a, const libserver::WrittenComponent& b) {
    EXPECT_EQ(a.action, b.action);
    EXPECT_EQ(a.compId, b.compId);
    EXPECT_EQ(a.parentCompId, b.parentCompId);
    ASSERT_EQ(a.attrs.size(), b.attrs.size());
    for (size_t i = 0; i < a.attrs.size(); ++i) {
        SCOPED_TRACE("attribute " + std::to_string(i));
        EXPECT_EQ(a.attrs[i].attrId, b.attrs[i].attrId);
        EXPECT_EQ(a.attrs[i].length, b.attrs[i].length);
        EXPECT_EQ(a.attrs[i].sqlType, b.attrs[i].sqlType);
        EXPECT_EQ(a.attrs[i].isNull, b.attrs[i].isNull);
        expectSameElement(a.attrs[i].value, b.attrs[i].value);
    }
    ASSERT_EQ(a.childTypes.size(), b.childTypes.size());
    for (size_t i = 0; i < a.childTypes.size(); ++i) {
        EXPECT_EQ(a.childTypes[i].compTypeId, b.childTypes[i].compTypeId);
        EXPECT_EQ(a.childTypes[i].parentCompTypeId, b.childTypes[i].parentCompTypeId);
        ASSERT_EQ(a.childTypes[i].children.size(), b.childTypes[i].children.size());
        for (size_t k = 0; k < a.childTypes[i].children.size(); ++k)
            expectSameComponent(a.childTypes[i].children[k], b.childTypes[i].children[k]);
    }
}

// A write's request read in place takes from each element what a reader
// of its list read with NumbersApart takes, in either byte order.
TEST(LibraryServerBlock, AnItemReadInPlaceIsTheItemItsListHolds) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        BlockWriter w(bigEndian);
        writeItem(w);
        const Parts p = w.parts();
        std::vector<Element> elements;
        std::string listError, streamError;
        ASSERT_TRUE(libserver::readBlock(libserver::NumbersApart{}, p.clob, p.blob, elements, listError)) << listError;
        libserver::StreamReader list(libserver::StreamReader::Consuming{}, elements, listError);
        libserver::BlockStream stream(p.clob, p.blob, streamError);
        libserver::WrittenItem fromList, inPlace;
        ASSERT_TRUE(readItem(list, fromList)) << listError;
        ASSERT_TRUE(readItem(stream, inPlace)) << streamError;
        EXPECT_TRUE(list.finished());
        EXPECT_TRUE(stream.finished());
        EXPECT_TRUE(stream.holdsTogether());

        EXPECT_EQ(inPlace.release, fromList.release);
        EXPECT_EQ(inPlace.semanticType, fromList.semanticType);
        EXPECT_EQ(inPlace.itemTypeId, fromList.itemTypeId);
        EXPECT_EQ(inPlace.itemTypeViewId, fromList.itemTypeViewId);
        EXPECT_EQ(inPlace.compViewId, fromList.compViewId);
        EXPECT_EQ(inPlace.aclCode, -70000);
        EXPECT_EQ(inPlace.destroy, 1);
        EXPECT_EQ(inPlace.itemId, fromList.itemId);
        EXPECT_EQ(inPlace.itemId, "A1001 0123456789 0123456789");
        EXPECT_EQ(inPlace.compId, fromList.compId);
        EXPECT_EQ(inPlace.version, 2);
        EXPECT_EQ(inPlace.componentFlag, 1);
        expectSameComponent(inPlace.root, fromList.root);
        EXPECT_EQ(inPlace.root.attrs.at(0).value.asShort(), -3);
        EXPECT_EQ(inPlace.root.attrs.at(1).value.asLong(), 0x41424344);
        EXPECT_EQ(inPlace.root.attrs.at(2).value.asBigInt(), -(1LL << 40) - 5);
        EXPECT_EQ(inPlace.root.attrs.at(3).value.value, std::string(40, 'v'));
        EXPECT_EQ(inPlace.root.attrs.at(5).value.value, std::string("\x01\x00\x02", 3));
        EXPECT_TRUE(inPlace.hasResource);
        EXPECT_EQ(inPlace.actualColl, fromList.actualColl);
        EXPECT_EQ(inPlace.nuvRefFlag, 1);
        EXPECT_EQ(inPlace.newVersion, 3);
        EXPECT_EQ(inPlace.versionFlag, 1);

        // A reader that looks for another element than the one there says
        // so as the list's reader does; a text asked of a number is empty.
        libserver::BlockStream again(p.clob, p.blob, streamError);
        elements.clear();
        ASSERT_TRUE(libserver::readBlock(libserver::NumbersApart{}, p.clob, p.blob, elements, listError));
        libserver::StreamReader listAgain(libserver::StreamReader::Consuming{}, elements, listError);
        std::string text = "kept";
        EXPECT_FALSE(again.next(libserver::element::kItemId));
        EXPECT_FALSE(listAgain.next(libserver::element::kItemId));
        EXPECT_EQ(streamError, listError);
        EXPECT_EQ(streamError, "element 53 expected, 180 found");
        ASSERT_TRUE(again.next(libserver::element::kRelease) && again.t(libserver::element::kSemanticType, text));
        EXPECT_EQ(text, "");
    }
}

// A block that does not hold together is found so wherever its reader
// stopped: the rest is checked, not taken, and the fault is readBlock's.
TEST(LibraryServerBlock, AStreamReadInPlaceFindsTheFaultPastWhereItsReaderStopped) {
    BlockWriter good;
    good.text(33, "C1").shortValue(107, 2).longValue(149, 7);
    BlockWriter bad;
    bad.text(33, "C1").shortValue(107, 2).null(20, 7);
    const Parts g = good.parts(), b = bad.parts();
    const std::string cut = g.blob.substr(0, 9);
    struct Case {
        const char* what;
        std::string clob, blob;
        int readFirst;           // elements the reader takes before it checks the rest
        const char* fault;       // "" where the block holds together
    };
    const Case cases[] = {
        {"holds together, nothing read", g.clob, g.blob, 0, ""},
        {"holds together, partly read", g.clob, g.blob, 2, ""},
        {"fault after what was read", b.clob, b.blob, 1, "unknown data type 7"},
        {"fault right after what was read", b.clob, b.blob, 2, "unknown data type 7"},
        {"fault the reader reached", b.clob, b.blob, 3, "unknown data type 7"},
        {"parts that do not match their header", g.clob, cut, 0, "binary part shorter than its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Element> listed;
        std::string listFault, error;
        EXPECT_EQ(libserver::readBlock(c.clob, c.blob, listed, listFault), *c.fault == '\0');
        libserver::BlockStream r(c.clob, c.blob, error);
        std::string text;
        int16_t number = 0;
        int32_t last = 0;
        if (c.readFirst > 0) {
            ASSERT_TRUE(r.t(33, text));
        }
        if (c.readFirst > 1) {
            ASSERT_TRUE(r.s(107, number));
        }
        if (c.readFirst > 2) {
            EXPECT_FALSE(r.l(149, last));
        }
        EXPECT_EQ(r.holdsTogether(), *c.fault == '\0');
        EXPECT_EQ(r.fault(), c.fault);
        if (*c.fault != '\0') {
            EXPECT_EQ(r.fault(), listFault);
            EXPECT_TRUE(r.finished()) << "nothing is read past a fault";
            continue;
        }
        // Checking the rest took nothing: the reader goes on where it stood.
        if (c.readFirst == 0) {
            ASSERT_TRUE(r.t(33, text) && r.s(107, number));
        }
        EXPECT_TRUE(r.l(149, last));
        EXPECT_EQ(text, "C1");
        EXPECT_EQ(number, 2);
        EXPECT_EQ(last, 7);
        EXPECT_TRUE(r.finished());
    }
}

// A text ends at its four zero bytes, whatever length its element states
// and whatever zeros it holds before them; a number of another width or
// type than asked is read as its element holds it.
TEST(LibraryServerBlock, ValuesReadInPlaceAreWhatTheListHoldsWhateverTheirHeadersState) {
    struct Case {
        const char* what;
        std::string text;
        int32_t stated;   // the length the text's element states
    };
    const Case cases[] = {
        {"as stated", "abcdef", 6},
        {"stated shorter", "abcdef", 2},
        {"stated longer", "abcdef", 9},
        {"a zero inside", std::string("ab\0cd", 5), 5},
        {"three zeros inside", std::string("ab\0\0\0cd", 7), 7},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockWriter w;
        w.text(33, c.text).longValue(107, -3).shortValue(149, 7);
        Parts p = w.parts();
        std::memcpy(p.blob.data() + 10 + 4, &c.stated, 4);
        std::vector<Element> listed;
        std::string error;
        ASSERT_TRUE(libserver::readBlock(libserver::NumbersApart{}, p.clob, p.blob, listed, error)) << error;
        libserver::BlockStream r(p.clob, p.blob, error);
        std::string text = "kept";
        int16_t asShort = 0;
        int32_t asLong = 0;
        ASSERT_TRUE(r.t(33, text)) << error;
        EXPECT_EQ(text, listed[0].value);
        EXPECT_EQ(text, c.text);
        ASSERT_TRUE(r.s(107, asShort) && r.l(149, asLong)) << error;
        EXPECT_EQ(asShort, listed[1].asShort());
        EXPECT_EQ(asLong, listed[2].asLong());
        EXPECT_EQ(asLong, 7);
        EXPECT_TRUE(r.finished());
        EXPECT_TRUE(r.holdsTogether());
    }
}

}  // namespace
