#pragma once

#include "base/ui/UISprite.h"
#include "platform/runtime/Timer.h"

namespace ui::views::activities {

// The wheel of a list request under way: eight spokes around a dark disc whose brightest spoke
// moves on by an eighth of a turn every 100 ms while it plays. Drawn as vectors, so that nothing
// is turned as a picture. Its position is its top left corner.
class ActivityIndicator : public base::ui::UISprite {
public:
    static constexpr double kStepMs = 100;
    static constexpr int kSpokes = 8;
    static constexpr double kSize = 24;

    ActivityIndicator();
    void play();
    // Stops and shows the first spoke brightest again.
    void stop();
    [[nodiscard]] bool playing() const { return _timer.running(); }
    // The brightest spoke's turn from the top, in degrees.
    [[nodiscard]] double turn() const { return _step * 360.0 / kSpokes; }
    void unload() override;

private:
    void draw();

    int _step = 0;
    platform::runtime::Timer _timer{kStepMs};
};

}  // namespace ui::views::activities
