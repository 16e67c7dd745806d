#pragma once

namespace base::ui::windows {

// What one open() or close() allows: without animation the manager skips its opener.
class WindowOpenerOptions {
public:
    explicit WindowOpenerOptions(bool allowAnimation = true) : allowAnimation(allowAnimation) {}
    virtual ~WindowOpenerOptions() = default;

    bool allowAnimation;
};

}  // namespace base::ui::windows
