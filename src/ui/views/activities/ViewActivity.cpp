/*
 * Shows a centred, shadowed text in an otherwise empty pane, places it again at each resize and
 * gives it up on unload.
 */
#include "ui/views/activities/ViewActivity.h"

#include <algorithm>
#include <cmath>

#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/activities/ActivitiesTexts.h"

namespace ui::views::activities {

using base::ui::mobile::TextFormatMobile;

ViewActivity::ViewActivity(base::ui::views::Views& manager, const std::string& id,
                           base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    auto text = activitiesLabel(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, kStyle.textSize, 0xFFFFFF, true,
                                                 std::nullopt, platform::display::TextAlign::Center));
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setWidth(kStyle.textWidth);
    text->setAutoSize(platform::display::TextFieldAutoSize::Center);
    text->setFilters({activitiesShadow(0.6, 3)});
    text->setText(activitiesText("views.viewActivity.empty"));
    _empty = &addChild(std::move(text));
    layout();
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](base::ui::views::ViewEvent&) { layout(); });
}

void ViewActivity::layout() {
    if (!_empty) return;
    // The width is set before the position is worked out, because wrapping can change the text's
    // height. A pane 200 wide gives a text of 168, at x 16; one 1024 wide gives the full 300, at x
    // 362.
    _empty->setWidth(std::min(kStyle.textWidth, std::max(0.0, width() - 32)));
    _empty->move(std::round((width() - _empty->width()) / 2),
                 std::round((height() - kStyle.headerHeight - _empty->height()) / 2 + kStyle.headerHeight));
}

// Clearing the pointer makes a later layout() return at once. The parent check leaves alone a text
// that has already been moved out of this view.
void ViewActivity::unload() {
    if (unloaded()) return;
    if (_empty && _empty->parent() == this) platform::runtime::Runtime::get().deleteLater(removeChild(*_empty));
    _empty = nullptr;
    ViewMobile::unload();
}

}  // namespace ui::views::activities
