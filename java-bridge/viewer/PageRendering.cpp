// Measuring and drawing a part's pages into page records.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "InsoEngine.h"
#include "PageImage.h"
#include "ViewerFailure.h"
#include "ViewerGraphics.h"
#include "sccvw.h"

using namespace viewer;

namespace {
constexpr int32_t kUnknownWidth = 10800;  // 7.5 x 10 inches
constexpr int32_t kUnknownHeight = 14400;
}  // namespace

// Asks the viewer window for the page's size and turns it into a pixel rectangle from (0, 0).
// index counts from 0, and target and reference must be set beforehand, as the size request copies
// them. Without a size from the library the record still describes a page of 7.5 x 10 inches.
intptr_t InsoEngine::PreparePageRequest(SccVwDrawPage& record, int32_t index) {
    SccVwFormatSize format{};
    format.size = sizeof format;
    format.pageIndex = index;
    format.unitsPerInch = 1440;
    format.target = record.target;
    format.reference = record.reference;
    intptr_t answer = SCCVW_ANSWER_FAILED;
    if (!sendMessage(_viewerWindow.load(), SCCVW_FORMAT_SIZE, 0, reinterpret_cast<intptr_t>(&format), answer))
        answer = SCCVW_ANSWER_FAILED;
    // A failed call or an empty size does not count as unknown and still goes by its kind below:
    // for kind 4 it becomes 10800 / 15 = 720 by 14400 / 15 = 960 pixels.
    const bool unknown = answer == SCCVW_ANSWER_SIZE_UNKNOWN;
    // A size the library did not fill in is the size of an unknown format.
    if (unknown || format.formatWidth <= 0 || format.formatHeight <= 0) {
        format.formatWidth = kUnknownWidth;
        format.formatHeight = kUnknownHeight;
    }
    const int32_t kind = displayKind.load();
    int32_t outWidth = 0, outHeight = 0;
    if (!unknown && (kind == 4 || kind == 9)) {
        outWidth = format.formatWidth / 15;  // 1/1440 inch to pixels at 96 per inch
        outHeight = format.formatHeight / 15;
    } else if (!unknown && kind == 7) {
        outWidth = format.formatWidth;
        outHeight = format.formatHeight;
    } else {
        if (!unknown && (kind == 5 || kind == 8)) {
            format.formatWidth = kUnknownWidth;
            format.formatHeight = kUnknownHeight;
        }
        // Fitted into half a box of 1,696 x 2,200 pixels. A format under an
        // inch counts as one inch, so that nothing divides by zero.
        const int32_t w10 = std::max(1, format.formatWidth / 1440) * 10;
        const int32_t h10 = std::max(1, format.formatHeight / 1440) * 10;
        const float boxWidth = w10 < h10 ? 1696.0f : 2200.0f;
        const float boxHeight = w10 < h10 ? 2200.0f : 1696.0f;
        // For 10800 x 14400, w10 is 70 (7.5 inches cut to 7) and h10 is 100, so s is min(1696 /
        // 70, 2200 / 100) = 22 and the half box 770 x 1100.
        const float s = std::min(boxWidth / float(w10), boxHeight / float(h10));
        const float halfWidth = float(w10) * s * 0.5f;
        const float halfHeight = float(h10) * s * 0.5f;
        // Cutting to whole inches changed the ratio of the sides, so the true size is fitted once
        // more: min(770 / 10800, 1100 / 14400) is about 0.0713, which gives a height of 1026 and a
        // width of about 770.
        const float r = std::min(halfWidth / float(format.formatWidth), halfHeight / float(format.formatHeight));
        outWidth = int32_t(float(format.formatWidth) * r);
        outHeight = int32_t(float(format.formatHeight) * r);
    }
    record.size = sizeof record;
    record.pageIndex = index;
    record.zero1 = 0;
    record.flags = SCCVW_DRAW_PIXELS;
    record.unitsPerInch = 1440;
    record.formatWidth = format.formatWidth;
    record.formatHeight = format.formatHeight;
    record.top = 0;
    record.left = 0;
    record.bottom = outHeight;
    record.right = outWidth;
    return answer;
}

namespace viewer {

// Turns clockwise: code 1 by 90 degrees, 2 by 180 and 3 by 270; any other code leaves target as it
// is. For these three, target must already have the turned size, as the loops index by it without
// further checks.
void RotateBitmap(int16_t code, Bitmap& target, const Bitmap& source) {
    const int32_t W = target.width, H = target.height;
    auto at = [&](int32_t x, int32_t y) -> uint32_t& { return target.pixels[size_t(y) * size_t(W) + size_t(x)]; };
    auto from = [&](int32_t x, int32_t y) { return source.pixels[size_t(y) * size_t(source.width) + size_t(x)]; };
    if (code == 1 || code == 3) {
        if (source.width != H || source.height != W) raiseFailure(kFailSystemFunction);
        // With a 3 x 2 source, the top left pixel goes to (1, 0) of the 2 x 3 target for code 1
        // and to (0, 2) for code 3.
        for (int32_t sy = 0; sy < source.height; ++sy)
            for (int32_t sx = 0; sx < source.width; ++sx)
                if (code == 1) at(W - 1 - sy, sx) = from(sx, sy);
                else at(sy, H - 1 - sx) = from(sx, sy);
    } else if (code == 2) {
        if (source.width != W || source.height != H) raiseFailure(kFailSystemFunction);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) at(x, y) = from(W - 1 - x, H - 1 - y);
    }
}

}  // namespace viewer

// Draws one page, counted from 1, on white and turns it afterwards. The caller owns the returned
// record; its document, page and part keep their defaults.
CPageImage_MST* InsoEngine::DecompressPage(int32_t page, float scale, int16_t rotation, int16_t bits) {
    (void)bits;  // the bitmap always has the screen's depth
    DeviceContext screen = screenContext();
    DeviceContext memory = screenContext();
    std::unique_ptr<CPageImage_MST> record(new (std::nothrow) CPageImage_MST);
    if (!record) raiseFailure(kFailOutOfMemory);
    SccVwDrawPage draw{};
    draw.target = &memory.surface;
    draw.reference = &screen.surface;
    PreparePageRequest(draw, page - 1);
    scale = clampScale(scale);
    const int32_t width = int32_t(float(draw.right) * scale);
    const int32_t height = int32_t(float(draw.bottom) * scale);
    draw.right = width;
    draw.bottom = height;
    record->bitmap = createCompatibleBitmap(width, height);
    selectBitmap(memory, record->bitmap.get());
    fillWhite(memory, width, height);
    intptr_t answer = SCCVW_ANSWER_FAILED;
    bool sent = sendMessage(_viewerWindow.load(), SCCVW_DRAW_PAGE, 0, reinterpret_cast<intptr_t>(&draw), answer);
    // Taken over before the answer is checked, so that a palette handed out along with a failed
    // answer is freed too.
    PalettePtr palette(draw.palette);
    if (!sent || (answer != 0 && answer != SCCVW_ANSWER_DRAWN_PARTLY)) raiseFailure(kFailSystemAnswer);
    // The context points into the bitmap's pixels, and the turn below frees that bitmap.
    selectBitmap(memory, nullptr);
    if (rotation != 0) {
        std::unique_ptr<Bitmap> turned =
            rotation == 2 ? createCompatibleBitmap(width, height) : createCompatibleBitmap(height, width);
        RotateBitmap(rotation, *turned, *record->bitmap);
        record->bitmap = std::move(turned);
    }
    record->palette = std::move(palette);
    record->width = record->bitmap->width;
    record->height = record->bitmap->height;
    record->depth = record->bitmap->bitsPerPixel;
    return record.release();
}
