/*
 * Builds the record a window is set up from, filling what the caller left out from the static
 * defaults. Defaults are copied into the record, so changing one later affects only records built
 * afterwards. unload() releases the position and the initial screen's settings and leaves the rest
 * readable.
 */
#include "base/ui/windows/WindowSettings.h"

namespace base::ui::windows {

// Filled during static initialisation, before the first record built in normal running code copies
// it.
platform::display::TextFormat WindowSettings::defaultTitleFormat = [] {
    platform::display::TextFormat f;
    f.font = "Arial";
    f.size = 16;
    f.color = 0xFFFFFF;
    f.bold = true;
    f.italic = false;
    f.underline = false;
    f.align = platform::display::TextAlign::Center;
    return f;
}();

// Absent and empty filters differ: no value takes defaultFilters, while a given empty list stays
// empty and means no filters. An empty skin counts as absent.
WindowSettings::WindowSettings(std::string title, std::optional<geom::RectSize> position, GraphicClass bodySkin,
                               GraphicClass headerSkin, std::optional<platform::display::TextFormat> titleFormat,
                               std::optional<geom::Padding> headerPadding, std::optional<geom::Padding> bodyPadding,
                               bool allowMultipleInstances, bool lockView, views::ViewClass initView,
                               views::ViewSettingsPtr initViewSettings, views::ViewsChangerClass viewsChanger,
                               std::shared_ptr<views::ViewsChangerSettings> viewsChangerSettings,
                               std::optional<std::vector<platform::display::Filter>> filters)
    : lockView(lockView), title(std::move(title)), titleFormat(titleFormat.value_or(defaultTitleFormat)),
      allowMultipleInstances(allowMultipleInstances), position(position), initView(std::move(initView)),
      initViewSettings(std::move(initViewSettings)), bodyPadding(bodyPadding.value_or(defaultBodyPadding)),
      headerPadding(headerPadding.value_or(defaultHeaderPadding)), viewsChangerSettings(std::move(viewsChangerSettings)),
      bodySkin(bodySkin ? std::move(bodySkin) : defaultBodySkin),
      headerSkin(headerSkin ? std::move(headerSkin) : defaultHeaderSkin), viewsChanger(std::move(viewsChanger)),
      filters(filters ? std::move(*filters) : defaultFilters) {}

// The initial screen's record is shared, so other holders of it see it unloaded too. A second call
// finds the pointer null and does nothing.
void WindowSettings::unload() {
    position.reset();
    if (initViewSettings) initViewSettings->unload();
    initViewSettings.reset();
}

}  // namespace base::ui::windows
