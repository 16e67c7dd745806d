#pragma once

#include "base/geom/Size.h"
#include "base/ui/UISpriteRect.h"

namespace base::ui::mediaPlayer {

// The control bar's default skins: solid 100 × 30 rectangles stretched by scaling, and an
// invisible one for the maximise button. Four classes of one line each, kept together.
class DefaultBackground : public UISpriteRect {
public:
    DefaultBackground() : UISpriteRect(0x222222, geom::Size(100, 30)) {}
};

class DefaultProgressBg : public UISpriteRect {
public:
    DefaultProgressBg() : UISpriteRect(0x444444, geom::Size(100, 30)) {}
};

class DefaultProgressBar : public UISpriteRect {
public:
    DefaultProgressBar() : UISpriteRect(0x888888, geom::Size(100, 30)) {}
};

class TransparentSkin : public UISpriteRect {
public:
    TransparentSkin() : UISpriteRect(0xFF0000, geom::Size(200, 100), 0) {}
};

}  // namespace base::ui::mediaPlayer
