#pragma once

#include "base/ui/Button.h"

namespace base::ui {

// A plain button without a label, for icon-only controls: its owner sets the icon and skin
// styles. Pointer mode and no click delay unless the owner sets them.
class ButtonIcon : public Button {
public:
    explicit ButtonIcon(bool toggle = false, bool selected = false, bool enabled = true,
                        ButtonToggleGroup* toggleGroup = nullptr)
        : Button("", {}, enabled, toggle, selected, toggleGroup) {}
};

}  // namespace base::ui
