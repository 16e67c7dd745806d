#pragma once

#include <optional>

#include "base/ui/views/ViewsChangerSettings.h"
#include "platform/tween/Easing.h"

namespace base::ui::views {

// The slide between screens: its length in seconds (both slides), whether each picture fades
// (the incoming one in, the outgoing one out) and their easings (absent: cubic ease-in-out).
class ViewsChangerSlideSettings : public ViewsChangerSettings {
public:
    explicit ViewsChangerSlideSettings(double duration = 0.5, bool newFade = false,
                                       std::optional<platform::tween::Easing> newEasing = std::nullopt,
                                       bool oldFade = true,
                                       std::optional<platform::tween::Easing> oldEasing = std::nullopt)
        : duration(duration), newFade(newFade),
          newEasing(newEasing.value_or(platform::tween::Easing::CubicInOut)), oldFade(oldFade),
          oldEasing(oldEasing.value_or(platform::tween::Easing::CubicInOut)) {}

    double duration;
    bool newFade;
    platform::tween::Easing newEasing;
    bool oldFade;
    platform::tween::Easing oldEasing;
};

}  // namespace base::ui::views
