#pragma once

#include <string>

#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/events/Subscription.h"

namespace ui::views::activities {

// The sizes, colours and timings of ScrollListTitleRenderer.
struct ScrollListTitleRendererStyle {
    double width = 336;
    double textSize = 14;
    double textX = 5;
    std::uint32_t barColor = 0xCC6600;
    double barAlpha = 0.9;
    std::uint32_t lineColor = 0xEAEAEA;
    double lineAlpha = 0.5;
};

// A group title of the activity list: its text (the data, as text) centred on the title art,
// whose height is the row's. A press fires "itemPressed"; while selected, a bar covers the row and
// a release fires "itemSelected".
class ScrollListTitleRenderer : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    using Style = ScrollListTitleRendererStyle;
    static constexpr Style kStyle{};

    explicit ScrollListTitleRenderer(std::string id, double width = kStyle.width);

    [[nodiscard]] double height() const override;
    [[nodiscard]] platform::display::TextField* textField() const { return _text; }
    [[nodiscard]] std::string text() const { return _text ? _text->text() : std::string(); }
    [[nodiscard]] bool barShown() const { return _bar && _bar->visible(); }

    void redraw() override;
    void selectItem() override;
    void unselectItem() override;

private:
    double _width;
    double _artHeight = 0;
    base::ui::UISprite* _bg = nullptr;
    platform::display::Shape* _bar = nullptr;
    platform::display::TextField* _text = nullptr;
    base::ui::mobile::TextFormatMobile _format;
    platform::events::Subscription _release;
};

}  // namespace ui::views::activities
