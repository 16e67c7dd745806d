/*
 * Shows one participant from a record of plain values, in two stages, so that a list can spread
 * out its picture loads. The constructor makes the background and the two texts; redraw() reads
 * the record, makes the picture loader on its first run and lays out the texts. A picture with an
 * address is only marked as waiting there, and startPicture() loads it later. resize() repeats the
 * text layout from the record held.
 */
#include "ui/views/activities/activity/ParticipantItemUI.h"

#include <algorithm>

#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "core/Kel.h"
#include "core/sync/module/users/EUserType.h"
#include "ui/views/AccessArtwork.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/ParticipantRowShadow.h"
#include "ui/views/AppContext.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;

namespace {
}  // namespace

ParticipantItemUI::ParticipantItemUI(std::string id, double width, const base::ui::views::ScreenContext& context)
    : ScrollListItemBaseRenderer(std::move(id)),
      _context(context),
      _width(width),
      _nameFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL,
                                   context.tablet() ? kStyle.tabletNameSize : kStyle.phoneNameSize, kStyle.name)),
      _roleFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL,
                                   context.tablet() ? kStyle.tabletRoleSize : kStyle.phoneRoleSize,
                                   kStyle.role)) {
    try {
        setMouseChildren(false);
        auto background = std::make_unique<ParticipantItem>();
        background->setMouseEnabled(false);
        _background = &addChild(std::move(background));
        _background->setWidth(std::max(0.0, width));
        // Each tuple pairs the address of a member with its format and height, so one loop makes
        // both fields and stores them in _name and _role.
        for (auto [field, format, height] :
             {std::tuple{&_name, &_nameFormat, kStyle.nameHeight}, std::tuple{&_role, &_roleFormat, kStyle.roleHeight}}) {
            auto f = activitiesLabel(*format);
            f->setFilters({participantRowShadow()});
            f->setHeight(height * _context.nativeScale());
            *field = &addChild(std::move(f));
        }
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

// These keys are the ones redraw() and layoutTexts() read back, so a key renamed here must be
// renamed there too. The type travels as a double, which holds every 32-bit value exactly.
platform::Value ParticipantItemUI::record(const std::string& id, const std::string& displayName, std::uint32_t type,
                                          const std::string& email, const std::string& pictureURL) {
    platform::Value v = platform::Value::object();
    v.set("id", id);
    v.set("displayName", displayName);
    v.set("type", double(type));
    v.set("email", email);
    v.set("pictureURL", pictureURL);
    return v;
}

std::string ParticipantItemUI::roleText(std::uint32_t type) {
    return activitiesText("views.viewCommunication.chat." + core::sync::module::users::EUserType::toString(type));
}

void ParticipantItemUI::setData(platform::Value data) {
    base::log::guard(_log, "data", [&] {
        ScrollListItemBaseRenderer::setData(std::move(data));
    });
}

void ParticipantItemUI::redraw() {
    // _name stays null when the constructor failed before making it, and then there is nothing to
    // draw on.
    if (!_name) return;
    const std::string pictureURL = _data.getString("pictureURL");
    _address = pictureURL.empty() ? std::string() : AppContext::pictureAddressOf(_context, pictureURL);
    // The loader is made once and starts with no address; later redraws reuse it for the new
    // record.
    if (!_picture) {
        auto picture = std::make_unique<base::ui::PictureLoader>(
            "", base::geom::Size(kStyle.pictureWidth, kStyle.pictureHeight),
            base::ui::GraphicClass::of<ui::views::IconAccessPresenter>(),
            base::ui::GraphicClass::of<base::ui::ActivityIndicator>(), base::ui::GraphicClass::of<base::ui::Stroke>(),
            false);
        picture->setY(kStyle.pictureTop);
        _picture = &addChild(std::move(picture));
    }
    // A picture to fetch waits for its turn; the default one shows at once.
    _waiting = !_address.empty();
    // With an address, no load is called here, so a reused loader keeps its earlier picture until
    // startPicture() runs.
    if (!_waiting)
        _picture->load("", base::ui::GraphicClass::of<ui::views::IconAccessPresenter>(),
                       base::ui::GraphicClass::of<base::ui::ActivityIndicator>(),
                       base::ui::GraphicClass::of<base::ui::Stroke>(), false);
    layoutTexts();
}

// Clearing _waiting before the load makes a second call do nothing until redraw() sets an address
// waiting again.
void ParticipantItemUI::startPicture() {
    if (!_waiting || !_picture) return;
    _waiting = false;
    _picture->load(_address, base::ui::GraphicClass::of<ui::views::IconAccessPresenter>(),
                   base::ui::GraphicClass::of<base::ui::ActivityIndicator>(),
                   base::ui::GraphicClass::of<base::ui::Stroke>(), false);
}

// Both texts start right of the picture, at 51.85 + 5 = 56.85. In a row 300 wide that leaves
// 243.15, and the crop width is cut to 243. A row narrower than the picture gives 0, which keeps
// the conversion to unsigned valid.
void ParticipantItemUI::layoutTexts() {
    const double x = kStyle.pictureWidth + kStyle.pictureGap;
    const double w = std::max(0.0, _background->width() - x);
    std::string name = _data.getString("displayName");
    // Only a name of exactly one space gives way to the e-mail address; an empty name is shown as
    // it is.
    if (name == " ") name = _data.getString("email");
    _name->move(x, kStyle.nameTop);
    _name->setWidth(w);
    _name->setText(base::text::TextFieldHelper::cropText(name, _nameFormat, std::uint32_t(w)));
    // The role hangs from the name's measured text, so the name must be set first. At a native
    // scale of 2 and a name 40 high, y is 5 + 40 - 4 = 41.
    _role->move(x, _name->y() + _name->textHeight() - kStyle.roleRise * _context.nativeScale());
    _role->setWidth(w);
    _role->setText(base::text::TextFieldHelper::cropText(roleText(std::uint32_t(_data.getNumber("type"))), _roleFormat,
                                                         std::uint32_t(w)));
}

void ParticipantItemUI::resize(double width) {
    base::log::guard(_log, "resize", [&] {
        _width = width;
        if (!_background) return;
        _background->setWidth(std::max(0.0, width));
        // No picture means that redraw() has not run yet; it will lay out the texts itself, using
        // the background width just set.
        if (_picture) layoutTexts();
    });
}

}  // namespace ui::views::activities::activity
