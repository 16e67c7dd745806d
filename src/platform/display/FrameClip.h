#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/display/Sprite.h"
#include "platform/runtime/Handle.h"

namespace platform::display {

// A sprite that shows one of its children at a time, as numbered frames of an animation (the
// first child is frame 1), and moves on by one frame at every frame of the runtime while it
// plays. After the last frame it starts again at the first. A call may be tied to a frame: it
// runs each time the clip enters that frame, by playing or by a jump. A new clip plays.
class FrameClip : public Sprite {
public:
    FrameClip();
    ~FrameClip() override;

    // Adds a frame after the last; only the current frame shows.
    void addFrame(std::unique_ptr<DisplayObject> frame);
    [[nodiscard]] int totalFrames() const { return int(numChildren()); }
    // From 1; 0 while the clip has no frame.
    [[nodiscard]] int currentFrame() const { return _current; }
    [[nodiscard]] bool isPlaying() const { return _playing; }

    void play();
    void stop();
    // A frame number outside 1..totalFrames is kept within it.
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    // The call of a frame; an empty function removes it.
    void addFrameScript(int frame, std::function<void()> script);

private:
    void enter(int frame);
    void show();
    void tick();

    int _current = 0;
    bool _playing = true;
    std::map<int, std::function<void()>> _scripts;
    runtime::Handle _ticking;
};

}  // namespace platform::display
