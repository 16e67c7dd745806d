#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/sync/module/streams/CameraItem.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"
#include "platform/runtime/Handle.h"

class AudioActivityIndicator;

namespace base::ui {
class UISprite;
class UISpriteRect;
}  // namespace base::ui
namespace platform::display {
class Shape;
class TextField;
}  // namespace platform::display

namespace ui::views::Sync::cameras {

class CamerasModule;

// One tile of the camera strip: the live video of a user, or the local user's own camera, over
// a black background, with a band at the bottom carrying the user's name and, while the stream
// carries audio, the sound-activity indicator. The animator's tile has a coloured band; a stream
// this device cannot play shows a warning band instead of its picture. The strip sets the tile's
// logical visibility (shown), which fades it and starts or stops its video. A double tap fires
// "Camera.Zoom"; the zoomed tile uses larger text and a higher band.
//
// Children, bottom up: background, video, band, name, the warning band's rectangle, text and
// icon; the indicator on top while it is on the tile.
class CameraItemUI : public core::sync::module::streams::CameraItem {
public:
    CameraItemUI(CamerasModule& module, core::sync::module::streams::StreamUser& stream, bool highlighted,
                 unsigned labelHeight);
    ~CameraItemUI() override;

    [[nodiscard]] bool highlighted() const { return _highlighted; }
    void setHighlighted(bool value);
    [[nodiscard]] bool zoomed() const { return _zoomed; }
    void setZoomed(bool value);
    // The logical visibility that the strip sets, apart from whether the tile is drawn (a fading
    // tile still is).
    [[nodiscard]] bool shown() const { return _shown; }
    void setShown(bool value);
    [[nodiscard]] std::uint32_t doubleTapDelay() const { return _doubleTapDelay; }
    void setDoubleTapDelay(std::uint32_t ms) { _doubleTapDelay = ms; }
    // Forgets an unpaired press: the strip calls it when a press turns into a drag.
    void clearLastTap() { _lastTap.reset(); }

    void setPosition(const base::geom::Rectangle& position) override;
    void setSize(double width, double height) override;

    // For the strip and for tests.
    [[nodiscard]] const platform::display::Shape* background() const { return _bg; }
    [[nodiscard]] const platform::display::Shape* band() const { return _labelBG; }
    [[nodiscard]] platform::display::TextField* label() const { return _label; }
    [[nodiscard]] unsigned labelHeight() const { return _labelHeight; }
    [[nodiscard]] double bandHeight() const { return _zoomed ? 2.0 * _labelHeight : _labelHeight; }
    // The indicator, on the tile or not.
    [[nodiscard]] AudioActivityIndicator* indicator() const { return _indicator; }
    [[nodiscard]] bool indicatorOnTile() const;
    [[nodiscard]] bool unsupportedShown() const { return _unsupportedShown; }
    [[nodiscard]] platform::display::TextField* unsupportedLabel() const { return _unsupportedLabel; }
    [[nodiscard]] base::ui::UISprite* unsupportedIcon() const { return _unsupportedIcon; }
    [[nodiscard]] bool unsupportedIconOnTile() const;
    [[nodiscard]] bool isLocal() const { return _local; }
    // The local tile shows its camera.
    [[nodiscard]] bool cameraAttached() const { return static_cast<bool>(_cameraView); }
    // The number of times the band was drawn.
    [[nodiscard]] unsigned bandDraws() const { return _bandDraws; }

    void unload() override;

private:
    void onPress();
    // The first display (first) or a change of shown.
    void display(bool first);
    void applyVideo(bool on);
    void attachCamera();
    void chooseVideoSource();
    void updateAudioStatus();
    void drawBackground();
    void drawBand();
    void showUnsupported(bool on);
    void placeUnsupported();
    void applyLabelFormat();

    CamerasModule* _module;
    bool _local;
    bool _highlighted = false;
    bool _zoomed = false;
    bool _shown = false;
    bool _unsupportedShown = false;
    bool _streamAttached = false;
    unsigned _labelHeight;
    std::uint32_t _doubleTapDelay;
    std::optional<std::int64_t> _lastTap;
    unsigned _bandDraws = 0;
    double _unsupportedHeight = -1;

    platform::display::Shape* _bg = nullptr;
    platform::display::Shape* _labelBG = nullptr;
    platform::display::TextField* _label = nullptr;
    AudioActivityIndicator* _indicator = nullptr;
    std::unique_ptr<AudioActivityIndicator> _spareIndicator;
    base::ui::UISpriteRect* _unsupportedBg = nullptr;
    platform::display::TextField* _unsupportedLabel = nullptr;
    base::ui::UISprite* _unsupportedIcon = nullptr;
    std::unique_ptr<base::ui::UISprite> _spareIcon;

    platform::events::Subscription _cameraView;
    platform::runtime::Handle _fade;
    platform::events::Lifetime _lifetime;
};

}  // namespace ui::views::Sync::cameras
