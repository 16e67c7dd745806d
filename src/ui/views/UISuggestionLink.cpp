/*
 * Builds the feedback link once, in its constructor: the parts are created first, then placed from
 * their measured sizes, and last covered by one hit zone that takes the click for the whole block.
 * Nothing is laid out again later, so the texts, the scale and the visibility stay as they were
 * set at construction.
 */
#include "ui/views/UISuggestionLink.h"

#include <cmath>
#include <cstdint>

#include "IShell.h"
#include "base/devices/HostDevice.h"
#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/xml/TextsXML.h"
#include "platform/input/MouseEvent.h"
#include "ui/views/AppContext.h"
#include "ui/views/FormArtwork.h"

namespace ui::views {

using base::ui::mobile::TextFormatMobile;
using platform::display::TextField;

namespace {

// The title and the link, on the access screen and on the home screen.
struct SuggestionStyle {
    double titleSize = 16;
    std::uint32_t accessTitleColor = 0x80C334, homeTitleColor = 0xFFFFFF;
    double linkSize = 14, phoneHomeLinkSize = 12;
    std::uint32_t accessLinkColor = 0xFFFFFF, homeLinkColor = 0x869CA9;
    double phoneHomeIconScale = 1.5;
    // homeLinkRise pulls the link up towards the title on the home screen: under a title 22 high
    // the link's y is 16, against 22 on the access screen.
    double homeLinkRise = 6, iconGap = 8;
};
constexpr SuggestionStyle kStyle;

std::unique_ptr<TextField> label(const TextFormatMobile& format, const std::string& text) {
    auto field = base::ui::mobile::makeLabel(format, {});
    field->setText(text);
    return field;
}

}  // namespace

UISuggestionLink::UISuggestionLink(const AppContext& context, std::string_view layout) {
    // The click handler captures this pointer, so the shell must outlive the subscription.
    IShell* shell = &context.shell();
    // Any layout name other than LAYOUT_ACCESS gets the home layout.
    const bool access = layout == LAYOUT_ACCESS;
    const bool phone = !context.tablet();
    base::xml::TextsXML& texts = context.texts();

    _title = &addChild(label(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, kStyle.titleSize,
                                              access ? kStyle.accessTitleColor : kStyle.homeTitleColor, true),
                             texts.getText(access ? "views.viewHome.suggestion.titleLong"
                                                  : "views.viewHome.suggestion.title")));
    TextFormatMobile linkFormat(TextFormatMobile::FONTS_GENERAL,
                                !access && phone ? kStyle.phoneHomeLinkSize : kStyle.linkSize,
                                access ? kStyle.accessLinkColor : kStyle.homeLinkColor, false);
    linkFormat.underline = true;
    _link = &addChild(label(linkFormat, texts.getText("views.viewHome.suggestion.link")));
    _icon = &addChild(std::make_unique<IconSuggestion>());
    // The scale is set before the icon is measured for its position and for the hit zone.
    const double iconScale = !access && phone ? kStyle.phoneHomeIconScale : 1;
    _icon->setScaleX(iconScale);
    _icon->setScaleY(iconScale);

    // With a title 120.6 wide and a link 90 wide, w is 120 and the icon's x is 128. At home the
    // title's x is -0.6 and the link's is 30; on the access screen they are -0.3 and 15.
    const double w = std::floor(std::max(_title->width(), _link->width()));
    _title->setY(0);
    _link->setY(access ? _title->height() : _title->height() - kStyle.homeLinkRise);
    _icon->setX(w + kStyle.iconGap);
    // Centres the icon on the height from the top of the block to the bottom of the link: a link
    // at y 16 and 20 high puts an icon 24 high at y 6.
    _icon->setY((_link->y() + _link->height() - _icon->height()) / 2);
    for (TextField* t : {_title, _link}) t->setX(access ? (w - t->width()) / 2 : w - t->width());

    const base::geom::Size zone(_icon->x() + _icon->width(), _link->y() + _link->height());
    // Added last so that it lies over the texts and the icon. Its size comes from their final
    // positions, so it has to follow the layout above.
    _hitZone = &addChild(std::make_unique<base::ui::UISpriteTransparentRect>(0xFF0000, zone));
    _hitZone->setButtonMode(true);
    _lifetime += _hitZone->subscribe(platform::input::MouseEvent::CLICK, [shell] { shell->openSuggestionWin(); });
    // Without the maker's site there is nowhere to send a comment.
    setVisible(!shell->feedbackSite().empty());
    // Both flags are needed: the first covers this sprite, the second its children, among them the
    // hit zone.
    setMouseEnabled(visible());
    setMouseChildren(visible());
}

UISuggestionLink::~UISuggestionLink() = default;

}  // namespace ui::views
