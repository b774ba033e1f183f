// Parts, pages and rendering over the viewing-library stand-in.
#include <thread>

#include "GifWriter.h"
#include "ViewerTestSupport.h"

using namespace viewer;
using viewertest::ViewerFixture;

namespace {

int32_t codeOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const CException_MST& e) {
        return e.code;
    }
    return INT32_MIN;
}

using DocumentTest = ViewerFixture;

TEST_F(DocumentTest, PagesAreNumberedThroughThePartsInOrder) {
    auto d = load({doc("a", 5), doc("b", 3), doc("c", 7)});
    EXPECT_EQ(d->GetTotalPages(), 15);
    EXPECT_EQ(d->GetTotalPages(), 15);  // kept
    struct Case {
        int32_t page, part, inPart;
    };
    for (Case c : {Case{1, 1, 1}, Case{5, 1, 5}, Case{6, 2, 1}, Case{9, 3, 1}, Case{15, 3, 7}, Case{16, -1, 16},
                   Case{0, -1, 0}}) {
        int32_t page = c.page;
        EXPECT_EQ(d->FindPartForPage(page), c.part) << c.page;
        EXPECT_EQ(page, c.inPart) << c.page;
    }
    CPageImage_MST* nine = d->LoadPage(9);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->part, 3);
    EXPECT_EQ(nine->pageInPart, 1);
    EXPECT_EQ(nine->page, 9);
    EXPECT_EQ(d->LoadPage(9), nine);
    EXPECT_EQ(d->LoadPage(16), nullptr);
    EXPECT_EQ(d->DropPage(9), 9);
    EXPECT_EQ(d->DropPage(9), -1);
    EXPECT_EQ(d->GetPageWidth(9), -1);
    EXPECT_EQ(d->Drop(), 0);
}

TEST_F(DocumentTest, PageSizeFollowsTheDisplayKind) {
    struct Case {
        const char* settings;
        int32_t width, height;
    };
    for (Case c : {Case{"format 12240 15840\nkind 3\n", 800, 1035},
                   Case{"format 12240 15840\nkind 4\n", 816, 1056},
                   Case{"format 12240 15840\nkind 9\n", 816, 1056},
                   Case{"format 12240 15840\nkind 5\n", 770, 1026},   // 7.5 x 10 inches, fitted
                   Case{"format 12240 15840\nsizeanswer 25\n", 770, 1026},
                   Case{"format 15840 12240\nkind 3\n", 1035, 800},   // landscape box
                   Case{"format 720 500\nkind 3\n", 848, 588},        // under an inch counts as one
                   Case{"format 12240 15840\nkind 11\n", 800, 1035}}) {
        auto d = load({doc("p", 2, c.settings)});
        CPageImage_MST* page = d->LoadPage(1);
        ASSERT_NE(page, nullptr) << c.settings;
        EXPECT_EQ(d->GetPageWidth(1), c.width) << c.settings;
        EXPECT_EQ(d->GetPageHeight(1), c.height) << c.settings;
        EXPECT_EQ(d->GetPageColorDepth(1), 24);
        EXPECT_EQ(page->bitmap, nullptr);  // the page map keeps measurements only
        if (c.width == 800) {
            auto tiny = viewertest::decodeGif(*d->WritePage(1, -1.0f, 0, false, false));
            ASSERT_EQ(tiny.size(), 1u);
            EXPECT_EQ(tiny[0].width, 8);  // rendered at 0.01
            EXPECT_EQ(tiny[0].height, 10);
        }
        d->Drop();
    }
}

TEST_F(DocumentTest, ScaleIsClampedAndRotationTurnsThePixels) {
    auto d = load({doc("p", 1, "format 2880 1440\nkind 4\n")});  // 192 x 96 pixels
    ASSERT_NE(d->LoadPage(1), nullptr);
    auto render = [&](float scale, int16_t rotation) {
        auto bytes = d->WritePage(1, scale, rotation, false, false);
        EXPECT_NE(bytes, nullptr);
        auto frames = viewertest::decodeGif(*bytes);
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? viewertest::Frame{} : frames[0];
    };
    viewertest::Frame plain = render(1.0f, 0);
    EXPECT_EQ(plain.width, 192);
    EXPECT_EQ(plain.height, 96);
    viewertest::Frame big = render(3.0f, 0);
    EXPECT_EQ(big.width, 384);
    EXPECT_EQ(big.height, 192);
    // 0.01 of 192 x 96 pixels leaves no row: the bitmap cannot be made.
    EXPECT_EQ(codeOf([&] { d->WritePage(1, -1.0f, 0, false, false); }), kFailSystemFunction);
    EXPECT_EQ(codeOf([&] { d->WritePage(1, 0.0f, 0, false, false); }), kFailSystemFunction);

    viewertest::Frame quarter = render(1.0f, 1);
    ASSERT_EQ(quarter.width, 96);
    ASSERT_EQ(quarter.height, 192);
    viewertest::Frame half = render(1.0f, 2);
    viewertest::Frame back = render(1.0f, 3);
    ASSERT_EQ(back.width, 96);
    for (int y = 0; y < 96; y += 7)
        for (int x = 0; x < 192; x += 5) {
            const uint32_t p = plain.rgb[size_t(y) * 192 + size_t(x)];
            EXPECT_EQ(quarter.rgb[size_t(x) * 96 + size_t(95 - y)], p);   // clockwise
            EXPECT_EQ(half.rgb[size_t(95 - y) * 192 + size_t(191 - x)], p);
            EXPECT_EQ(back.rgb[size_t(191 - x) * 96 + size_t(y)], p);     // counter-clockwise
        }
    d->Drop();
}

TEST_F(DocumentTest, PackedImageHoldsThePagesPixelsTopRowFirstAndInvertsItsTable) {
    auto d = load({doc("p", 1, "format 1440 1440\nkind 4\nseed 3\n")});  // 96 x 96
    int32_t page = 1;
    ASSERT_EQ(d->FindPartForPage(page), 1);
    auto bytes = d->WritePage(1, 1.0f, 0, false, false);
    auto frames = viewertest::decodeGif(*bytes);
    ASSERT_EQ(frames.size(), 1u);
    // The stand-in's board: cell (0, 0) at the top left differs from the bottom left.
    EXPECT_NE(frames[0].rgb.front(), frames[0].rgb[size_t(95) * 96]);
    auto inverted = viewertest::decodeGif(*d->WritePage(1, 1.0f, 0, true, false));
    ASSERT_EQ(inverted.size(), 1u);
    for (size_t k = 0; k < frames[0].rgb.size(); k += 37) EXPECT_EQ(inverted[0].rgb[k], ~frames[0].rgb[k] & 0xFFFFFFu);
    d->Drop();
}

TEST_F(DocumentTest, PageRangesBecomeOneStreamOfFrames) {
    auto d = load({doc("a", 2, "kind 4\nformat 1440 1440\n"), doc("b", 5, "kind 4\nformat 1440 1440\nseed 9\n")});
    auto bytes = d->WriteDocumentFromPages(3, 5, false);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 6), "GIF89a");
    EXPECT_EQ(bytes->back(), 0x3B);
    auto frames = viewertest::decodeGif(*bytes);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[0].localMap);
    EXPECT_TRUE(frames[1].localMap);
    auto single = viewertest::decodeGif(*d->WritePage(3, 1.0f, 0, false, false));
    EXPECT_EQ(frames[0].rgb, single[0].rgb);  // page 1 of part 2
    EXPECT_EQ(d->WriteDocumentFromPages(6, 8, false), nullptr);
    auto all = viewertest::decodeGif(*d->WriteDocument(false));
    EXPECT_EQ(all.size(), 7u);
    d->Drop();
}

TEST_F(DocumentTest, PartsThatFailAreLeftOutAndAllFailingIsAnUnsupportedFormat) {
    auto mixed = load({doc("a", 2), doc("bad", 3, "open fail\n"), "", doc("c", 4)});
    EXPECT_EQ(mixed->failedParts.load(), 2);
    EXPECT_EQ(mixed->GetTotalPages(), 6);
    int32_t page = 3;
    EXPECT_EQ(mixed->FindPartForPage(page), 4);
    mixed->Drop();

    auto none = load({doc("x", 2, "open fail\n"), doc("y", 2, "open fail\n")});
    EXPECT_EQ(codeOf([&] { none->GetTotalPages(); }), kFailUnsupportedFormat);
    none->Drop();

    // The first part failing stops loading: every wait for parts still ends.
    auto first = load({doc("x", 2, "open fail\n"), doc("y", 2), doc("z", 2)});
    EXPECT_EQ(first->loadedParts.load(), 0);
    EXPECT_EQ(first->LoadPage(1), nullptr);
    EXPECT_EQ(codeOf([&] { first->GetTotalPages(); }), kFailUnsupportedFormat);
    EXPECT_EQ(first->Drop(), 0);

    auto broken = load({doc("d", 2, "draw fail\n")});
    EXPECT_EQ(codeOf([&] { broken->LoadPage(1); }), kFailSystemAnswer);
    broken->Drop();
}

TEST_F(DocumentTest, AnAbortEndsOneWaitForPagesAndIsClearedByIt) {
    auto d = load({doc("slow", 400, "slow 5\n")});
    int32_t page = 300;
    d->signal.abort = 1;
    d->signal.notify();
    EXPECT_THROW(d->FindPartForPage(page), CUnknownFailure_MST);
    EXPECT_EQ(d->signal.abort.load(), 0);
    page = 2;
    EXPECT_EQ(d->FindPartForPage(page), 1);
    d->Drop();
}

TEST_F(DocumentTest, DropEndsThePartThreadsAndDeletesThePartFiles) {
    std::vector<std::string> paths{doc("a", 3), doc("b", 2000, "slow 5\n"), doc("c", 2)};
    auto d = load(paths);
    EXPECT_GT(livePartThreads(), 0);
    // A wait for a page still being counted ends when its part is closed.
    std::atomic<int32_t> found{0};
    std::thread finder([&] {
        int32_t page = 1900;
        found = d->FindPartForPage(page);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(d->Drop(), 0);
    finder.join();
    EXPECT_EQ(found.load(), -1);
    EXPECT_EQ(livePartThreads(), 0);
    for (const std::string& p : paths) EXPECT_FALSE(std::filesystem::exists(p)) << p;
}

TEST_F(DocumentTest, ACloseDuringCountingEndsEveryWaitOnThePart) {
    DocumentSignal signal;
    InsoEngine part(signal);
    part.OpenFile(doc("slow", 2000, "slow 5\n"));
    std::atomic<int32_t> count{-9}, pages{-9};
    std::thread counting([&] { count = part.WaitPageCount(); });
    std::thread waiting([&] { pages = part.WaitForPages(1999); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(part.Close(), 0);
    counting.join();
    waiting.join();
    EXPECT_GE(count.load(), 1);
    EXPECT_LT(count.load(), 2000);
    EXPECT_EQ(pages.load(), count.load());
    EXPECT_EQ(livePartThreads(), 0);
    EXPECT_EQ(part.Close(), 0);  // a second close finds nothing to end
}

TEST_F(DocumentTest, AFileTheViewerCannotOpenFailsItsPartAtOnce) {
    DocumentSignal signal;
    InsoEngine part(signal);
    EXPECT_THROW(part.OpenFile(doc("bad", 2, "open fail\n")), CException_MST);
    EXPECT_TRUE(part.hasFailed());
    EXPECT_EQ(signal.abort.load(), 0);  // the opener reported it: no other wait is ended
    EXPECT_EQ(part.WaitPageCount(), -2);
    EXPECT_EQ(part.WaitForPages(1), -2);
    EXPECT_EQ(part.Close(), -2);
}

TEST_F(DocumentTest, TheEngineStopsByJoiningItsThreadAndStartsAgain) {
    WindowHandle before = engineWindow();
    ASSERT_NE(before, nullptr);
    const int redrawn = invalidations(before);
    auto d = load({doc("a", 3)});
    EXPECT_EQ(d->GetTotalPages(), 3);
    d->Drop();
    // Viewers tell their parent, the engine window, what they did.
    EXPECT_GT(invalidations(before), redrawn);
    StopEngine();
    EXPECT_FALSE(engineRunning());
    EXPECT_EQ(engineWindow(), nullptr);
    EXPECT_FALSE(isWindow(before));
    StartEngine();
    EXPECT_TRUE(engineRunning());
    EXPECT_TRUE(isWindow(engineWindow()));
    auto again = load({doc("b", 2)});
    EXPECT_EQ(again->GetTotalPages(), 2);
    again->Drop();
}

}  // namespace
