#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform::display {

// A container with a vector drawing of its own under its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;

    [[nodiscard]] Graphics& graphics() { return _graphics; }
    [[nodiscard]] const Graphics& graphics() const { return _graphics; }
    [[nodiscard]] const Graphics* selfGraphics() const override { return &_graphics; }

private:
    Graphics _graphics{this};
};

}  // namespace platform::display
