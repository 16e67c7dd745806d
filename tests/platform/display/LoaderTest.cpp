#include "platform/display/Loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/events/Lifetime.h"
#include "support/Loop.h"
#include "support/Pictures.h"

using namespace platform::display;
using kel::test::picture;
using kel::test::runUntil;

namespace {

// What contentLoaderInfo told, in order: "init", "complete", "ioError: why".
struct Outcomes {
    explicit Outcomes(Loader& loader) {
        LoaderInfo& info = loader.contentLoaderInfo();
        life += info.subscribe(LoaderInfo::INIT, [this] { seen.push_back("init"); });
        life += info.subscribe(LoaderInfo::COMPLETE, [this] { seen.push_back("complete"); });
        life += info.subscribe(LoadErrorEvent::IO_ERROR,
                               [this](LoadErrorEvent& e) { seen.push_back("ioError: " + e.text()); });
    }
    bool ended() const { return !seen.empty() && (seen.back() == "complete" || seen.back().rfind("ioError", 0) == 0); }
    std::vector<std::string> seen;
    platform::events::Lifetime life;
};

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

TEST(Loader, showsRasterPicturesAndRefusesEverythingElseUnread) {
    auto truncated = picture(20, 10, 0x336699);
    truncated.resize(truncated.size() / 2);
    // A PNG header that declares 9000 x 9000 pixels.
    auto huge = picture(1, 1, 0);
    huge[16] = 0, huge[17] = 0, huge[18] = 0x23, huge[19] = 0x28;
    huge[20] = 0, huge[21] = 0, huge[22] = 0x23, huge[23] = 0x28;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string outcome;  // the last event, up to its text's first words
    };
    const Case cases[] = {
        {"png", picture(20, 10, 0x336699), "complete"},
        {"jpeg", picture(20, 10, 0x336699, "jpeg"), "complete"},
        {"gif", bytesOf(std::string("GIF89a\1\0\1\0\x80\0\0\xFF\0\0\0\0\0\x2C\0\0\0\0\1\0\1\0\0\2\2\x44\1\0;", 35)),
         "complete"},
        {"vector page", bytesOf("<svg xmlns='http://www.w3.org/2000/svg'/>"), "ioError: unsupported page format"},
        {"swf", bytesOf("CWS\x0A\x10\0\0\0"), "ioError: unsupported page format"},
        {"empty", {}, "ioError: unsupported page format"},
        {"truncated png", truncated, "ioError: cannot decode"},
        {"png beyond the bitmap limits", huge, "ioError: image of 9000x9000 is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loader loader;
        Outcomes outcomes(loader);
        loader.loadBytes(c.bytes);
        EXPECT_TRUE(outcomes.seen.empty()) << "told from inside the call";
        ASSERT_TRUE(runUntil([&] { return outcomes.ended(); }));
        EXPECT_EQ(outcomes.seen.back().substr(0, c.outcome.size()), c.outcome);
        if (c.outcome == "complete") {
            EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"init", "complete"}));
            ASSERT_NE(loader.content(), nullptr);
            EXPECT_EQ(loader.numChildren(), 1u);
            EXPECT_EQ(loader.contentLoaderInfo().bytesTotal(), c.bytes.size());
        } else {
            EXPECT_EQ(loader.content(), nullptr);
        }
    }
}

TEST(Loader, aDecodingOvertakenByANewerLoadOrAnUnloadShowsNothing) {
    Loader loader;
    Outcomes outcomes(loader);
    loader.loadBytes(picture(300, 200, 0xFF0000));
    loader.loadBytes(picture(30, 20, 0x0000FF));
    ASSERT_TRUE(runUntil([&] { return outcomes.ended(); }));
    kel::test::advance(100);
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"init", "complete"}));
    EXPECT_EQ(loader.contentLoaderInfo().width(), 30);

    outcomes.seen.clear();
    loader.loadBytes(picture(300, 200, 0xFF0000));
    loader.unload();
    EXPECT_EQ(loader.content(), nullptr);
    loader.loadBytes(bytesOf("not a picture"));
    loader.close();
    kel::test::advance(500);
    EXPECT_TRUE(outcomes.seen.empty());
    EXPECT_EQ(loader.numChildren(), 0u);
}

TEST(Loader, aListenerMayDestroyTheLoaderWhenTheContentArrives) {
    auto loader = std::make_unique<Loader>();
    platform::events::Lifetime life;
    life += loader->contentLoaderInfo().subscribe(LoaderInfo::INIT, [&] { loader.reset(); });
    loader->loadBytes(picture(4, 4, 0x00FF00));
    ASSERT_TRUE(runUntil([&] { return loader == nullptr; }));
}
