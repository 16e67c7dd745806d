#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/date/DateHelper.h"
#include "base/ui/ScreenFixture.h"
#include "base/ui/UIComponent.h"
#include "base/ui/views/Views.h"
#include "core/activities/Activities.h"
#include "core/activities/FakeActivitiesAPI.h"
#include "platform/display/TextField.h"
#include "platform/input/InputInjector.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/ActivityIndicator.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/DateModule.h"
#include "ui/views/activities/LanguageScope.h"
#include "ui/views/activities/ScrollListTitleRenderer.h"
#include "ui/views/activities/ViewActivitiesList.h"
#include "ui/views/activities/settings/ViewActivitiesListSettings.h"

namespace kel::test {

using base::date::DateHelper;
using core::activities::Activities;
using ui::views::activities::ActivityDates;
using ui::views::activities::ActivityItemUI;
using ui::views::activities::DateModule;
using ui::views::activities::ScrollListTitleRenderer;
using ui::views::activities::ViewActivitiesList;
using ui::views::activities::ViewActivitiesListSettings;
using Lines = std::vector<std::string>;

// An activity of an answer: id, status (1 new, 2 update, 3 no access), type, title and start.
struct Entry {
    std::string id;
    int status = 1;
    int type = 1;
    std::string title;
    std::string date;
    std::string stamp = "v1";
};

inline std::string answer(const std::vector<Entry>& entries) {
    std::string xml = "<Activities><Result><Status>SUCCESS</Status></Result><ListActivities>";
    for (const auto& e : entries)
        xml += "<Activity><ID>" + e.id + "</ID><Status>" + std::to_string(e.status) + "</Status><LastUpdate>" + e.stamp +
               "</LastUpdate><HasAccess>" + (e.status == 3 ? "0" : "1") + "</HasAccess><Title>" + e.title +
               "</Title><Type>" + std::to_string(e.type) + "</Type><Date>" + e.date + "</Date></Activity>";
    return xml + "</ListActivities></Activities>";
}

// Every node under `node`, one line each: its kind, place, visibility and text.
inline void dump(const platform::display::DisplayObject& node, std::ostream& out, int depth = 0) {
    out << std::string(std::size_t(depth), ' ') << typeid(node).name() << " " << node.x() << "," << node.y() << " "
        << node.visible();
    if (const auto* text = dynamic_cast<const platform::display::TextField*>(&node)) out << " '" << text->text() << "'";
    out << "\n";
    if (const auto* box = dynamic_cast<const platform::display::DisplayObjectContainer*>(&node))
        for (std::size_t i = 0; i < box->numChildren(); ++i) dump(box->getChildAt(i), out, depth + 1);
}

// The list pane on a model whose back end the test answers, in English, the week of now shown.
class ListPaneFixture : public kel::test::ScreenFixture {
protected:
    ListPaneFixture() {
        ViewActivitiesList::setLastMode(DateModule::WEEK);
        model->activate(false, false);
        week = ActivityDates::period(ActivityDates::Mode::Week, DateHelper::now());
    }
    ~ListPaneFixture() override {
        ViewActivitiesList::setLastMode(DateModule::WEEK);
    }

    // Another model and back end, for the next pane.
    void freshModel() {
        backend = std::make_shared<ActivitiesBackend>();
        model = std::make_unique<Activities>(std::make_unique<FakeActivitiesAPI>(backend));
        model->activate(false, false);
    }
    // The pane on the stage, with its first frames.
    ViewActivitiesList& open() {
        pane = static_cast<ViewActivitiesList*>(area().show(kel::test::classOf<ViewActivitiesList>(),
                                                            std::make_shared<ViewActivitiesListSettings>(model.get())));
        nextFrames(2);
        return *pane;
    }
    // A start inside the shown week, `hours` after its beginning.
    std::string inWeek(double hours) const { return DateHelper::toString(week.start + hours * 3'600'000, "yyyy-MM-dd hh:mm:ss"); }
    void reply(const std::vector<Entry>& entries) {
        backend->answerLast(answer(entries));
        nextFrames(2);
    }
    // The list's rows, titles with their text.
    Lines rows() const {
        Lines out;
        auto* list = pane->list();
        for (std::size_t i = 0; i < list->length(); ++i) {
            auto* row = list->getListItemAt(i);
            if (auto* title = dynamic_cast<ScrollListTitleRenderer*>(row))
                out.push_back("[" + title->text() + "]");
            else
                out.push_back(row->id());
        }
        return out;
    }
    // A tap in the middle of a button's own size (its bounds take in its empty label's box).
    void tap(const base::ui::UIComponent& button) {
        const auto c = button.localToGlobal({button.width() / 2, button.height() / 2});
        inject.click(c.x, c.y);
    }
    std::string tree() const {
        std::ostringstream out;
        dump(*pane, out);
        return out.str();
    }

    kel::test::InLanguage english{"en-CA"};
    std::shared_ptr<ActivitiesBackend> backend = std::make_shared<ActivitiesBackend>();
    std::unique_ptr<Activities> model = std::make_unique<Activities>(std::make_unique<FakeActivitiesAPI>(backend));
    ActivityDates::Period week;
    ViewActivitiesList* pane = nullptr;
};


}  // namespace kel::test
