/*
 * Builds the header, tabs, page container and empty state once, then swaps between them by
 * visibility. A model event leads to onCurrentSet, which stores the activity and writes its title,
 * then opens Details if no page is open, or goes to the empty state when the activity is null. Tab
 * presses and direct calls meet in activateView, which stops a request for the page already
 * recorded. The same layout code serves construction and later resizes, and the live pane sits in
 * one static slot that unloading clears.
 */
#include "ui/views/activities/activity/ViewActivity.h"

#include <algorithm>
#include <cmath>

#include "IShell.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/ViewActivityDetails.h"
#include "ui/views/activities/activity/ViewActivityParticipants.h"
#include "ui/views/activities/activity/ViewActivityRecords.h"
#include "ui/views/activities/activity/settings/ViewActivitySettings.h"
#include "ui/views/AppContext.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;
using core::activities::events::ActivitiesEvent;

namespace {

ViewActivity*& shown() {
    static ViewActivity* pane = nullptr;
    return pane;
}

struct Tab {
    const char* name;
    const char* key;
};
// The order matters: a position here is also the position in _tabs and the index activateView
// picks for each name, so a reordering must be made in both places.
constexpr std::array<Tab, 3> kTabs{{{ViewActivity::VIEW_DETAILS, "views.viewActivity.infoBtn"},
                                    {ViewActivity::VIEW_RECORDS, "views.viewActivity.recordsBtn"},
                                    {ViewActivity::VIEW_PARTICIPANTS, "views.viewActivity.participantsBtn"}}};

}  // namespace

ViewActivity* ViewActivity::inst() { return shown(); }

ViewActivity::ViewActivity(base::ui::views::Views& manager, const std::string& id,
                           base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)), _tablet(context().tablet()) {
    shown() = this;
    try {
        const auto* record = settingsAs<ViewActivitySettings>();
        _model = record && record->model ? record->model.get() : AppContext::activitiesOf(context());

        const double tabHeight = _tablet ? kStyle.tabletTabHeight : kStyle.phoneTabHeight;
        // Rounding down keeps three tabs within the pane. A width of 500 gives 166 each, 498
        // together, and 166 is not below the 165 limit, so the wide text size applies; a width of
        // 494 gives 164 and the narrow one.
        const double tabWidth = std::floor(width() / 3);
        const bool narrow = tabWidth < kStyle.narrowTab;
        const double tabSize = _tablet ? (narrow ? kStyle.tabletTabSize : kStyle.tabletWideTabSize)
                                       : (narrow ? kStyle.phoneTabSize : kStyle.phoneWideTabSize);
        _tabFormat = TextFormatMobile(TextFormatMobile::FONTS_GENERAL, tabSize, 0xFFFFFF, true, std::nullopt,
                                      platform::display::TextAlign::Center);

        auto header = std::make_unique<ViewHeaderRight>();
        header->setMouseEnabled(false);
        _header = &addChild(std::move(header));

        auto watermark = std::make_unique<FiligraneDetails>();
        watermark->setAlpha(kStyle.watermarkAlpha);
        watermark->setMouseEnabled(false);
        _watermark = &addChild(std::move(watermark));

        _titleFormat = TextFormatMobile(TextFormatMobile::FONTS_GENERAL,
                                        _tablet ? kStyle.tabletTitleSize : kStyle.phoneTitleSize, 0xFFFFFF, true,
                                        std::nullopt, platform::display::TextAlign::Center);
        auto title = activitiesLabel(_titleFormat);
        title->setFilters({activitiesShadow(0.6, 3)});
        _title = &addChild(std::move(title));

        auto text = activitiesLabel(TextFormatMobile(TextFormatMobile::FONTS_GENERAL,
                                                     _tablet ? kStyle.tabletEmptySize : kStyle.phoneEmptySize,
                                                     0xFFFFFF));
        text->setMultiline(true);
        text->setWordWrap(true);
        text->setWidth(kStyle.emptyWidth);
        text->setAutoSize(platform::display::TextFieldAutoSize::Left);
        text->setFilters({activitiesShadow(0.6, 3)});
        text->setText(activitiesText("views.viewActivity.empty"));
        _emptyText = &addChild(std::move(text));
        auto icon = std::make_unique<IconInfo>();
        icon->setMouseEnabled(false);
        _icon = &addChild(std::move(icon));

        for (std::size_t i = 0; i < kTabs.size(); ++i) {
            auto tab = std::make_unique<ui::buttons::ButtonTab>(activitiesText(kTabs[i].key),
                                                                base::geom::Size(tabWidth, tabHeight), true, _tabFormat);
            tab->setToggleGroup(&_group);
            // Tabs start hidden because the pane starts in the empty state; leaveEmpty shows them.
            tab->setVisible(false);
            _tabs[i] = &addChild(std::move(tab));
            const std::string name = kTabs[i].name;
            _lifetime += _tabs[i]->subscribe(base::ui::ButtonEvent::SELECTED, [this, name](platform::events::Event&) {
                base::log::guard(_log, "buttonSelected", [&] {
                    activateView(name);
                });
            });
        }

        _contents = &addChild(std::make_unique<base::ui::views::Views>(
            context(), base::geom::Size(std::max(0.0, width() - 2 * kStyle.margin),
                             std::max(0.0, height() - headerHeight() - tabHeight))));
        // The visibility of the contents also marks the state: leaveEmpty and enterEmpty read it
        // to decide whether there is anything to switch.
        _contents->setVisible(false);

        layout(false);
        _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](base::ui::views::ViewEvent&) {
            base::log::guard(_log, "resized", [&] {
                layout(true);
            });
        });

        if (const AppContext* app = AppContext::find(context()))
            if (ui::views::ViewBackground* bg = app->shell().bg()) bg->changeTo(ui::views::ViewBackground::LIST, false);

        if (core::activities::Activities* model = _model.get()) {
            _lifetime += model->subscribe(ActivitiesEvent::CURRENT_SET, [this](ActivitiesEvent& e) {
                base::log::guard(_log, "currentSet", [&] {
                    onCurrentSet(e.activity());
                });
            });
            // A refresh may rename the shown activity.
            _lifetime += model->subscribe(ActivitiesEvent::CURRENT_UPDATED, [this](ActivitiesEvent& e) {
                base::log::guard(_log, "currentUpdated", [&] {
                    if (e.activity() && e.activity() == _activity.get()) showTitle();
                });
            });
            // The activity may have been chosen before this pane subscribed, so it is taken by
            // hand instead of waiting for the next event. With no current activity the starting
            // empty state stays.
            if (core::activities::Activity* current = model->current()) onCurrentSet(current);
        }
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

ViewActivity::~ViewActivity() {
    // A newer pane may have taken the slot already, and then it must keep it.
    if (shown() == this) shown() = nullptr;
}

double ViewActivity::headerHeight() const { return _tablet ? kStyle.tabletHeaderHeight : kStyle.phoneHeaderHeight; }

// Leaves room for the disconnect button, when the activities screen has one, and a gap: a width of
// 600 with a button of 120 gives 470, and 590 without it. The floor at zero matters to showTitle,
// which converts the result to an unsigned number.
double ViewActivity::titleWidth() const {
    double button = 0;
    if (ViewActivities* screen = ViewActivities::view())
        if (screen->disconnectBtn()) button = screen->disconnectBtn()->width();
    return std::max(0.0, width() - button - kStyle.titleGap);
}

void ViewActivity::onCurrentSet(core::activities::Activity* activity) {
    // Stored first, because activateView builds the page's settings from this field.
    _activity = activity;
    if (!activity) {
        _title->setText("");
        enterEmpty();
        return;
    }
    showTitle();
    // An open page stays open when the activity changes; only leaving the empty state, where no
    // page is recorded, opens Details.
    if (!_activeView) activateView(VIEW_DETAILS);
}

void ViewActivity::showTitle() {
    core::activities::Activity* activity = _activity.get();
    if (!_title || !activity) return;
    const double w = titleWidth();
    _title->setWidth(w);
    _title->setText(base::text::TextFieldHelper::cropText(activity->title(), _titleFormat, std::uint32_t(w)));
    _title->setHeight(_title->textHeight() + 4);
    // The vertical place is worked out once, from the first title, and later titles and resizes
    // keep it. With a header of 44 and text 24 high it is (44 - 24) / 2 = 10.
    if (!_titlePlaced) {
        _titlePlaced = true;
        _title->setY(std::round((headerHeight() - _title->textHeight()) / 2));
    }
}

void ViewActivity::activateView(const std::string& view) {
    if (_activeView == view) return;
    // Set before the tab is selected below: if that selection raises SELECTED, the handler comes
    // back with the same name and returns at the check above.
    _activeView = view;
    leaveEmpty();
    auto record = std::make_shared<ViewActivitySettings>(_activity.get(), _model.get());
    std::size_t index = 0;
    if (view == VIEW_DETAILS) {
        _contents->show(base::ui::views::ViewClass::of<ViewActivityDetails>(), record);
    } else if (view == VIEW_RECORDS) {
        index = 1;
        _contents->show(base::ui::views::ViewClass::of<ViewActivityRecords>(), record);
    } else if (view == VIEW_PARTICIPANTS) {
        index = 2;
        _contents->show(base::ui::views::ViewClass::of<ViewActivityParticipants>(), record);
    } else {
        return;
    }
    // After a press the tab is already selected; this serves calls from code, such as the opening
    // of Details in onCurrentSet.
    if (!_tabs[index]->selected()) _tabs[index]->setSelected(true);
}

void ViewActivity::enterEmpty() {
    // Cleared even if the empty state is already showing, so that the next activity opens Details
    // again.
    _activeView.reset();
    if (_emptyText->visible()) return;
    _emptyText->setVisible(true);
    _icon->setVisible(true);
    _watermark->setVisible(true);
    if (_contents->visible()) {
        _contents->setVisible(false);
        for (auto* tab : _tabs) tab->setVisible(false);
    }
}

void ViewActivity::leaveEmpty() {
    if (_contents->visible()) return;
    _contents->setVisible(true);
    for (auto* tab : _tabs) tab->setVisible(true);
    _emptyText->setVisible(false);
    _icon->setVisible(false);
    _watermark->setVisible(false);
}

// Positions the parts from the current size. With relayout it also crops the title anew and gives
// the tabs a new width and text size; the constructor passes false, as there is no title yet and
// the tabs are freshly made.
void ViewActivity::layout(bool relayout) {
    const double header = headerHeight();
    _header->setSize(width(), header);
    _title->setWidth(titleWidth());
    if (relayout) showTitle();

    const double tabHeight = _tabs[0]->height();
    const double tabWidth = std::floor(width() / 3);
    if (relayout) {
        // A resize can cross the narrow limit, so the size is chosen again. On a phone pane 480
        // wide, a tab is 160 and gets 12 here, where the constructor gave it 11.
        const bool narrow = tabWidth < kStyle.narrowTab;
        const double size = _tablet ? (narrow ? kStyle.tabletTabSize : kStyle.tabletWideTabSize)
                                    : (narrow ? kStyle.phoneTabSizeLater : kStyle.phoneWideTabSizeLater);
        _tabFormat = TextFormatMobile(TextFormatMobile::FONTS_GENERAL, size, 0xFFFFFF, true, std::nullopt,
                                      platform::display::TextAlign::Center);
    }
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        if (relayout) {
            _tabs[i]->setSize(tabWidth, tabHeight);
            _tabs[i]->setStyle("textFormat", platform::display::TextFormat(_tabFormat));
            _tabs[i]->setStyle("emphasizedTextFormat", platform::display::TextFormat(_tabFormat));
        }
        _tabs[i]->move(double(i) * tabWidth, header);
    }
    _watermark->move(width() - _watermark->width() - kStyle.margin, header + tabHeight);
    _contents->move(kStyle.margin, header + tabHeight);
    _contents->setSize(std::max(0.0, width() - 2 * kStyle.margin), std::max(0.0, height() - header - tabHeight));
    placeEmpty();
}

// Centres icon and text as one block. With a width of 600 and text of 270, the block starts at
// (600 - 270 - 32) / 2 = 149, where the icon goes; the text starts at 181 and ends 149 from the
// right edge. Vertically, only the space below the header counts.
void ViewActivity::placeEmpty() {
    const double header = headerHeight();
    const double x = std::round((width() - _emptyText->width() - kStyle.iconGap) / 2 + kStyle.iconGap);
    const double y = std::round((height() - header - _emptyText->height()) / 2 + header);
    _emptyText->move(x, y);
    _icon->move(x - kStyle.iconGap, y - kStyle.iconRise);
}

void ViewActivity::unload() {
    if (unloaded()) return;
    // The tabs' handlers go before the group lets the tabs go, so that no tab change shows a page.
    _lifetime.release();
    _group.unload();
    // Emptied here as well as in the destructor, so that inst() does not return a pane that is
    // unloaded but not yet destroyed.
    if (shown() == this) shown() = nullptr;
    ViewMobile::unload();
}

}  // namespace ui::views::activities::activity
