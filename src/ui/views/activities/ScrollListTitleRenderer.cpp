/*
 * Draws a title row as three layers, added from back to front: the art, a bar seen only while the
 * row is selected, and the text. The constructor creates the layers and redraw() fills them in; a
 * change of selection goes through the base class and then redraw() again. Mouse presses and
 * releases on the row become list item events that carry the row itself.
 */
#include "ui/views/activities/ScrollListTitleRenderer.h"

#include "base/log/ConsoleChannelORU.h"
#include "base/log/Guard.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/input/MouseEvent.h"
#include "ui/views/activities/ActivitiesArtwork.h"
#include "ui/views/activities/ActivitiesTexts.h"

namespace ui::views::activities {

using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::ScrollListItemEvent;

namespace {

// Built at the first call and shared by all rows, so it does not depend on the order in which
// static objects are initialised.
const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU c("ScrollListTitleRenderer");
    return c;
}

}  // namespace

ScrollListTitleRenderer::ScrollListTitleRenderer(std::string id, double width)
    : ScrollListItemBaseRenderer(std::move(id)),
      _width(width),
      _format(TextFormatMobile::FONTS_GENERAL, kStyle.textSize, 0xFFFFFF, true, std::nullopt,
              platform::display::TextAlign::Center) {
    // The children take no mouse events, so a press on the text or the bar reaches the row itself.
    setMouseChildren(false);
    auto bg = std::make_unique<ScrollListTitle>();
    // The art's own height is read before it is resized: only the width is stretched, and this
    // height then serves the row, the bar and the centring of the text.
    _artHeight = bg->height();
    bg->setSize(_width, _artHeight);
    bg->setMouseEnabled(false);
    _bg = &addChild(std::move(bg));
    auto bar = std::make_unique<platform::display::Shape>();
    bar->setVisible(false);
    _bar = &addChild(std::move(bar));
    auto text = activitiesLabel(_format);
    text->setFilters({activitiesShadow()});
    _text = &addChild(std::move(text));
    _lifetime += subscribe(platform::input::MouseEvent::MOUSE_DOWN, [this](platform::input::MouseEvent&) {
        ScrollListItemEvent pressed(ScrollListItemEvent::ITEM_PRESS, this);
        (void)fire(pressed);
    });
    _lifetime += subscribe(platform::input::MouseEvent::MOUSE_UP, [this](platform::input::MouseEvent&) {
        if (!_selected) return;
        ScrollListItemEvent selected(ScrollListItemEvent::ITEM_SELECTED, this);
        (void)fire(selected);
    });
    redraw();
}

double ScrollListTitleRenderer::height() const { return _artHeight; }

void ScrollListTitleRenderer::redraw() {
    // The text is the last layer created, so once it exists the bar does too, and a call before
    // that point does nothing.
    if (!_text) return;
    // Data of another type is not converted: the title is left empty.
    _text->setText(_data.isString() ? _data.toString() : std::string());
    _text->setX(kStyle.textX);
    _text->setWidth(std::max(0.0, _width - 2 * kStyle.textX));
    // The order matters: the width is set before the text is measured, and the height before the
    // centring that uses it. With art 40 high and text 20 high, the field gets height 22 and y =
    // (40 - 22) / 2 - 1 = 8.
    _text->setHeight(_text->textHeight() + 2);
    _text->setY((_artHeight - _text->height()) / 2 - 1);
    auto& g = _bar->graphics();
    // Without the clear, each redraw would add another translucent bar over the last and darken
    // the row.
    g.clear();
    g.beginFill(kStyle.barColor, kStyle.barAlpha);
    g.drawRect(0, 0, _width, _artHeight);
    g.endFill();
    g.lineStyle(0.5, kStyle.lineColor, kStyle.lineAlpha);
    g.moveTo(0, _artHeight - 0.5);
    g.lineTo(_width, _artHeight - 0.5);
    _bar->setVisible(_selected);
}

void ScrollListTitleRenderer::selectItem() {
    base::log::guard(channel(), "selectItem", [&] {
        // The base class goes first, because redraw() takes the bar's visibility from _selected.
        ScrollListItemBaseRenderer::selectItem();
        redraw();
    });
}

void ScrollListTitleRenderer::unselectItem() {
    base::log::guard(channel(), "unselectItem", [&] {
        ScrollListItemBaseRenderer::unselectItem();
        redraw();
    });
}

}  // namespace ui::views::activities
