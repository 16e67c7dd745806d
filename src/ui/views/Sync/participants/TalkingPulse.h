#pragma once

#include "base/ui/UISprite.h"

namespace ui::views::Sync::participants {

// What the participant row needs of a sound-activity indicator: a node it shows while the user
// is heard, started and stopped with it. The row makes it through its maker, so that the camera
// strip's indicator can take this one's place.
class TalkingPulse : public base::ui::UISprite {
public:
    TalkingPulse();

    virtual void start() { _running = true; }
    virtual void stop() { _running = false; }
    [[nodiscard]] bool running() const { return _running; }

    // The drawn size, before the row's scale.
    static constexpr double kWidth = 24, kHeight = 24;

private:
    bool _running = false;
};

}  // namespace ui::views::Sync::participants
