#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform::display {

// A leaf node with a vector drawing.
class Shape : public DisplayObject {
public:
    Shape() = default;

    [[nodiscard]] Graphics& graphics() { return _graphics; }
    [[nodiscard]] const Graphics& graphics() const { return _graphics; }
    [[nodiscard]] const Graphics* selfGraphics() const override { return &_graphics; }

private:
    Graphics _graphics{this};
};

}  // namespace platform::display
