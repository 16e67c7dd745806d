/*
 * Builds the gallery page with a long vertical list, a horizontal strip of tiles and a drop-down
 * box. The constructor creates the three controls, places them by the application's scale and
 * connects their events. A row remembers where the list stood when the mouse went down, and a
 * click counts as a press if the list has hardly moved since; the list's selection event then
 * leads to choose(), which keeps one row highlighted. A change in the box shows its label in the
 * toast. Unloading forgets the highlighted row before the controls that own the rows are unloaded.
 */
#include "gallery/ListsPage.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "base/app/App.h"
#include "base/ui/Notification.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryArtwork.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/input/MouseEvent.h"

namespace kel::gallery {

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::IScrollListItem;
using base::ui::mobile::lists::ListBox;
using base::ui::mobile::lists::ListDataItems;
using base::ui::mobile::lists::ScrollList;
using base::ui::mobile::lists::ScrollListItemBaseRenderer;
using base::ui::mobile::lists::ScrollListItemEvent;
using base::ui::mobile::lists::ScrollListSelectableItem;
using platform::display::Gradient;
using platform::display::Matrix;
using platform::display::Rectangle;

namespace {

double scale() { return base::app::App::nativeScale(); }

constexpr std::uint32_t kInk = 0x1B2430;

// A top-to-bottom gradient over a box of w × h.
Gradient downwards(std::uint32_t top, std::uint32_t bottom, double w, double h) {
    Gradient g;
    g.stops = {{top, 1, 0}, {bottom, 1, 255}};
    g.matrix = Matrix::gradientBox(w, h, std::numbers::pi / 2, 0, 0);
    return g;
}

// A band of 100 × 40 filled top to bottom, with a line along its bottom edge, stretched through a
// grid that keeps the line thin.
void bandSkin(base::ui::UISprite& s, std::uint32_t top, std::uint32_t bottom, std::uint32_t line) {
    s.graphics().beginGradientFill(downwards(top, bottom, 100, 40));
    s.graphics().drawRect(0, 0, 100, 40);
    s.graphics().endFill();
    // Drawn after the band so that it covers the band's lowest pixel row.
    s.graphics().beginFill(line);
    s.graphics().drawRect(0, 39, 100, 1);
    s.graphics().endFill();
    // The line at 39 to 40 lies in the bottom margin of 4, outside the part that stretches in
    // height, which ends at 36.
    s.setScale9Grid(Rectangle{4, 4, 92, 32});
}

// The box's body, rounded on the left, and its arrow cap, rounded on the right with a white
// triangle: 100 × 40 and 30 × 40, stretched through grids that keep their corners.
void boxSkin(base::ui::UISprite& s, std::uint32_t top, std::uint32_t bottom) {
    auto& d = s.graphics();
    d.lineStyle(1, 0x0E2238);
    d.beginGradientFill(downwards(top, bottom, 100, 40));
    d.moveTo(100, 0.5);
    d.lineTo(8, 0.5);
    d.curveTo(0.5, 0.5, 0.5, 8);
    d.lineTo(0.5, 32);
    d.curveTo(0.5, 39.5, 8, 39.5);
    d.lineTo(100, 39.5);
    d.endFill();
    // The rounded corners end 8 from the edges, so they fit within the margin of 10.
    s.setScale9Grid(Rectangle{10, 10, 80, 20});
}

void arrowCap(base::ui::UISprite& s, std::uint32_t top, std::uint32_t bottom, bool open) {
    auto& d = s.graphics();
    d.lineStyle(1, 0x0E2238);
    d.beginGradientFill(downwards(top, bottom, 30, 40));
    d.moveTo(0, 0.5);
    d.lineTo(22, 0.5);
    d.curveTo(29.5, 0.5, 29.5, 8);
    d.lineTo(29.5, 32);
    d.curveTo(29.5, 39.5, 22, 39.5);
    d.lineTo(0, 39.5);
    d.endFill();
    // Ends the dark outline so that the white triangle has none.
    d.lineStyle();
    d.beginFill(0xFFFFFF);
    // The tip is at 16 when open, pointing up, and at 24 when closed, pointing down. Both
    // triangles are centred on (15, 20), the middle of the cap, so the arrow flips in place.
    if (open) {
        d.moveTo(9, 24);
        d.lineTo(21, 24);
        d.lineTo(15, 16);
    } else {
        d.moveTo(9, 16);
        d.lineTo(21, 16);
        d.lineTo(15, 24);
    }
    d.endFill();
}

// Skins are handed to the controls as classes through GraphicClass::of, so each look is a type of
// its own whose constructor takes no arguments.
class RowSkin : public base::ui::UISprite {
public:
    RowSkin() { bandSkin(*this, 0xFBFCFE, 0xEEF2F6, 0xD5DCE5); }
};
class RowSelectedSkin : public base::ui::UISprite {
public:
    RowSelectedSkin() { bandSkin(*this, 0x5C9BE6, 0x2F6DC0, 0x1F4F8F); }
};
class BoxSkin : public base::ui::UISprite {
public:
    BoxSkin() { boxSkin(*this, 0x4A6F98, 0x1F3D60); }
};
class BoxOpenSkin : public base::ui::UISprite {
public:
    BoxOpenSkin() { boxSkin(*this, 0x2C4C72, 0x162C46); }
};
class ArrowSkin : public base::ui::UISprite {
public:
    ArrowSkin() { arrowCap(*this, 0x4A6F98, 0x1F3D60, false); }
};
class ArrowOpenSkin : public base::ui::UISprite {
public:
    ArrowOpenSkin() { arrowCap(*this, 0x2C4C72, 0x162C46, true); }
};

// A tile of the strip: a rounded square of its hue with its number.
class StripTile : public ScrollListItemBaseRenderer {
public:
    StripTile(int number, double side) : ScrollListItemBaseRenderer("tile" + std::to_string(number)) {
        // Steps of the golden ratio put neighbouring numbers far apart on the colour circle. The
        // value need not be wrapped, as the sine repeats: tile 2 has 1.236, the same hue as 0.236.
        const double hue = number * 0.61803398875;
        const auto channel = [hue](double shift) {
            // The result stays between 15 and 165, so it is never negative, fits in eight bits and
            // remains dark enough for the white number.
            return std::uint32_t(90 + 75 * std::sin(2 * std::numbers::pi * (hue + shift)));
        };
        const std::uint32_t colour = channel(0) << 16 | channel(1.0 / 3) << 8 | channel(2.0 / 3);
        graphics().lineStyle(1, 0x44505F);
        graphics().beginFill(colour);
        // Leaves 4 free on every side: a tile of 72 gets a square of 64.
        graphics().drawRoundRect(4, 4, side - 8, side - 8, side / 5);
        graphics().endFill();
        auto& label = addChild(std::make_unique<platform::display::TextField>());
        label.setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_TITLES, 16, 0xFFFFFF, true));
        label.setAutoSize(platform::display::TextFieldAutoSize::Left);
        label.setText(std::to_string(number));
        // Lets mouse events reach the tile itself rather than its number.
        label.setMouseEnabled(false);
        // Centring has to follow setText, because the field's size comes from its text.
        label.move((side - label.width()) / 2, (side - label.height()) / 2);
    }
};

TextFormatMobile ink(double size, bool bold = false) { return TextFormatMobile(TextFormatMobile::FONTS_GENERAL, size, kInk, bold); }

// The page owns the field; the returned reference is valid as long as the page keeps it.
platform::display::TextField& caption(base::ui::views::View& page, const std::string& text, double x, double y) {
    auto& t = page.addChild(std::make_unique<platform::display::TextField>());
    t.setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_TITLES, 11, 0x44505F, true));
    t.setAutoSize(platform::display::TextFieldAutoSize::Left);
    t.setText(text);
    t.move(x, y);
    return t;
}

}  // namespace

ListsPage::ListsPage(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    // The manager must already be on a stage, as the end of this constructor uses it. The top
    // offset leaves room for the captions above the lists.
    const double s = scale(), margin = 12 * s, top = 36 * s;
    caption(*this, "ScrollList: 500 rows", margin, margin);
    // Whole pixels keep a fraction from adding up over the rows: at a scale of 1.33 a row is 53
    // high, not 53.2.
    const double listWidth = std::round(260 * s), rowHeight = std::round(40 * s);
    _rows = &addChild(std::make_unique<ScrollList>(listWidth, std::round(height() - top - margin)));
    _rows->move(margin, top);
    for (int i = 1; i <= kRows; ++i) {
        auto made = std::make_unique<ScrollListSelectableItem>(base::geom::Size(listWidth, rowHeight),
                                                               GraphicClass::of<RowSkin>(), GraphicClass::of<RowSelectedSkin>(),
                                                               ink(14), "row" + std::to_string(i));
        // Taken before the pointer is moved into the list, which leaves made empty. The handlers
        // below use this raw pointer, so the row has to outlive their subscriptions.
        ScrollListSelectableItem* row = made.get();
        row->setData(platform::Value::object({{"label", "Row " + std::to_string(i)}}));
        _lifetime += row->subscribe(platform::input::MouseEvent::MOUSE_DOWN, [this] { _pressedAt = _rows->position(); });
        // Tells a tap from a drag. If the list stood at 120 on mouse down, a click at 123 presses
        // the row and one at 126 is ignored.
        _lifetime += row->subscribe(platform::input::MouseEvent::CLICK, [this, row] {
            if (std::abs(_rows->position() - _pressedAt) < 5) row->pressItemHandler();
        });
        _rows->addListItem(std::move(made), true, std::nullopt, false);
    }
    // One subscription on the list serves all rows; the event carries the row concerned.
    _lifetime += _rows->subscribe(ScrollListItemEvent::ITEM_SELECTED, [this](ScrollListItemEvent& e) { choose(e.renderer()); });

    // The right column starts two margins after the list: at a scale of 1 that is 12 + 260 + 24 =
    // 296. The strip takes the remaining width less one margin.
    const double right = margin + listWidth + 2 * margin, tile = std::round(72 * s);
    caption(*this, "Horizontal strip", right, margin);
    _strip = &addChild(std::make_unique<ScrollList>(width() - right - margin, tile, ScrollList::Direction::Horizontal));
    _strip->move(right, top);
    for (int i = 1; i <= kTiles; ++i) _strip->addListItem(std::make_unique<StripTile>(i, tile), false, std::nullopt, false);

    caption(*this, "ListBox", right, top + tile + margin);
    // A month's value is the list's size before it is added, plus one, so January is 1 and
    // December 12.
    auto months = std::make_shared<ListDataItems>();
    for (const char* m : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                          "October", "November", "December"})
        months->emplace_back(m, platform::Value(int(months->size()) + 1));
    _box = &addChild(std::make_unique<ListBox>(
        months, 2, std::nullopt, std::nullopt, GraphicClass::of<BoxSkin>(),
        GraphicClass::of<BoxOpenSkin>(), GraphicClass::of<ArrowSkin>(), GraphicClass::of<ArrowOpenSkin>(),
        GraphicClass::of<WindowBodySkin>(), GraphicClass::of<RowSkin>(), GraphicClass::of<RowSelectedSkin>(), GraphicClass(), ink(18)));
    _box->setWidth(std::round(220 * s));
    // The extra 18 leaves room for the caption: at a scale of 1 the caption is at 120 and the box
    // at 138.
    _box->move(right, top + tile + margin + 18 * s);
    _lifetime += _box->subscribe(ListBox::CHANGE, [this] { base::ui::Notification::show(_box->label()); });

    platform::display::Stage& stage = *manager.stage();
    stage.setColor(0xDDE3EA);
    // The toast is set up on the stage before it is placed there.
    base::ui::Notification::init(stage);
    placeToast(stage);
}

void ListsPage::choose(IScrollListItem* row) {
    // A null row or one of another class gives null here and leaves the current choice as it is.
    auto* chosen = dynamic_cast<ScrollListSelectableItem*>(row);
    if (!chosen) return;
    // Choosing row 7 after row 3 clears row 3 first; choosing row 7 again skips this, so its
    // highlight is not dropped and set anew.
    if (_chosen && _chosen != chosen) _chosen->unselectItem();
    _chosen = chosen;
    chosen->selectItem();
}

void ListsPage::unload() {
    // Makes a repeated call harmless once the page counts as unloaded.
    if (unloaded()) return;
    // Points at a row the list owns, so it is cleared before the list goes.
    _chosen = nullptr;
    if (_box) _box->unload();
    if (_rows) _rows->unload();
    if (_strip) _strip->unload();
    // The base class comes last, while the controls above are still there to be unloaded through
    // their pointers.
    ViewMobile::unload();
}

}  // namespace kel::gallery
