#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/date/DateHelper.h"
#include "base/ui/ScreenFixture.h"
#include "base/ui/views/Views.h"
#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/activities/Activity.h"
#include "core/activities/FakeActivitiesAPI.h"
#include "platform/host/DesktopOpener.h"
#include "support/FakeShell.h"
#include "ui/views/activities/LanguageScope.h"
#include "ui/views/activities/activity/FrameBudget.h"
#include "ui/views/activities/activity/ViewActivity.h"
#include "ui/views/activities/activity/settings/ViewActivitySettings.h"

namespace kel::test {

using core::activities::Activities;
using core::activities::Activity;
using ui::views::activities::activity::FrameBudget;
using ui::views::activities::activity::ViewActivity;
using ui::views::activities::activity::ViewActivitySettings;
using Lines = std::vector<std::string>;

// An activity entry of an answer; `details` holds the detailed fields as XML.
struct Detail {
    std::string id;
    std::string title = "Activity";
    int type = 1;
    std::string date = "2013-03-05 10:00:00";
    std::string details;
    std::string stamp = "v1";
    bool access = true;
};

inline std::string detailsAnswer(const std::vector<Detail>& entries) {
    std::string xml = "<Activities><Result><Status>SUCCESS</Status></Result><ListActivities>";
    for (const auto& e : entries)
        xml += "<Activity><ID>" + e.id + "</ID><Status>2</Status><LastUpdate>" + e.stamp +
               "</LastUpdate><HasAccess>" + (e.access ? "1" : "0") + "</HasAccess><Title>" + e.title +
               "</Title><Type>" + std::to_string(e.type) + "</Type><Date>" + e.date + "</Date>" +
               (e.details.empty() ? "" : "<Detailed>1</Detailed>" + e.details) + "</Activity>";
    return xml + "</ListActivities></Activities>";
}

// A user of an activity: id, type, first and last name.
inline std::string user(const std::string& id, int type, const std::string& first, const std::string& last,
                        const std::string& photo = "") {
    return "<User><ID>" + id + "</ID><Type>" + std::to_string(type) + "</Type><FirstName>" + first +
           "</FirstName><LastName>" + last + "</LastName><Email>" + id + "@example.test</Email><PhotoID>" + photo +
           "</PhotoID></User>";
}

// The pane on a model whose back end the test answers, in a shell of the test, in English, the
// addresses that the desktop would open recorded.
class PaneFixture : public ScreenFixture {
protected:
    PaneFixture() {
        model->activate(false, false);
        shell.area = &area(shell.context);
        opened.reset(new std::vector<std::string>);
        auto* sink = opened.get();
        previousRecorder = platform::host::DesktopOpener::setRecorder([sink](const std::string& url) { sink->push_back(url); });
    }
    ~PaneFixture() override {
        (void)platform::host::DesktopOpener::setRecorder(previousRecorder);
        (void)FrameBudget::setClock({});
    }

    ViewActivity& openPane() {
        pane = static_cast<ViewActivity*>(
            paneArea().show(classOf<ViewActivity>(), std::make_shared<ViewActivitySettings>(nullptr, model.get())));
        nextFrames(2);
        return *pane;
    }
    base::ui::views::Views& paneArea() {
        if (!_paneArea) _paneArea = &area(shell.context);
        return *_paneArea;
    }
    // Lists the activities in the model: March 2013 is the period, and the list answer names them.
    void list(const std::vector<Detail>& entries) {
        model->setDateRange(base::date::DateHelper::localDate(2013, 2, 1), base::date::DateHelper::localDate(2013, 2, 31));
        backend->answerLast(detailsAnswer(entries));
        nextFrames(1);
    }
    // Makes the activity current and answers its details.
    Activity* choose(const Detail& d) {
        if (!model->get(d.id)) {
            Detail listed = d;
            listed.details.clear();
            listed.stamp = "v0";
            list({listed});
        }
        model->setCurrent(d.id);
        backend->answerLast(detailsAnswer({d}));
        nextFrames(2);
        return model->get(d.id);
    }
    // Answers the last request again with the details of the entry.
    void refresh(const Detail& d) {
        model->updateCurrent();
        backend->answerLast(detailsAnswer({d}));
        nextFrames(2);
    }

    InLanguage english{"en-CA"};
    core::Kel kel{2};
    FakeShell shell{english.texts(), kel};
    std::shared_ptr<ActivitiesBackend> backend = std::make_shared<ActivitiesBackend>();
    std::unique_ptr<Activities> model = std::make_unique<Activities>(std::make_unique<FakeActivitiesAPI>(backend));
    ViewActivity* pane = nullptr;
    std::unique_ptr<std::vector<std::string>> opened;
    platform::host::DesktopOpener::Recorder previousRecorder;

private:
    base::ui::views::Views* _paneArea = nullptr;
};

}  // namespace kel::test
