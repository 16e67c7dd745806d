/*
 * Draws a recording's row and opens its download window. setRecord() splits the recording in two:
 * the files and full title stay in members for the window, while the values to draw go through
 * setData() to redraw(). redraw() fills the texts, adds the icon when there are files, and calls
 * place(), which resize() also uses. The icon's click goes straight to downloadHandler(), while
 * pressItemHandler() only announces that the row was selected.
 */
#include "ui/views/activities/activity/RecordItemUI.h"

#include <algorithm>
#include <cstdio>

#include "base/date/DateHelper.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "core/activities/ActivityRecord.h"
#include "core/activities/ActivityRecordFile.h"
#include "platform/display/HtmlText.h"
#include "platform/input/MouseEvent.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/ParticipantRowShadow.h"
#include "ui/views/activities/activity/ViewActivityDownload.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;

// _compact is declared before the two formats in the class, so it already has its value when their
// initialisers read it. Moving it below them would make them read an unset flag.
RecordItemUI::RecordItemUI(std::string id, double newWidth, const base::ui::views::ScreenContext& context)
    : ScrollListItemBaseRenderer(std::move(id)),
      _context(context),
      _compact(!context.tablet()),
      _width(newWidth),
      _nameFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, _compact ? kStyle.phoneNameSize : kStyle.tabletNameSize,
                                   kStyle.name, true)),
      _dateFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, _compact ? kStyle.phoneDateSize : kStyle.tabletDateSize,
                                   kStyle.date)) {
    try {
        // The background takes the row's presses, which reach the row on their way up.
        auto background = std::make_unique<RecordItem>();
        _background = &addChild(std::move(background));
        _background->setWidth(std::max(0.0, newWidth));
        for (auto [field, format, height] : {std::tuple{&_date, &_dateFormat, kStyle.dateHeight},
                                             std::tuple{&_name, &_nameFormat, kStyle.nameHeight}}) {
            auto f = activitiesLabel(*format);
            f->setFilters({participantRowShadow()});
            // The style's heights are multiplied by the native scale: at a scale of 2 the date
            // field is 40 high and the name field 44.
            f->setHeight(height * _context.nativeScale());
            *field = &addChild(std::move(f));
        }
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

// The month counts from zero: day 5 with month 2 gives "05" and the third name in the translated
// list. An index outside that list leaves the name empty instead of reading past its end, so a
// short translation still yields a line.
std::string RecordItemUI::dateLine(double date, std::uint32_t duration) {
    const ActivityDates::Fields f = ActivityDates::fields(date);
    const std::vector<std::string> months = ActivityDates::split(activitiesText("views.viewDatePicker.months"));
    char day[8];
    std::snprintf(day, sizeof day, "%02d", int(f.day));
    const std::string month = f.month >= 0 && std::size_t(f.month) < months.size() ? months[std::size_t(f.month)] : "";
    return activitiesText("views.viewActivityRecords.recordedAt") + " " + day + " " + month + " " + std::to_string(f.year) +
           " - " + activitiesText("views.viewActivityRecords.duration") + ": " +
           base::date::DateHelper::formatTime(duration);
}

// _files is filled before setData(), because the redraw decides from it whether the row gets an
// icon. Clearing it first lets a second call replace the files instead of adding to them.
void RecordItemUI::setRecord(const core::activities::ActivityRecord& record) {
    _title = record.title();
    _files.clear();
    for (const auto& f : record.files())
        _files.push_back({f->id(), f->type(), f->duration(), f->size(), f->resolution()});
    platform::Value data = platform::Value::object();
    data.set("id", record.id());
    data.set("title", record.title());
    // A recording without a date is drawn with the date of time value 0.
    data.set("date", record.date().value_or(0));
    data.set("duration", double(record.duration()));
    setData(std::move(data));
}

void RecordItemUI::redraw() {
    base::log::guard(_log, "redraw", [&] {
        if (!_name) return;
        _date->setText(dateLine(_data.getNumber("date"), std::uint32_t(_data.getNumber("duration"))));
        // Only the shown text is cropped; _title keeps the whole title for the download window.
        _name->setText(base::text::TextFieldHelper::cropText(_data.getString("title"), _nameFormat,
                                                             std::uint32_t(std::max(0.0, _width))));
        // The icon and its click subscription are made once; without the second test each redraw
        // would add another pair.
        if (!_files.empty() && !_icon) {
            auto icon = std::make_unique<IconDownload>();
            icon->setButtonMode(true);
            _icon = &addChild(std::move(icon));
            _lifetime += _icon->subscribe(platform::input::MouseEvent::CLICK, [this](platform::events::Event& e) {
                // Keeps the click from travelling on to the row, where it would count as a press
                // on the row as well.
                e.stopPropagation();
                downloadHandler();
            });
        }
        place();
    });
}

// Stacks the texts upwards from the bottom edge, so the date is placed before the name. With a
// background 60 high, a date 20 high and a name 22 high, the date stands at 60 - 20 - 5 = 35 and
// the name at 35 - 22 - 3 = 10. Both text heights are measured, so the texts must be set
// beforehand.
void RecordItemUI::place() {
    const double w = std::max(0.0, _width), h = _background->height();
    _background->setWidth(w);
    _date->setWidth(w);
    _date->move(0, h - _date->textHeight() - kStyle.margin);
    _name->setWidth(w);
    _name->move(0, _date->y() - _name->textHeight() - kStyle.nameGap);
    if (_icon) _icon->move(w - _icon->width() - kStyle.margin, h - _icon->height() - kStyle.margin);
}

void RecordItemUI::pressItemHandler() {
    base::ui::mobile::lists::ScrollListItemEvent e(base::ui::mobile::lists::ScrollListItemEvent::ITEM_SELECTED, this);
    dispatchEvent(e);
}

void RecordItemUI::downloadHandler() {
    base::log::guard(_log, "downloadHandler", [&] {
        base::ui::views::Views* top = base::ui::views::Views::topmostInstance();
        auto* screen = top ? dynamic_cast<base::ui::mobile::ViewMobile*>(top->activeView()) : nullptr;
        // The cast also gives null for an active view of another kind or for none, and the tap
        // then does nothing.
        if (!screen) return;
        base::ui::windows::Windows& windows = screen->windows();
        // Windows already open on the screen are closed first, so the download window does not
        // pile up on them.
        windows.closeAll(false);
        // The window's size follows the native scale: 450 by 280 becomes 900 by 560 at a scale of
        // 2.
        const double scale = _context.nativeScale();
        // The title is shown as HTML.
        auto settings = std::make_shared<ui::windows::WindowSettings>(
            platform::display::HtmlText::escape(_title),
            base::geom::RectSize(0, 0, kWindowWidth * scale, kWindowHeight * scale),
            base::ui::GraphicClass::of<IconDownload>(), base::ui::views::ViewClass::of<ViewActivityDownload>(),
            std::make_shared<ViewDownloadSettings>(_id, _files), true, activitiesText("windows.cancelButton"), false,
            true);
        windows.open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(), settings);
    });
}

void RecordItemUI::resize(double newWidth) {
    base::log::guard(_log, "resize", [&] {
        // Stored even when there is no background, since redraw() crops the title to this width
        // and place() lays out by it.
        _width = newWidth;
        if (!_background) return;
        // The title keeps the text it was cropped to.
        place();
    });
}

}  // namespace ui::views::activities::activity
