/*
 * Builds and lays out one row of the activity list. The constructor makes the two labels, then
 * redraw() puts in the background and arrow that suit the selection and ends in layoutTexts(),
 * which crops, colours and places the texts around them. Selecting or unselecting runs the base
 * class first and then redraws, since the look follows _selected. dateLine() depends on its
 * arguments and the calendar, not on the row, and turns the data's date text into the line shown.
 */
#include "ui/views/activities/ActivityItemUI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/date/DateHelper.h"
#include "base/devices/HostDevice.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/activities/ActivitiesArtwork.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ActivityDates.h"

namespace ui::views::activities {

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;

namespace {

const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU c("ActivityItemUI");
    return c;
}

void replaceOnce(std::string& text, std::string_view placeholder, const std::string& value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

// The row height and both formats are computed from _context and _compact, so these two must stay
// declared before them in the class. A phone row at a native scale of 1.5 is 57 high (38 * 1.5),
// with fractions cut off.
ActivityItemUI::ActivityItemUI(std::string id, const base::ui::views::ScreenContext& context)
    : ScrollListItemBaseRenderer(std::move(id)),
      _context(context),
      _compact(!context.tablet()),
      _rowHeight(_compact ? std::floor(kStyle.phoneHeight * context.nativeScale()) : kStyle.tabletHeight),
      _titleFormat(TextFormatMobile::FONTS_GENERAL, _compact ? kStyle.phoneTitleSize : kStyle.tabletTitleSize,
                   kStyle.textColor, true),
      _dateFormat(TextFormatMobile::FONTS_GENERAL, _compact ? kStyle.phoneDateSize : kStyle.tabletDateSize,
                  kStyle.dateColor, false) {
    setVisible(false);
    setMouseChildren(false);
    setMouseEnabled(true);
    const double x = _compact ? kStyle.phoneTextX : kStyle.tabletTextX;
    const double fieldHeight = kStyle.textHeight * _context.nativeScale();
    auto title = activitiesLabel(_titleFormat);
    title->setX(x);
    title->setHeight(fieldHeight);
    _title = &addChild(std::move(title));
    auto date = activitiesLabel(_dateFormat);
    date->setX(x);
    date->setHeight(fieldHeight);
    // The date's width is fixed here and doesn't follow the arrow: 337 - 12 - 30 = 295 on a tablet
    // and 302 on a phone.
    date->setWidth(std::max(0.0, kStyle.width - x - kStyle.dateRightMargin));
    // Held but not yet added: layoutTexts() puts the field on the row when the data has a date and
    // takes it off otherwise, without making it anew.
    _date = base::ui::KeptNode<platform::display::TextField>(std::move(date));
    redraw();
}

double ActivityItemUI::height() const { return _bg ? _bg->height() : _rowHeight; }

// A selected row returns no filters, and setting that empty list takes away the shadow of its
// unselected state.
std::vector<platform::display::Filter> ActivityItemUI::shadow() const {
    if (_selected) return {};
    return {activitiesShadow(0.6, 1)};
}

// Makes `part` an instance of the wanted class, and keeps the present sprite if it already is one,
// so that repeated redraws don't rebuild it. A negative index adds the new sprite on top, any
// other inserts it at that depth. `part` is the member itself, and it stays null when the class
// makes nothing, so callers test it afterwards.
void ActivityItemUI::replacePart(base::ui::UISprite*& part, const GraphicClass& wanted, int index) {
    if (part && wanted.isInstance(part)) return;
    if (part) {
        base::ui::UISprite* old = part;
        // Cleared before the old sprite is unloaded, so that the member doesn't point to a sprite
        // on its way out. The sprite itself goes to the runtime, as the touch that led here may
        // still be in progress.
        part = nullptr;
        old->unload();
        _context.runtime().deleteLater(removeChild(*old));
    }
    if (std::unique_ptr<base::ui::UISprite> made = wanted.make()) {
        made->setMouseEnabled(false);
        part = index < 0 ? &addChild(std::move(made)) : &addChildAt(std::move(made), std::size_t(index));
    }
}

void ActivityItemUI::redraw() {
    // Index 0 keeps the background beneath the labels, also when it is swapped later.
    replacePart(_bg, _selected ? GraphicClass::of<ListSelectedItem>() : GraphicClass::of<ListNormalItem>(), 0);
    if (_bg) _bg->setSize(kStyle.width, _rowHeight);
    replacePart(_arrow, _selected ? GraphicClass::of<ListArrowActive>() : GraphicClass::of<ListArrow>(), -1);
    if (_arrow) {
        _arrow->setX(kStyle.width - (_compact ? kStyle.phoneArrowInset : kStyle.tabletArrowInset));
        // Rounded so that the arrow sits on a whole pixel.
        _arrow->setY(std::round((_rowHeight - _arrow->height()) / 2));
    }
    layoutTexts();
}

void ActivityItemUI::layoutTexts() {
    if (!_title) return;
    const std::uint32_t color = _selected ? kStyle.selectedColor : kStyle.textColor;
    const std::uint32_t dateColor = _selected ? kStyle.selectedColor : kStyle.dateColor;
    _titleFormat.color = color;
    _dateFormat.color = dateColor;
    // The format goes in before the text, because a default format applies to text set after it;
    // this is how a changed selection recolours the label.
    _title->setDefaultTextFormat(_titleFormat);
    const double arrowX = _arrow ? _arrow->x() : kStyle.width;
    // The title ends before the arrow, so the arrow must be placed first: 314 - 5 - 12 = 297 on a
    // tablet. The floor of 0 matters for the crop below, where the width becomes unsigned.
    const double titleWidth = std::max(0.0, arrowX - kStyle.titleGap - _title->x());
    _title->setWidth(titleWidth);
    _title->setText(base::text::TextFieldHelper::cropText(_data.getString("label"), _titleFormat,
                                                          std::uint32_t(titleWidth)));
    _title->setFilters(shadow());

    const std::string date = _data.getString("date");
    const bool dated = !date.empty();
    // Attached only when it is off the row, so a second layout with a date doesn't add it again.
    if (dated && !_date->parent())
        _date.attachTo(*this);
    else if (!dated)
        _date.detach();
    if (dated) {
        _date->setDefaultTextFormat(_dateFormat);
        const std::string line = dateLine(date, activitiesText("views.viewActivityList.activityDate"),
                                          activitiesText("views.viewDatePicker.daysLong"),
                                          activitiesText("views.viewDatePicker.months"));
        _date->setText(base::text::TextFieldHelper::cropText(line, _dateFormat, std::uint32_t(_date->width())));
        _date->setFilters(shadow());
        // Centres both lines as one block, raised by 2. In a row of 50 with text heights of 20 and
        // 16 the title is at (50 - 20 - 16) / 2 - 2 = 5 and the date at 25.
        _title->setY((_rowHeight - _title->textHeight() - _date->textHeight()) / 2 - 2);
        _date->setY(_title->y() + _title->textHeight());
    } else {
        _title->setY((_rowHeight - _title->textHeight()) / 2 - 1);
    }
}

// The base class goes first, because redraw() chooses skins and colours from _selected.
void ActivityItemUI::selectItem() {
    base::log::guard(channel(), "selectItem", [&] {
        ScrollListItemBaseRenderer::selectItem();
        redraw();
    });
}

void ActivityItemUI::unselectItem() {
    base::log::guard(channel(), "unselectItem", [&] {
        ScrollListItemBaseRenderer::unselectItem();
        redraw();
    });
}

// Only announces the touch: the row's look changes when selectItem() is called. The event lives on
// the stack, so a listener may not keep it.
void ActivityItemUI::pressItemHandler() {
    base::log::guard(channel(), "pressItemHandler", [&] {
        base::ui::mobile::lists::ScrollListItemEvent selected(base::ui::mobile::lists::ScrollListItemEvent::ITEM_SELECTED,
                                                             this);
        (void)fire(selected);
    });
}

// With English lists, "2013-03-04 09:05:00" in "%dayName% %day% %month% at %time%" gives "Monday
// 04 March at 09:05". The seconds aren't read.
std::string ActivityItemUI::dateLine(std::string_view date, std::string_view pattern, std::string_view daysLong,
                                     std::string_view months) {
    // "yyyy-MM-dd hh:mm:ss": the numbers in order.
    int parts[5] = {0, 0, 0, 0, 0};
    std::size_t found = 0;
    const char* p = date.data();
    const char* end = date.data() + date.size();
    // Whatever isn't a digit counts as a separator, and from_chars stops at the next one. A number
    // too large for an int ends the loop early, which leaves fewer than five parts and so an empty
    // result.
    while (p < end && found < 5) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        auto [next, ec] = std::from_chars(p, end, parts[found]);
        if (ec != std::errc()) break;
        ++found;
        p = next;
    }
    if (found < 5 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return {};
    // Noon keeps the weekday clear of changes of summer time, which fall near midnight or in the
    // early hours. The calendar counts months from 0, the text from 1.
    const double day = base::date::DateHelper::localDate(parts[0], parts[1] - 1, parts[2], 12);
    if (std::isnan(day)) return {};
    const auto weekdays = ActivityDates::split(daysLong);
    const auto monthNames = ActivityDates::split(months);
    const auto weekday = std::size_t(ActivityDates::fields(day).weekday);
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    std::string text(pattern);
    // The closing percent sign keeps "%day%" from matching inside "%dayName%". A list too short
    // for the index puts an empty text in the placeholder's place.
    replaceOnce(text, "%dayName%", weekday < weekdays.size() ? weekdays[weekday] : std::string());
    replaceOnce(text, "%day%", two(parts[2]));
    replaceOnce(text, "%month%", std::size_t(parts[1] - 1) < monthNames.size() ? monthNames[std::size_t(parts[1] - 1)] : std::string());
    replaceOnce(text, "%time%", two(parts[3]) + ":" + two(parts[4]));
    return text;
}

}  // namespace ui::views::activities
