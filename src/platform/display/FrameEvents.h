#pragma once

#include "platform/display/Forward.h"

namespace platform::display {

// The frame event: sent at every frame of the runtime to every node that listens for it, on the
// display or not. A node enrols when it gains such a listener and leaves when it has none left
// at a frame, or dies. The runtime's frame tick runs only while some node is enrolled.
class FrameEvents {
public:
    static void enrol(DisplayObject& node);

private:
    static void frame();
};

}  // namespace platform::display
