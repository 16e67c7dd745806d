#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"

namespace base::ui {

class Button;

// A set of toggle buttons of which at most one is selected and at most one emphasized. It holds
// its buttons weakly: it never keeps one alive, and one that died is no longer a member. A button
// joins and leaves through its own toggleGroup property.
class ButtonToggleGroup : public platform::events::Trackable {
public:
    ButtonToggleGroup() = default;
    ButtonToggleGroup(const ButtonToggleGroup&) = delete;
    ButtonToggleGroup& operator=(const ButtonToggleGroup&) = delete;

    // Adds a button that is not a member yet.
    void registerButton(Button& button);
    // Takes a member out; a button that is not one is left alone.
    void unregisterButton(const Button& button);
    void unregisterAll();
    [[nodiscard]] bool contains(const Button& button) const;
    // Members that are selected (emphasized) get false, through their own property and events.
    void deselectAll();
    void unemphasizeAll();
    [[nodiscard]] std::uint32_t length() const;
    void unload() { unregisterAll(); }

private:
    // The members still alive.
    std::vector<platform::events::Weak<Button>> live() const;

    mutable std::vector<platform::events::Weak<Button>> _buttons;
};

}  // namespace base::ui
