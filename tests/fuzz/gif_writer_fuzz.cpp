// Random 8-bit page images (1 to 300 pixels a side, any colour table) through
// the viewer bridge's GIF writer, decoded again by giflib: the decoded
// colours must be the image's, pixel for pixel.
#include <gif_lib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GifWriter.h"

namespace {

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

int readBytes(GifFileType* g, GifByteType* out, int length) {
    auto* r = static_cast<Reader*>(g->UserData);
    size_t n = r->bytes->size() - r->at;
    if (size_t(length) < n) n = size_t(length);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return int(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int width = 1 + (data[0] | data[1] << 8) % 300;
    const int height = 1 + (data[2] | data[3] << 8) % 300;
    data += 4;
    size -= 4;
    const uint32_t stride = viewer::rowBytes(width, 8);
    std::vector<uint8_t> packed(40 + 1024 + size_t(stride) * size_t(height));
    viewer::DibHeader header{};
    header.size = 40;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = 8;
    std::memcpy(packed.data(), &header, sizeof header);
    // The rest of the input fills the colour table and the pixels, over and over.
    for (size_t k = 40; k < packed.size(); ++k) packed[k] = size ? data[(k - 40) % size] : uint8_t(k * 7);
    const uint8_t* table = packed.data() + 40;
    const uint8_t* pixels = table + 1024;

    std::vector<uint8_t> gif;
    CGifWriter_MST(reinterpret_cast<const viewer::DibHeader*>(packed.data()), pixels, false, false).Encode(gif);

    Reader reader{&gif, 0};
    int error = 0;
    GifFileType* g = DGifOpen(&reader, readBytes, &error);
    if (!g) std::abort();
    if (DGifSlurp(g) != GIF_OK || g->ImageCount != 1) std::abort();
    const SavedImage& image = g->SavedImages[0];
    if (image.ImageDesc.Width != width || image.ImageDesc.Height != height || !g->SColorMap) std::abort();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t index = pixels[size_t(y) * stride + size_t(x)];
            const GifColorType c = g->SColorMap->Colors[image.RasterBits[size_t(y) * size_t(width) + size_t(x)]];
            if (c.Red != table[index * 4 + 2] || c.Green != table[index * 4 + 1] || c.Blue != table[index * 4])
                std::abort();
        }
    DGifCloseFile(g, &error);
    return 0;
}
