// What the viewer bridge relies on of the document-viewing library stand-in:
// the record layouts, the answers, the page layout and deterministic pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sccvw.h"

namespace {

struct Viewer {
    const SccVwWindowClass* cls = SccVwViewerClass();
    SccVwHost host{};
    void* instance = nullptr;
    std::vector<intptr_t> notes;

    Viewer() {
        host.context = this;
        host.sendToParent = [](void* ctx, uint32_t message, uintptr_t, intptr_t code) {
            if (message == SCCVW_NOTIFY_PARENT) static_cast<Viewer*>(ctx)->notes.push_back(code);
        };
        instance = cls->create(&host);
    }
    ~Viewer() { cls->destroy(instance); }
    intptr_t send(uint32_t message, void* record) {
        return cls->serve(instance, message, 0, reinterpret_cast<intptr_t>(record));
    }
    intptr_t open(const std::string& path) {
        SccVwOpenDocument rec{};
        rec.size = sizeof rec;
        rec.pathKind = SCCVW_PATH_FILE;
        rec.path = path.c_str();
        return send(SCCVW_OPEN_DOCUMENT, &rec);
    }
    intptr_t draw(int index, uint32_t flags, SccVwSurface* target, int w, int h, SccVwPalette** palette = nullptr) {
        SccVwDrawPage rec{};
        rec.size = sizeof rec;
        rec.pageIndex = index;
        rec.flags = flags;
        rec.unitsPerInch = 1440;
        rec.right = w;
        rec.bottom = h;
        rec.target = target;
        rec.reference = target;
        intptr_t answer = send(SCCVW_DRAW_PAGE, &rec);
        if (palette) *palette = rec.palette;
        else std::free(rec.palette);
        return answer;
    }
};

class DocViewContract : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("docview-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name, const std::string& body) {
        std::ofstream(dir / name) << body;
        return (dir / name).string();
    }
};

TEST(DocViewRecords, FieldsSitWhereTheHeaderSays) {
    EXPECT_EQ(offsetof(SccVwOpenDocument, pathKind), 4u);
    EXPECT_EQ(offsetof(SccVwOpenDocument, path), 8u);
    EXPECT_EQ(sizeof(SccVwOpenDocument), 296u);
    EXPECT_EQ(sizeof(SccVwDocInfo), 608u);
    EXPECT_EQ(offsetof(SccVwDisplayInfo, displayKind), 140u);
    EXPECT_EQ(sizeof(SccVwDisplayInfo), 144u);
    EXPECT_EQ(offsetof(SccVwFormatSize, unitsPerInch), 16u);
    EXPECT_EQ(offsetof(SccVwFormatSize, formatWidth), 20u);
    EXPECT_EQ(offsetof(SccVwFormatSize, formatHeight), 24u);
    EXPECT_EQ(offsetof(SccVwFormatSize, target), 32u);
    EXPECT_EQ(offsetof(SccVwFormatSize, reference), 40u);
    EXPECT_EQ(sizeof(SccVwFormatSize), 48u);
    EXPECT_EQ(offsetof(SccVwDrawPage, flags), 12u);
    EXPECT_EQ(offsetof(SccVwDrawPage, formatWidth), 20u);
    EXPECT_EQ(offsetof(SccVwDrawPage, bottom), 36u);
    EXPECT_EQ(offsetof(SccVwDrawPage, right), 40u);
    EXPECT_EQ(offsetof(SccVwDrawPage, target), 64u);
    EXPECT_EQ(offsetof(SccVwDrawPage, reference), 72u);
    EXPECT_EQ(offsetof(SccVwDrawPage, palette), 80u);
    EXPECT_EQ(sizeof(SccVwDrawPage), 88u);
    EXPECT_STREQ(SccVwViewerClass()->name, "SCCVIEWER");
}

TEST_F(DocViewContract, OpensOnlyItsOwnDocumentsAndAnswersTheirSettings) {
    Viewer v;
    EXPECT_EQ(v.open((dir / "missing").string()), SCCVW_ANSWER_FAILED);
    EXPECT_EQ(v.open(file("other", "%PDF-1.4\n")), SCCVW_ANSWER_FAILED);
    EXPECT_EQ(v.open(file("refuses", "DOCVIEW 1\npages 2\nopen fail\n")), SCCVW_ANSWER_FAILED);
    EXPECT_EQ(v.send(SCCVW_DISPLAY_INFO, nullptr), SCCVW_ANSWER_FAILED);
    EXPECT_TRUE(v.notes.empty());

    ASSERT_EQ(v.open(file("good", "DOCVIEW 1\npages 3\nformat 2000 1000\nkind 9\n")), 0);
    EXPECT_EQ(v.notes, std::vector<intptr_t>{SCCVW_NOTE_OPENED});
    SccVwDocInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(v.send(SCCVW_DOCUMENT_INFO, &info), 0);
    SccVwDisplayInfo display{};
    display.size = sizeof display;
    EXPECT_EQ(v.send(SCCVW_DISPLAY_INFO, &display), 0);
    EXPECT_EQ(display.displayKind, 9);
    SccVwFormatSize format{};
    format.size = sizeof format;
    format.unitsPerInch = 1440;
    EXPECT_EQ(v.send(SCCVW_FORMAT_SIZE, &format), 0);
    EXPECT_EQ(format.formatWidth, 2000);
    EXPECT_EQ(format.formatHeight, 1000);
    format.size = 8;  // a record shorter than the library's is refused
    EXPECT_EQ(v.send(SCCVW_FORMAT_SIZE, &format), SCCVW_ANSWER_FAILED);

    EXPECT_EQ(v.open(file("unknown", "DOCVIEW 1\npages 1\nsizeanswer 25\n")), 0);
    format.size = sizeof format;
    format.formatWidth = format.formatHeight = 0;
    EXPECT_EQ(v.send(SCCVW_FORMAT_SIZE, &format), SCCVW_ANSWER_SIZE_UNKNOWN);
    EXPECT_EQ(format.formatWidth, 0);
}

TEST_F(DocViewContract, LaysPagesOutUntilThereAreNoMoreAndTellsTheParent) {
    Viewer v;
    ASSERT_EQ(v.open(file("five", "DOCVIEW 1\npages 5\n")), 0);
    SccVwSurface layout{};
    layout.size = sizeof layout;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.draw(i, SCCVW_DRAW_LAYOUT_ONLY, &layout, 0, 0), 0) << i;
    EXPECT_EQ(v.draw(5, SCCVW_DRAW_LAYOUT_ONLY, &layout, 0, 0), SCCVW_ANSWER_NO_PAGE);
    EXPECT_EQ(v.draw(-1, SCCVW_DRAW_LAYOUT_ONLY, &layout, 0, 0), SCCVW_ANSWER_NO_PAGE);
    EXPECT_EQ(std::count(v.notes.begin(), v.notes.end(), SCCVW_NOTE_PAGE_LAID_OUT), 5);
    EXPECT_EQ(v.send(SCCVW_CLOSE_DOCUMENT, nullptr), 0);
    EXPECT_EQ(v.notes.back(), SCCVW_NOTE_CLOSED);
    EXPECT_EQ(v.draw(0, SCCVW_DRAW_LAYOUT_ONLY, &layout, 0, 0), SCCVW_ANSWER_FAILED);
}

TEST_F(DocViewContract, DrawsTheSamePixelsEveryTimeAndOnlyPaletteColours) {
    Viewer v;
    ASSERT_EQ(v.open(file("doc", "DOCVIEW 1\npages 2\nseed 11\n")), 0);
    const int w = 40, h = 30;
    auto drawn = [&](int index) {
        std::vector<uint32_t> pixels(w * h, 0xFFFFFFu);
        SccVwSurface s{sizeof(SccVwSurface), w, h, 24, 96, 96, w, pixels.data()};
        SccVwPalette* palette = nullptr;
        EXPECT_EQ(v.draw(index, SCCVW_DRAW_PIXELS, &s, w, h, &palette), 0);
        EXPECT_NE(palette, nullptr);
        std::set<uint32_t> entries(palette->entries, palette->entries + 256);
        EXPECT_EQ(entries.size(), 256u);  // distinct colours: nearest means equal
        for (uint32_t p : pixels) EXPECT_TRUE(entries.count(p)) << std::hex << p;
        std::free(palette);
        return pixels;
    };
    std::vector<uint32_t> first = drawn(0);
    EXPECT_EQ(first, drawn(0));
    EXPECT_NE(first, drawn(1));
    EXPECT_NE(first[0], first[w - 1]);  // a board of cells, not one colour

    // A surface smaller than the output is drawn up to its own edge.
    std::vector<uint32_t> small(10 * 5, 0);
    SccVwSurface s{sizeof(SccVwSurface), 10, 5, 24, 96, 96, 10, small.data()};
    EXPECT_EQ(v.draw(0, SCCVW_DRAW_PIXELS, &s, w, h), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(small[y * 10 + x], first[y * w + x]);

    ASSERT_EQ(v.open(file("broken", "DOCVIEW 1\npages 2\ndraw fail\n")), 0);
    EXPECT_EQ(v.draw(0, SCCVW_DRAW_PIXELS, &s, w, h), SCCVW_ANSWER_FAILED);
    EXPECT_EQ(v.draw(0, SCCVW_DRAW_LAYOUT_ONLY, &s, 0, 0), 0);  // laying out still works
}

}  // namespace
