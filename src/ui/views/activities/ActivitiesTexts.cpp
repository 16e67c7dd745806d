/*
 * Stateless helpers that give the activity views their texts, locale, labels and shadow. Texts and
 * locale are looked up at the call, so a caller that stores the string keeps the language it was
 * read in.
 */
#include "ui/views/activities/ActivitiesTexts.h"

#include "base/app/App.h"
#include "base/ui/Language.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/xml/TextsXML.h"
#include "ui/windows/WindowTexts.h"

namespace ui::views::activities {

std::string activitiesText(std::string_view path) {
    base::xml::TextsXML* texts = ui::windows::WindowTexts::texts();
    return texts ? texts->getText(path) : std::string();
}

std::string activitiesLocale() { return base::app::App::language().localizedLanguage(); }

std::unique_ptr<platform::display::TextField> activitiesLabel(const platform::display::TextFormat& format) {
    // Their rows and headers place and size them: a label that keeps its box.
    return base::ui::mobile::makeLabel(format, {.autoSize = platform::display::TextFieldAutoSize::None});
}

platform::display::DropShadowFilter activitiesShadow(double alpha, double blur) {
    platform::display::DropShadowFilter f;
    f.distance = 1;
    // With a distance of 1, this angle drops the shadow one pixel straight down, not to a side.
    f.angle = 90;
    f.color = 0x000000;
    f.alpha = alpha;
    f.blurX = f.blurY = blur;
    return f;
}

}  // namespace ui::views::activities
