#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DropShadowFilter.h"
#include "platform/display/TextField.h"

namespace ui::views::activities {

// The language texts of the activity browser: the app's window texts (the running shell's, or
// those a program registered); the empty text without any.
[[nodiscard]] std::string activitiesText(std::string_view path);
// The application's language and localisation, such as "fr-CA".
[[nodiscard]] std::string activitiesLocale();
// A field of one line in the format, which takes no pointer and no selection, its size set by
// its owner.
[[nodiscard]] std::unique_ptr<platform::display::TextField> activitiesLabel(const platform::display::TextFormat& format);
// The soft black shadow under the browser's texts.
[[nodiscard]] platform::display::DropShadowFilter activitiesShadow(double alpha = 0.6, double blur = 2);

}  // namespace ui::views::activities
