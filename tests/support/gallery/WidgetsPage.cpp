/*
 * Builds one screen of sample controls in the constructor and then leaves it to events. Positions
 * are written in design units and go through one helper that scales them and adds the centring
 * offset; only the button at the bottom takes its height from the view itself. The button sheet is
 * filled column by column, each button put into its state before it is placed. Three more buttons
 * drive the pop-overs: their handlers are held in _lifetime, and the toggles open and close a
 * pop-over under one and the same id.
 */
#include "gallery/WidgetsPage.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/app/App.h"
#include "base/ui/Button.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/EButtonState.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/mobile/lists/ListDataItem.h"
#include "base/ui/views/View.h"
#include "base/ui/windows/Windows.h"
#include "gallery/GalleryArtwork.h"
#include "gallery/Posed.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonBack.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/lists/ListBox.h"
#include "ui/windows/WindowPopMessageSettings.h"
#include "ui/windows/WindowPopSettings.h"

namespace kel::gallery {

using base::geom::Size;
using base::ui::Button;
using base::ui::EButtonState;
using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::views::View;
using base::ui::views::Views;
using base::ui::views::ViewSettingsPtr;
using base::ui::windows::WindowClass;

namespace {

double scale() { return base::app::App::nativeScale(); }

// The design width the page is laid out for: the phone's screen.
constexpr double kDesignWidth = 527;

// The position is applied as given, without the scale. The page therefore passes 0, 0 and moves
// the returned field with its own helper, which scales and centres.
platform::display::TextField& caption(platform::display::DisplayObjectContainer& parent, const std::string& text,
                                      double x, double y, double points = 9, std::uint32_t color = 0x1D3550) {
    auto& t = parent.addChild(std::make_unique<platform::display::TextField>());
    t.setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_TITLES, points, color, true));
    t.setAutoSize(platform::display::TextFieldAutoSize::Left);
    t.setSelectable(false);
    t.setMouseEnabled(false);
    t.setText(text);
    t.move(x, y);
    return t;
}

// What the pop-overs show: a few lines of text.
class PopText : public View {
public:
    // The view's width is read here, so it has to be known at construction. The width is fixed and
    // the text wraps inside it, which leaves only the height to follow the content.
    PopText(Views& manager, const std::string& id, ViewSettingsPtr settings) : View(manager, id, std::move(settings)) {
        auto& t = addChild(std::make_unique<platform::display::TextField>());
        t.setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 12, 0xFFFFFF));
        t.setMultiline(true);
        t.setWordWrap(true);
        t.setWidth(width());
        t.setAutoSize(platform::display::TextFieldAutoSize::Left);
        t.setSelectable(false);
        t.setText("It points at the button that opened it.");
    }
};

}  // namespace

WidgetsPage::WidgetsPage(Views& manager, const std::string& id, ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    const double s = scale();
    // Half of the spare design width, turned back into stage units. At scale 2 a view 1254 wide is
    // 627 design units, so the offset is (627 - 527) / 2 * 2 = 100. A view narrower than the
    // design gives 0, so the page starts at the left edge and runs past the right one.
    const double ox = std::max(0.0, (width() / s - kDesignWidth) / 2) * s;
    const double oy = 0;
    // The captures by reference are fine because the helper is used only while the constructor
    // runs; the event handlers below capture by value instead.
    auto at = [&](platform::display::DisplayObject& node, double x, double y) { node.move(ox + x * s, oy + y * s); };
    graphics().beginFill(0xDDE3EA);
    // The background covers the whole view, not just the centred design width, and is drawn once
    // at the size the view has now.
    graphics().drawRect(0, 0, width(), height());
    graphics().endFill();

    at(caption(*this, "App buttons", 0, 0, 10), 10, 4);
    // The order matters: a column's index is the state number that the pose helper below tests.
    const char* states[] = {"up", "over", "down", "selected", "emph.", "emph. sel.", "disabled"};
    // The last column starts at 10 + 66 + 6 * 47 = 358 and its 44 wide button ends at 402, clear
    // of the buttons at 416. The back buttons have wider cells, so their last one starts at 418,
    // well below those buttons.
    const double left = 66, cell = 47, backCell = 57;
    // The rows' tops: tabs are taller, their label sits above the room left under it.
    const double rowY[] = {34, 68, 102, 140, 174};
    for (int i = 0; i < 7; ++i) at(caption(*this, states[i], 0, 0), 10 + left + i * cell, 20);
    const char* rows[] = {"Navigation", "Label", "Tab", "Icon", "Back, next"};
    for (int r = 0; r < 5; ++r) at(caption(*this, rows[r], 0, 0), 10, rowY[r] + 8);

    // State 0 matches no test and keeps the button as it was made. State 5 matches two of them and
    // comes out both selected and emphasized. Selection and emphasis go through the button's own
    // setters, since only over and down are forced pointer states.
    auto pose = [&](auto& b, int state) {
        if (state == 1) b.pose(EButtonState::OVER);
        if (state == 2) b.pose(EButtonState::DOWN);
        if (state == 3 || state == 5) {
            b.setToggle(true);
            b.setSelected(true);
        }
        if (state == 4 || state == 5) b.setEmphasized(true);
        if (state == 6) b.setEnabled(false);
    };
    for (int i = 0; i < 7; ++i) {
        const double x = 10 + left + i * cell;
        auto place = [&](auto& b, int r) {
            pose(b, i);
            at(b, x, rowY[r]);
        };
        place(addChild(std::make_unique<Posed<ui::buttons::ButtonNavigation>>("OK", Size(44 * s, 26))), 0);
        place(addChild(std::make_unique<Posed<ui::buttons::ButtonLabel>>("Go", Size(44 * s, 26))), 1);
        place(addChild(std::make_unique<Posed<ui::buttons::ButtonTab>>("Tab", Size(44 * s, 36 * s))), 2);
        place(addChild(std::make_unique<Posed<ui::buttons::ButtonIcon>>(GraphicClass::of<StarIcon>(), true, false,
                                                                         Size(44 * s, 26 * s), Size(16 * s, 16 * s),
                                                                         false)),
              3);
        // Back in its up, over and down looks, then next in the same, then back disabled.
        const bool forward = i >= 3 && i < 6;
        auto& back = addChild(std::make_unique<Posed<ui::buttons::ButtonBack>>(forward, forward ? "Next" : "Back"));
        // Index 6 needs a value of its own, because 6 % 3 is 0 and would give another up look.
        // Index 4, for example, gives 1: the next button in its over look.
        const int look = i == 6 ? 6 : i % 3;
        if (look == 1) back.pose(EButtonState::OVER);
        if (look == 2) back.pose(EButtonState::DOWN);
        if (look == 6) back.setEnabled(false);
        at(back, 10 + left + i * backCell, rowY[4]);
    }

    at(caption(*this, "Form", 0, 0, 10), 10, 212);
    const char* prompts[] = {"First name", "Last name", "Password"};
    const char* texts[] = {"", "Tremblay", "secret"};
    for (int i = 0; i < 3; ++i) {
        auto& box = addChild(std::make_unique<base::ui::mobile::TextInputMobile>(texts[i], prompts[i], false, i == 2));
        // Only the width is chosen here, the height stays the box's own. With a step of 104 the
        // boxes leave gaps of 6, and the third ends at 316, before the drop-down at 322.
        box.setSize(98 * s, box.boxHeight());
        at(box, 10 + i * 104, 228);
    }
    auto items = std::make_shared<base::ui::mobile::lists::ListDataItems>();
    for (const char* m : {"Day", "Week", "Month"}) items->emplace_back(m, platform::Value(std::string(m)));
    auto& box = addChild(std::make_unique<ui::lists::ListBox>(items, 1, Size(88 * s, 30 * s)));
    at(box, 322, 230);

    _below = &addChild(std::make_unique<ui::buttons::ButtonLabel>("Below", Size(100 * s, 28)));
    at(*_below, 416, 40);
    _message = &addChild(std::make_unique<ui::buttons::ButtonNavigation>("Message", Size(100 * s, 28)));
    at(*_message, 416, 2);
    // At the screen's bottom, so that its pop-over opens above it.
    _above = &addChild(std::make_unique<ui::buttons::ButtonLabel>("Above", Size(100 * s, 28)));
    // Placed directly, because its top is measured from the view's bottom edge; the horizontal
    // offset still has to be added by hand.
    _above->move(ox + 416 * s, height() - 34 * s);

    // "Below" and "Above" are toggles: selected, their pop-over opens; deselected, it closes. A
    // pop-over closed from its own side releases its button.
    auto toggles = [this, s](Button* target, const std::string& id) {
        target->setToggle(true);
        // The handler outlives this constructor, so it copies the scale, the button pointer and
        // the id.
        _lifetime += target->subscribe(base::ui::ButtonEvent::SELECTION, [this, s, target, id] {
            const WindowClass pop = WindowClass::of<base::ui::mobile::WindowMobilePop>();
            // The same event reports both directions, so the button's new state decides between
            // closing and opening.
            if (!target->selected()) {
                popups().close(pop, id);
                return;
            }
            // A new record is made for each opening, with the button itself as the target.
            auto record = std::make_shared<ui::windows::WindowPopSettings>(
                target->label(), target, Size(220 * s, 96 * s), false, base::ui::views::ViewClass::of<PopText>());
            popups().open(pop, record, id);
        });
    };
    toggles(_below, "below");
    toggles(_above, "above");
    // As the live session shows its messages: the other pop-overs close first.
    _lifetime += _message->subscribe(base::ui::ButtonEvent::CLICK, [this, s] {
        // Closing has to come before opening, or the new bubble would be among those closed.
        popups().closeAll();
        auto record = std::make_shared<ui::windows::WindowPopMessageSettings>(
            "The <b>camera</b> limit is reached: 4 cameras are open.", _message, Size(350 * s, 50 * s));
        popups().open(WindowClass::of<base::ui::mobile::WindowMobilePop>(), record, "message");
    });
}

}  // namespace kel::gallery
