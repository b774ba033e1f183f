// The GIF writer's output, decoded by giflib.
#include <random>

#include "GifWriter.h"
#include "ViewerTestSupport.h"

using namespace viewer;
using viewertest::decodeGif;

namespace {

// A packed image with its rows top row first, as the page records keep them.
struct Packed {
    std::vector<uint8_t> bytes;
    int width, height, bits;

    Packed(int w, int h, int b, uint32_t seed) : width(w), height(h), bits(b) {
        DibHeader header{};
        header.size = 40;
        header.width = w;
        header.height = h;
        header.planes = 1;
        header.bitCount = uint16_t(b);
        const int entries = 1 << b;
        const uint32_t stride = rowBytes(w, b);
        bytes.resize(40 + size_t(entries) * 4 + size_t(stride) * size_t(h));
        std::memcpy(bytes.data(), &header, 40);
        std::mt19937 random(seed);
        for (int j = 0; j < entries; ++j) {
            bytes[40 + j * 4] = uint8_t(j * 3), bytes[40 + j * 4 + 1] = uint8_t(255 - j), bytes[40 + j * 4 + 2] = uint8_t(j);
        }
        uint8_t* rows = pixels();
        for (int y = 0; y < h; ++y)
            for (uint32_t k = 0; k < stride; ++k) rows[size_t(y) * stride + k] = uint8_t(random());
    }
    const DibHeader* header() const { return reinterpret_cast<const DibHeader*>(bytes.data()); }
    uint8_t* pixels() { return bytes.data() + 40 + (size_t(1) << bits) * 4; }
    uint32_t colourAt(int x, int y) {
        const uint32_t stride = rowBytes(width, bits);
        uint8_t byte = pixels()[size_t(y) * stride + size_t(x * bits / 8)];
        int index = bits == 8 ? byte : bits == 4 ? (x % 2 ? byte & 15 : byte >> 4) : (byte >> (7 - x % 8)) & 1;
        const uint8_t* e = bytes.data() + 40 + index * 4;
        return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    }
    std::vector<uint32_t> colours() {
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(colourAt(x, y));
        return out;
    }
    std::vector<uint8_t> single() {
        std::vector<uint8_t> out;
        CGifWriter_MST(header(), pixels(), false, false).Encode(out);
        return out;
    }
};

TEST(GifWriter, OnePixelHoldsClearCodePixelAndEndCode) {
    Packed p(1, 1, 8, 1);
    std::vector<uint8_t> gif = p.single();
    ASSERT_GE(gif.size(), 13u + 768u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF87a");
    EXPECT_EQ(gif[10], 0xF7);  // global table of 256, resolution 8
    const size_t descriptor = 13 + 768;
    EXPECT_EQ(gif[descriptor], 0x2C);
    EXPECT_EQ(gif[descriptor + 9], 0x00);   // no local table
    EXPECT_EQ(gif[descriptor + 10], 8);     // minimum code size
    EXPECT_EQ(gif[descriptor + 11], 4);     // three 9-bit codes in one sub-block of 4 bytes
    const uint32_t codes = uint32_t(gif[descriptor + 12]) | uint32_t(gif[descriptor + 13]) << 8 |
                           uint32_t(gif[descriptor + 14]) << 16 | uint32_t(gif[descriptor + 15]) << 24;
    EXPECT_EQ(codes & 0x1FF, 256u);
    EXPECT_EQ((codes >> 9) & 0x1FF, p.pixels()[0]);
    EXPECT_EQ((codes >> 18) & 0x1FF, 257u);
    EXPECT_EQ(gif[descriptor + 16], 0x00);
    EXPECT_EQ(gif.back(), 0x3B);
    EXPECT_EQ(gif.size(), descriptor + 18);
    auto frames = decodeGif(gif);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rgb, p.colours());
}

TEST(GifWriter, DecodesToThePixelsAtEveryDepthAndSize) {
    struct Case {
        int width, height, bits;
    };
    for (Case c : {Case{1, 7, 8}, Case{3, 3, 8}, Case{17, 5, 8}, Case{300, 300, 8}, Case{301, 2, 8}, Case{9, 4, 4},
                   Case{33, 3, 1}, Case{640, 480, 8}}) {
        Packed p(c.width, c.height, c.bits, uint32_t(c.width * 31 + c.height));
        std::vector<uint8_t> gif = p.single();
        int error = -1;
        auto frames = decodeGif(gif, &error);
        ASSERT_EQ(error, 0) << c.width << "x" << c.height << "@" << c.bits;
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].width, c.width);
        EXPECT_EQ(frames[0].rgb, p.colours()) << c.width << "x" << c.height << "@" << c.bits;
        const size_t table = size_t(3) << c.bits;
        EXPECT_EQ(gif[13 + table + 10], std::max(c.bits, 2)) << "minimum code size";
    }
}

TEST(GifWriter, NoisyPagesFillTheTableAndFullSubBlocksAre254Bytes) {
    Packed p(400, 400, 8, 7);  // far more than 4,096 strings: the coder clears its table
    std::vector<uint8_t> gif = p.single();
    const size_t data = 13 + 768 + 10 + 1;
    EXPECT_EQ(gif[data], 0xFE);
    EXPECT_EQ(gif[data + 1 + 254], 0xFE);
    auto frames = decodeGif(gif);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rgb, p.colours());
}

TEST(GifWriter, FramesOfAStreamShareTheSignatureAndCarryLocalTablesAfterTheFirst) {
    Packed a(20, 10, 8, 1), b(20, 10, 8, 2), c(5, 4, 8, 3);
    std::vector<uint8_t> stream;
    size_t first = CGifWriter_MST(a.header(), a.pixels(), true, false).Encode(stream);
    size_t second = CGifWriter_MST(b.header(), b.pixels(), true, true).Encode(stream);
    CGifWriter_MST(c.header(), c.pixels(), true, true).Encode(stream);
    EXPECT_EQ(std::string(stream.begin(), stream.begin() + 6), "GIF89a");
    EXPECT_EQ(std::string(stream.begin() + 13 + 768 + 3, stream.begin() + 13 + 768 + 14), "NETSCAPE2.0");
    const std::vector<uint8_t> control{0x21, 0xF9, 0x04, 0x05, 0xF4, 0x01, 0xFF, 0x00};
    EXPECT_TRUE(std::equal(control.begin(), control.end(), stream.begin() + long(first)));  // no signature again
    EXPECT_EQ(stream[first + 8], 0x2C);
    EXPECT_EQ(stream[first + 8 + 9], 0x87);  // a local table of 256
    EXPECT_NE(stream.back(), 0x3B);          // the caller ends the stream
    stream.push_back(0x3B);
    auto frames = decodeGif(stream);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[0].localMap);
    EXPECT_TRUE(frames[1].localMap);
    EXPECT_EQ(frames[0].rgb, a.colours());
    EXPECT_EQ(frames[1].rgb, b.colours());
    EXPECT_EQ(frames[2].rgb, c.colours());
    EXPECT_GT(second, 0u);
}

TEST(GifWriter, RefusesImagesAGifCannotHold) {
    Packed p(4, 4, 8, 1);
    DibHeader h = *p.header();
    h.bitCount = 24;
    std::vector<uint8_t> out;
    try {
        CGifWriter_MST(&h, p.pixels(), false, false).Encode(out);
        FAIL();
    } catch (const CException_MST& e) {
        EXPECT_EQ(e.code, kFailSystemFunction);
    }
}

}  // namespace
