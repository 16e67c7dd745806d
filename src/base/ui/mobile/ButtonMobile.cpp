/*
 * Fills in the mobile defaults on a copy of the caller's styles before the base button is built
 * from them.
 */
#include "base/ui/mobile/ButtonMobile.h"

#include "base/app/App.h"

namespace base::ui::mobile {

Styles ButtonMobile::withMobileDefaults(Styles styles) {
    // Both defaults are read per construction, so a later change reaches new buttons only.
    UIComponent::appendToStyles(styles, {{"clickDelay", double(app::App::settings().clickDelay)},
                                         {"touchMode", touchModeDefault}});
    return styles;
}

ButtonMobile::ButtonMobile(std::string_view label, Styles styles, bool enabled, bool toggle, bool selected)
    : Button(label, withMobileDefaults(std::move(styles)), enabled, toggle, selected) {}

}  // namespace base::ui::mobile
