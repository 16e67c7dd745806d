#include "platform/display/FrameClip.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace platform::display {

FrameClip::FrameClip() { play(); }

FrameClip::~FrameClip() { _ticking.cancel(); }

void FrameClip::addFrame(std::unique_ptr<DisplayObject> frame) {
    DisplayObject& added = addChild(std::move(frame));
    added.setVisible(false);
    if (_current == 0) enter(1);
}

void FrameClip::play() {
    _playing = true;
    if (!_ticking.active()) _ticking = runtime::Runtime::get().onFrame([this] { tick(); });
}

void FrameClip::stop() {
    _playing = false;
    _ticking.cancel();
}

void FrameClip::gotoAndStop(int frame) {
    stop();
    enter(frame);
}

void FrameClip::gotoAndPlay(int frame) {
    play();
    enter(frame);
}

void FrameClip::addFrameScript(int frame, std::function<void()> script) {
    if (script)
        _scripts[frame] = std::move(script);
    else
        _scripts.erase(frame);
}

void FrameClip::tick() {
    if (!_playing || totalFrames() == 0) return;
    enter(_current >= totalFrames() ? 1 : _current + 1);
}

void FrameClip::enter(int frame) {
    if (totalFrames() == 0) return;
    _current = std::clamp(frame, 1, totalFrames());
    show();
    // The script may stop the clip, jump elsewhere or destroy it: it runs last, from a copy.
    if (auto it = _scripts.find(_current); it != _scripts.end()) {
        auto script = it->second;
        script();
    }
}

void FrameClip::show() {
    for (std::size_t i = 0; i < numChildren(); ++i) getChildAt(i).setVisible(int(i) + 1 == _current);
}

}  // namespace platform::display
