/*
 * Fills the session popup that shows connection quality, traffic figures, recording state, audio
 * route and application version. An opening runs init, which clears the old children, builds new
 * ones, subscribes to the session's user and activity, and lays the rows out from top to bottom.
 * Later events rewrite single rows through the write methods, which read the current session state
 * again instead of taking it from the event. Subscriptions tied to the built children live in
 * _following, which must be released before those children go. Without a session the popup still
 * builds, with default values.
 */
#include "ui/views/Sync/ViewInfo.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/app/App.h"
#include "base/html/HTMLTools.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "base/utils/StringHelper.h"
#include "base/xml/TextsXML.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/activity/ActivityRecordStatus.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/events/ActivityRecordStatusEvent.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionConfig.h"
#include "core/sync/module/users/EUserConnectionStatus.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/Sync/SessionPopup.h"
#include "ui/views/Sync/SessionPopupArtwork.h"
#include "ui/views/Sync/ViewInfoPhone.h"
#include "ui/views/activities/ActivitiesArtwork.h"

namespace ui::views::Sync {

using base::html::HTMLTools;
using base::ui::mobile::LabelStyle;
using core::sync::activity::EAudioType;
using core::sync::activity::events::ActivityRecordStatusEvent;
using core::sync::module::users::EUserConnectionStatus;
using core::sync::module::users::UserEvent;

namespace {

constexpr const char* kKeys = "views.viewCommunication.infoPopup.";
constexpr const char* kDash = "\xE2\x80\x93";

// Masks off anything above 24 bits and pads with zeros, so 0xFF0000FF gives "#0000FF". The result
// is seven characters plus the terminator, which fills the buffer exactly.
std::string colour(std::uint32_t rgb) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", unsigned(rgb & 0xFFFFFF));
    return hex;
}

// "title value", the value in its colour; both texts escaped.
std::string titled(const std::string& title, const std::string& value, std::uint32_t rgb) {
    return HTMLTools::escapeText(title) + " <font color=\"" + colour(rgb) + "\">" + HTMLTools::escapeText(value) +
           "</font>";
}

// The parent owns the field; the returned reference is only for placing and writing it. Wrapping
// at a fixed width lets a long text grow downwards, which is why layout() measures heights instead
// of assuming one line.
platform::display::TextField& label(platform::display::Sprite& parent, double size, std::uint32_t rgb, bool bold,
                                    double width) {
    LabelStyle style;
    style.size = size;
    style.color = rgb;
    style.bold = bold;
    style.multiline = true;
    style.wordWrap = true;
    auto field = base::ui::mobile::makeLabel(style);
    field->setWidth(width);
    return parent.addChild(std::move(field));
}

}  // namespace

// Divides by 1024 and rounds halves up: 1536 gives 1.5 and prints "2", 512 prints "1", and 500
// gives 0.49, which rounds to 0 and prints "< 1". Zero and negative values print "< 1" too, while
// NaN and infinity print the dash.
std::string ViewInfo::bandwidth(double value) {
    if (!std::isfinite(value)) return kDash;
    const double kb = std::floor(value / 1024 + 0.5);
    if (kb < 1) return "< 1";
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, kb, std::chars_format::fixed, 0).ptr;
    return std::string(digits, end);
}

// Prints the shortest decimal form that reads back as the same double, without an exponent: 42
// gives "42" and 42.5 gives "42.5". Nothing is rounded here. The large buffer is needed because
// fixed notation of an extreme double runs to more than 300 characters.
std::string ViewInfo::latency(double value) {
    if (!std::isfinite(value)) return kDash;
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    return std::string(digits, end);
}

// The style sizes are multiplied by the native scale, so a width of 300 at scale 2 asks for 600.
// The title stays empty when there is no session or its configuration is absent.
base::ui::windows::Window& ViewInfo::open(base::ui::mobile::ViewMobile& screen, platform::display::DisplayObject& target) {
    const core::sync::KelSync* sync = sessionOf(screen.context());
    std::string title = sync && sync->config() ? sync->config()->session().title() : "";
    const double scale = base::app::App::nativeScale();
    return openSessionPopup(screen, kPopupId, std::move(title), target,
                            base::geom::Size(kStyle.popupWidth * scale, kStyle.popupHeight * scale),
                            base::ui::views::ViewClass::of<ViewInfo>());
}

ViewInfo::ViewInfo(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    // This subscription sits in _lifetime and not in _following, because clear() releases
    // _following on each init and the reset of _persistent has to outlast that.
    _lifetime += subscribe(base::ui::views::ViewEvent::DEACTIVATED, [this] { _persistent = false; });
    init(this->settings());
}

ViewInfo::~ViewInfo() = default;

std::string ViewInfo::text(const std::string& key) const { return context().texts().getText(kKeys + key); }

void ViewInfo::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    // Building waits until constructed() holds; the constructor calls init itself as its last
    // step.
    if (!constructed()) return;
    base::log::guard(_log, "init", [&] {
        // Clearing first makes a repeated init replace the content instead of stacking a second
        // set of children. follow() comes after build() because its handlers write to the fields
        // without null checks, and layout() comes last because it measures finished texts.
        clear();
        build();
        follow();
        layout();
    });
}

// Takes the member by reference and nulls it before unloading, so the view never holds a pointer
// to a sprite that is on its way out. The removed child goes to deleteLater instead of being
// destroyed on the spot. A null member is ignored.
void ViewInfo::drop(base::ui::UISprite*& sprite) {
    if (!sprite) return;
    base::ui::UISprite* gone = sprite;
    sprite = nullptr;
    gone->unload();
    context().runtime().deleteLater(removeChild(*gone));
}

void ViewInfo::clear() {
    // Released before any child is removed, so that no event can reach a write method while its
    // field is null.
    _following.release();
    for (base::ui::UISprite** sprite : {&_connectionIcon, &_recordIcon, &_audioIcon}) drop(*sprite);
    if (_phoneBtn) {
        // The member has a more derived pointer type and cannot bind to the reference drop()
        // takes, hence the local copy and the separate nulling.
        base::ui::UISprite* button = _phoneBtn;
        _phoneBtn = nullptr;
        drop(button);
    }
    // Text fields are not UISprites, so they cannot go through drop(); they are nulled, removed
    // and deleted later in the same order, without an unload call.
    for (platform::display::TextField** field : {&_connection, &_figures, &_record, &_audio, &_version}) {
        if (!*field) continue;
        platform::display::TextField* gone = *field;
        *field = nullptr;
        context().runtime().deleteLater(removeChild(*gone));
    }
}

void ViewInfo::build() {
    const core::sync::KelSync* sync = sessionOf(context());
    const auto* me = sync ? sync->myUser() : nullptr;
    // Without a session or configuration the type falls back to VOICEIP, which leads to the
    // headset icon and no telephone button.
    const std::uint32_t audioType = sync && sync->config() ? sync->config()->session().audioType() : EAudioType::VOICEIP;
    const double textWidth = std::max(0.0, width() - kStyle.textX);

    _connectionIcon = &addChild(std::make_unique<ui::views::IconConnected>());
    _connection = &label(*this, kStyle.titleSize, kStyle.white, true, textWidth);
    _figures = &label(*this, kStyle.figuresSize, kStyle.figures, false, textWidth);
    _record = &label(*this, kStyle.titleSize, kStyle.white, true, textWidth);
    _audio = &label(*this, kStyle.titleSize, kStyle.white, true, textWidth);

    // The telephone row needs all three: a session type other than VOICEIP, a known user, and that
    // user being on the phone. Otherwise the internet wording and headset icon are used.
    const bool onPhone = audioType != EAudioType::VOICEIP && me && me->usingPhone();
    if (onPhone)
        _audioIcon = &addChild(std::make_unique<IconVOPhone>());
    else
        _audioIcon = &addChild(std::make_unique<IconCasque>());
    _audio->setHtmlText(titled(text("audio.title"), text(onPhone ? "audio.phone" : "audio.internet"), kStyle.audio));

    if (audioType != EAudioType::VOICEIP) {
        auto button = std::make_unique<buttons::ButtonLabel>(text("audio.phoneInfos"),
                                                             base::geom::Size(width(), kStyle.buttonHeight));
        button->setStyle("decoration", base::ui::GraphicClass::of<ui::views::activities::ButtonArrowIcon>());
        button->setStyle("decorationPosition", std::string("right"));
        button->setName("phoneInfos");
        _phoneBtn = &addChild(std::move(button));
        // Kept in _following, so clear() ends the subscription before it drops the button.
        _following += _phoneBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] {
            base::log::guard(_log, "phoneInfos", [&] { showPhonePage(); });
        });
    }

    const base::app::AppDescriptor& app = base::app::App::descriptor();
    _version = &label(*this, kStyle.versionSize, kStyle.version, false, textWidth);
    _version->setText(app.name() + " " + app.version().join(",") + (base::app::App::isDebugBuild() ? " DEBUG" : ""));

    // These need the labels made above. writeRecord() also creates the record icon, which is still
    // null here and which layout() dereferences.
    writeConnection();
    writeFigures();
    writeRecord();
}

void ViewInfo::follow() {
    core::sync::KelSync* sync = sessionOf(context());
    if (!sync) return;
    if (auto* me = sync->myUser()) {
        // New statistics rewrite the text alone; the status and record handlers below also lay out
        // again, since their rows can change height or icon.
        _following += me->subscribe(UserEvent::CONNECTION_STATS, [this] {
            base::log::guard(_log, "connectionStats", [&] { writeFigures(); });
        });
        _following += me->subscribe(UserEvent::CONNECTION_STATUS, [this] {
            base::log::guard(_log, "connectionStatus", [&] {
                writeConnection();
                writeFigures();
                layout();
            });
        });
    }
    _following += closeWhenOnPhone(*this, _log);
    if (auto* activity = sync->activity())
        _following += activity->recordStatus().subscribe(ActivityRecordStatusEvent::RECORD_UPDATED, [this] {
            base::log::guard(_log, "recordStatus", [&] {
                writeRecord();
                layout();
            });
        });
}

void ViewInfo::writeConnection() {
    const core::sync::KelSync* sync = sessionOf(context());
    const std::uint32_t status =
        sync && sync->myUser() ? sync->myUser()->connectionStatus() : EUserConnectionStatus::GOOD;
    // Any status other than POOR or AVERAGE takes the good colour, including the GOOD assumed when
    // there is no session or user.
    const std::uint32_t rgb = status == EUserConnectionStatus::POOR      ? kStyle.poor
                              : status == EUserConnectionStatus::AVERAGE ? kStyle.average
                                                                         : kStyle.good;
    _connection->setHtmlText(
        titled(text("connection.title"), text("connection.state_" + EUserConnectionStatus::toString(status)), rgb));
}

void ViewInfo::writeFigures() {
    const core::sync::KelSync* sync = sessionOf(context());
    // Default statistics stand in when there is no session or user, so the three placeholders
    // still get replaced.
    const core::sync::module::users::UsersStats stats =
        sync && sync->myUser() ? sync->myUser()->stats() : core::sync::module::users::UsersStats();
    std::string up = text("connection.up"), down = text("connection.down"), ping = text("connection.latency");
    base::utils::StringHelper::replaceFirst(up, "%up%", bandwidth(stats.bw_in));
    base::utils::StringHelper::replaceFirst(down, "%down%", bandwidth(stats.bw_out));
    base::utils::StringHelper::replaceFirst(ping, "%latency%", latency(stats.ping_rtt));
    _figures->setText(up + "\n" + down + " " + ping);
}

void ViewInfo::writeRecord() {
    core::sync::KelSync* sync = sessionOf(context());
    const bool active = sync && sync->activity() && sync->activity()->recordStatus().active();
    _record->setHtmlText(titled(text("record.title"), text(active ? "record.on" : "record.off"),
                                active ? kStyle.recordOn : kStyle.recordOff));
    base::ui::UISprite* wanted = _recordIcon;
    // The class of the present icon serves as the record of what is shown, so no separate flag has
    // to be kept in step. An update that leaves the state unchanged keeps its icon; a null icon
    // counts as not shown and gets created. A new icon has no position yet, so callers must run
    // layout() afterwards.
    const bool shown = wanted && (active ? dynamic_cast<IconRecordOn*>(wanted) != nullptr
                                          : dynamic_cast<IconRecordOff*>(wanted) != nullptr);
    if (shown) return;
    drop(_recordIcon);
    if (active)
        _recordIcon = &addChild(std::make_unique<IconRecordOn>());
    else
        _recordIcon = &addChild(std::make_unique<IconRecordOff>());
}

void ViewInfo::layout() {
    // build() creates the fields together, so this one null check stands for all of them.
    if (!_connection) return;
    _connectionIcon->move(kStyle.iconX, kStyle.iconY);
    _connection->move(kStyle.textX, kStyle.titleY);
    _figures->move(kStyle.textX, _connection->y() + _connection->textHeight() + kStyle.titleGap);
    const double figuresBottom = _figures->y() + _figures->height();
    // Centres the text on its icon and returns the icon's bottom edge. With top 100, an icon 24
    // high and a field 18 high, the text goes to 103 and the result is 124. A field taller than
    // its icon starts above top and does not push the next row down.
    auto row = [&](base::ui::UISprite& icon, platform::display::TextField& field, double top) {
        icon.move(kStyle.iconX, top);
        field.move(kStyle.textX, top + std::round((icon.height() - field.height()) / 2));
        return top + icon.height();
    };
    const double recordBottom = row(*_recordIcon, *_record, figuresBottom + kStyle.rowGap);
    double bottom = row(*_audioIcon, *_audio, recordBottom + kStyle.rowGap);
    if (_phoneBtn) {
        _phoneBtn->move(0, bottom + kStyle.buttonGap);
        bottom = _phoneBtn->y() + _phoneBtn->height();
    }
    _version->move(kStyle.textX, bottom + kStyle.versionGap);
    // The window follows the content height, so a longer text or the extra button resizes it on
    // each layout pass.
    if (base::ui::windows::Window* window = parentWindow())
        window->setContentSize(base::geom::Size(width(), _version->y() + _version->height()));
}

// One page class shared by all instances, returned by mutable reference so that a caller can
// replace it. An empty class turns showPhonePage() into a no-op.
base::ui::views::ViewClass& ViewInfo::phonePage() {
    static base::ui::views::ViewClass page = base::ui::views::ViewClass::of<ViewInfoPhone>();
    return page;
}

void ViewInfo::showPhonePage() {
    const base::ui::views::ViewClass& page = phonePage();
    if (!page || !manager()) return;
    // Kept while the telephone page shows; released the next time it is left.
    _persistent = true;
    manager()->show(page);
    // The cast yields null when there is no parent window or it is of another kind, and the close
    // button is then left alone.
    if (auto* pop = dynamic_cast<base::ui::mobile::WindowMobilePop*>(parentWindow())) pop->showCloseButton(true);
}

void ViewInfo::unload() {
    // A second call does nothing. Subscriptions end before the base unloads, so handlers cannot
    // run on a view being taken down.
    if (unloaded()) return;
    _following.release();
    View::unload();
}

}  // namespace ui::views::Sync
