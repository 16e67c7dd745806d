#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/runtime/Window.h"
#include "support/Loop.h"
#include "support/VirtualDisplay.h"

using platform::runtime::InputEvent;
using platform::runtime::Window;

// A real window on the virtual display: a frame goes in, the same pixels come back, and a click
// pushed through the window system arrives as pointer events.
TEST(Window, presentsFramesAndReportsAClick) {
    if (!kel::test::useVirtualDisplay()) GTEST_SKIP() << "no virtual display (KEL_XVFB_DISPLAY) in this run";

    std::string error;
    auto window = Window::open({"test", 64, 48, false}, error);
    ASSERT_TRUE(window) << error;
    std::vector<InputEvent> seen;
    window->setInputHandler([&](const InputEvent& e) { seen.push_back(e); });

    std::vector<std::uint32_t> frame(64 * 48, 0xFF2040C0u);
    frame[10 * 64 + 20] = 0xFFFF0000u;
    window->present(reinterpret_cast<const std::uint8_t*>(frame.data()), 64, 48, 64 * 4);
    int w = 0, h = 0;
    auto back = window->readBack(w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    EXPECT_EQ(back[0] & 0xFFFFFF, 0x2040C0u);
    EXPECT_EQ(back[10 * 64 + 20] & 0xFFFFFF, 0xFF0000u);

    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 20;
        e.button.y = 10;
        e.button.which = 0;
        SDL_PushEvent(&e);
    }
    ASSERT_TRUE(kel::test::runUntil([&] {
        int ups = 0;
        for (const auto& e : seen) ups += e.kind == InputEvent::Kind::PointerUp;
        return ups > 0;
    }, 2000));
    bool down = false;
    for (const auto& e : seen)
        if (e.kind == InputEvent::Kind::PointerDown && e.x == 20 && e.y == 10 && e.button == 1) down = true;
    EXPECT_TRUE(down);

    window->setKeepAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    window->setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}
