#include "base/ui/ButtonToggleGroup.h"

#include <algorithm>

#include "base/ui/Button.h"

namespace base::ui {

std::vector<platform::events::Weak<Button>> ButtonToggleGroup::live() const {
    std::erase_if(_buttons, [](const auto& b) { return !b; });
    return _buttons;
}

bool ButtonToggleGroup::contains(const Button& button) const {
    const auto members = live();
    return std::any_of(members.begin(), members.end(), [&](const auto& b) { return b.address() == &button; });
}

void ButtonToggleGroup::registerButton(Button& button) {
    if (!contains(button)) _buttons.emplace_back(&button);
}

void ButtonToggleGroup::unregisterButton(const Button& button) {
    std::erase_if(_buttons, [&](const auto& b) { return b.address() == &button || !b; });
}

void ButtonToggleGroup::unregisterAll() { _buttons.clear(); }

std::uint32_t ButtonToggleGroup::length() const { return static_cast<std::uint32_t>(live().size()); }

// Each change fires events whose listeners may change the group or destroy buttons: the walk
// goes over a copy and looks at each member again before touching it.
void ButtonToggleGroup::deselectAll() {
    for (const auto& member : live())
        if (Button* b = member.get(); b && contains(*b) && b->selected()) b->setSelected(false);
}

void ButtonToggleGroup::unemphasizeAll() {
    for (const auto& member : live())
        if (Button* b = member.get(); b && contains(*b) && b->emphasized()) b->setEmphasized(false);
}

}  // namespace base::ui
