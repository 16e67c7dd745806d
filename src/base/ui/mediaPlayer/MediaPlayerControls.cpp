/*
 * Builds and runs the control bar of a media player: elapsed and remaining time, a status icon
 * with its label, a progress track with its fill, and a toggle that maximizes the video. The bar
 * keeps no playback state; it reads status, time and duration from the player it refers to, and
 * the toggle calls back into that player. _redraw() applies changed styles, refreshes the status,
 * lays the parts out when needed and sizes the background last, since that size depends on the
 * parts. Between redraws a timer calls updateTimeInfo(), which changes only the times and the
 * fill.
 */
#include "base/ui/mediaPlayer/MediaPlayerControls.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/ui/ButtonEvent.h"
#include "base/ui/ButtonIcon.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "base/ui/mediaPlayer/MediaPlayerSkins.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/runtime/TimerEvent.h"
#include "platform/tween/Tweener.h"

namespace base::ui::mediaPlayer {

using platform::display::DropShadowFilter;
using platform::display::Filter;
using platform::display::TextAlign;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::display::TextFormat;

namespace {

// Space between the status icon and its label. placeStatus() counts it even when there is no icon.
constexpr double kStatusGap = 4;
// The fill moves smoothly only for steps below this share of the track.
constexpr double kSmoothStep = 0.1;

TextFormat format(std::uint32_t color, bool bold, TextAlign align) {
    TextFormat f;
    f.font = "Arial";
    f.size = 12;
    f.color = color;
    f.bold = bold;
    f.align = align;
    return f;
}

// The fill of the track is sized by scaling; a width of 0 keeps it drawn (hidden) so that it
// can grow again.
double widthOf(const UISprite* part) { return part ? part->width() : 0; }

}  // namespace

// The keys are the exact names the other methods look up, so "eplasedTimeStyle" must keep its
// spelling here and in _redraw(). Each value needs the type its reader asks for, such as a double
// for progressWidth. The icons are empty by default, so no status icon is made until a style
// supplies one.
Styles MediaPlayerControls::defaultStyles() {
    return {
        {"bgSkin", GraphicClass::of<DefaultBackground>()},
        {"progressBgSkin", GraphicClass::of<DefaultProgressBg>()},
        {"progressBarSkin", GraphicClass::of<DefaultProgressBar>()},
        {"padding", geom::Padding(8)},
        {"progressWidth", 310.0},
        {"eplasedTimeStyle", format(0xFFFFFF, true, TextAlign::Left)},
        {"remainingTimeStyle", format(0xFFFFFF, false, TextAlign::Right)},
        {"statusStyle", format(0x666666, false, TextAlign::Left)},
        {"textFilters", std::vector<Filter>{DropShadowFilter{1, 90, 0x000000, 0.9, 1, 1, 1, 1}}},
        {"pauseIcon", {}},
        {"playIcon", {}},
        {"stopIcon", {}},
        {"maximizeIcon", {}},
        {"unMaximizeIcon", {}},
        {"maximizeButtonSize", geom::Size(40, 40)},
        {"pausedLabel", std::string("Paused")},
        {"playingLabel", std::string("Playing")},
        {"stoppedLabel", std::string("Stopped")},
        {"bufferingLabel", std::string("Buffering...")},
    };
}

// Hours appear only when there are any, and minutes are padded only after hours: 65 gives "1:05",
// while 3725 gives h = 1, m = 62 % 60 = 2, s = 5 and so "1:02:05".
std::string MediaPlayerControls::formatTime(std::uint32_t seconds) {
    const std::uint32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    auto two = [](std::uint32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    if (h > 0) return std::to_string(h) + ":" + two(m) + ":" + two(s);
    return std::to_string(m) + ":" + two(s);
}

// The player is held by reference and read from later callbacks, so it must outlive the bar.
MediaPlayerControls::MediaPlayerControls(MediaPlayer& mediaPlayer, Styles styles, bool allowMaximize)
    : UIComponent(defaultStyles()), _mediaPlayer(mediaPlayer), _allowMaximize(allowMaximize) {
    setStyles(styles);
    // Texts change between layouts without the fields being moved. The right anchor of the
    // remaining time keeps its right edge at the end of the track when the number of digits
    // changes.
    for (auto [field, anchor] : {std::pair{&_elapsedTimeField, TextFieldAutoSize::Left},
                                 std::pair{&_remainingTimeField, TextFieldAutoSize::Right},
                                 std::pair{&_statusField, TextFieldAutoSize::Left}}) {
        *field = &addChild(std::make_unique<TextField>());
        (*field)->setSelectable(false);
        (*field)->setAutoSize(anchor);
    }
    // The toggle is owned either by _spareButton or by the display list, never by both.
    // _maximizeButton points to it in both cases, so it can be styled and measured while it is not
    // shown.
    _spareButton = std::make_unique<ButtonIcon>(true, false, true);
    _maximizeButton = _spareButton.get();
    _maximizeButton->setStyles({{"iconFilters", std::vector<Filter>{DropShadowFilter{2, 55, 0x000002, 0.6, 4, 4, 1, 1}}},
                                {"autoWidth", true},
                                {"padding", geom::Padding(0)},
                                {"upSkin", GraphicClass::of<TransparentSkin>()},
                                {"downSkin", GraphicClass::of<TransparentSkin>()},
                                {"overSkin", GraphicClass::of<TransparentSkin>()}});
    _maximizeButton->setSize(40, 40);
    // The toggle hands its state to the player; updateMaximized() carries the player's state the
    // other way.
    _lifetime += _maximizeButton->subscribe(ButtonEvent::SELECTION,
                                            [this] { _mediaPlayer.maximize(_maximizeButton->selected()); });
    if (_allowMaximize) addChild(std::move(_spareButton));
    _lifetime += _updateTimer.subscribe(platform::runtime::TimerEvent::TIMER, [this] { updateTimeInfo(); });
    validate();
}

MediaPlayerControls::~MediaPlayerControls() = default;

// resizeBar() gives the background the size of the whole bar, so that is measured when there is
// one. Without it the logical size set by the same method is used.
geom::Size MediaPlayerControls::size() const {
    if (_bg) return geom::Size(_bg->width(), _bg->height(), _bg->scale());
    return UIComponent::size();
}

geom::Padding MediaPlayerControls::padding() const {
    const auto* p = style<geom::Padding>("padding");
    return p ? *p : geom::Padding(0);
}

// Fractions are cut off, so 310.7 lays out as 310. A missing style counts as 0.
double MediaPlayerControls::progressWidth() const {
    const auto* w = style<double>("progressWidth");
    return w ? std::trunc(*w) : 0;
}

std::string MediaPlayerControls::text(const char* name) const {
    const auto* t = style<std::string>(name);
    return t ? *t : std::string();
}

void MediaPlayerControls::setAllowMaximize(bool allow) {
    if (allow == _allowMaximize) return;
    _allowMaximize = allow;
    if (allow) {
        // Goes back just above the status label. The move empties _spareButton, as the display
        // list owns the toggle from here.
        if (_spareButton) addChildAt(std::move(_spareButton), getChildIndex(*_statusField) + 1);
    } else if (_maximizeButton->parent() == this) {
        _spareButton.reset(static_cast<ButtonIcon*>(removeChild(*_maximizeButton).release()));
    }
    // The bar's width includes the toggle only while it is allowed, so the next _redraw() has to
    // run resizeBar().
    invalidate(InvalidationKind::SIZE);
}

void MediaPlayerControls::updateMaximized() { _maximizeButton->setSelected(_mediaPlayer.maximized()); }

// Skins

void MediaPlayerControls::replaceSkin(const char* name, UISprite*& part, bool& fullLayout) {
    // A part already made by the wanted class is kept. Otherwise the old one is removed, unloaded
    // and destroyed, and an empty style then leaves the member null, which is why users of these
    // parts test for null.
    const GraphicClass* skin = style<GraphicClass>(name);
    if (part && skin && skin->isInstance(part)) return;
    // `part` refers to the member itself, so its address tells which part is being replaced, even
    // while it is null.
    const bool fill = &part == &_progressBar, track = &part == &_progressBg;
    std::optional<geom::Size> remembered;
    if (part) {
        remembered = geom::Size(part->width(), part->height());
        auto old = removeChild(*part);
        static_cast<UISprite&>(*old).unload();
        part = nullptr;
    }
    if (!skin || !*skin) return;
    // The background at the bottom; the track, then the fill, under the status icon.
    std::size_t at = 0;
    // Inserting at a child's index pushes that child up, so the new part lands directly below it.
    // With no icon yet the part goes on top, and updateStatusDisplay() later adds the icon above
    // it.
    if (fill || track) at = _statusIcon ? getChildIndex(*_statusIcon) : numChildren();
    // The track must stay under the fill. If the fill is at 5 once the old track is gone, the new
    // track takes 5 and the fill moves to 6.
    if (track && _progressBar) at = getChildIndex(*_progressBar);
    part = &addChildAt(skin->make(), at);
    if (!fullLayout && remembered) {
        if (fill)
            part->setWidth(remembered->width());
        else
            part->setSize(*remembered);
    } else if (fill) {
        // A new fill starts empty; updateTimeInfo(), reached later in the same _redraw(), works
        // out its width.
        setFillWidth(0);
    } else {
        // Without an earlier size to take over, or with a full layout already due, the part relies
        // on the layout for its place and size.
        fullLayout = true;
    }
}

void MediaPlayerControls::setFillWidth(double width) {
    if (!_progressBar) return;
    _progressBar->setWidth(width);
}

// Layout

void MediaPlayerControls::_redraw() {
    // Besides these two styles, replaceSkin() can turn fullLayout on through its reference.
    // `resize` alone only recomputes the outline of the bar.
    bool fullLayout = isInvalidStyle("padding") || isInvalidStyle("progressWidth");
    bool resize = isInvalid(InvalidationKind::SIZE);

    if (isInvalidStyle("bgSkin")) replaceSkin("bgSkin", _bg, fullLayout);
    if (isInvalidStyle("progressBgSkin")) replaceSkin("progressBgSkin", _progressBg, fullLayout);
    if (isInvalidStyle("progressBarSkin")) replaceSkin("progressBarSkin", _progressBar, fullLayout);
    if (isInvalidStyle("maximizeButtonSize")) {
        if (const auto* s = style<geom::Size>("maximizeButtonSize")) _maximizeButton->setSize(*s);
        resize = true;
    }
    for (auto [name, field] : {std::pair{"eplasedTimeStyle", _elapsedTimeField},
                               std::pair{"remainingTimeStyle", _remainingTimeField},
                               std::pair{"statusStyle", _statusField}}) {
        if (!isInvalidStyle(name)) continue;
        if (const auto* f = style<TextFormat>(name)) {
            // The default format covers text set later, the second call the text already in the
            // field.
            field->setDefaultTextFormat(*f);
            field->setTextFormat(*f);
        }
    }
    if (isInvalidStyle("textFilters")) {
        const auto* filters = style<std::vector<Filter>>("textFilters");
        for (TextField* field : {_elapsedTimeField, _remainingTimeField, _statusField})
            field->setFilters(filters ? *filters : std::vector<Filter>{});
    }
    if (isInvalidStyle("maximizeIcon")) {
        _maximizeButton->setStyle("icon", getStyle("maximizeIcon"));
        resize = true;  // the toggle's width follows its icon
    }
    // Not while maximised: the shown icon would change under the user.
    if (isInvalidStyle("unMaximizeIcon") && !_maximizeButton->selected())
        _maximizeButton->setStyle("iconSelected", getStyle("unMaximizeIcon"));

    // Runs before the layout, which measures the icon and label set here. When a full layout
    // follows, that places them itself, so repositioning is turned off.
    updateStatusDisplay(!fullLayout);

    if (fullLayout) {
        const geom::Padding p = padding();
        const double tw = progressWidth();
        for (UISprite* part : {_progressBg, _progressBar}) {
            if (part) part->setX(p.left);
        }
        if (_progressBg) _progressBg->setWidth(tw);
        const auto duration = _mediaPlayer.duration();
        // With 30 of 120 seconds played on a track of 310 the fill is 30 * 310 / 120 = 77.5 wide.
        // The test for a duration above 0 prevents a division by zero.
        setFillWidth(_mediaPlayer.hasMedia() && duration > 0 ? _mediaPlayer.time() * tw / duration : 0);
        const auto* statusFormat = style<TextFormat>("statusStyle");
        const double statusSize = statusFormat && statusFormat->size ? *statusFormat->size : 12;
        // Raises the text by 0.3 of its font size: with padding 8 and size 12 that is 8 -
        // round(3.6) = 4. Both time fields take over this y, so the three texts share a line.
        _statusField->setY(p.top - std::round(0.3 * statusSize));
        placeStatus();
        _elapsedTimeField->move(p.left, _statusField->y());
        _remainingTimeField->move(p.left + tw - _remainingTimeField->width(), _statusField->y());
        _maximizeButton->setX(p.left + tw + p.right);
        const double iconHeight = _statusIcon ? _statusIcon->height() : 0;
        // The track goes below the taller of label and icon, with the top padding used again as
        // the gap: a height of 18.6 and padding 8 give 8 + 18 + 8 = 34.
        const double trackY = p.top + std::trunc(std::max(_statusField->height(), iconHeight)) + p.top;
        for (UISprite* part : {_progressBg, _progressBar}) {
            if (part) part->setY(trackY);
        }
        // resizeBar() reads the track's width and y, so it must follow the placing above.
        resize = true;
    }
    if (resize) resizeBar();
}

// The icon and the label, centred together on the track.
void MediaPlayerControls::placeStatus() {
    const geom::Padding p = padding();
    const double tx = _progressBg ? _progressBg->x() : p.left;
    const double tw = _progressBg ? _progressBg->width() : progressWidth();
    const double iw = _statusIcon ? _statusIcon->width() : 0;
    // Half of the space left over. For a track at 8 that is 310 wide, an icon of 16 and a label of
    // 50, g is (310 - 16 - 50 - 4) / 2 = 120, which puts the icon at 128 and the label at 148.
    const double g = std::round((tw - iw - _statusField->width() - kStatusGap) / 2);
    if (_statusIcon) _statusIcon->move(tx + g, p.top);
    _statusField->setX(tx + g + iw + kStatusGap);
}

void MediaPlayerControls::resizeBar() {
    const geom::Padding p = padding();
    const double tw = _progressBg ? _progressBg->width() : progressWidth();
    double w = tw + p.left + p.right;
    // Measured once drawn: an automatic width follows its icon.
    _maximizeButton->validate();
    // With padding 8, a track of 310 and a toggle 40 wide, the bar is 326 + 40 + 8 = 374 wide.
    if (_allowMaximize) w += _maximizeButton->width() + p.right;
    const double h = (_progressBg ? _progressBg->y() + _progressBg->height() : 0) + p.bottom;
    if (_bg) _bg->setSize(w, h);
    logicalSize().set(w, h);
    _maximizeButton->setY((h - _maximizeButton->height()) / 2);
}

// Status and times

const char* MediaPlayerControls::labelStyle() const {
    // Null stands for idle and for a status not listed here. updateStatusDisplay() then shows an
    // empty label and does not start the timer.
    const std::string& s = _mediaPlayer.status();
    if (s == MediaPlayer::STATUS_STOPPED) return "stoppedLabel";
    if (s == MediaPlayer::STATUS_PAUSED) return "pausedLabel";
    if (s == MediaPlayer::STATUS_PLAYING) return "playingLabel";
    if (s == MediaPlayer::STATUS_BUFFERING) return "bufferingLabel";
    return nullptr;
}

void MediaPlayerControls::updateStatusDisplay(bool allowReposition) {
    // A status change can still arrive after unload(), when the icon is gone and the timer must
    // not be started again.
    if (unloaded()) return;
    const std::string& status = _mediaPlayer.status();
    const char* iconStyle = "playIcon";
    if (status == MediaPlayer::STATUS_IDLE || status == MediaPlayer::STATUS_STOPPED) iconStyle = "stopIcon";
    if (status == MediaPlayer::STATUS_PAUSED) iconStyle = "pauseIcon";
    const GraphicClass* iconClass = style<GraphicClass>(iconStyle);
    bool changed = false;
    // The icon is rebuilt only when its class differs, so changing between playing and buffering,
    // which share "playIcon", keeps the same one.
    if (!_statusIcon || !iconClass || !iconClass->isInstance(_statusIcon)) {
        if (_statusIcon) {
            auto old = removeChild(*_statusIcon);
            static_cast<UISprite&>(*old).unload();
            _statusIcon = nullptr;
        }
        if (iconClass && *iconClass) {
            _statusIcon = &addChild(iconClass->make());
            changed = true;
        }
    }

    const char* label = labelStyle();
    // Only the stopped status halts the timer. Playing, buffering and paused start it if needed,
    // and idle leaves it as it was.
    if (status == MediaPlayer::STATUS_STOPPED)
        _updateTimer.stop();
    else if (label && !_updateTimer.running())
        _updateTimer.start();
    const std::string shown = label ? text(label) : std::string();
    if (shown != _statusField->text()) {
        _statusField->setText(shown);
        changed = true;
    }
    // Refreshes the times at once instead of waiting for the next tick.
    updateTimeInfo();
    if (allowReposition && changed) placeStatus();
}

void MediaPlayerControls::updateTimeInfo() {
    const bool media = _mediaPlayer.hasMedia();
    const std::string& status = _mediaPlayer.status();
    const std::uint32_t duration = _mediaPlayer.duration();
    std::uint32_t elapsed = 0;
    if (media && status != MediaPlayer::STATUS_STOPPED && status != MediaPlayer::STATUS_IDLE) {
        const double t = _mediaPlayer.time();
        // Limited before the cast, so the value fits and `duration - elapsed` below cannot wrap
        // round: 125.7 of 120 seconds gives 120, leaving 0. A position that is not above 0 counts
        // as 0.
        elapsed = t > 0 ? static_cast<std::uint32_t>(std::min(std::trunc(t), double(duration))) : 0;
    }
    const std::uint32_t remaining = media ? duration - elapsed : 0;
    _elapsedTimeField->setText(formatTime(elapsed));
    _remainingTimeField->setText("-" + formatTime(remaining));

    // Must come before the null test. The running tween holds a plain pointer to the fill, which
    // replaceSkin() may have destroyed earlier in the same _redraw().
    _fillTween.cancel();
    if (!_progressBar) return;
    const double tw = _progressBg ? _progressBg->width() : progressWidth();
    // A medium without a length shows an empty track.
    const double target = media && duration > 0 ? elapsed * tw / duration : 0;
    const double current = widthOf(_progressBar);
    // On a track of 310 the limit is 31. One second of a 120 second medium moves the fill by about
    // 2.6 and glides; a seek of 30 seconds moves it by 77.5 and jumps. When not playing, the fill
    // is set directly.
    if (_mediaPlayer.playing() && media && std::abs(current - target) < kSmoothStep * tw) {
        UISprite* fill = _progressBar;
        // The glide lasts one timer interval, converted to seconds, so the fill arrives about when
        // the next tick sets a new target.
        _fillTween = platform::tween::Tweener::get().to(
            *fill, updateInterval() / 1000,
            {platform::tween::TweenProperty{[fill] { return fill->width(); }, [fill](double w) { fill->setWidth(w); },
                                            target}});
    } else {
        setFillWidth(target);
    }
}

void MediaPlayerControls::unload() {
    if (unloaded()) return;
    // The tween and the timer stop first, because both act on parts of the bar.
    _fillTween.cancel();
    _updateTimer.stop();
    for (UISprite** part : {&_bg, &_statusIcon}) {
        if (!*part) continue;
        auto old = removeChild(**part);
        static_cast<UISprite&>(*old).unload();
        *part = nullptr;
    }
    for (TextField* field : {_elapsedTimeField, _remainingTimeField, _statusField}) {
        // Kept rather than destroyed, so the field pointers stay valid after unloading.
        if (field->parent() == this) _spareFields.push_back(removeChild(*field));
    }
    // After this _spareButton owns the toggle whether it was shown or not, so the next line can
    // use it without a test.
    if (_maximizeButton->parent() == this)
        _spareButton.reset(static_cast<ButtonIcon*>(removeChild(*_maximizeButton).release()));
    _spareButton->unload();
    UIComponent::unload();
}

}  // namespace base::ui::mediaPlayer
