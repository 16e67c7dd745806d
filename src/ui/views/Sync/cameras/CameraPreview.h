#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "platform/events/Subscription.h"

namespace platform::display {
class Video;
}
namespace ui::views::activities {
class ActivityIndicator;
}

namespace ui::views::Sync {
class IconCameraProblem;
}

namespace ui::views::Sync::cameras {

// The live preview of the local camera in the camera pop-over: it has the streams model acquire
// the chosen device without publishing it and shows the picture fitted into its target size,
// framed; a spinner until the first attach, a problem icon when no device could be had. Its
// unload switches the device off again unless the camera is being published.
class CameraPreview : public base::ui::UISprite {
public:
    static constexpr std::uint32_t kFrameColor = 0x9BD3FF;

    explicit CameraPreview(base::geom::Size targetSize);
    ~CameraPreview() override;

    [[nodiscard]] const base::geom::Size& targetSize() const { return _targetSize; }
    [[nodiscard]] base::ui::UISprite* frame() const { return _frame; }
    [[nodiscard]] platform::display::Video* video() const { return _video; }
    [[nodiscard]] IconCameraProblem* problemIcon() const { return _problemIcon; }
    [[nodiscard]] bool spinning() const { return _activityIndicator != nullptr; }

    [[nodiscard]] std::optional<std::string> cameraName() const;
    // A different name is stored in the streams model and, while a device is held, acquired and
    // shown at once.
    void setCameraName(std::optional<std::string> name);
    void attachCamera(bool flag);
    void unload() override;

private:
    void drawFrame(double width, double height);

    base::geom::Size _targetSize;
    base::ui::UISprite* _frame = nullptr;
    ui::views::activities::ActivityIndicator* _activityIndicator = nullptr;
    platform::display::Video* _video = nullptr;
    platform::events::Subscription _shown;
    IconCameraProblem* _problemIcon = nullptr;
};

}  // namespace ui::views::Sync::cameras
