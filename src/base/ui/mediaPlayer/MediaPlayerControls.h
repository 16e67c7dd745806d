#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/UIComponent.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Timer.h"

namespace base::ui {
class ButtonIcon;
}

namespace base::ui::mediaPlayer {

class MediaPlayer;

// The media player's control bar: the status as an icon and a label centred over the progress
// track, the elapsed time on the left and the remaining time on the right, the track and its fill
// below, and a toggle that maximises the video. A one-second timer refreshes the times while the
// medium plays, pauses or buffers; the fill moves smoothly for the small steps of playback and
// at once for anything larger. The bar measures as its background. It only shows the player's
// state: the toggle is its one input.
class MediaPlayerControls : public UIComponent {
public:
    MediaPlayerControls(MediaPlayer& mediaPlayer, Styles styles = {}, bool allowMaximize = true);
    ~MediaPlayerControls() override;

    [[nodiscard]] static Styles defaultStyles();
    // Minutes and seconds on two digits ("0:05", "12:34"); from an hour on the hours first and
    // the minutes on two digits ("1:02:05").
    [[nodiscard]] static std::string formatTime(std::uint32_t seconds);

    [[nodiscard]] bool allowMaximize() const { return _allowMaximize; }
    void setAllowMaximize(bool allow);
    [[nodiscard]] double updateInterval() const { return _updateTimer.delay(); }
    void setUpdateInterval(double ms) { _updateTimer.setDelay(ms); }
    [[nodiscard]] bool timerRunning() const { return _updateTimer.running(); }

    void updateStatusDisplay(bool allowReposition = true);
    // The toggle mirrors the player, without reporting it as the user's choice.
    void updateMaximized();

    [[nodiscard]] geom::Size size() const override;
    [[nodiscard]] double width() const override { return size().width(); }
    [[nodiscard]] double height() const override { return size().height(); }

    [[nodiscard]] platform::display::TextField& elapsedTimeField() const { return *_elapsedTimeField; }
    [[nodiscard]] platform::display::TextField& remainingTimeField() const { return *_remainingTimeField; }
    [[nodiscard]] platform::display::TextField& statusField() const { return *_statusField; }
    [[nodiscard]] ButtonIcon& maximizeButton() const { return *_maximizeButton; }
    [[nodiscard]] UISprite* background() const { return _bg; }
    [[nodiscard]] UISprite* progressBg() const { return _progressBg; }
    [[nodiscard]] UISprite* progressBar() const { return _progressBar; }
    [[nodiscard]] UISprite* statusIcon() const { return _statusIcon; }

    void unload() override;

protected:
    void _redraw() override;

private:
    void updateTimeInfo();
    void replaceSkin(const char* name, UISprite*& part, bool& fullLayout);
    void placeStatus();
    void resizeBar();
    void setFillWidth(double width);
    [[nodiscard]] const char* labelStyle() const;
    [[nodiscard]] geom::Padding padding() const;
    [[nodiscard]] double progressWidth() const;
    [[nodiscard]] std::string text(const char* name) const;

    MediaPlayer& _mediaPlayer;
    UISprite* _bg = nullptr;
    UISprite* _progressBg = nullptr;
    UISprite* _progressBar = nullptr;
    UISprite* _statusIcon = nullptr;
    ButtonIcon* _maximizeButton = nullptr;
    std::unique_ptr<ButtonIcon> _spareButton;  // while it is not shown
    bool _allowMaximize;
    platform::display::TextField* _elapsedTimeField = nullptr;
    platform::display::TextField* _remainingTimeField = nullptr;
    platform::display::TextField* _statusField = nullptr;
    std::vector<std::unique_ptr<platform::display::DisplayObject>> _spareFields;  // once unloaded
    platform::runtime::Timer _updateTimer{1000};
    platform::runtime::Handle _fillTween;
};

}  // namespace base::ui::mediaPlayer
