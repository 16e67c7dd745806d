#include "gallery/ActivitiesPage.h"

#include "base/app/App.h"
#include "base/date/DateHelper.h"
#include "base/ui/Language.h"
#include "base/ui/views/ViewEvent.h"
#include "core/activities/Activities.h"
#include "core/activities/IActivitiesAPI.h"
#include "platform/events/Trackable.h"
#include "platform/runtime/Runtime.h"
#include "serializer/Serializer.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/ViewActivity.h"
#include "ui/views/activities/settings/ViewActivitiesListSettings.h"

namespace kel::gallery {

namespace {

// The seed's activities in the week of 3 to 9 March 2013.
constexpr const char* kAnswer =
    "<Activities><Result><Status>SUCCESS</Status></Result><ListActivities>"
    "<Activity><ID>1001</ID><Status>1</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Réunion d'équipe &amp; suivi</Title><Type>1</Type><Date>2013-03-06T14:00:00</Date></Activity>"
    "<Activity><ID>1002</ID><Status>1</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Cours de français 101</Title><Type>1</Type><Date>2013-03-08T09:30:00</Date></Activity>"
    "<Activity><ID>1006</ID><Status>1</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Conférence complète</Title><Type>1</Type><Date>2013-03-07T11:00:00</Date></Activity>"
    "<Activity><ID>1008</ID><Status>1</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Comité de direction</Title><Type>1</Type><Date>2013-03-09T16:00:00</Date></Activity>"
    "<Activity><ID>1003</ID><Status>1</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Salle permanente</Title><Type>2</Type><Date>2013-02-14T08:00:00</Date></Activity>"
    "<Activity><ID>1004</ID><Status>1</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Bureau personnel d'Alice</Title><Type>3</Type><Date>2013-03-01T10:00:00</Date></Activity>"
    "</ListActivities></Activities>";

// Answers every list request with the week above, and every details request with nothing, from
// the loop.
class PageAPI : public core::activities::IActivitiesAPI, public platform::events::Trackable {
public:
    [[nodiscard]] std::optional<std::string> apiToken() const override { return "gallery"; }
    void call(std::string, core::api::APIRequestActivitiesList, Answer answer) override { reply(kAnswer, answer); }
    void call(std::string, core::api::APIRequestActivities, Answer answer) override {
        reply("<Activities><Result><Status>SUCCESS</Status></Result><ListActivities/></Activities>", answer);
    }

private:
    void reply(const char* xml, Answer answer) {
        platform::runtime::Runtime::get().post(*this, [xml, answer = std::move(answer)] {
            auto record = serializer::Serializer::deserializeText<core::api::APIActivities>(
                xml, core::api::APIActivities::classMap());
            if (record) answer(*record);
        });
    }
};

}  // namespace

double ActivitiesPage::shownDate() { return base::date::DateHelper::localDate(2013, 2, 6, 10); }

ActivitiesPage::ActivitiesPage(base::ui::views::Views& manager, const std::string& id,
                               base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)),
      _model(std::make_unique<core::activities::Activities>(std::make_unique<PageAPI>())) {
    base::app::App::language().setLocalizedLanguage("en-CA");
    // The dark look of the app's background under the activity pane.
    graphics().beginFill(0x22384d);
    graphics().drawRect(0, 0, width(), height());
    graphics().endFill();
    _model->activate(false, false);
    // The panes come once the page is the screen shown, whose pop-overs the date module uses.
    _lifetime += subscribe(base::ui::views::ViewEvent::ACTIVATED, [this](base::ui::views::ViewEvent&) { build(); });
}

ActivitiesPage::~ActivitiesPage() = default;

void ActivitiesPage::build() {
    if (_listPane) return;
    using namespace base::ui::views;
    constexpr double kListWidth = 337;
    _listPane = &addChild(std::make_unique<Views>(base::geom::Size(kListWidth, height())));
    _listPane->show(ViewClass::of<ui::views::activities::ViewActivitiesList>(),
                    std::make_shared<ui::views::activities::ViewActivitiesListSettings>(_model.get(), shownDate()));
    _activityPane = &addChild(std::make_unique<Views>(base::geom::Size(std::max(0.0, width() - kListWidth), height())));
    _activityPane->move(kListWidth, 0);
    _activityPane->show(ViewClass::of<ui::views::activities::ViewActivity>());
}

ui::views::activities::ViewActivitiesList* ActivitiesPage::pane() const {
    return _listPane ? dynamic_cast<ui::views::activities::ViewActivitiesList*>(_listPane->activeView()) : nullptr;
}

void ActivitiesPage::unload() {
    for (base::ui::views::Views* area : {_listPane, _activityPane})
        if (area) {
            area->unload();
            platform::runtime::Runtime::get().deleteLater(removeChild(*area));
        }
    _listPane = _activityPane = nullptr;
    if (_model) _model->unload();
    ViewMobile::unload();
}

}  // namespace kel::gallery
