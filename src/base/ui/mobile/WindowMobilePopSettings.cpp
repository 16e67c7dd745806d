/*
 * Builds a pop-over's record by passing fixed choices down to the mobile window record and keeping
 * the target, the outside-press flag and the two arrow skins for itself.
 */
#include "base/ui/mobile/WindowMobilePopSettings.h"

namespace base::ui::mobile {

namespace {
// An absent size stays absent, so the base record receives no place at all rather than an empty
// rectangle.
std::optional<geom::RectSize> placeOf(const std::optional<geom::Size>& size) {
    if (!size) return std::nullopt;
    return geom::RectSize::fromSize(*size);
}
}  // namespace

// The three false values passed down are, in order, closable, allowMultipleInstances and lockView.
// An empty arrow class becomes a plain UISprite, so both arrow fields name a class that can be
// made.
WindowMobilePopSettings::WindowMobilePopSettings(std::string title, platform::display::DisplayObject* target,
                                                 std::optional<geom::Size> size, bool closeOnClickOut,
                                                 GraphicClass bodySkin, GraphicClass headerSkin,
                                                 CloseButtonClass closeButton, std::string closeLabel,
                                                 views::ViewClass initView, views::ViewSettingsPtr initViewSettings,
                                                 GraphicClass arrowSkinUp, GraphicClass arrowSkinDown)
    : WindowMobileSettings(std::move(title), placeOf(size), std::move(bodySkin), std::move(headerSkin),
                           std::move(closeButton), GraphicClass(), std::move(initView), std::move(initViewSettings), false,
                           std::move(closeLabel), false, false),
      target(target), closeOnClickOut(closeOnClickOut),
      arrowSkinUp(arrowSkinUp ? std::move(arrowSkinUp) : GraphicClass::of<UISprite>()),
      arrowSkinDown(arrowSkinDown ? std::move(arrowSkinDown) : GraphicClass::of<UISprite>()) {}

}  // namespace base::ui::mobile
