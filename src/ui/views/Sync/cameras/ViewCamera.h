#pragma once

#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"
#include "platform/runtime/Handle.h"

namespace ui::buttons {
class ButtonLabel;
}
namespace ui::lists {
class ListBox;
}

namespace ui::views::Sync::cameras {

class CameraPreview;

// Sizes of ViewCamera (font sizes in design points; gaps divided by the native scale).
struct ViewCameraStyle {
    double tabletLabelSize = 18, phoneLabelSize = 16;
    double tabletButtonHeight = 46, phoneButtonHeight = 30;
    double screenMargin = 140 + 26, controlGap = 18, toggleGap = 13;
    std::int64_t previewDelayMs = 1000;
};

// The camera pop-over's content: the local preview, the front/rear switch or the camera list, and
// the toggle that publishes the camera; the no-right and the video-surveillance texts instead
// where they apply. The preview starts 1,000 ms after the view shows.
class ViewCamera : public base::ui::views::View {
public:
    using Style = ViewCameraStyle;
    static constexpr Style kStyle{};

    ViewCamera(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    [[nodiscard]] CameraPreview* camera() const { return _camera; }
    [[nodiscard]] platform::display::TextField* stateLabel() const { return _stateLabel; }
    [[nodiscard]] ui::buttons::ButtonLabel* turnButton() const { return _turnButton; }
    [[nodiscard]] ui::buttons::ButtonLabel* activationButton() const { return _activationButton; }
    [[nodiscard]] ui::lists::ListBox* devicesList() const { return _devicesList; }
    [[nodiscard]] bool timerRunning() const { return _timer.active(); }

    void unload() override;

private:
    void draw(bool attachAtOnce);
    void clear();
    void layout();
    void tick();

    CameraPreview* _camera = nullptr;
    platform::display::TextField* _stateLabel = nullptr;
    ui::buttons::ButtonLabel* _turnButton = nullptr;
    ui::buttons::ButtonLabel* _activationButton = nullptr;
    platform::display::TextField* _devicesLabel = nullptr;
    ui::lists::ListBox* _devicesList = nullptr;
    std::vector<std::string> _cameraNames;
    platform::events::Lifetime _drawn, _always;
    platform::runtime::Handle _timer;
    base::log::ConsoleChannelORU c{"ViewCamera"};
};

}  // namespace ui::views::Sync::cameras
