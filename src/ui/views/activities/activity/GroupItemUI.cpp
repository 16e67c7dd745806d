#include "ui/views/activities/activity/GroupItemUI.h"

#include <algorithm>

#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/ParticipantRowShadow.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;

GroupItemUI::GroupItemUI(std::string label, double width, std::string id)
    : ScrollListItemBaseRenderer(std::move(id)),
      _label(std::move(label)),
      _format(TextFormatMobile(TextFormatMobile::FONTS_GENERAL,
                               base::app::App::host().display().isTablet() ? kStyle.tabletHeaderSize
                                                                           : kStyle.phoneHeaderSize,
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

void GroupItemUI::layout() {
    const double w = _background->width();
    _field->setWidth(w);
    _field->setHeight(kStyle.headerHeight * base::app::App::nativeScale());
    _field->setText(base::text::TextFieldHelper::cropText(_label, _format, std::uint32_t(std::max(0.0, w))));
    _field->move(0, _background->height() - _field->textHeight() - kStyle.headerBottom);
}

void GroupItemUI::resize(double width) {
    base::log::guard(_log, "resize", [&] {
        if (!_background) return;
        _background->setWidth(std::max(0.0, width));
        layout();
    });
}

void GroupItemUI::unload() {
    if (_field) platform::runtime::Runtime::get().deleteLater(removeChild(*_field));
    if (_background) platform::runtime::Runtime::get().deleteLater(removeChild(*_background));
    _field = nullptr;
    _background = nullptr;
    ScrollListItemBaseRenderer::unload();
}

}  // namespace ui::views::activities::activity
