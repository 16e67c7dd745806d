#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "platform/display/Point.h"

namespace ui::views {

// The artwork under every screen, in one of three looks: home, the activity list, and the content
// of the access screen and the live session, this one with an optional overlay. The artwork
// covers the stage (scaled by the larger ratio, centred, what exceeds cut equally on both
// sides); the overlay keeps its size, centred. It is drawn from its cached pixels except while its
// layout changes, and the video-plane manager cuts holes in it where video planes show.
class ViewBackground : public base::ui::UISprite {
public:
    static constexpr const char* HOME = "Home";
    static constexpr const char* LIST = "List";
    static constexpr const char* CONTENT = "Content";

    // The home look; registered with the shell's video-plane manager when there is a shell.
    ViewBackground();
    ~ViewBackground() override;

    // Nothing happens when both equal the current ones. Any type other than "Home" and "List"
    // is the content look; the overlay shows only with it.
    void changeTo(std::string_view type = CONTENT, bool displayOverlay = false);

    // None before the first change.
    [[nodiscard]] const std::optional<std::string>& type() const { return _type; }
    [[nodiscard]] bool overlayRequested() const { return _overlayRequested; }
    [[nodiscard]] base::ui::UISprite* artwork() const { return _artwork; }
    [[nodiscard]] base::ui::UISprite* overlay() const { return _overlay; }

    // The size and place that make `natural` cover `stage`.
    [[nodiscard]] static base::geom::Size coverSize(const base::geom::Size& natural, const base::geom::Size& stage);
    [[nodiscard]] static platform::display::Point centred(const base::geom::Size& size, const base::geom::Size& stage);

    void unload() override;

private:
    void layout();
    void follow();
    [[nodiscard]] base::geom::Size stageSize() const;
    // The artwork's size at scale 1.
    [[nodiscard]] static base::geom::Size naturalSize(const base::ui::UISprite& sprite);
    void drop(base::ui::UISprite*& sprite);

    std::optional<std::string> _type;
    bool _overlayRequested = false;
    base::ui::UISprite* _artwork = nullptr;
    base::ui::UISprite* _overlay = nullptr;
    bool _registered = false;
};

}  // namespace ui::views
