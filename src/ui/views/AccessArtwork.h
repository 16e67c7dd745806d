#pragma once

#include "base/ui/SvgGraphic.h"
#include "base/ui/UIAnimatedClip.h"

namespace ui::views {

// The access screen's artwork, one SVG file of the package each: the header bar and the
// activity strip (both stretched across the screen), the presenter's stand-in picture and the
// state icons. One-line classes, kept together.
class Header : public base::ui::SvgGraphic {
public:
    Header() : SvgGraphic("assets/access/Header.svg") {}
};

class ViewAccessStrip : public base::ui::SvgGraphic {
public:
    ViewAccessStrip() : SvgGraphic("assets/access/ViewAccessStrip.svg") {}
};

class IconAccessPresenter : public base::ui::SvgGraphic {
public:
    IconAccessPresenter() : SvgGraphic("assets/access/IconAccessPresenter.svg") {}
};

class IconAccessWaiting : public base::ui::SvgGraphic {
public:
    IconAccessWaiting() : SvgGraphic("assets/access/IconAccessWaiting.svg") {}
};

class IconAccessDenied : public base::ui::SvgGraphic {
public:
    IconAccessDenied() : SvgGraphic("assets/access/IconAccessDenied.svg") {}
};

class IconAccessError : public base::ui::SvgGraphic {
public:
    IconAccessError() : SvgGraphic("assets/access/IconAccessError.svg") {}
};

class IconAccessEnded : public base::ui::SvgGraphic {
public:
    IconAccessEnded() : SvgGraphic("assets/access/IconAccessEnded.svg") {}
};

// The turning indicator of the loading state: twelve frames of one spoked wheel, each turned a
// twelfth further, played at the runtime's frame rate. Its box is kSize square whatever the
// frame.
class IconAccessLoading : public base::ui::UIAnimatedClip {
public:
    static constexpr int kFrames = 12;
    static constexpr double kSize = 48;

    IconAccessLoading();
    [[nodiscard]] double width() const override { return kSize * scaleX(); }
    [[nodiscard]] double height() const override { return kSize * scaleY(); }
};

}  // namespace ui::views
