#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Stage.h"
#include "platform/input/InputManager.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Window.h"

namespace platform::input {

// A stage with its input, shown in a window or kept in memory. With a window: its input goes
// to the stage, every frame drawn is presented, the stage follows the window's size and
// density, text entry starts the window's input method, buttons show the hand cursor, the
// clipboard is the desktop's, the screen stays awake while the application asks it to, the window
// turns when the stage does (its aspect ratio), and closing the window ends the run. Headless, the stage draws into memory at its frames and
// nothing else happens.
class StageHost {
public:
    struct Options {
        std::string title = "Kel";
        int width = 1024;
        int height = 768;
        std::uint32_t color = 0xFFFFFF;
        bool headless = false;
    };

    // Null with a reason in `error` when the window cannot open; headless never fails.
    static std::unique_ptr<StageHost> open(const Options& options, std::string& error);
    ~StageHost();
    StageHost(const StageHost&) = delete;
    StageHost& operator=(const StageHost&) = delete;

    [[nodiscard]] display::Stage& stage() { return *_stage; }
    [[nodiscard]] InputManager& input() { return *_input; }
    // None when headless.
    [[nodiscard]] runtime::Window* window() { return _window.get(); }

private:
    StageHost() = default;
    void present(const display::BitmapData& frame);
    void handle(const runtime::InputEvent& e);
    void followDensity();
    // The window takes the stage's size when the stage turned.
    void followStage();

    std::unique_ptr<runtime::Window> _window;
    std::unique_ptr<display::Stage> _stage;
    std::unique_ptr<InputManager> _input;
    events::Subscription _turned;
};

}  // namespace platform::input
