#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/ui/views/ScreenContext.h"
#include "base/ui/KeptNode.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/TextField.h"

namespace ui::views::activities {

// The sizes, colours and timings of ActivityItemUI.
struct ActivityItemUIStyle {
    double width = 337;
    double tabletHeight = 50;
    double phoneHeight = 38;  // design pixels
    double tabletArrowInset = 23, phoneArrowInset = 15;
    double tabletTextX = 12, phoneTextX = 5;
    double textHeight = 22;  // design pixels
    double titleGap = 5;     // before the arrow
    double dateRightMargin = 30;
    double tabletTitleSize = 16, phoneTitleSize = 11;
    double tabletDateSize = 13, phoneDateSize = 11;
    std::uint32_t textColor = 0xFFFFFF, dateColor = 0x72C6FF, selectedColor = 0x0E2A3B;
};

// A row of the activity list: the activity's title over its start (normal activities only: the
// data's "date" is empty for the others, whose title is then centred), an arrow at the right, and
// a background that changes with the selection. Its data: "id", "label" and "date" as
// "yyyy-MM-dd hh:mm:ss". It takes touches as a whole and is built invisible (the list shows it).
class ActivityItemUI : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    using Style = ActivityItemUIStyle;
    static constexpr Style kStyle{};

    // The context is the screen's, kept by reference.
    explicit ActivityItemUI(std::string id, const base::ui::views::ScreenContext& context = base::ui::views::ScreenContext::none());

    [[nodiscard]] double height() const override;
    [[nodiscard]] bool compact() const { return _compact; }
    [[nodiscard]] platform::display::TextField* titleField() const { return _title; }
    // None when the row has no date line.
    [[nodiscard]] platform::display::TextField* dateField() const { return _date && _date->parent() ? _date.get() : nullptr; }
    [[nodiscard]] base::ui::UISprite* background() const { return _bg; }
    [[nodiscard]] base::ui::UISprite* arrow() const { return _arrow; }

    void redraw() override;
    void selectItem() override;
    void unselectItem() override;
    // Fires "itemSelected" with the row.
    void pressItemHandler();

    // The date line of a start text ("2013-03-04 09:05:00") in the template ("%dayName% %day%
    // %month% at %time%") with the comma lists of weekdays (Sunday first) and months; empty for a
    // text that is no date.
    [[nodiscard]] static std::string dateLine(std::string_view date, std::string_view pattern,
                                              std::string_view daysLong, std::string_view months);

private:
    const base::ui::views::ScreenContext& _context;
    void layoutTexts();
    void replacePart(base::ui::UISprite*& part, const base::ui::GraphicClass& wanted, int index);
    [[nodiscard]] std::vector<platform::display::Filter> shadow() const;

    bool _compact;
    double _rowHeight;
    base::ui::UISprite* _bg = nullptr;
    base::ui::UISprite* _arrow = nullptr;
    platform::display::TextField* _title = nullptr;
    base::ui::KeptNode<platform::display::TextField> _date;  // off the row without a date line
    base::ui::mobile::TextFormatMobile _titleFormat;
    base::ui::mobile::TextFormatMobile _dateFormat;
};

}  // namespace ui::views::activities
