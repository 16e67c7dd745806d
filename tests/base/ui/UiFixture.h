#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/app/App.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/input/TouchMode.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

namespace kel::test {

constexpr int kFrameMs = 1000 / platform::runtime::Runtime::kFrameRate + 1;

// The screen's density that gives a design scale of 1 (App::nativeScale()), and of 1.5.
constexpr unsigned kDpiScale1 = 72;
constexpr unsigned kDpiScale15 = 162;

inline void pretendDpi(unsigned dpi) {
    platform::host::HostSettings s;
    s.device = platform::host::HostSettings::Device::Tablet;
    s.dpi = dpi;
    platform::host::Host::get().configure(s);
}

// A stage with its input on a device of scale 1, the application's timings (click delay 100 ms,
// double tap 600 ms), and a log of "type" strings for the events a test watches.
class UiFixture : public ::testing::Test {
protected:
    platform::display::Stage stage{400, 300};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    std::vector<std::string> log;

    UiFixture() {
        pretendDpi(kDpiScale1);
        base::app::App::settings().clickDelay = 100;
        base::app::App::settings().doubleClickDelay = 600;
    }
    ~UiFixture() override {
        platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint);
        platform::host::Host::get().configure({});
        base::app::App::settings() = {};
    }

    void watch(platform::events::EventDispatcher& d, std::initializer_list<std::string_view> types,
               std::string prefix = "") {
        for (std::string_view type : types)
            d.addEventListener(type, platform::events::Listener::of(this, type.data(), [this, prefix](platform::events::Event& e) {
                log.push_back(prefix + e.type());
            }));
    }
    std::vector<std::string> takeLog() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    static void frames(int n = 1) { advance(n * kFrameMs); }
};

}  // namespace kel::test
