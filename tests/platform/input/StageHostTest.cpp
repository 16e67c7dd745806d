#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/StageHost.h"
#include "platform/runtime/NativeApplication.h"
#include "support/Loop.h"
#include "support/VirtualDisplay.h"

using namespace platform::display;
using namespace platform::input;
using platform::events::Event;
using platform::events::Listener;

namespace {
void square(Sprite& s, std::uint32_t rgb) {
    s.graphics().clear();
    s.graphics().beginFill(rgb);
    s.graphics().drawRect(0, 0, 20, 20);
}

std::uint32_t windowPixel(StageHost& host, int x, int y) {
    int w = 0, h = 0;
    auto pixels = host.window()->readBack(w, h);
    if (pixels.empty() || x >= w || y >= h) return 0;
    return pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] & 0xFFFFFF;
}
}  // namespace

// A real window on the virtual display: a click pushed through the window system reaches a
// node of the stage, whose change is drawn and presented in the window.
TEST(StageHost, aClickThroughTheWindowReachesANodeAndTheFrameShowsItsAnswer) {
    if (!kel::test::useVirtualDisplay()) GTEST_SKIP() << "no virtual display (KEL_XVFB_DISPLAY) in this run";

    std::string error;
    auto host = StageHost::open({"test", 64, 48, 0x2040C0, false}, error);
    ASSERT_TRUE(host) << error;
    auto& button = host->stage().addChild(std::make_unique<Sprite>());
    button.move(10, 10);
    square(button, 0xFF0000);
    int clicks = 0;
    button.addEventListener(MouseEvent::CLICK, Listener::of(&button, &clicks, [&](Event&) {
        ++clicks;
        square(button, 0x00FF00);
    }));
    ASSERT_TRUE(kel::test::runUntil([&] { return host->stage().renderCount() > 0; }, 2000));
    EXPECT_EQ(windowPixel(*host, 20, 20), 0xFF0000u);
    EXPECT_EQ(windowPixel(*host, 50, 40), 0x2040C0u);

    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = 20;
            e.motion.y = 20;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 20;
            e.button.y = 20;
        }
        SDL_PushEvent(&e);
    }
    const auto before = host->stage().renderCount();
    ASSERT_TRUE(kel::test::runUntil([&] { return clicks > 0 && host->stage().renderCount() > before; }, 2000));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(windowPixel(*host, 20, 20), 0x00FF00u);

    // The screen stays awake while the application asks for it.
    platform::runtime::NativeApplication::get().setKeepAwake(true);
    kel::test::advance(100);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    platform::runtime::NativeApplication::get().setKeepAwake(false);
    kel::test::advance(100);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}
