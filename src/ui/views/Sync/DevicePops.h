#pragma once

#include <string>

#include "base/ui/SvgGraphic.h"
#include "base/ui/UISprite.h"
#include "base/ui/views/View.h"
#include "platform/display/DisplayObject.h"
#include "ui/views/Sync/SessionPopupArtwork.h"  // IconVOPhone

namespace base::ui::mobile {
class ViewMobile;
}
namespace base::ui::windows {
class Window;
}

namespace ui::views::Sync {

// The device and audio pop-overs of the session screen: their ids and sizes (unscaled).
struct DevicePop {
    const char* id;
    const char* titleKey;  // "" for none
    double tabletWidth, phoneWidth, height;
};
inline constexpr DevicePop kCameraPop{"camera", "views.viewCommunication.cameraPopup.title", 370, 420, 300};
inline constexpr DevicePop kAudioPop{"audio", "", 370, 450, 400};
inline constexpr DevicePop kAudioChoicePop{"audioChoice", "", 370, 450, 400};

// Opens the pop-over `pop` showing `content` in the screen's pop-ups, pointing at `target`
// (a top-bar button), closing on a press outside it.
base::ui::windows::Window& openDevicePop(base::ui::mobile::ViewMobile& screen, const DevicePop& pop,
                                         const base::ui::views::ViewClass& content,
                                         platform::display::DisplayObject* target);

// After the event being dispatched, the pop-over's manager shows `next` in place of `view` (its
// handlers may still be running); nothing when the view is gone by then.
void showInPlaceLater(base::ui::views::View& view, const base::ui::views::ViewClass& next);
// Closes the pop-over that holds the view, if any.
void closePop(base::ui::views::View& view);
// The native scale of the view's screen.
[[nodiscard]] double nativeScaleOf(const base::ui::views::View& view);

class IconVOIP : public base::ui::SvgGraphic {
public:
    IconVOIP() : SvgGraphic("assets/pictures/IconVOIP.svg") {}
};

class IconTurnCamera : public base::ui::SvgGraphic {
public:
    IconTurnCamera() : SvgGraphic("assets/pictures/IconTurnCamera.svg") {}
};

class IconCameraProblem : public base::ui::SvgGraphic {
public:
    IconCameraProblem() : SvgGraphic("assets/pictures/IconCameraProblem.svg") {}
};

// The telephone section's panel: a dark rounded box with a lighter heading band, drawn again at
// each size.
class PhoneInfoBackground : public base::ui::UISprite {
public:
    static constexpr double kBand = 35;
    PhoneInfoBackground() { setSize(300, 100); }
    void setSize(double width, double height) override;
};

}  // namespace ui::views::Sync
