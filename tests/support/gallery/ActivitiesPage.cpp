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
#include "ui/views/activities/activity/ViewActivity.h"
#include "ui/views/activities/activity/settings/ViewActivitySettings.h"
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

// The details of the team meeting: its presenter, participants of each role, dial-in numbers and
// last week's recording; and of the French course, which has no recording.
constexpr const char* kDetails1001 =
    "<Activity><ID>1001</ID><Detailed>1</Detailed><Status>2</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Réunion d'équipe &amp; suivi</Title><Type>1</Type><Date>2013-03-06T14:00:00</Date>"
    "<Duration>60</Duration><AudioType>1</AudioType>"
    "<Description>Ordre du jour : &lt;b&gt;bilan&lt;/b&gt; de la semaine.</Description>"
    "<PhoneNumbers>+1 514 555 0100|Montr%E9al,+1 418 555 0199|Qu%E9bec,+1 800 555 0123|Sans%20frais</PhoneNumbers>"
    "<PhoneRoomPin>4321</PhoneRoomPin><PhoneUserPin>1111</PhoneUserPin><Users>"
    "<User><ID>103</ID><Type>2</Type><FirstName>Carol</FirstName><LastName>Roy</LastName><Email>carol@example.test</Email></User>"
    "<User><ID>101</ID><Type>3</Type><FirstName>Alice</FirstName><LastName>Tremblay</LastName><Email>alice@example.test</Email></User>"
    "<User><ID>102</ID><Type>1</Type><FirstName>Bob</FirstName><LastName>Gagnon</LastName><Email>bob@example.test</Email></User>"
    "<User><ID>105</ID><Type>1</Type><FirstName>Jean</FirstName><LastName>du Bois</LastName><Email>jean@example.test</Email></User>"
    "</Users><Records><Record><ID>r-1001-1</ID><Title>Réunion de la semaine dernière</Title>"
    "<Date>2013-02-27T14:00:00</Date><Duration>3540</Duration><Files>"
    "<File><ID>f1</ID><Type>1</Type><Duration>3540</Duration><Size>312.5</Size><Resolution>1280x720</Resolution></File>"
    "<File><ID>f2</ID><Type>2</Type><Duration>3540</Duration><Size>48.25</Size><Resolution>480x270</Resolution></File>"
    "<File><ID>f3</ID><Type>3</Type><Duration>3540</Duration><Size>12</Size></File>"
    "</Files></Record></Records></Activity>";
constexpr const char* kDetails1002 =
    "<Activity><ID>1002</ID><Detailed>1</Detailed><Status>2</Status><LastUpdate>a</LastUpdate><HasAccess>1</HasAccess>"
    "<Title>Cours de français 101</Title><Type>1</Type><Date>2013-03-08T09:30:00</Date>"
    "<Duration>90</Duration><AudioType>5</AudioType><Description>Leçon 4</Description><Users>"
    "<User><ID>101</ID><Type>2</Type><FirstName>Alice</FirstName><LastName>Tremblay</LastName><Email>alice@example.test</Email></User>"
    "<User><ID>102</ID><Type>1</Type><FirstName>Bob</FirstName><LastName>Gagnon</LastName><Email>bob@example.test</Email></User>"
    "</Users><Records/></Activity>";

// Answers every list request with the week above, and a details request with the details of the
// activities it names that have some, from the loop.
class PageAPI : public core::activities::IActivitiesAPI, public platform::events::Trackable {
public:
    [[nodiscard]] std::optional<std::string> apiToken() const override { return "gallery"; }
    void call(std::string, core::api::APIRequestActivitiesList, Answer answer) override { reply(kAnswer, answer); }
    void call(std::string, core::api::APIRequestActivities request, Answer answer) override {
        std::string xml = "<Activities><Result><Status>SUCCESS</Status></Result><ListActivities>";
        for (const auto& asked : request.ListActivities) {
            if (asked.ID == "1001") xml += kDetails1001;
            if (asked.ID == "1002") xml += kDetails1002;
        }
        reply(xml + "</ListActivities></Activities>", answer);
    }

private:
    void reply(std::string xml, Answer answer) {
        platform::runtime::Runtime::get().post(*this, [xml = std::move(xml), answer = std::move(answer)] {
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
    _activityPane->show(ViewClass::of<ui::views::activities::activity::ViewActivity>(),
                        std::make_shared<ui::views::activities::activity::ViewActivitySettings>(nullptr, _model.get()));
}

ui::views::activities::ViewActivitiesList* ActivitiesPage::pane() const {
    return _listPane ? dynamic_cast<ui::views::activities::ViewActivitiesList*>(_listPane->activeView()) : nullptr;
}

ui::views::activities::activity::ViewActivity* ActivitiesPage::activityPane() const {
    return _activityPane ? dynamic_cast<ui::views::activities::activity::ViewActivity*>(_activityPane->activeView())
                         : nullptr;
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
