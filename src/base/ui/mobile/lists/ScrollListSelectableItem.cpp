/*
 * Draws a row from two children, a skin behind and a cropped line of text in front, and lets
 * redraw() bring both up to date from the current size, data and selection. The constructor makes
 * the text field and redraws once; selecting and unselecting run the base class first and then
 * redraw. A press only fires an event and does not itself change the selection. Both children are
 * raw pointers into the display tree, so each is set to null before its node is taken out and
 * handed to the runtime for later deletion.
 */
#include "base/ui/mobile/lists/ScrollListSelectableItem.h"

#include <algorithm>
#include <cstdint>

#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::mobile::lists {

namespace {
const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("DateListItem");
    return c;
}
}  // namespace

ScrollListSelectableItem::ScrollListSelectableItem(const geom::Size& size, GraphicClass skin, GraphicClass selectedSkin,
                                                   TextFormatMobile textFormat, std::optional<std::string> id)
    : ScrollListItemBaseRenderer(std::move(id), size), _skin(std::move(skin)), _selectedSkin(std::move(selectedSkin)),
      _textFormat(std::move(textFormat)) {
    setMouseChildren(false);
    setMouseEnabled(true);
    auto label = std::make_unique<platform::display::TextField>();
    label->setDefaultTextFormat(_textFormat);
    // With automatic sizing off, the height set below and the width set by redraw() hold whatever
    // the text is.
    label->setAutoSize(platform::display::TextFieldAutoSize::None);
    label->setMultiline(false);
    label->setWordWrap(false);
    label->setSelectable(false);
    label->setMouseEnabled(false);
    label->setX(app::App::host().display().isTablet() ? kTabletLabelX : kPhoneLabelX);
    // The font size plus 6, scaled: size 14 at scale 2 gives (14 + 6) * 2 = 40. A format without a
    // size counts as 0.
    label->setHeight((label->defaultTextFormat().size.value_or(0) + 6) * app::App::nativeScale());
    _labelField = &addChild(std::move(label));
    // A virtual call in a constructor stays in this class, so a subclass that overrides redraw()
    // must call it again itself.
    redraw();
}

// Is 0 while there is no background, which happens when the skin makes none and after unload().
double ScrollListSelectableItem::height() const { return _bg ? _bg->height() : 0; }

void ScrollListSelectableItem::pressItemHandler() {
    base::log::guard(channel(), "_pressItemHandler", [&] {
        ScrollListItemEvent selected(ScrollListItemEvent::ITEM_SELECTED, this);
        (void)fire(selected);
    });
}

void ScrollListSelectableItem::redraw() {
    const geom::Size rowSize = size();
    if (_labelField) {
        // A row 320 wide on a phone leaves 320 - 5 - 42 = 273 for the text. The floor of 0 also
        // matters for the conversion to an unsigned number below, which is undefined for a
        // negative value of this size.
        const double width = std::max(0.0, rowSize.width() - _labelField->x() - kRightMargin);
        _labelField->setWidth(width);
        const std::string label = _data.getString("label");
        if (!label.empty())
            _labelField->setText(text::TextFieldHelper::cropText(label, _textFormat, std::uint32_t(width)));
        // Needs the text set above, since it centres by the measured height: a row of 60 with text
        // of 20 gives (60 - 20) / 2 - 1 = 19.
        _labelField->setY((rowSize.height() - _labelField->textHeight()) / 2 - 1);
    }
    const GraphicClass& wanted = _selected ? _selectedSkin : _skin;
    // A background that is already of the wanted class stays, so redrawing without a change of
    // skin builds nothing.
    if (!_bg || !wanted.isInstance(_bg)) {
        if (_bg) {
            UISprite* old = _bg;
            _bg = nullptr;
            old->unload();
            platform::runtime::Runtime::get().deleteLater(removeChild(*old));
        }
        if (std::unique_ptr<UISprite> made = wanted.make()) {
            made->setSize(rowSize.width(), rowSize.height());
            made->setMouseEnabled(false);
            // Index 0 keeps the skin behind the label, which was added first.
            _bg = &addChildAt(std::move(made), 0);
        }
    }
}

void ScrollListSelectableItem::selectItem() {
    base::log::guard(channel(), "selectItem", [&] {
        // The base class goes first because redraw() chooses the skin by _selected.
        ScrollListItemBaseRenderer::selectItem();
        redraw();
    });
}

void ScrollListSelectableItem::unselectItem() {
    base::log::guard(channel(), "unselectItem", [&] {
        ScrollListItemBaseRenderer::unselectItem();
        redraw();
    });
}

// Each child is skipped once its pointer is null, so a second call does not remove it twice. A
// standard exception is logged and goes no further, but it skips the steps after it.
void ScrollListSelectableItem::unload() {
    try {
        if (_labelField) {
            platform::display::TextField* label = _labelField;
            _labelField = nullptr;
            label->setFilters({});
            platform::runtime::Runtime::get().deleteLater(removeChild(*label));
        }
        if (_bg) {
            UISprite* bg = _bg;
            _bg = nullptr;
            bg->unload();
            platform::runtime::Runtime::get().deleteLater(removeChild(*bg));
        }
        ScrollListItemBaseRenderer::unload();
    } catch (const std::exception& e) {
        channel().catchError("unload", e);
    }
}

}  // namespace base::ui::mobile::lists
