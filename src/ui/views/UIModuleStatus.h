#pragma once

#include <string_view>

#include "base/ui/UISprite.h"
#include "platform/display/Filter.h"
#include "platform/display/TextField.h"
#include "ui/views/UIModule.h"

namespace ui::views {

// The status block a content module lays over its area while it has nothing to show: an
// optional icon and, 22 pixels to its right, a bold title above a prompt, the whole block centred
// in the module both ways. Nothing shows until the first setStatus(); from then on the block
// stays shown (its owner hides it by removing or unloading it).
class UIModuleStatus : public UIModule {
public:
    // Between the icon and the texts.
    static constexpr double kIconGap = 22;

    explicit UIModuleStatus(const base::geom::Size& size);
    ~UIModuleStatus() override;

    [[nodiscard]] bool shown() const { return _shown; }
    // Title and prompt are HTML. The same icon class keeps the icon in place; none removes it.
    void setStatus(std::string_view title = "", std::string_view prompt = "",
                   const base::ui::GraphicClass& iconClass = {});

    using UIModule::setSize;
    void setSize(double width, double height) override;
    void unload() override;

    [[nodiscard]] platform::display::TextField* titleField() const { return _titleField; }
    [[nodiscard]] platform::display::TextField* labelField() const { return _labelField; }
    [[nodiscard]] base::ui::UISprite* icon() const { return _icon; }
    // The shadow of the texts and of the icon.
    [[nodiscard]] static platform::display::DropShadowFilter statusShadow();

private:
    void layout();
    void place(platform::display::TextField& field, bool shown);
    [[nodiscard]] bool isShown(const platform::display::TextField* field) const;

    base::ui::UISprite* _icon = nullptr;
    bool _shown = false;
    platform::display::TextField* _titleField = nullptr;
    platform::display::TextField* _labelField = nullptr;
    // The fields while they are off the display.
    std::unique_ptr<platform::display::TextField> _titleSpare;
    std::unique_ptr<platform::display::TextField> _labelSpare;
};

}  // namespace ui::views
