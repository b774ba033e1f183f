// Documents driven from four threads at once, without a Java machine: one
// loads the parts, one renders, one counts, one drops while pages are still
// being counted. Every call must end, and nothing may outlive the drop.
#include <atomic>
#include <thread>

#include "ViewerTestSupport.h"

using namespace viewer;
using viewertest::ViewerFixture;

namespace {

using ViewerThreads = ViewerFixture;

TEST_F(ViewerThreads, FourThreadsOnOneDocumentWithACloseDuringCounting) {
    for (int round = 0; round < 6; ++round) {
        const std::string tag = std::to_string(round);
        std::vector<std::string> paths{doc("a" + tag, 3, "kind 4\nformat 2880 2880\n"),
                                       doc("b" + tag, 300, "kind 4\nformat 2880 2880\nslow 2\n"),
                                       doc("c" + tag, 4, "kind 4\nformat 2880 2880\n")};
        std::shared_ptr<CDocument_MST> d = newDocument();
        std::atomic<bool> rendered{false};
        std::atomic<int> ended{0};
        std::thread loader([&] {
            d->LoadParts(source(paths), nullptr, 3);
            ++ended;
        });
        std::thread renderer([&] {
            try {
                if (d->WaitForFirstPart()) {
                    auto bytes = d->WritePage(1, 0.5f, int16_t(round % 4), round % 2 == 0, false);
                    EXPECT_NE(bytes, nullptr);
                    d->LoadPage(2);
                }
            } catch (...) {
            }
            rendered = true;
            ++ended;
        });
        std::thread counter([&] {
            try {
                // Counting holds the document while it waits; finding a late
                // page does not, so the drop closes the part under it.
                int32_t late = 280;
                if (round % 2) d->GetTotalPages();
                else d->FindPartForPage(late);
            } catch (...) {
            }
            ++ended;
        });
        std::thread dropper([&] {
            while (!rendered.load()) std::this_thread::yield();
            EXPECT_EQ(d->Drop(), 0);
            ++ended;
        });
        for (std::thread* t : {&loader, &renderer, &counter, &dropper}) t->join();
        EXPECT_EQ(ended.load(), 4);
        d->Drop();  // whatever the loader added after the first drop
        d.reset();
        EXPECT_EQ(livePartThreads(), 0) << round;
    }
}

TEST_F(ViewerThreads, FourDocumentsRenderedAtOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> frames{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const std::string tag = std::to_string(t);
            auto d = load({doc("x" + tag, 2, "kind 4\nformat 1440 2880\nseed " + tag + "\n"),
                           doc("y" + tag, 3, "kind 4\nformat 1440 2880\nslow 1\n")});
            auto bytes = d->WriteDocumentFromPages(1, 5, false);
            if (bytes) frames += int(viewertest::decodeGif(*bytes).size());
            EXPECT_EQ(d->GetTotalPages(), 5);
            d->Drop();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(frames.load(), 20);
    EXPECT_EQ(livePartThreads(), 0);
}

}  // namespace
