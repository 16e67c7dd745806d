#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/TouchMode.h"

namespace kel::test {

// A stage with its input and an injector; sprites are added by name, and a log keeps
// "name:type" for the events that reached a watched node as their target.
class InputFixture : public ::testing::Test {
protected:
    platform::display::Stage stage{200, 100};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    std::vector<std::string> log;

    InputFixture() { stage.setName("stage"); }
    ~InputFixture() override { platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint); }

    platform::display::Sprite& box(platform::display::DisplayObjectContainer& parent, const char* name, double x,
                                   double y, double w, double h) {
        auto& s = parent.addChild(std::make_unique<platform::display::Sprite>());
        s.setName(name);
        s.move(x, y);
        s.graphics().beginFill(0x808080);
        s.graphics().drawRect(0, 0, w, h);
        s.graphics().endFill();
        return s;
    }

    void watch(platform::display::DisplayObject& node, std::initializer_list<std::string_view> types) {
        for (std::string_view type : types)
            node.addEventListener(type, platform::events::Listener::of(this, type.data(), [this, &node](platform::events::Event& e) {
                if (e.target() == &node) log.push_back(node.name() + ":" + e.type());
            }));
    }

    void watchPointer(platform::display::DisplayObject& node) {
        using M = platform::input::MouseEvent;
        watch(node, {M::MOUSE_DOWN, M::MOUSE_UP, M::CLICK, M::MOUSE_OVER, M::MOUSE_OUT, M::ROLL_OVER, M::ROLL_OUT});
    }

    std::vector<std::string> takeLog() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

}  // namespace kel::test
