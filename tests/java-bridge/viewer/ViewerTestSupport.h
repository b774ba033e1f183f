#pragma once
// Shared by the viewer bridge's C++ suites: documents of the stand-in's own
// format in a scratch folder, the engine started once, GIF decoding by giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Document.h"
#include "InsoEngine.h"
#include "PageImage.h"
#include "ViewerFailure.h"

namespace viewertest {

class ViewerFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        viewer::StartEngine();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("viewer-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string doc(const std::string& name, int pages, const std::string& extra = "") {
        std::filesystem::path p = dir / name;
        std::ofstream(p) << "DOCVIEW 1\npages " << pages << "\n" << extra;
        return p.string();
    }

    // A source over the paths given; an empty path is refused.
    static PartSource source(std::vector<std::string> paths) {
        return [paths](CCallbackContext_MST*, int32_t part, char* path) -> int {
            if (part > int32_t(paths.size())) return 0;
            const std::string& p = paths[size_t(part - 1)];
            if (p.empty()) return -1;
            std::snprintf(path, kPathBufferSize, "%s", p.c_str());
            return 1;
        };
    }

    std::shared_ptr<CDocument_MST> load(const std::vector<std::string>& paths) {
        auto d = viewer::newDocument();
        d->LoadParts(source(paths), nullptr, int32_t(paths.size()));
        return d;
    }
};

struct Frame {
    int width = 0, height = 0;
    bool localMap = false;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
};

inline std::vector<Frame> decodeGif(const std::vector<uint8_t>& bytes, int* error = nullptr) {
    struct Reader {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } reader{&bytes};
    auto read = [](GifFileType* g, GifByteType* out, int length) -> int {
        auto* r = static_cast<Reader*>(g->UserData);
        size_t n = std::min(size_t(length), r->bytes->size() - r->at);
        std::memcpy(out, r->bytes->data() + r->at, n);
        r->at += n;
        return int(n);
    };
    int err = 0;
    std::vector<Frame> frames;
    GifFileType* g = DGifOpen(&reader, read, &err);
    if (!g) {
        if (error) *error = err;
        return frames;
    }
    if (DGifSlurp(g) != GIF_OK) {
        if (error) *error = g->Error;
        DGifCloseFile(g, &err);
        return frames;
    }
    for (int i = 0; i < g->ImageCount; ++i) {
        const SavedImage& img = g->SavedImages[i];
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : g->SColorMap;
        Frame f;
        f.width = img.ImageDesc.Width;
        f.height = img.ImageDesc.Height;
        f.localMap = img.ImageDesc.ColorMap != nullptr;
        for (int k = 0; k < f.width * f.height; ++k) {
            GifColorType c = map->Colors[img.RasterBits[k]];
            f.rgb.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
        }
        frames.push_back(std::move(f));
    }
    DGifCloseFile(g, &err);
    if (error) *error = 0;
    return frames;
}

// The colours of a record's packed image (top row first), through its table.
inline std::vector<uint32_t> packedColours(CPageImage_MST& record) {
    viewer::DibHeader* h = record.LockDib();
    const uint8_t* table = reinterpret_cast<const uint8_t*>(h) + h->size;
    const uint8_t* rows = table + viewer::PaletteSize(h);
    const uint32_t stride = viewer::rowBytes(h->width, 8);
    std::vector<uint32_t> out;
    for (int y = 0; y < h->height; ++y)
        for (int x = 0; x < h->width; ++x) {
            const uint8_t* e = table + 4 * rows[size_t(y) * stride + size_t(x)];
            out.push_back(uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
        }
    record.UnlockDib();
    return out;
}

}  // namespace viewertest
