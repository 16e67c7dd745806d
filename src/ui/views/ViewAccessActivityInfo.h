#pragma once

#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "platform/display/TextField.h"
#include "ui/views/UIModule.h"

namespace base::ui {
class PictureLoader;
}

namespace ui::views {

// The activity strip of the access screen: the presenter's picture fitted to a 120-pixel box (the
// stand-in graphic when there is none or it cannot be had, the indicator while it comes), then
// 30 pixels further the activity's title over the presenter line, the whole block centred across
// the strip. The strip's height follows its content at each redraw.
class ViewAccessActivityInfo : public UIModule {
public:
    static constexpr double kPictureBox = 120;
    static constexpr double kGap = 30;
    static constexpr double kMarginV = 14;
    // Of the width, on each side.
    static constexpr double kMarginSide = 0.1;
    // The subtitle's top rises over the title's bottom.
    static constexpr double kOverlap = 2;

    ViewAccessActivityInfo(const base::geom::Size& size, const std::string& pictureURL, const std::string& title,
                           const std::string& subtitle);
    ~ViewAccessActivityInfo() override;

    using UIModule::setSize;
    void setSize(double width, double height = -1) override;

    [[nodiscard]] base::ui::UISprite* background() const { return _bg; }
    // The loader, or the stand-in graphic when there is no address.
    [[nodiscard]] platform::display::DisplayObject* picture() const { return _picture; }
    [[nodiscard]] base::ui::PictureLoader* loader() const { return _loader; }
    [[nodiscard]] platform::display::TextField* titleField() const { return _title; }
    [[nodiscard]] platform::display::TextField* subtitleField() const { return _subtitle; }

private:
    void redraw();
    void fitText(platform::display::TextField& field, double room);

    base::ui::UISprite* _bg = nullptr;
    platform::display::DisplayObject* _picture = nullptr;
    base::ui::PictureLoader* _loader = nullptr;
    platform::display::TextField* _title = nullptr;
    platform::display::TextField* _subtitle = nullptr;
    base::log::ConsoleChannelORU _log{"ViewAccessActivityInfo"};
};

}  // namespace ui::views
