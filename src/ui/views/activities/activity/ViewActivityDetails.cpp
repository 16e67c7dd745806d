/*
 * Fills a page about one activity: date, time, presenter, access button and a list with a single
 * body row. takeActivity swaps the activity and its event subscriptions, refresh writes the texts
 * and rebuilds the row when its key has changed, and layout stacks the parts from the resulting
 * visibility and heights. Model events go through takeActivity first, then refresh an active page
 * or set a flag that the next activation consumes. Participant and width changes update the row in
 * place and retake the key, so that the next refresh does not rebuild it.
 */
#include "ui/views/activities/activity/ViewActivityDetails.h"

#include <algorithm>
#include <cmath>

#include "IShell.h"
#include "base/date/DateHelper.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "core/activities/events/ActivityEvent.h"
#include "core/sync/activity/EActivityType.h"
#include "ui/views/AccessArtwork.h"
#include "ui/views/ViewAccess.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/ActivityDetailsUI.h"
#include "ui/views/activities/activity/settings/ViewActivitySettings.h"
#include "ui/views/settings/ViewAccessSettings.h"
#include "ui/views/AppContext.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;
using core::sync::activity::EActivityType;
using core::activities::events::ActivitiesEvent;
using core::activities::events::ActivityEvent;

namespace {

// Replaces the first match only, and leaves the text alone when the language's pattern omits the
// placeholder.
void replaceOnce(std::string& text, std::string_view placeholder, const std::string& value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

// A position outside the list gives an empty string, so a translated list that is too short leaves
// a gap in the line. The sign is tested before the cast, which would turn -1 into a huge index.
std::string item(const std::vector<std::string>& items, std::int32_t i) {
    return i >= 0 && std::size_t(i) < items.size() ? items[std::size_t(i)] : std::string();
}

std::string pictureAddress(const base::ui::views::ScreenContext& context,
                           const core::activities::ActivityParticipant* presenter) {
    if (!presenter || presenter->pictureURL().empty()) return {};
    return AppContext::pictureAddressOf(context, presenter->pictureURL());
}

}  // namespace

std::string ViewActivityDetails::dateLine(double date) {
    const ActivityDates::Fields f = ActivityDates::fields(date);
    std::string line = activitiesText("views.viewActivityDetails.activityDate");
    // The closing percent sign keeps %day% from matching inside %dayName%. Weekday and month serve
    // as zero-based positions in the translated lists.
    replaceOnce(line, "%dayName%", item(ActivityDates::split(activitiesText("views.viewDatePicker.daysLong")), f.weekday));
    replaceOnce(line, "%day%", std::to_string(f.day));
    replaceOnce(line, "%month%", item(ActivityDates::split(activitiesText("views.viewDatePicker.months")), f.month));
    replaceOnce(line, "%year%", std::to_string(f.year));
    return line;
}

std::string ViewActivityDetails::timeLine(double start, double end) {
    return base::date::DateHelper::toString(start, "hh:mm") + " " + activitiesText("views.viewActivityDetails.duration") +
           " " + base::date::DateHelper::toString(end, "hh:mm");
}

ViewActivityDetails::ViewActivityDetails(base::ui::views::Views& manager, const std::string& id,
                                         base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)), _tablet(context().tablet()) {
    _persistent = true;
    try {
        const auto* record = settingsAs<ViewActivitySettings>();
        _model = record && record->model ? record->model.get() : AppContext::activitiesOf(context());

        auto watermark = std::make_unique<FiligraneDetails>();
        watermark->setAlpha(kStyle.watermarkAlpha);
        watermark->setMouseEnabled(false);
        _watermark = &addChild(std::move(watermark));
        _watermark->setX(width() - _watermark->width());

        const double size = _tablet ? kStyle.tabletSize : kStyle.phoneSize;
        auto label = [this](double points, std::uint32_t color, bool bold) {
            auto f = activitiesLabel(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, points, color, bold));
            f->setAutoSize(platform::display::TextFieldAutoSize::Left);
            f->setVisible(false);
            return &addChild(std::move(f));
        };
        _date = label(_tablet ? kStyle.tabletDateSize : kStyle.phoneDateSize, kStyle.accent, true);
        _date->setY(kStyle.top);
        _time = label(size, kStyle.text, false);
        _presenterTitle = label(size, kStyle.accent, true);
        _presenterTitle->setText(activitiesText("views.viewActivityDetails.presenterTitle"));
        _presenterName = label(size, kStyle.text, false);

        auto button = std::make_unique<ui::buttons::ButtonLabel>(
            activitiesText("views.viewActivityDetails.accessBtn"),
            base::geom::Size(0, _tablet ? kStyle.tabletButtonHeight : kStyle.phoneButtonHeight), false,
            TextFormatMobile(TextFormatMobile::FONTS_GENERAL, _tablet ? kStyle.tabletButtonSize : kStyle.phoneButtonSize,
                             0xFFFFFF, true, std::nullopt, platform::display::TextAlign::Center));
        button->setEnabled(false);
        button->setVisible(false);
        button->validate();
        _accessBtn = &addChild(std::move(button));
        _lifetime += _accessBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) {
            base::log::guard(_log, "access", [&] {
                openAccess();
            });
        });

        // Must follow the creation of the access button, which takeActivity enables or disables
        // even for a null activity.
        takeActivity(record ? record->activity.get() : nullptr);

        _list = &addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(width(), height()));

        if (core::activities::Activities* model = _model.get()) {
            _lifetime += model->subscribe(ActivitiesEvent::CURRENT_SET, [this](ActivitiesEvent& e) {
                base::log::guard(_log, "currentSet", [&] {
                    takeActivity(e.activity());
                    // An active page refreshes at once, and an inactive one is marked stale, even
                    // for a null activity. An active page that gets no activity keeps its old
                    // texts, while ViewActivity hides the container around it.
                    if (active() && e.activity()) {
                        _activityChanged = false;
                        refresh();
                    } else if (!active()) {
                        _activityChanged = true;
                    }
                });
            });
            _lifetime += model->subscribe(ActivitiesEvent::CURRENT_UPDATED, [this](ActivitiesEvent& e) {
                base::log::guard(_log, "currentUpdated", [&] {
                    takeActivity(e.activity());
                    if (active())
                        refresh();
                    else
                        _activityChanged = true;
                });
            });
        }
        _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](base::ui::views::ViewEvent&) {
            base::log::guard(_log, "resized", [&] {
                layout();
                // The row is resized in place. The key contains the width, so it is taken again
                // here; otherwise the next refresh would see a difference and rebuild the row.
                if (_body) {
                    _body->resize(width());
                    _shownKey = bodyKey();
                }
            });
        });
        _lifetime += subscribe(base::ui::views::ViewEvent::ACTIVATED, [this](base::ui::views::ViewEvent&) {
            base::log::guard(_log, "activated", [&] {
                // The flag starts as true, so the first activation fills the page; later ones do
                // work only if something changed meanwhile.
                if (!_activityChanged) return;
                _activityChanged = false;
                refresh();
            });
        });
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

void ViewActivityDetails::takeActivity(core::activities::Activity* activity) {
    // Null passes this check even when no activity is held, so that old subscriptions are dropped
    // and the button is disabled.
    if (activity && activity == _activity.get()) return;
    _activityEvents.release();
    _activity = activity;
    updateAccess();
    if (!activity) return;
    _activityEvents += activity->subscribe(ActivityEvent::ACCESS, [this](platform::events::Event&) {
        base::log::guard(_log, "accessChanged", [&] {
            updateAccess();
        });
    });
    for (const char* type : {ActivityEvent::PARTICIPANTS_ADDED, ActivityEvent::PARTICIPANTS_REMOVED}) {
        _activityEvents += activity->subscribe(type, [this](platform::events::Event&) {
            base::log::guard(_log, "participants", [&] {
                // Before the first refresh there is no row, and that refresh will read the
                // participants itself. Afterwards the row is updated in place and the key retaken,
                // since it holds the participant count.
                if (!_body) return;
                _body->update(_activity.get());
                _shownKey = bodyKey();
            });
        });
    }
}

void ViewActivityDetails::updateAccess() {
    core::activities::Activity* activity = _activity.get();
    // Checked again for a new activity, on an ACCESS event and in each refresh, so the button does
    // not keep the state of an earlier activity.
    _accessBtn->setEnabled(activity && activity->hasAccess() && activity->detailed());
}

// What the body shows: it is built again only when this changed.
std::string ViewActivityDetails::bodyKey() const {
    core::activities::Activity* activity = _activity.get();
    if (!activity) return {};
    // The separator keeps neighbouring parts from running together: id 1 with description 23 would
    // otherwise equal id 12 with description 3. A missing phone value gets its own control
    // character, so it differs from one that is present but empty. Only the number of participants
    // counts here, so exchanging one for another leaves the key equal; the participant events
    // cover that case.
    std::string key = activity->id();
    key += '\x1f' + activity->description();
    key += '\x1f' + std::to_string(activity->participants().size());
    key += '\x1f' + activity->phoneNumbers().value_or("\x1e");
    key += '\x1f' + activity->phoneRoomPin().value_or("\x1e");
    key += '\x1f' + activity->phoneUserPin().value_or("\x1e");
    key += '\x1f' + std::to_string(width());
    return key;
}

void ViewActivityDetails::refresh() {
    core::activities::Activity* activity = _activity.get();
    if (!activity) return;
    const std::uint32_t type = activity->type();
    if (type == EActivityType::PERMANENT) {
        _date->setText(activitiesText("views.viewActivityDetails.permanentTitle"));
    } else if (type == EActivityType::PERSONAL || type == EActivityType::USERPLAN || type == EActivityType::ADVISOR) {
        _date->setText(activitiesText("views.viewActivityDetails.personalTitle"));
    } else {
        // A missing end counts as the start, so a 10:00 activity without one has 10:00 on both
        // sides. Types other than NORMAL can get here too; their time line is written but stays
        // hidden.
        const double start = activity->date().value_or(0);
        _date->setText(dateLine(start));
        _time->setText(timeLine(start, activity->endDate().value_or(start)));
    }
    updateAccess();

    const core::activities::ActivityParticipant* presenter = activity->presenter();
    if (presenter) {
        _presenterName->setText(presenter->displayName());
        const std::string address = pictureAddress(context(), presenter);
        // The loader is made for the first presenter and then kept, hidden while there is none. A
        // new load starts only if the address differs, so a plain refresh does not request the
        // same picture again.
        if (!_picture) {
            auto picture = std::make_unique<base::ui::PictureLoader>(
                address, base::geom::Size(kStyle.pictureWidth, kStyle.pictureHeight),
                base::ui::GraphicClass::of<ui::views::IconAccessPresenter>(),
                base::ui::GraphicClass::of<base::ui::UISpriteTransparentRect>(),
                base::ui::GraphicClass::of<base::ui::Stroke>(), false);
            _picture = &addChild(std::move(picture));
        } else if (_picture->url() != address) {
            _picture->load(address, base::ui::GraphicClass::of<ui::views::IconAccessPresenter>(),
                           base::ui::GraphicClass::of<base::ui::UISpriteTransparentRect>(),
                           base::ui::GraphicClass::of<base::ui::Stroke>(), false);
        }
        _picture->move(0, _date->y() + kStyle.pictureDrop);
        _picture->setVisible(true);
    } else if (_picture) {
        _picture->setVisible(false);
    }

    _date->setVisible(true);
    _time->setVisible(type == EActivityType::NORMAL);
    _presenterTitle->setVisible(presenter != nullptr);
    _presenterName->setVisible(presenter != nullptr);
    _accessBtn->setVisible(true);

    const std::string key = bodyKey();
    // While the key is equal the existing row stays in the list. On a change the old row is
    // removed first, so the list holds one row at a time.
    if (!_body || key != _shownKey) {
        _list->removeListItems();
        _body = &_list->addListItem(std::make_unique<ActivityDetailsUI>(activity, width(), context()), false, std::nullopt, false);
        _shownKey = key;
        ++_bodyBuilds;
    }
    // Comes last, because the positions depend on the texts and visibility set above.
    layout();
}

void ViewActivityDetails::layout() {
    _watermark->setX(width() - _watermark->width());
    const bool picture = _picture && _picture->visible();
    // With a picture the text column starts at 0.82 * 135 + 10 = 120.7. A hidden loader counts as
    // none, so the texts move back to the left edge.
    const double x = picture ? kStyle.pictureWidth + kStyle.columnGap : 0;
    _date->move(x, kStyle.top);
    _time->move(x, _date->y() + _date->height());
    // With a date 20 high and a time 18 high, the date is at 15, the time at 35 and the presenter
    // title at 53 + 15 = 68. If the time is hidden, the title moves up to 35 + 15 = 50.
    const double below = _time->visible() ? _time->y() + _time->height() : _date->y() + _date->height();
    _presenterTitle->move(x, below + kStyle.presenterGap);
    _presenterName->move(x, _presenterTitle->y() + _presenterTitle->height());
    const bool presenter = _presenterName->visible();
    // Without a presenter the button takes the place of the hidden title. At 68 and 40 high it
    // puts the list at 68 + 40 + 14 = 122, and the list gets the remaining height, or zero in a
    // shorter page.
    _accessBtn->move(x, presenter ? _presenterName->y() + _presenterName->height() + kStyle.buttonGap
                                  : _presenterTitle->y());
    const double listY = _accessBtn->y() + _accessBtn->height() + kStyle.listGap;
    _list->setY(listY);
    _list->resize(width(), std::max(0.0, height() - listY));
}

void ViewActivityDetails::openAccess() {
    core::activities::Activity* activity = _activity.get();
    const AppContext* app = AppContext::find(context());
    IShell* shell = app ? &app->shell() : nullptr;
    // Nothing opens without an activity, a shell and its contents. A missing presenter does not
    // stop it: name and picture address are then passed as empty strings.
    if (!activity || !shell || !shell->contents()) return;
    const core::activities::ActivityParticipant* presenter = activity->presenter();
    auto record = std::make_shared<ui::views::settings::ViewAccessSettings>(
        "loading", activity->title(), presenter ? presenter->displayName() : std::string(), activity->id(),
        std::string(), pictureAddress(context(), presenter));
    shell->contents()->show(base::ui::views::ViewClass::of<ui::views::ViewAccess>(), record);
}

void ViewActivityDetails::unload() {
    if (unloaded()) return;
    _activityEvents.release();
    _lifetime.release();
    // Cleared after the subscriptions are released, so that no model event can set it again.
    _activity.reset();
    View::unload();
}

}  // namespace ui::views::activities::activity
