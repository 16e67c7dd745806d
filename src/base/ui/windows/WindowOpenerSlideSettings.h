#pragma once

#include <cstdint>
#include <optional>

#include "base/ui/windows/WindowOpenerSettings.h"
#include "platform/tween/Easing.h"

namespace base::ui::windows {

// The slide opener's animations. Opening: from the direction (a WindowOpenerSlideOptions
// constant) and the offset in pixels, at the scale, fading in, over the duration in seconds with
// the easing (absent: elastic ease-out). Closing: towards its direction, the same way (absent
// easing: cubic ease-in). Offsets are plain pixels.
class WindowOpenerSlideSettings : public WindowOpenerSettings {
public:
    explicit WindowOpenerSlideSettings(std::uint32_t openDirection = 0, double openDuration = 0.6, bool openFade = true,
                                       std::optional<platform::tween::Easing> openEasing = std::nullopt,
                                       std::int32_t openRelativePosition = 0, double openScale = 0.8,
                                       double closeDuration = 0.3, bool closeFade = true,
                                       std::optional<platform::tween::Easing> closeEasing = std::nullopt,
                                       std::int32_t closeRelativePosition = 0, double closeScale = 0.8,
                                       std::uint32_t closeDirection = 0)
        : openDirection(openDirection), openDuration(openDuration), openFade(openFade),
          openEasing(openEasing.value_or(platform::tween::Easing::ElasticOut)),
          openRelativePosition(openRelativePosition), openScale(openScale), closeDuration(closeDuration),
          closeFade(closeFade), closeEasing(closeEasing.value_or(platform::tween::Easing::CubicIn)),
          closeRelativePosition(closeRelativePosition), closeScale(closeScale), closeDirection(closeDirection) {}

    std::uint32_t openDirection;
    double openDuration;
    bool openFade;
    platform::tween::Easing openEasing;
    std::int32_t openRelativePosition;
    double openScale;
    double closeDuration;
    bool closeFade;
    platform::tween::Easing closeEasing;
    std::int32_t closeRelativePosition;
    double closeScale;
    std::uint32_t closeDirection;
};

}  // namespace base::ui::windows
