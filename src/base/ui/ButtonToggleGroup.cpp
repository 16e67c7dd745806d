#include "base/ui/ButtonToggleGroup.h"

#include <algorithm>

#include "base/ui/Button.h"

namespace base::ui {

std::vector<std::pair<Button*, std::weak_ptr<void>>> ButtonToggleGroup::live() const {
    std::erase_if(_buttons, [](const auto& b) { return b.second.expired(); });
    return _buttons;
}

bool ButtonToggleGroup::contains(const Button& button) const {
    const auto members = live();
    return std::any_of(members.begin(), members.end(), [&](const auto& b) { return b.first == &button; });
}

void ButtonToggleGroup::registerButton(Button& button) {
    if (!contains(button)) _buttons.emplace_back(&button, button.lifetime());
}

void ButtonToggleGroup::unregisterButton(const Button& button) {
    std::erase_if(_buttons, [&](const auto& b) { return b.first == &button || b.second.expired(); });
}

void ButtonToggleGroup::unregisterAll() { _buttons.clear(); }

std::uint32_t ButtonToggleGroup::length() const { return static_cast<std::uint32_t>(live().size()); }

// Each change fires events whose listeners may change the group or destroy buttons: the walk
// goes over a copy and looks at each member again before touching it.
void ButtonToggleGroup::deselectAll() {
    for (const auto& [button, life] : live())
        if (!life.expired() && contains(*button) && button->selected()) button->setSelected(false);
}

void ButtonToggleGroup::unemphasizeAll() {
    for (const auto& [button, life] : live())
        if (!life.expired() && contains(*button) && button->emphasized()) button->setEmphasized(false);
}

}  // namespace base::ui
