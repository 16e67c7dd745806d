#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/geom/Rectangle.h"
#include "base/stageVideo/StageVideo.h"
#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"

namespace base::stageVideo {

// Hands out the stage's hardware video planes and keeps the backgrounds masked with one hole per
// shown plane, so that the video behind the display list is seen. Linux gives the stage no
// planes: the manager reports none available, get() answers none and video stays in the display
// list; every operation still does what it says for the planes it is given.
class StageVideoManager {
public:
    // The stage's planes, in the stage's order (none on Linux); `android` keeps them unavailable.
    explicit StageVideoManager(std::vector<StageVideo*> planes = {}, bool android = false);

    [[nodiscard]] bool available() const { return _available; }
    [[nodiscard]] StageVideo* get();
    void show(StageVideo* sv);
    void hide(StageVideo* sv);
    void release(StageVideo* sv);
    void resize(StageVideo* sv, const geom::Rectangle& viewPort);

    // A background is held weakly: one that nothing else holds drops out.
    void registerBackground(const platform::events::Trackable& background);
    void unregisterBackground(const platform::events::Trackable& background);
    // Whether the background is masked now, and the holes of every mask.
    [[nodiscard]] bool hasMask(const platform::events::Trackable& background) const;
    [[nodiscard]] std::vector<geom::Rectangle> holes() const;

    // The stage's notification of plane availability.
    void stageVideoAvailability(bool available);
    // The main object moved (the soft keyboard): the planes follow it.
    void scrolled(double x, double y);

private:
    struct Background {
        platform::events::Guard object;
        bool masked = false;
    };
    [[nodiscard]] int indexOf(const StageVideo* sv) const;
    [[nodiscard]] bool wantMasks() const { return _available && !_shown.empty(); }
    void redrawMasks();

    std::vector<StageVideo*> _planes;
    bool _android;
    bool _available = false;
    std::vector<int> _active;
    std::vector<int> _shown;
    std::vector<Background> _backgrounds;
    double _oldX = 0, _oldY = 0;
};

}  // namespace base::stageVideo
