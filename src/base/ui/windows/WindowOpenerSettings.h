#pragma once

namespace base::ui::windows {

// The empty base of the openers' settings records.
class WindowOpenerSettings {
public:
    WindowOpenerSettings() = default;
    virtual ~WindowOpenerSettings() = default;
};

}  // namespace base::ui::windows
