#pragma once

#include "base/ui/UISprite.h"
#include "platform/runtime/Timer.h"

namespace ui::views::activities {

// The spinning wheel of a list request under way: the progress icon turned by an eighth of a turn
// every 100 ms while it plays. Its position is its top left corner.
class ActivityIndicator : public base::ui::UISprite {
public:
    static constexpr double kStepMs = 100;
    static constexpr double kStepDegrees = 45;

    ActivityIndicator();
    void play();
    void stop();
    [[nodiscard]] bool playing() const { return _timer.running(); }
    // The turn now, in degrees.
    [[nodiscard]] double turn() const;
    void unload() override;

private:
    base::ui::UISprite* _wheel = nullptr;
    platform::runtime::Timer _timer{kStepMs};
};

}  // namespace ui::views::activities
