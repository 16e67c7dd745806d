/*
 * Draws a group's header as two layers, a stretched background and a cropped text over it. The
 * constructor makes both and calls layout(), which resize() calls again after setting the
 * background's width; layout() takes its measures from the background, so that width has to be set
 * first.
 */
#include "ui/views/activities/activity/GroupItemUI.h"

#include <algorithm>

#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/ParticipantRowShadow.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;

GroupItemUI::GroupItemUI(std::string label, double width, std::string id,
                         const base::ui::views::ScreenContext& context)
    : ScrollListItemBaseRenderer(std::move(id)),
      _context(context),
      _label(std::move(label)),
      _format(TextFormatMobile(TextFormatMobile::FONTS_GENERAL,
                               context.tablet() ? kStyle.tabletHeaderSize : kStyle.phoneHeaderSize,
                               kStyle.accent, true)) {
    try {
        setMouseChildren(false);
        auto background = std::make_unique<GroupItem>();
        background->setMouseEnabled(false);
        _background = &addChild(std::move(background));
        _background->setWidth(std::max(0.0, width));
        auto field = activitiesLabel(_format);
        field->setFilters({participantRowShadow()});
        _field = &addChild(std::move(field));
        layout();
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

// Crops from the full _label each time, so a row that grows wider gets back the letters it had
// lost.
void GroupItemUI::layout() {
    const double w = _background->width();
    _field->setWidth(w);
    _field->setHeight(kStyle.headerHeight * _context.nativeScale());
    _field->setText(base::text::TextFieldHelper::cropText(_label, _format, std::uint32_t(std::max(0.0, w))));
    // The text stands on the row's bottom edge: with a background 40 high and text 20 high, y is
    // 40 - 20 - 3 = 17. The height is read after setText() because it depends on the text.
    _field->move(0, _background->height() - _field->textHeight() - kStyle.headerBottom);
}

void GroupItemUI::resize(double width) {
    base::log::guard(_log, "resize", [&] {
        if (!_background) return;
        _background->setWidth(std::max(0.0, width));
        layout();
    });
}

}  // namespace ui::views::activities::activity
