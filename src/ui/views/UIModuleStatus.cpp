/*
 * Shows an icon beside up to two texts, centred as one block in the module. Both texts exist from
 * construction until unload(): each is owned either by its spare pointer or by the display list,
 * and the plain field pointers stay good in both places. setStatus() fills the texts, swaps the
 * icon, puts on display only the texts that have content and then runs layout(), which setSize()
 * repeats once a status has been set.
 */
#include "ui/views/UIModuleStatus.h"

#include <algorithm>

#include "base/ui/mobile/LabelStyle.h"

namespace ui::views {

using base::ui::mobile::LabelStyle;
using platform::display::TextField;

namespace {

// The status's title and label.
struct StatusStyle {
    // Both styles wrap because setSize() gives each field half the module's width: in a module 600
    // wide, lines break at 300.
    LabelStyle title{.fonts = LabelStyle::Fonts::Titles, .size = 30, .bold = true, .multiline = true, .wordWrap = true};
    LabelStyle label{.size = 16, .bold = true, .multiline = true, .wordWrap = true};
};
constexpr StatusStyle kStatusStyle;

std::unique_ptr<TextField> statusField(const LabelStyle& style) {
    auto field = base::ui::mobile::makeLabel(style);
    field->setFilters({UIModuleStatus::statusShadow()});
    return field;
}

}  // namespace

platform::display::DropShadowFilter UIModuleStatus::statusShadow() {
    platform::display::DropShadowFilter f;
    f.distance = 1;
    f.angle = 45;
    f.color = 0x000000;
    f.alpha = 0.6;
    f.blurX = 2;
    f.blurY = 2;
    return f;
}

UIModuleStatus::UIModuleStatus(const base::geom::Size& size) {
    _titleSpare = statusField(kStatusStyle.title);
    _labelSpare = statusField(kStatusStyle.label);
    _titleField = _titleSpare.get();
    _labelField = _labelSpare.get();
    setSize(size);
}

UIModuleStatus::~UIModuleStatus() = default;

// Accepts null because unload() clears the field pointers, and layout() may still ask about them
// afterwards.
bool UIModuleStatus::isShown(const TextField* field) const { return field && field->parent() == this; }

void UIModuleStatus::setSize(double width, double height) {
    UIModule::setSize(width, height);
    for (TextField* f : {_titleField, _labelField})
        if (f) f->setWidth(width / 2);
    if (_shown) layout();
}

// Moves one field between its spare pointer and the display list. A call that matches the field's
// present state does nothing, so an empty spare is never added.
void UIModuleStatus::place(TextField& field, bool shown) {
    auto& spare = &field == _titleField ? _titleSpare : _labelSpare;
    if (shown && !isShown(&field)) {
        addChild(std::move(spare));
    } else if (!shown && isShown(&field)) {
        // The child removed is the TextField passed in, so the cast down from removeChild()'s more
        // general type holds.
        spare.reset(static_cast<TextField*>(removeChild(field).release()));
    }
}

void UIModuleStatus::setStatus(std::string_view title, std::string_view prompt,
                               const base::ui::GraphicClass& iconClass) {
    // Both field pointers are set and cleared together, so this one test also covers the label
    // after unload().
    if (!_titleField) return;
    _shown = true;
    _titleField->setHtmlText(title);
    _labelField->setHtmlText(prompt);
    if (!iconClass || !iconClass.isInstance(_icon)) {
        if (_icon) {
            _icon->setFilters({});
            (void)removeChild(*_icon);
            _icon = nullptr;
        }
        if (iconClass) {
            _icon = &addChild(iconClass.make());
            _icon->setFilters({statusShadow()});
        }
    }
    // The test reads the text back from the field, not the HTML passed in.
    place(*_titleField, !_titleField->text().empty());
    place(*_labelField, !_labelField->text().empty());
    layout();
}

void UIModuleStatus::layout() {
    const bool title = isShown(_titleField);
    const bool label = isShown(_labelField);
    double textWidth = 0;
    if (title && label)
        textWidth = std::max(_titleField->textWidth(), _labelField->textWidth());
    else if (title)
        textWidth = _titleField->textWidth();
    else if (label)
        textWidth = _labelField->textWidth();
    // In a 400 by 300 module, a 40 by 40 icon with texts 100 wide and 36 and 20 high gives w = 40
    // + 22 + 100 = 162 and h = 56. The block starts at 119, 122; the icon's y is 130, the texts' x
    // is 181, and the label's y is 158.
    const double w = (_icon ? _icon->width() + kIconGap : 0) + textWidth;
    double h = (title ? _titleField->textHeight() : 0) + (label ? _labelField->textHeight() : 0);
    if (_icon && _icon->height() > h) h = _icon->height();
    const double left = (width() - w) / 2;
    const double top = (height() - h) / 2;
    double textX = left;
    if (_icon) {
        _icon->move(left, top + (h - _icon->height()) / 2);
        textX = _icon->x() + _icon->width() + kIconGap;
    }
    if (title) _titleField->move(textX, top);
    if (label) _labelField->move(textX, title ? _titleField->y() + _titleField->textHeight() : top);
}

void UIModuleStatus::unload() {
    if (_icon) {
        _icon->setFilters({});
        (void)removeChild(*_icon);
        _icon = nullptr;
    }
    for (TextField* f : {_titleField, _labelField}) {
        if (!f) continue;
        f->setFilters({});
        if (isShown(f)) (void)removeChild(*f);
    }
    // Fields that were on display are gone by now, so the pointers are cleared before the base
    // class unloads.
    _titleField = _labelField = nullptr;
    _titleSpare.reset();
    _labelSpare.reset();
    UIModule::unload();
}

}  // namespace ui::views
