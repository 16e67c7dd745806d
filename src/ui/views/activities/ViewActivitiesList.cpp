/*
 * Keeps a scrolling list of activities, in three titled groups, in step with the activities model.
 * Model events enter through onModelEvent: single additions, removals and changes touch the rows
 * at once and leave a pending reorder, which the event that ends an update carries out. Activity
 * rows exist only after firstBuild, which runs once, from the first frame or from the first
 * finished update. The sorted entries give the order, the set of row ids tells which activities
 * have a row, and the list widget holds the rows. Taps and date changes go the other way, as the
 * current activity and the date range set on the model.
 */
#include "ui/views/activities/ViewActivitiesList.h"

#include <cmath>

#include "base/date/DateHelper.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/input/MouseEvent.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/views/activities/ActivitiesArtwork.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ActivityIndicator.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/DateModule.h"
#include "ui/views/activities/ScrollListTitleRenderer.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/activities/settings/ViewActivitiesListSettings.h"
#include "ui/views/AppContext.h"

namespace ui::views::activities {

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::ScrollList;
using base::ui::mobile::lists::ScrollListItemEvent;
using core::activities::Activities;
using core::activities::Activity;
using core::activities::events::ActivitiesEvent;

namespace {

// One value shared by all instances, so a view built later opens its date module in the mode last
// used. It starts at WEEK and lasts as long as the process.
std::uint32_t& lastModeValue() {
    static std::uint32_t mode = DateModule::WEEK;
    return mode;
}

std::unique_ptr<platform::display::TextField> label(const TextFormatMobile& format) {
    auto field = activitiesLabel(format);
    field->setFilters({activitiesShadow(0.7)});
    return field;
}

// Indexed by group number, so the order must match the group constants and the texts array in
// setTitleText. reorder() also relies on it, counting up from 0 to place the titles.
const char* const kTitleIds[SortedActivities::kGroups] = {ViewActivitiesList::STANDARD_TITLE,
                                                           ViewActivitiesList::PERMANENT_TITLE,
                                                           ViewActivitiesList::PERSONAL_TITLE};

}  // namespace

std::uint32_t ViewActivitiesList::lastMode() { return lastModeValue(); }
void ViewActivitiesList::setLastMode(std::uint32_t mode) { lastModeValue() = mode; }

ViewActivitiesList::ViewActivitiesList(base::ui::views::Views& manager, const std::string& id,
                                       base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)), _sorted(activitiesLocale()) {
    auto* record = settingsAs<ViewActivitiesListSettings>();
    // A model in the settings record takes precedence over the context's. The result may be null:
    // the view is still built, but subscribes to no model events, and the handlers test the model
    // before using it.
    _model = record ? record->model.get() : AppContext::activitiesOf(context());
    try {
        // A failure here is logged and does not leave the constructor, so the view can exist with
        // only some of its children. That is why layout() tests each child before placing it.
        build();
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

ViewActivitiesList::~ViewActivitiesList() = default;

void ViewActivitiesList::build() {
    Activities* model = _model.get();
    if (model && context().debugBuild()) {
        model->setUpdateCurrentDelay(kStyle.debugCurrentDelay);
        model->setUpdateListDelay(kStyle.debugListDelay);
    }
    const bool isTablet = context().tablet();
    const double w = width();

    // Header and title.
    auto header = std::make_unique<ViewHeaderLeft>();
    const double titleSize = isTablet ? kStyle.tabletTitleSize : kStyle.phoneTitleSize;
    // On a phone the header follows the title size: a title of 20 would give a header of 60. On a
    // tablet the height is fixed by the style.
    const double headerHeight = isTablet ? kStyle.tabletHeaderHeight : 3 * titleSize;
    header->setSize(w, headerHeight);
    _header = &addChild(std::move(header));
    auto title = label(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, titleSize, 0xFFFFFF, true, std::nullopt,
                                        platform::display::TextAlign::Center));
    title->setText(activitiesText("views.viewActivityList.title"));
    // The last pixel column belongs to the separator, so the content is w - 1 wide: in a pane of
    // 337 pixels it gets 336. The max keeps a very narrow pane from giving a negative width.
    title->setWidth(std::max(0.0, w - 1));
    title->setHeight(title->textHeight() + 4);
    _title = &addChild(std::move(title));

    // Refresh button.
    auto refresh = std::make_unique<ui::buttons::ButtonIcon>(
        GraphicClass::of<IconRefresh>(), false, false,
        base::geom::Size(kStyle.refreshWidth, headerHeight - 2 * kStyle.refreshInset),
        base::geom::Size(kStyle.refreshIcon, kStyle.refreshIcon), false);
    refresh->move(kStyle.refreshInset, kStyle.refreshInset);
    // The kept node goes on owning the button while it is off the display. showIndicator() and
    // hideIndicator() can therefore take it away and put it back without making it or its click
    // subscription again.
    _refreshBtn = base::ui::KeptNode<base::ui::mobile::ButtonMobile>(std::move(refresh));
    _refreshBtn.attachTo(*this);
    _lifetime += _refreshBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) {
        base::log::guard(_log, "refresh", [&] {
            // The model is read at the click and not captured, because unload() clears it.
            if (Activities* m = _model.get()) m->updateList();
        });
    });

    _separator = &addChild(std::make_unique<VerticalSeperator>());

    // The date module, on the activities screen's pop-ups.
    auto* record = settingsAs<ViewActivitiesListSettings>();
    // The stored mode is passed in so that the module starts where the previous one was left.
    // CHANGE is subscribed to only after construction, so nothing the constructor does can reach
    // onDateChange().
    auto module = std::make_unique<DateModule>(base::geom::Size(std::max(0.0, w - 1), kStyle.dateModuleHeight),
                                               ViewActivities::view(), record ? record->date : std::nullopt,
                                               lastMode());
    _dateModule = &addChild(std::move(module));
    _lifetime += _dateModule->subscribe(DateModule::CHANGE, [this](platform::events::Event&) { onDateChange(); });

    _scrollBackground = &addChild(std::make_unique<ScrollAreaBackground>());

    auto loading = label(TextFormatMobile(TextFormatMobile::FONTS_GENERAL,
                                          isTablet ? kStyle.tabletLoadingSize : kStyle.phoneLoadingSize, 0xFFFFFF, true,
                                          std::nullopt, platform::display::TextAlign::Left));
    loading->setText(activitiesText("views.viewActivityList.loading"));
    loading->setAutoSize(platform::display::TextFieldAutoSize::Left);
    _loading = base::ui::KeptNode<platform::display::TextField>(std::move(loading));
    _loading.attachTo(*this);

    // The list is filled while off the display. _spareList owns it until firstBuild() hands it
    // over, and _list points to it before and after. The height of 1 only stands until layout()
    // gives the real one.
    _spareList = std::make_unique<ScrollList>(std::max(0.0, w - 1), 1);
    _list = _spareList.get();
    // Selections reported by the list itself pass false, those reported by a row pass true. Only
    // the latter may refresh an activity that is already current.
    _lifetime += _list->subscribe(ScrollListItemEvent::ITEM_SELECTED, [this](ScrollListItemEvent& e) {
        if (auto* row = dynamic_cast<ActivityItemUI*>(e.renderer())) onItemSelected(*row, false);
    });
    layout();
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](base::ui::views::ViewEvent&) {
        base::log::guard(_log, "resize", [&] {
            layout();
        });
    });

    // These subscriptions have their own holder, apart from _lifetime, so that unload() can end
    // them before it empties the state they work on.
    if (model) {
        for (const char* type : {ActivitiesEvent::ACTIVITY_ADDED, ActivitiesEvent::ACTIVITY_REMOVED,
                                 ActivitiesEvent::ACTIVITY_UPDATED, ActivitiesEvent::UPDATED, ActivitiesEvent::UPDATING})
            _modelEvents += model->subscribe(type, [this, type](ActivitiesEvent& e) { onModelEvent(type, e.activity()); });
    }
    // Runs once, as it drops its own subscription. A model that already has activities is shown
    // without waiting for its next update; with an empty one the loading text stays until UPDATED
    // arrives.
    _firstFrame = subscribe(platform::display::DisplayObject::ENTER_FRAME, [this](platform::events::Event&) {
        _firstFrame.reset();
        base::log::guard(_log, "firstFrame", [&] {
            Activities* m = _model.get();
            if (!_built && m && m->getCount() > 0) firstBuild();
        });
    });
}

void ViewActivitiesList::layout() {
    const double w = width(), h = height();
    const double headerHeight = _header ? _header->height() : 0;
    if (_title) _title->move(0, std::round((headerHeight - _title->height()) / 2));
    if (_separator) {
        _separator->move(w - 1, headerHeight);
        _separator->setSize(1, std::max(0.0, h - headerHeight));
    }
    if (_dateModule) _dateModule->move(0, headerHeight);
    const double listTop = headerHeight + kStyle.dateModuleHeight;
    // At least one pixel remains for the list, even when the header and the date module take up
    // the whole height.
    const double listHeight = std::max(1.0, h - listTop);
    if (_scrollBackground) {
        _scrollBackground->move(0, listTop);
        _scrollBackground->setSize(std::max(0.0, w - 1), listHeight);
    }
    // Centres the text together with the room for the indicator on its left. In 336 pixels, a text
    // of 100 with a room of 36 would start at 136 instead of 118.
    if (_loading)
        _loading->move(std::round((w - 1 - _loading->textWidth() + kStyle.indicatorRoom) / 2),
                       std::round((h - _loading->textHeight()) / 2));
    if (_list) {
        _list->move(0, listTop);
        _list->resize(std::max(0.0, w - 1), listHeight);
    }
}

// --- model events ---

std::string ViewActivitiesList::dateText(const Activity& activity) {
    // Only activities of type 1 show a date. The others, and those without one, give an empty
    // text.
    if (activity.type() != 1 || !activity.date()) return {};
    return base::date::DateHelper::toString(*activity.date(), "yyyy-MM-dd hh:mm:ss");
}

void ViewActivitiesList::onModelEvent(std::string_view type, Activity* activity) {
    try {
        const bool updated = type == ActivitiesEvent::UPDATED;
        if (type == ActivitiesEvent::UPDATING) {
            _pendingReorder = false;
            showIndicator();
        } else if (updated) {
            // The order matters here: checkSorted() may itself ask for a reorder, so the flag is
            // read after it. The postponed date change comes last, as it sends the model a new
            // range.
            hideIndicator();
            if (!_built) {
                firstBuild();
            } else {
                checkSorted();
                if (_pendingReorder) reorder();
                if (_pendingDateChange) onDateChange();
            }
        } else if (_built && activity) {
            // Single changes are passed over until the first build, which reads the whole model
            // anyway.
            const std::string id = activity->id();
            if (type == ActivitiesEvent::ACTIVITY_ADDED) {
                _log.info("Une actvité a été ajoutée: " + id + " - " + activity->title());
                // An activity that is not available gets no row, yet its group's title is still
                // refreshed below, since the number in it comes from the model.
                if (activity->available() && _sorted.place(*activity)) {
                    const std::size_t at = *_sorted.indexOf(id);
                    // An activity announced twice keeps its one row, and only its position is
                    // looked at again.
                    if (!_rows.count(id)) insertRow(_sorted.entries()[at], at);
                    _pendingReorder = true;
                }
                if (const auto group = SortedActivities::groupOf(activity->type())) setTitleText(*group);
            } else if (type == ActivitiesEvent::ACTIVITY_REMOVED) {
                _log.info("Une actvité a été supprimée: " + id + " - " + activity->title());
                _sorted.remove(id);
                if (_rows.count(id)) {
                    // Must come before the row is removed: onItemSelected() would otherwise call
                    // unselectItem() on a row that has left the list.
                    if (_selectedRow && _selectedRow->id() == id) _selectedRow = nullptr;
                    removeRow(id);
                    _pendingReorder = true;
                }
                if (const auto group = SortedActivities::groupOf(activity->type())) setTitleText(*group);
            } else if (type == ActivitiesEvent::ACTIVITY_UPDATED) {
                _log.info("Une actvité a été mise à jour: " + id + " - " + activity->title());
                if (_rows.count(id)) {
                    // A row not made yet takes the activity's texts when it is.
                    const int at = _list->getListItemIndex(id);
                    // The test for a negative index has to come first, because -1 converted to an
                    // unsigned index would be a huge number.
                    if (auto* row = at >= 0 && _list->isMade(std::size_t(at)) ? rowOf(id) : nullptr) {
                        // Starting from the row's present data keeps its other entries, such as
                        // the id.
                        platform::Value data = row->data();
                        data.set("label", activity->title());
                        if (activity->type() == 1) data.set("date", dateText(*activity));
                        row->setData(std::move(data));
                    }
                    // The change may alter where the activity sorts. Only the entry moves now; the
                    // row follows at the next reorder().
                    if (_sorted.indexOf(id)) _sorted.place(*activity);
                    _pendingReorder = true;
                }
            }
        }
        // Done after list changes too, because the current activity's row may only just have
        // appeared.
        selectCurrentRow();
    } catch (const std::exception& e) {
        _log.catchError(std::string(type), e);
    }
}

void ViewActivitiesList::checkSorted() {
    Activities* model = _model.get();
    if (!model) return;
    // The same four types that the titles count. With counts of 4, 2, 1 and 1 the model lists 8;
    // if 7 are sorted, the rows are brought back in line below.
    const std::size_t listed = model->getCount(1) + model->getCount(2) + model->getCount(3) + model->getCount(5);
    if (listed == _sorted.size()) return;
    // An event went by unseen: the model's list is the truth.
    _sorted.rebuild(*model);
    // Collected first, because removeRow() erases from _rows and would invalidate the iterator of
    // a loop over it.
    std::vector<std::string> gone;
    for (const auto& id : _rows)
        if (!_sorted.indexOf(id)) gone.push_back(id);
    for (const auto& id : gone) removeRow(id);
    // Ascending order is required: insertRow() works out a position on the assumption that every
    // earlier activity has its row. Surviving rows may still be in their old order, hence the
    // reorder requested below.
    for (std::size_t i = 0; i < _sorted.size(); ++i)
        if (!_rows.count(_sorted.entries()[i].id)) insertRow(_sorted.entries()[i], i);
    for (int g = 0; g < SortedActivities::kGroups; ++g) setTitleText(g);
    _pendingReorder = true;
}

// Lays out titles and rows from top to bottom. All three titles are added even for empty groups,
// since insertRow() and reorder() count on them when working out positions.
void ViewActivitiesList::firstBuild() {
    if (_built) return;
    Activities* model = _model.get();
    _pressOffset.reset();
    if (model) _sorted.rebuild(*model);
    addTitleRow(STANDARD_TITLE);
    int group = SortedActivities::Standard;
    bool permanentShown = false, personalShown = false;
    for (std::size_t i = 0; i < _sorted.size(); ++i) {
        const auto& entry = _sorted.entries()[i];
        if (entry.group != group) {
            // Going straight from Standard to Personal must not skip the empty group's title. One
            // Standard and one Personal activity give: standard title, row, permanent title,
            // personal title, row.
            if (entry.group == SortedActivities::Personal && !permanentShown) {
                addTitleRow(PERMANENT_TITLE);
                permanentShown = true;
            }
            addTitleRow(kTitleIds[entry.group]);
            (entry.group == SortedActivities::Permanent ? permanentShown : personalShown) = true;
            group = entry.group;
        }
        insertRow(entry, i);
    }
    if (!permanentShown) addTitleRow(PERMANENT_TITLE);
    if (!personalShown) addTitleRow(PERSONAL_TITLE);
    // Only possible once the title rows are in the list, as setTitleText() looks them up by id.
    for (int g = 0; g < SortedActivities::kGroups; ++g) setTitleText(g);
    if (_spareList) addChild(std::move(_spareList));
    _loading.detach();
    // The indicator stood beside the loading text, which has just gone. It is still showing only
    // if the build came from the first frame during an update; after UPDATED it is already hidden.
    if (ActivityIndicator* shownIndicator = indicator()) shownIndicator->move(kStyle.indicatorCorner, kStyle.indicatorCorner);
    _built = true;
}

void ViewActivitiesList::addTitleRow(const char* id) {
    auto row = std::make_unique<ScrollListTitleRenderer>(id, std::max(0.0, width() - 1));
    _list->addListItem(std::move(row), false, std::nullopt, false);
}

void ViewActivitiesList::insertRow(const SortedActivities::Entry& entry, std::size_t sortedIndex) {
    // Every activity before it has its row (rows are made as activities are placed, in order when
    // many are): its place is its index with the titles up to its group's.
    const std::size_t position = SortedActivities::rowIndex(sortedIndex, entry.group);
    // -1 appends. The third activity (index 2), in the permanent group, has two titles above it
    // and belongs at 2 + 2 = 4; in a list of 4 rows that is the end.
    const int index = position < _list->length() ? int(position) : -1;
    // Holds the ids of all activities placed in the list, including those whose row is not made
    // yet.
    _rows.insert(entry.id);
    // The first row made tells the height of all; the others are made as they come near the view.
    if (!_rowHeight) {
        ActivityItemUI& row = _list->addListItem(makeRow(entry.id, entry.activity), true, std::nullopt, false, index);
        _rowHeight = row.height();
        return;
    }
    // The factory runs later, so it captures a copy of the id and looks the entry up again: the
    // entry passed here may have moved or gone by then.
    _list->addLazyListItem<ActivityItemUI>(
        entry.id, *_rowHeight,
        [this, id = entry.id]() {
            // An activity that left the model while its row waits for removal gives a bare row.
            const auto at = _sorted.indexOf(id);
            return makeRow(id, at ? _sorted.entries()[*at].activity : nullptr);
        },
        true, false, index);
}

std::unique_ptr<ActivityItemUI> ViewActivitiesList::makeRow(const std::string& id, const Activity* activity) {
    auto row = std::make_unique<ActivityItemUI>(id, context());
    if (activity) {
        platform::Value data = platform::Value::object();
        data.set("id", id);
        data.set("label", activity->title());
        data.set("date", dateText(*activity));
        row->setData(std::move(data));
    }
    // The handlers hold this plain pointer, so they must not outlive the row. They are stored
    // under its id for removeRow() to release.
    ActivityItemUI* made = row.get();
    auto events = std::make_unique<platform::events::Lifetime>();
    *events += made->subscribe(platform::input::MouseEvent::MOUSE_DOWN,
                               [this, made](platform::input::MouseEvent&) { onRowPress(*made); });
    *events += made->subscribe(platform::input::MouseEvent::CLICK,
                               [this, made](platform::input::MouseEvent&) { onRowClick(*made); });
    *events += made->subscribe(ScrollListItemEvent::ITEM_SELECTED,
                               [this, made](ScrollListItemEvent&) { onItemSelected(*made, true); });
    _rowEvents[id] = std::move(events);
    return row;
}

// The id must not refer to the string inside _rows: the first line erases that one, and the next
// two still read the id. Both callers pass a string of their own.
void ViewActivitiesList::removeRow(std::string_view id) {
    _rows.erase(std::string(id));
    _rowEvents.erase(std::string(id));
    _list->removeListItemById(id);
}

// Builds the complete order wanted, titles included, and gives it to the list only if it differs
// from the present one.
void ViewActivitiesList::reorder() {
    _pendingReorder = false;
    std::vector<std::string> order;
    order.reserve(_list->length());
    int group = -1;
    // Adds the titles not yet written up to group g, so empty groups keep theirs. Starting from
    // -1, a first entry in group 2 writes all three titles before it.
    auto titlesUpTo = [&](int g) {
        while (group < g) order.emplace_back(kTitleIds[++group]);
    };
    for (const auto& entry : _sorted.entries()) {
        if (!_rows.count(entry.id)) continue;
        titlesUpTo(entry.group);
        order.push_back(entry.id);
    }
    titlesUpTo(SortedActivities::kGroups - 1);
    bool same = order.size() == _list->length();
    for (std::size_t i = 0; same && i < order.size(); ++i) same = _list->idAt(i) == order[i];
    if (!same) _list->reorderList(order);
}

void ViewActivitiesList::setTitleText(int group) {
    Activities* model = _model.get();
    // Without a title row, as before the first build, there is nothing to set; firstBuild() sets
    // all the titles itself.
    if (!model || !_list) return;
    auto* row = titleRow(kTitleIds[group]);
    if (!row) return;
    static const char* const texts[SortedActivities::kGroups] = {"views.viewActivityList.standardTabTitle",
                                                                 "views.viewActivityList.permanentTabTitle",
                                                                 "views.viewActivityList.personalTabTitle"};
    std::size_t count = 0;
    if (group == SortedActivities::Standard) count = model->getCount(1);
    if (group == SortedActivities::Permanent) count = model->getCount(2);
    // Two types share this group: 4 activities of type 3 and 1 of type 5 show as "(5)".
    if (group == SortedActivities::Personal) count = model->getCount(3) + model->getCount(5);
    row->setData(activitiesText(texts[group]) + " (" + std::to_string(count) + ")");
}

// --- selection ---

ActivityItemUI* ViewActivitiesList::rowOf(std::string_view id) const {
    // The cast also gives null when the id belongs to a title row; titleRow() does the reverse.
    return _list ? dynamic_cast<ActivityItemUI*>(_list->getListItemById(id)) : nullptr;
}

ScrollListTitleRenderer* ViewActivitiesList::titleRow(std::string_view id) const {
    return _list ? dynamic_cast<ScrollListTitleRenderer*>(_list->getListItemById(id)) : nullptr;
}

double ViewActivitiesList::scrollOffset() const { return _list && _list->list() ? _list->list()->y() : 0; }

void ViewActivitiesList::selectCurrentRow() {
    Activities* model = _model.get();
    if (!model || !model->currentID()) return;
    ActivityItemUI* row = rowOf(*model->currentID());
    // Without the test for an already selected row, each model event would press the current row
    // again.
    if (!row || row->selected()) return;
    row->selectItem();
    row->pressItemHandler();
}

void ViewActivitiesList::onRowPress(ActivityItemUI&) {
    base::log::guard(_log, "mouseDown", [&] {
        // The offset at the press is what onRowClick() compares with, to tell a tap from a drag
        // that scrolled the list.
        _pressOffset = scrollOffset();
    });
}

void ViewActivitiesList::onRowClick(ActivityItemUI& row) {
    base::log::guard(_log, "click", [&] {
        // If the list stood at -120 at the press and at -180 at the click, it moved 60 pixels; the
        // row is pressed only when that distance is below tapSlop. A click with no recorded press
        // does nothing.
        if (_pressOffset && std::abs(scrollOffset() - *_pressOffset) < kStyle.tapSlop) row.pressItemHandler();
    });
}

void ViewActivitiesList::onItemSelected(ActivityItemUI& row, bool fromRow) {
    base::log::guard(_log, "itemSelected", [&] {
        Activities* model = _model.get();
        if (!model) return;
        const std::string id = row.id();
        if (!model->currentID() || *model->currentID() != id) {
            _log.info("List item selected: " + std::to_string(row.index()) + " / " + id + " --> " +
                      row.data().getString("label"));
            model->setCurrent(id, true);
        } else if (fromRow) {
            // Pressing the row of the current activity again refreshes that activity instead of
            // setting it anew.
            model->updateCurrent();
        }
        // Compares the rows themselves, so pressing the selected row again does not unselect it
        // first.
        if (_selectedRow && _selectedRow != &row) _selectedRow->unselectItem();
        _selectedRow = &row;
        row.selectItem();
    });
}

// --- period ---

void ViewActivitiesList::onDateChange() {
    base::log::guard(_log, "dateChange", [&] {
        if (!_dateModule) return;
        // Stored before any of the early returns, so the mode is remembered even when no range can
        // be sent.
        setLastMode(_dateModule->selectionMode());
        Activities* model = _model.get();
        if (!model) return;
        // The range is not changed while the list is updating; the UPDATED event calls this method
        // again. Several changes in the meantime lead to one request, because the dates are read
        // from the module only then.
        if (model->updatingList()) {
            _pendingDateChange = true;
            return;
        }
        _pendingDateChange = false;
        const auto start = _dateModule->startDate(), end = _dateModule->endDate();
        if (!start || !end) return;
        _log.info("Nouvelle date sélectionnée: " + base::date::DateHelper::toString(_dateModule->date(), "yyyy-MM-dd hh:mm:ss") +
                  " (mode: " + std::to_string(_dateModule->selectionMode()) + ", range: " +
                  base::date::DateHelper::toString(*start) + " - " + base::date::DateHelper::toString(*end) + ")");
        model->setDateRange(*start, *end);
    });
}

// --- update indicator ---

template <class T>
static T* onPane(const base::ui::KeptNode<T>& node, const platform::display::DisplayObject* pane) {
    // A kept node exists even when detached, so its parent decides whether it is shown. The three
    // accessors below therefore give null for a node that is off the display.
    return node && node->parent() == pane ? node.get() : nullptr;
}

base::ui::mobile::ButtonMobile* ViewActivitiesList::refreshButton() const { return onPane(_refreshBtn, this); }
ActivityIndicator* ViewActivitiesList::indicator() const { return onPane(_indicator, this); }
platform::display::TextField* ViewActivitiesList::loadingText() const { return onPane(_loading, this); }

void ViewActivitiesList::showIndicator() {
    // Made at the first update and reused for later ones.
    if (!_indicator) _indicator = base::ui::KeptNode<ActivityIndicator>(std::make_unique<ActivityIndicator>());
    _indicator->play();
    if (platform::display::TextField* loading = loadingText())
        _indicator->move(loading->x() - kStyle.indicatorLeft, loading->y() - kStyle.indicatorUp);
    else
        _indicator->move(kStyle.indicatorCorner, kStyle.indicatorCorner);
    // A second UPDATING without an UPDATED between them finds it already attached.
    if (!indicator()) _indicator.attachTo(*this);
    // With the button gone, no further refresh can be asked for by a click until hideIndicator()
    // brings it back.
    _refreshBtn.detach();
}

void ViewActivitiesList::hideIndicator() {
    if (_indicator) {
        _indicator->stop();
        _indicator.detach();
    }
    // UPDATED may arrive with no UPDATING before it, in which case the button never left.
    if (_refreshBtn && !refreshButton()) _refreshBtn.attachTo(*this);
}

void ViewActivitiesList::unload() {
    if (unloaded()) return;
    // The sources of outside calls are cut first, so that neither a frame nor a model event can
    // rebuild or change the rows while they are being cleared.
    _firstFrame.reset();
    _modelEvents.release();
    _selectedRow = nullptr;
    // Kept off the display while not shown, so out of reach of the children's unload.
    for (base::ui::UISprite* node : {static_cast<base::ui::UISprite*>(_refreshBtn.get()), static_cast<base::ui::UISprite*>(_indicator.get())})
        if (node && !node->parent()) node->unload();
    _spareList.reset();
    _sorted.clear();
    _rows.clear();
    _rowEvents.clear();
    _rowHeight.reset();
    // Cleared before the base class unloads, so a refresh, selection or date handler still
    // subscribed finds no model and does nothing with it.
    _model = nullptr;
    ViewMobile::unload();
}

}  // namespace ui::views::activities
