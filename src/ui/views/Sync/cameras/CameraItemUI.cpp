/*
 * Builds a camera tile and keeps its picture, name band, audio indicator and warning strip in step
 * with the stream and the tile's size. The constructor makes the fixed parts, subscribes to the
 * stream and starts the first display; later changes come through the setters and through stream
 * events. Layout runs from setPosition() into setSize(), which redraws and places the parts from
 * the stored position. The indicator and the warning icon are each owned either by the display
 * list or by a spare pointer, while a raw pointer keeps naming them in both states. unload() stops
 * animations and events before it takes the parts away.
 */
#include "ui/views/Sync/cameras/CameraItemUI.h"

#include <cmath>
#include <string>

#include "AudioActivityIndicator.h"
#include "base/app/App.h"
#include "base/net/NetStreamEvent.h"
#include "base/ui/UISpriteRect.h"
#include "core/sync/module/streams/CamerasLayout.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/Video.h"
#include "platform/input/MouseEvent.h"
#include "platform/media/CameraView.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/NodeTween.h"
#include "platform/tween/Tweener.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/cameras/CamerasStyle.h"
#include "ui/views/Sync/cameras/events/CameraItemUIEvent.h"

namespace ui::views::Sync::cameras {

using base::net::NetStreamEvent;
using core::sync::module::streams::CamerasLayout;
using core::sync::module::streams::StreamLocalUser;
using core::sync::module::streams::StreamsEvent;
using core::sync::module::streams::StreamUser;
using platform::display::Shape;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::display::TextFormat;

namespace {
const CamerasStyle& S = kCamerasStyle;

// Gives an empty string when the stream has no user, so the label is then blank.
std::string nameOf(const StreamUser& stream) {
    const auto* user = stream.user();
    return user ? user->firstName() + " " + user->lastName() : std::string();
}

TextFormat labelFormat(double size, bool bold) {
    TextFormat f;
    f.font = S.font;
    f.size = size * base::app::App::nativeScale();
    f.color = S.nameColor;
    f.bold = bold;
    return f;
}
}  // namespace

// The label height is scaled to the device and rounded down: 15 at a scale of 1.5 is 22.5 and
// becomes 22. Whether the tile is local is settled here once, from the stream's type, and decides
// which video path is used from then on.
CameraItemUI::CameraItemUI(CamerasModule& module, StreamUser& stream, bool highlighted, unsigned labelHeight)
    : CameraItem(stream),
      _module(&module),
      _local(dynamic_cast<StreamLocalUser*>(&stream) != nullptr),
      _labelHeight(unsigned(std::floor(labelHeight * base::app::App::nativeScale()))),
      _doubleTapDelay(base::app::App::settings().doubleClickDelay) {
    for (const char* type : {NetStreamEvent::AUDIO_ADDED, NetStreamEvent::AUDIO_REMOVED})
        _lifetime += stream.subscribe(type, [this] { updateAudioStatus(); });
    // A stream whose playback is told unsupported late is looked at again when its video comes.
    _lifetime += stream.subscribe(NetStreamEvent::VIDEO_ADDED, [this] {
        if (!_local) chooseVideoSource();
    });

    _bg = &addChildAt(std::make_unique<Shape>(), 0);
    auto indicator = std::make_unique<AudioActivityIndicator>();
    indicator->setX(S.margin);
    indicator->setCacheAsBitmap(true);
    indicator->setScaleX(S.indicatorScale);
    indicator->setScaleY(S.indicatorScale);
    _indicator = indicator.get();
    // The indicator starts off the tile, owned by the spare pointer, until updateAudioStatus()
    // finds that the stream has audio.
    _spareIndicator = std::move(indicator);

    _labelBG = &addChild(std::make_unique<Shape>());
    auto label = std::make_unique<TextField>();
    label->setDefaultTextFormat(labelFormat(S.nameSize, false));
    label->setWidth(50);
    label->setHeight(_labelHeight);
    label->setAutoSize(TextFieldAutoSize::None);
    label->setMultiline(false);
    label->setWordWrap(false);
    label->setSelectable(false);
    label->setText(nameOf(stream));
    label->setFilters({S.nameShadow});
    label->setX(S.margin);
    _label = &addChild(std::move(label));

    setMouseChildren(false);
    _highlighted = highlighted;
    updateAudioStatus();

    // A tile made while the strip is collapsed starts hidden and receives no video until
    // setShown(true).
    _shown = !_module->collapsed();
    display(true);
    _lifetime += subscribe(platform::input::MouseEvent::MOUSE_DOWN, [this] { onPress(); });

    if (_local) {
        if (_shown) attachCamera();
        // The local camera can start after the tile was made. The event comes from the module's
        // streams, so it is matched against this tile's own stream, and a hidden tile waits for
        // setShown() to attach.
        _lifetime += _module->streams().subscribe(StreamsEvent::STREAM_STATUS, [this](platform::events::Event& e) {
            const auto& s = static_cast<StreamsEvent&>(e);
            if (s.stream() == this->stream() && s.code() && *s.code() == StreamsEvent::streamVideoAdded && _shown)
                attachCamera();
        });
    } else {
        chooseVideoSource();
    }
    // The parts exist only now, so the current size is applied once more to draw and place them.
    setSize(currentSize().width(), currentSize().height());
}

CameraItemUI::~CameraItemUI() = default;

bool CameraItemUI::indicatorOnTile() const { return _indicator && _indicator->parent() == this; }

bool CameraItemUI::unsupportedIconOnTile() const { return _unsupportedIcon && _unsupportedIcon->parent() == this; }

void CameraItemUI::setHighlighted(bool value) {
    if (_highlighted == value) return;
    _highlighted = value;
    drawBand();
}

// Changes the text format, the label's height and the indicator's scale at once. The band's
// drawing and the vertical positions follow the new bandHeight() at the next setSize().
void CameraItemUI::setZoomed(bool value) {
    if (_zoomed == value) return;
    _zoomed = value;
    applyLabelFormat();
    _label->setHeight(bandHeight());
    if (_indicator) {
        const double scale = _zoomed ? S.zoomedIndicatorScale : S.indicatorScale;
        _indicator->setScaleX(scale);
        _indicator->setScaleY(scale);
    }
    updateAudioStatus();
}

void CameraItemUI::applyLabelFormat() {
    // The zoomed look is bold and larger; leaving it gives the plain name back.
    const TextFormat format = _zoomed ? labelFormat(S.zoomedNameSize, true) : labelFormat(S.nameSize, false);
    // The default format serves text set later; the second call restyles the name already in the
    // field.
    _label->setDefaultTextFormat(format);
    _label->setTextFormat(format);
}

void CameraItemUI::setShown(bool value) {
    if (_shown == value) return;
    _shown = value;
    display(false);
}

// On the first display a remote stream is told whether to send video, while the local camera is
// left to the constructor. On later changes applyVideo() handles both kinds.
void CameraItemUI::display(bool first) {
    if (!first) applyVideo(_shown);
    else if (!_local && stream()) stream()->receiveVideo(_shown);
    // An earlier fade must stop first, or a tile hidden and quickly shown again would have two
    // fades pulling its alpha in opposite directions.
    _fade.cancel();
    platform::tween::Tweener::get().killTweensOf(*this);
    // The tile stays drawn even when it is being hidden, so that the fade-out can be seen; it
    // turns invisible when the fade completes.
    setVisible(true);
    if (_shown) {
        // Only the first display starts from zero. A tile shown again during its fade-out rises
        // from the alpha it has reached.
        if (first) setAlpha(0);
        _fade = platform::tween::NodeTween::to(*this, S.fadeSeconds, {{"alpha", 1}});
    } else if (first) {
        setVisible(false);
    } else {
        platform::tween::TweenOptions options;
        options.onComplete = [this] {
            if (!_shown) setVisible(false);
        };
        _fade = platform::tween::NodeTween::to(*this, S.fadeSeconds, {{"alpha", 0}}, std::move(options));
    }
}

void CameraItemUI::applyVideo(bool on) {
    if (_local) {
        if (on)
            attachCamera();
        else
            _cameraView = {};
        return;
    }
    if (StreamUser* s = stream()) s->receiveVideo(on);
}

// Drops the old view before making a new one. Without a camera or a video object the view stays
// empty and cameraAttached() is false.
void CameraItemUI::attachCamera() {
    auto* local = dynamic_cast<StreamLocalUser*>(stream());
    _cameraView = {};
    if (local && local->camera() && video()) _cameraView = platform::media::showCamera(*video(), *local->camera());
}

// Attaches the remote stream to the video object, or detaches it and shows the warning when its
// video cannot be played. A stream with no video yet counts as supported, so it is attached in
// advance. _streamAttached keeps repeated calls from attaching or detaching twice.
void CameraItemUI::chooseVideoSource() {
    StreamUser* s = stream();
    if (!s || !video()) return;
    const bool unsupported = s->hasVideo() && !s->videoPlaybackSupported();
    if (unsupported) {
        if (_streamAttached) s->mediaStream().detachVideo(video());
        _streamAttached = false;
        // Removes the last picture, which could otherwise remain under the warning.
        video()->clear();
    } else if (!_streamAttached) {
        s->mediaStream().attachVideo(video());
        _streamAttached = true;
    }
    showUnsupported(unsupported);
}

void CameraItemUI::setPosition(const base::geom::Rectangle& position) {
    // Stored before setSize(), because the background, the band and the warning strip take their
    // measures from _position and not from the arguments.
    _position = position;
    setSize(position.width, position.height);
    setX(position.x);
    setY(position.y);
}

void CameraItemUI::setSize(double width, double height) {
    CameraItem::setSize(width, height);
    // Once unload() has dropped the label, only the base class's size is updated.
    if (!_label) return;
    const double B = bandHeight();
    const double top = height - B;
    if (_indicator)
        _indicator->setY(CamerasLayout::rounded(top + (B - AudioActivityIndicator::kHeight * _indicator->scaleY()) / 2));
    // Centres the name in the band. With a height of 120, a band of 20 and text 12 high, top is
    // 100 and the label goes to 100 + (20 - 12 - 4) / 2 = 102.
    _label->setY(CamerasLayout::rounded(top + (B - _label->textHeight() - 4) / 2));
    drawBackground();
    drawBand();
    // The warning strip rests on the band, so it moves with the tile's height and with the zoomed
    // band.
    placeUnsupported();
    updateAudioStatus();
}

void CameraItemUI::drawBackground() {
    auto& g = _bg->graphics();
    g.clear();
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, _position.width, _position.height);
    g.endFill();
}

void CameraItemUI::drawBand() {
    ++_bandDraws;
    auto& g = _labelBG->graphics();
    g.clear();
    const double B = bandHeight();
    g.beginFill(_highlighted ? S.highlightColor : S.bandColor, 1);
    g.drawRect(0, _position.height - B, _position.width, B);
    g.endFill();
    // The fill itself is opaque; the band's transparency is set on the whole shape and changes
    // with the highlight.
    _labelBG->setAlpha(_highlighted ? S.highlightAlpha : S.bandAlpha);
}

// Moves the indicator onto or off the tile as the stream's audio comes and goes, and shifts the
// name to make room for it. It depends on the indicator's scale and the tile's width, so
// setZoomed() and setSize() call it too.
void CameraItemUI::updateAudioStatus() {
    const StreamUser* s = stream();
    if (!_label || !_indicator) return;
    if (s && s->hasAudio()) {
        // Adding the indicator empties the spare pointer, so later calls take the other branch and
        // only raise it to the top.
        if (_spareIndicator) addChild(std::move(_spareIndicator));
        else if (_indicator->parent() == this) setChildIndex(*_indicator, numChildren() - 1);
        _indicator->play();
        _label->setX(S.margin + AudioActivityIndicator::kWidth * _indicator->scaleX() + S.margin);
        _label->setWidth(std::max(0.0, _position.width - 25));
    } else {
        if (_indicator->parent() == this) {
            // Ownership returns from the display list to the spare pointer, which keeps _indicator
            // valid for the next time audio starts.
            auto taken = removeChild(*_indicator);
            _spareIndicator.reset(static_cast<AudioActivityIndicator*>(taken.release()));
        }
        _indicator->stop();
        _label->setX(S.margin);
        _label->setWidth(std::max(0.0, _position.width - 2 * S.margin));
    }
}

void CameraItemUI::showUnsupported(bool on) {
    if (on == _unsupportedShown) return;
    _unsupportedShown = on;
    // The warning parts are built the first time they are needed and afterwards only shown or
    // hidden.
    if (on && !_unsupportedBg) {
        auto text = std::make_unique<TextField>();
        TextFormat f;
        f.font = S.font;
        f.size = S.unsupportedSize * base::app::App::nativeScale();
        f.color = 0xFFFFFF;
        text->setDefaultTextFormat(f);
        text->setHeight(_labelHeight);
        text->setAutoSize(TextFieldAutoSize::Left);
        text->setMultiline(false);
        text->setSelectable(false);
        text->setText(_module->unsupportedText());
        _unsupportedBg = &addChild(std::make_unique<base::ui::UISpriteRect>(
            0x000000, base::geom::Size(_position.width, S.unsupportedFirstHeight), S.unsupportedAlpha));
        _unsupportedLabel = &addChild(std::move(text));
        _unsupportedIcon = &addChild(std::make_unique<ui::views::IconWarning>());
    }
    if (!_unsupportedBg) return;
    _unsupportedBg->setVisible(on);
    _unsupportedLabel->setVisible(on);
    _unsupportedIcon->setVisible(on);
    if (on) placeUnsupported();
    // The warning parts were added above the indicator, so it is raised again to stay on top.
    if (indicatorOnTile()) setChildIndex(*_indicator, numChildren() - 1);
}

void CameraItemUI::placeUnsupported() {
    if (!_unsupportedShown || !_unsupportedBg) return;
    const double width = _position.width;
    // The text sizes itself unless it was cut to the band's width; measure it at its natural width.
    _unsupportedLabel->setAutoSize(TextFieldAutoSize::Left);
    const double height = _unsupportedLabel->textHeight() + 4;
    // The strip sits directly on the name band: with a tile of 120, a band of 20 and a text height
    // of 14, it is 18 high and starts at 82.
    const double top = _position.height - bandHeight() - height;
    _unsupportedBg->setSize(width, height);
    _unsupportedBg->setX(0);
    _unsupportedBg->setY(top);
    // The icon is rescaled only when the strip's height changes. The initial value of -1 makes the
    // first pass count as a change.
    if (height != _unsupportedHeight) {
        _unsupportedHeight = height;
        if (_unsupportedIcon)
            _unsupportedIcon->scaleTo(base::geom::Size(std::max(1.0, height - 4), std::max(1.0, height - 4)));
    }
    // The icon and the text are centred together, so that the icon never leaves the tile; when
    // they do not fit, the icon goes and the text is cut to the tile's width.
    const double iconWidth = _unsupportedIcon ? _unsupportedIcon->width() + S.iconGap : 0;
    // The icon's width counts even while it is held aside, so it comes back only when the tile is
    // wide enough for both.
    const bool fits = _unsupportedLabel->textWidth() + iconWidth <= width;
    if (!fits) {
        _unsupportedLabel->setAutoSize(TextFieldAutoSize::None);
        _unsupportedLabel->setWidth(width);
        if (unsupportedIconOnTile()) {
            auto taken = removeChild(*_unsupportedIcon);
            _spareIcon.reset(static_cast<base::ui::UISprite*>(taken.release()));
        }
    } else if (_spareIcon) {
        // Put back just above the text, which keeps it below an indicator that is on top.
        addChildAt(std::move(_spareIcon), getChildIndex(*_unsupportedLabel) + 1);
    }
    const double textWidth = fits ? _unsupportedLabel->width() : width;
    const double group = fits ? textWidth + iconWidth : width;
    // On a tile 160 wide, a label of 84 and an icon with gap of 20 make a group of 104. The text
    // starts at 28 + 20 = 48 and the icon at 28.
    _unsupportedLabel->setX(std::round((width - group) / 2) + (fits ? iconWidth : 0));
    _unsupportedLabel->setY(top + 2);
    if (unsupportedIconOnTile()) {
        _unsupportedIcon->setX(_unsupportedLabel->x() - S.iconGap - _unsupportedIcon->width());
        _unsupportedIcon->setY(top + 2);
    }
}

// Pairs two presses into a zoom request. With a delay of 300, presses at 1000 and 1250 fire the
// event, while presses at 1000 and 1350 leave the second waiting for a partner.
void CameraItemUI::onPress() {
    const std::int64_t now = platform::runtime::Runtime::get().now();
    if (_lastTap && now - *_lastTap <= std::int64_t(_doubleTapDelay)) {
        // Forgotten before firing, so that a third quick press begins a new pair and does not fire
        // again.
        _lastTap.reset();
        events::CameraItemUIEvent e(events::CameraItemUIEvent::ZOOM);
        (void)fire(e);
        return;
    }
    _lastTap = now;
}

void CameraItemUI::unload() {
    if (unloaded()) return;
    // Animations and subscriptions end first, so that no fade callback, press or stream event
    // reaches a tile whose parts are being removed.
    _fade.cancel();
    platform::tween::Tweener::get().killTweensOf(*this);
    _lifetime.release();
    _cameraView = {};
    // The stream must let go of the video object while it is still there, before the base class
    // unloads.
    if (StreamUser* s = stream(); s && _streamAttached && video()) s->mediaStream().detachVideo(video());
    _streamAttached = false;
    if (_indicator) _indicator->stop();
    if (indicatorOnTile()) removeChild(*_indicator);
    _spareIndicator.reset();
    _indicator = nullptr;
    // Removes a part that is still a child and clears its pointer. It reads the part's parent, so
    // the pointer must be null or point to a living object; this is why the icon's pointer is
    // cleared before its spare owner is reset.
    auto drop = [this](auto*& part) {
        if (part && part->parent() == this) removeChild(*part);
        part = nullptr;
    };
    // The icon is on the tile or held aside, never both.
    if (_spareIcon) _unsupportedIcon = nullptr;
    _spareIcon.reset();
    drop(_unsupportedIcon);
    drop(_unsupportedLabel);
    drop(_unsupportedBg);
    drop(_label);
    drop(_labelBG);
    drop(_bg);
    CameraItem::unload();
}

}  // namespace ui::views::Sync::cameras
