/*
 * Fills a scrolling list with one row per recording, placed by the ranks that sort() derives from
 * the model's dates. A full build empties the list and then adds rows frame by frame in
 * buildFrame(), while activity events add, remove or refresh single rows. Both paths call sort()
 * first and then addRow(), which reads the row's place from _order and ignores ids that already
 * have a row. _sorted holds raw pointers into the activity, so it is rebuilt after a change rather
 * than patched.
 */
#include "ui/views/activities/activity/ViewActivityRecords.h"

#include <algorithm>
#include <cmath>

#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "base/ui/views/ViewEvent.h"
#include "core/activities/Activity.h"
#include "core/activities/ActivityRecord.h"
#include "core/activities/events/ActivityEvent.h"
#include "platform/input/MouseEvent.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/RecordItemUI.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;
using core::activities::ActivityRecord;
using core::activities::events::ActivityEvent;

// The pointers are borrowed from the activity's records. A recording without a date counts as 0:
// dates 5, none and 3 come out as none, 3, 5.
std::vector<ActivityRecord*> ViewActivityRecords::byDate(const core::activities::Activity& activity) {
    std::vector<ActivityRecord*> sorted;
    for (const auto& r : activity.records()) sorted.push_back(r.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const ActivityRecord* a, const ActivityRecord* b) {
        const double da = a->date().value_or(0), db = b->date().value_or(0);
        // NaN is read as 0 because it compares false with every number, which would break the
        // ordering that stable_sort requires of its comparator.
        return (std::isnan(da) ? 0 : da) < (std::isnan(db) ? 0 : db);
    });
    return sorted;
}

ViewActivityRecords::ViewActivityRecords(base::ui::views::Views& manager, const std::string& id,
                                         base::ui::views::ViewSettingsPtr settings)
    : ActivityTab(manager, id, std::move(settings), "ViewActivityRecords") {
    try {

        auto watermark = std::make_unique<FiligraneRecords>();
        watermark->setAlpha(kWatermarkAlpha);
        watermark->setMouseEnabled(false);
        _watermark = &addChild(std::move(watermark));
        _list = &addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(width(), height()));
        const bool tablet = context().tablet();
        auto notice = activitiesLabel(
            TextFormatMobile(TextFormatMobile::FONTS_GENERAL, tablet ? kTabletNoticeSize : kPhoneNoticeSize, 0xFFFFFF));
        notice->setMultiline(true);
        notice->setWordWrap(true);
        notice->setAutoSize(platform::display::TextFieldAutoSize::Left);
        notice->setWidth(kNoticeWidth);
        notice->setText(activitiesText("views.viewActivityRecords.noRecords"));
        notice->setVisible(false);
        _notice = &addChild(std::move(notice));
        auto icon = std::make_unique<IconInfo>();
        icon->setMouseEnabled(false);
        icon->setVisible(false);
        _icon = &addChild(std::move(icon));
        // Needs the watermark, list, notice and icon in place, since layout() uses all four
        // pointers unchecked.
        layout();

        // layout() resizes the list itself; each row then needs the new width separately. Items
        // that are not a RecordItemUI are skipped by the cast.
        _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](base::ui::views::ViewEvent&) {
            base::log::guard(_log, "resized", [&] {
                layout();
                for (std::size_t i = 0; i < _list->length(); ++i)
                    if (auto* row = dynamic_cast<RecordItemUI*>(_list->getListItemAt(i))) row->resize(width());
            });
        });
        // Kept last because listen() and fullBuild() rely on _list, _notice and _icon without null
        // checks.
        follow();
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

bool ViewActivityRecords::awaitsDetails(const core::activities::Activity& activity) const { return !activity.detailed(); }

// Each handler does nothing while the first details are awaited, and takes a null record list as
// zero recordings. The guard receives the handler's whole body, so the work and its logging run
// under it.
void ViewActivityRecords::listen(core::activities::Activity& activity) {
    _activityEvents += activity.subscribe(ActivityEvent::RECORDS_ADDED, [this](ActivityEvent& e) {
        base::log::guard(_log, "recordsAdded", [&] {
            if (awaitingFirstDetails()) return;
            const std::size_t n = e.records() ? e.records()->size() : 0;
            _log.info("Un ou plusieurs enregistrements ont été ajoutés... (" + std::to_string(n) + ")");
            // Must precede addRow(), which drops ids unknown to _order and takes the new row's
            // place from it.
            sort();
            if (e.records())
                for (const ActivityRecord* r : *e.records()) addRow(*r);
            updateNotice();
        });
    });
    _activityEvents += activity.subscribe(ActivityEvent::RECORDS_REMOVED, [this](ActivityEvent& e) {
        base::log::guard(_log, "recordsRemoved", [&] {
            if (awaitingFirstDetails()) return;
            const std::size_t n = e.records() ? e.records()->size() : 0;
            _log.info("Un ou plusieurs enregistrements ont été supprimés... (" + std::to_string(n) + ")");
            // Removed recordings are unloaded already: only their id counts.
            if (e.records())
                for (const ActivityRecord* r : *e.records()) _list->removeListItemById(r->id());
            // Rebuilds _sorted from what the activity still holds, so that no pointer to a removed
            // recording stays behind.
            sort();
            updateNotice();
        });
    });
    _activityEvents += activity.subscribe(ActivityEvent::RECORDS_UPDATED, [this](ActivityEvent& e) {
        base::log::guard(_log, "recordsUpdated", [&] {
            if (awaitingFirstDetails()) return;
            const std::size_t n = e.records() ? e.records()->size() : 0;
            _log.info("Un ou plusieurs enregistrements ont été mis à jour... (" + std::to_string(n) + ")");
            sort();
            // A recording whose row is not built yet has nothing to refresh here; its row is
            // filled from the record when addRow() makes it.
            if (e.records())
                for (const ActivityRecord* r : *e.records())
                    if (auto* row = dynamic_cast<RecordItemUI*>(_list->getListItemById(r->id()))) row->setRecord(*r);
            updateNotice();
        });
    });
}

// Rebuilds both containers together: _sorted by date, _order from id to rank. Recordings a, b, c
// dated 30, 10, 20 give b 0, c 1, a 2. Without an activity both end up empty.
void ViewActivityRecords::sort() {
    _sorted.clear();
    _order.clear();
    if (core::activities::Activity* activity = _activity.get()) _sorted = byDate(*activity);
    for (std::size_t i = 0; i < _sorted.size(); ++i) _order.emplace(_sorted[i]->id(), i);
}

void ViewActivityRecords::fullBuild() {
    if (!_activity) return;
    _budget.hold();
    // Stops a build still under way before the list is emptied, so that two builds never run at
    // once.
    _frames.reset();
    _pressPosition = -1;
    _nextRecord = 0;
    // The row handlers capture raw row pointers, so they are released before the rows go.
    _rowEvents.release();
    _list->removeListItems();
    sort();
    updateNotice();
    if (_sorted.empty()) return;
    _frames = subscribe(platform::display::DisplayObject::ENTER_FRAME, [this](platform::events::Event&) {
        try {
            buildFrame();
        } catch (const std::exception& e) {
            // Ends the build on a failure; otherwise the same error could come back on every
            // frame.
            _frames.reset();
            _log.catchError("buildFrame", e);
        }
    });
}

void ViewActivityRecords::buildFrame() {
    if (!_activity) {
        _frames.reset();
        return;
    }
    // The recordings are read afresh: events may have changed them since the last frame.
    sort();
    _budget.start();
    // Guarantees one new row per frame even when the budget is already spent, so the build always
    // advances. Recordings skipped because they have a row leave the flag set.
    bool first = true;
    while (_nextRecord < _sorted.size() && (first || _budget.left())) {
        const ActivityRecord* r = _sorted[_nextRecord++];
        if (_list->getListItemIndex(r->id()) >= 0) continue;
        addRow(*r);
        first = false;
    }
    if (_nextRecord >= _sorted.size()) _frames.reset();
}

// Needs an up-to-date _order: a record missing from it, or one that already has a row, is ignored.
void ViewActivityRecords::addRow(const ActivityRecord& record) {
    if (!_order.contains(record.id()) || _list->getListItemIndex(record.id()) >= 0) return;
    auto row = std::make_unique<RecordItemUI>(record.id(), width(), context());
    row->setRecord(record);
    RecordItemUI* made = row.get();
    _rowEvents += made->subscribe(platform::input::MouseEvent::MOUSE_DOWN, [this](platform::events::Event&) {
        _pressPosition = _list->position();
    });
    _rowEvents += made->subscribe(platform::input::MouseEvent::CLICK, [this, made](platform::events::Event&) {
        base::log::guard(_log, "click", [&] {
            // Compares the list's position now with the one at the press: from 100 to 103 counts
            // as a tap, from 100 to 105 as a scroll.
            if (std::abs(_list->position() - _pressPosition) < kTapSlop) made->pressItemHandler();
        });
    });
    _rowEvents += made->subscribe(base::ui::mobile::lists::ScrollListItemEvent::ITEM_SELECTED,
                                  [made](platform::events::Event&) { made->downloadHandler(); });
    const int at = placeIn(*_list, _order, record.id());
    // A place at or past the end is passed as -1: with three rows, 3 becomes -1 and 1 stays 1. The
    // cast keeps the comparison signed.
    _list->addListItem(std::move(row), true, std::nullopt, false, at >= int(_list->length()) ? -1 : at);
}

// Asks the model rather than the list, so the notice stays hidden during a build that has no rows
// yet.
void ViewActivityRecords::updateNotice() {
    core::activities::Activity* activity = _activity.get();
    const bool empty = !activity || activity->records().empty();
    _notice->setVisible(empty);
    _icon->setVisible(empty);
    if (empty) layout();
}

// Centres icon and notice as one block. At width 600 with a notice 270 wide, x is (600 - 270 - 32)
// / 2 + 32 = 181 and the icon starts at 149, leaving 149 on both sides.
void ViewActivityRecords::layout() {
    _watermark->move(width() - _watermark->width(), 0);
    _list->resize(width(), height());
    const double x = std::round((width() - _notice->width() - kIconGap) / 2 + kIconGap);
    const double y = std::round((height() - _notice->height()) / 2);
    _notice->move(x, y);
    _icon->move(x - kIconGap, y - kIconRise);
}

std::vector<std::string> ViewActivityRecords::rowIds() const {
    std::vector<std::string> ids;
    // The constructor catches its exceptions, so a view whose setup failed early can exist without
    // a list.
    if (!_list) return ids;
    for (std::size_t i = 0; i < _list->length(); ++i) ids.emplace_back(_list->idAt(i));
    return ids;
}

// Runs once. Subscriptions and borrowed pointers go before the base unload, so no handler of this
// view fires during it.
void ViewActivityRecords::unload() {
    if (unloaded()) return;
    _frames.reset();
    _rowEvents.release();
    _lifetime.release();
    _sorted.clear();
    _order.clear();
    ActivityTab::unload();
}

}  // namespace ui::views::activities::activity
