#include "ui/views/UISuggestionLink.h"

#include <cmath>

#include "IShell.h"
#include "base/devices/HostDevice.h"
#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/xml/TextsXML.h"
#include "platform/input/MouseEvent.h"
#include "ui/views/AppContext.h"
#include "ui/views/FormArtwork.h"

namespace ui::views {

using base::ui::mobile::TextFormatMobile;
using platform::display::TextField;

namespace {

std::unique_ptr<TextField> label(const TextFormatMobile& format, const std::string& text) {
    auto field = std::make_unique<TextField>();
    field->setDefaultTextFormat(format);
    field->setAutoSize(platform::display::TextFieldAutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

}  // namespace

UISuggestionLink::UISuggestionLink(const AppContext& context, std::string_view layout) {
    IShell* shell = &context.shell();
    const bool access = layout == LAYOUT_ACCESS;
    const bool phone = !context.tablet();
    base::xml::TextsXML& texts = context.texts();

    _title = &addChild(label(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 16, access ? 0x80C334 : 0xFFFFFF, true),
                             texts.getText(access ? "views.viewHome.suggestion.titleLong"
                                                  : "views.viewHome.suggestion.title")));
    TextFormatMobile linkFormat(TextFormatMobile::FONTS_GENERAL, !access && phone ? 12 : 14,
                                access ? 0xFFFFFF : 0x4F6470, false);
    linkFormat.underline = true;
    _link = &addChild(label(linkFormat, texts.getText("views.viewHome.suggestion.link")));
    _icon = &addChild(std::make_unique<IconSuggestion>());
    const double iconScale = !access && phone ? 1.5 : 1;
    _icon->setScaleX(iconScale);
    _icon->setScaleY(iconScale);

    const double w = std::floor(std::max(_title->width(), _link->width()));
    _title->setY(0);
    _link->setY(access ? _title->height() : _title->height() - 6);
    _icon->setX(w + 8);
    _icon->setY((_link->y() + _link->height() - _icon->height()) / 2);
    for (TextField* t : {_title, _link}) t->setX(access ? (w - t->width()) / 2 : w - t->width());

    const base::geom::Size zone(_icon->x() + _icon->width(), _link->y() + _link->height());
    _hitZone = &addChild(std::make_unique<base::ui::UISpriteTransparentRect>(0xFF0000, zone));
    _hitZone->setButtonMode(true);
    _lifetime += _hitZone->subscribe(platform::input::MouseEvent::CLICK, [shell] { shell->openSuggestionWin(); });
    // Without the maker's site there is nowhere to send a comment.
    setVisible(!shell->feedbackSite().empty());
    setMouseEnabled(visible());
    setMouseChildren(visible());
}

UISuggestionLink::~UISuggestionLink() = default;

}  // namespace ui::views
