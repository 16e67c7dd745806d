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

    // Another node whose drawing is this sprite's pointer area in place of its own content. It
    // counts while hidden and takes no pointer input itself. The link is dropped when either dies.
    [[nodiscard]] DisplayObject* hitArea() const { return _hitArea; }
    void setHitArea(DisplayObject* area) {
        if (area == this) area = nullptr;
        if (area == _hitArea) return;
        if (_hitArea) _hitArea->_hitAreaOwner = nullptr;
        if (area && area->_hitAreaOwner) area->_hitAreaOwner->_hitArea = nullptr;
        _hitArea = area;
        if (area) area->_hitAreaOwner = this;
    }

    // A sprite in button mode shows the hand cursor (where there is one) while the pointer is
    // over it or its children, unless useHandCursor is off.
    [[nodiscard]] bool buttonMode() const { return _buttonMode; }
    void setButtonMode(bool on) { _buttonMode = on; }
    [[nodiscard]] bool useHandCursor() const { return _useHandCursor; }
    void setUseHandCursor(bool on) { _useHandCursor = on; }

private:
    Graphics _graphics{this};
    bool _buttonMode = false;
    bool _useHandCursor = true;
};

}  // namespace platform::display
