#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geom/Padding.h"
#include "base/geom/RectSize.h"
#include "base/ui/UISprite.h"
#include "base/ui/views/View.h"
#include "base/ui/views/ViewLock.h"
#include "base/ui/views/ViewLockSettings.h"
#include "base/ui/views/ViewsChanger.h"
#include "platform/display/Filter.h"
#include "platform/display/TextFormat.h"

namespace base::ui::windows {

// What a window is: its title (HTML of the display's subset: callers escape outside text, or set
// the window's plain `title` afterwards), its first size (the position's width and height; its x
// and y are not used, a window centres itself), its skins, paddings and filters, whether it locks
// its screen while open (and with which veil), the screen it shows each time it comes onto the
// stage, and the transition of its content area. Absent skins, title format, paddings and filters
// take the class-wide defaults as the record is built.
class WindowSettings {
public:
    static inline GraphicClass defaultBodySkin = GraphicClass::of<UISprite>();
    static inline GraphicClass defaultHeaderSkin = GraphicClass::of<UISprite>();
    // Arial 16, white, bold, centred.
    static platform::display::TextFormat defaultTitleFormat;
    static inline geom::Padding defaultBodyPadding{5};
    static inline geom::Padding defaultHeaderPadding{5};
    static inline std::vector<platform::display::Filter> defaultFilters;

    explicit WindowSettings(std::string title = "", std::optional<geom::RectSize> position = std::nullopt,
                            GraphicClass bodySkin = {}, GraphicClass headerSkin = {},
                            std::optional<platform::display::TextFormat> titleFormat = std::nullopt,
                            std::optional<geom::Padding> headerPadding = std::nullopt,
                            std::optional<geom::Padding> bodyPadding = std::nullopt, bool allowMultipleInstances = false,
                            bool lockView = false, views::ViewClass initView = {},
                            views::ViewSettingsPtr initViewSettings = nullptr, views::ViewsChangerClass viewsChanger = {},
                            std::shared_ptr<views::ViewsChangerSettings> viewsChangerSettings = nullptr,
                            std::optional<std::vector<platform::display::Filter>> filters = std::nullopt);
    virtual ~WindowSettings() = default;
    WindowSettings(const WindowSettings&) = delete;
    WindowSettings& operator=(const WindowSettings&) = delete;

    // Drops the position and unloads and drops the initial screen's record.
    virtual void unload();

    bool lockView;
    std::string title;
    platform::display::TextFormat titleFormat;
    // Kept with the record; nothing in the toolkit reads it.
    bool allowMultipleInstances;
    // None: the screen's default veil; none: black at 0.75.
    views::ViewLockClass lockMaskClass;
    std::shared_ptr<views::ViewLockSettings> lockSettings;
    std::optional<geom::RectSize> position;
    views::ViewClass initView;
    views::ViewSettingsPtr initViewSettings;
    geom::Padding bodyPadding;
    geom::Padding headerPadding;
    std::shared_ptr<views::ViewsChangerSettings> viewsChangerSettings;
    GraphicClass bodySkin;
    GraphicClass headerSkin;
    // None: the window's screens change at once.
    views::ViewsChangerClass viewsChanger;
    std::vector<platform::display::Filter> filters;
};

}  // namespace base::ui::windows
