// The viewer bridge's GIF writer beside giflib's encoder on the same 8-bit
// page of 1,700 x 2,200 pixels: the writer may take at most 1.5 times as long.
#include <gif_lib.h>

#include <cstring>
#include <random>
#include <vector>

#include "GifWriter.h"
#include "RatioReporter.h"

namespace {

constexpr int kWidth = 1700;
constexpr int kHeight = 2200;

// A packed page as the bridge makes it: white paper with lines of dark
// glyph-like marks in a few colours, rows top row first.
struct Page {
    std::vector<uint8_t> packed;
    // Lays the page out in one block: 40 header bytes, 256 colour entries of 4 bytes (1,024), then
    // the pixel rows. header() and pixels() rely on these offsets.
    Page() {
        const uint32_t stride = viewer::rowBytes(kWidth, 8);
        packed.assign(40 + 1024 + size_t(stride) * kHeight, 0);
        viewer::DibHeader h{};
        h.size = 40;
        h.width = kWidth;
        h.height = kHeight;
        h.planes = 1;
        h.bitCount = 8;
        std::memcpy(packed.data(), &h, sizeof h);
        uint8_t* table = packed.data() + 40;
        // Grey runs backwards: entry 0 is 255, entry 200 is 55 and entry 255 is black. The fourth
        // byte of each entry stays 0.
        for (int j = 0; j < 256; ++j) table[j * 4] = table[j * 4 + 1] = table[j * 4 + 2] = uint8_t(255 - j);
        uint8_t* rows = table + 1024;
        std::memset(rows, 0, size_t(stride) * kHeight);  // entry 0: white
        // The fixed seed gives the same page in every run, so byte counts can be compared.
        std::mt19937 random(2026);
        for (int line = 100; line + 30 < kHeight - 100; line += 44)
            for (int x = 120; x + 14 < kWidth - 120; x += 16) {
                if (random() % 7 == 0) continue;  // spaces between words
                const uint8_t ink = uint8_t(200 + random() % 56);
                const uint32_t glyph = uint32_t(random());
                // The low 21 bits of glyph form a grid of 7 rows by 3 columns, each bit a block of
                // 4 x 4 pixels: y = 9, k = 5 tests bit 2 * 3 + 1 = 7.
                for (int y = 0; y < 28; ++y)
                    for (int k = 0; k < 12; ++k)
                        if ((glyph >> ((y / 4) * 3 + k / 4)) & 1) rows[size_t(line + y) * stride + size_t(x + k)] = ink;
            }
    }
    const viewer::DibHeader* header() const { return reinterpret_cast<const viewer::DibHeader*>(packed.data()); }
    const uint8_t* pixels() const { return packed.data() + 40 + 1024; }
};

const Page& page() {
    static const Page p;
    return p;
}

void BM_GifWriterPage(benchmark::State& state) {
    const Page& p = page();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        CGifWriter_MST(p.header(), p.pixels(), false, false).Encode(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_GifWriterPage)->Unit(benchmark::kMillisecond);

// The write callback for giflib: it must return the number of bytes taken, since giflib treats a
// different count as a failed write. UserData is the vector handed to EGifOpen.
int appendBytes(GifFileType* g, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(g->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void BM_GiflibPage(benchmark::State& state) {
    const Page& p = page();
    const uint8_t* table = p.packed.data() + 40;
    GifColorType colours[256];
    // The table stores blue, green, red, while GifColorType takes red first.
    for (int j = 0; j < 256; ++j) colours[j] = GifColorType{table[j * 4 + 2], table[j * 4 + 1], table[j * 4]};
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        int error = 0;
        GifFileType* g = EGifOpen(&out, appendBytes, &error);
        ColorMapObject* map = GifMakeMapObject(256, colours);
        // giflib copies the map, so this one is still freed below. The image descriptor must
        // follow, and as it passes no map of its own, this one applies.
        EGifPutScreenDesc(g, kWidth, kHeight, 8, 0, map);
        EGifPutImageDesc(g, 0, 0, kWidth, kHeight, false, nullptr);
        const uint32_t stride = viewer::rowBytes(kWidth, 8);
        for (int y = 0; y < kHeight; ++y)
            EGifPutLine(g, const_cast<GifPixelType*>(p.pixels() + size_t(y) * stride), kWidth);
        // Writes the trailer and frees g, so the output is complete only after this call.
        EGifCloseFile(g, &error);
        GifFreeMapObject(map);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_GiflibPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_GifWriterPage", "BM_GiflibPage", 1.5, true}},
                                {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
