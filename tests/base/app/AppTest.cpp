#include <gtest/gtest.h>

#include "base/app/App.h"
#include "base/app/AppDescriptor.h"
#include "base/app/ExternalAPI.h"
#include "base/app/ExternalAPIEvent.h"
#include "base/app/ExternalCallEvent.h"
#include "base/ui/Language.h"

#include <algorithm>

using base::app::App;
using base::app::AppDescriptor;
using platform::Value;

TEST(App, nativeScaleFollowsThePartOfTheDensityRatio) {
    EXPECT_DOUBLE_EQ(App::nativeScaleFor(72, 72, 0.4), 1);
    EXPECT_DOUBLE_EQ(App::nativeScaleFor(36, 72, 0.4), 0.8);
    EXPECT_DOUBLE_EQ(App::nativeScaleFor(326, 72, 0), 1);
    EXPECT_NEAR(App::nativeScaleFor(132, 72, 0.4), 1.333, 0.001);
    EXPECT_NEAR(App::nativeScaleFor(326, 72, 0.4), 2.411, 0.001);
    EXPECT_NEAR(App::nativeScaleFor(264, 132, 0.4), 1.4, 1e-9);
    EXPECT_GT(App::nativeScale(), 0);
}

TEST(App, runtimeFactsAreSettledForTheRun) {
    EXPECT_EQ(App::instanceID().size(), 10u);
    EXPECT_EQ(&App::instanceID(), &App::instanceID());
    EXPECT_TRUE(App::flashVersion().isAtLeast(base::data::Version(11, 0)));
    EXPECT_EQ(App::flashVersion().info(), std::string(App::kPlayerName));
    EXPECT_EQ(App::runtimeVersion().info(), std::string(App::kRuntimeName));
    EXPECT_EQ(App::language().localizedLanguage(), "fr-CA");
    EXPECT_EQ(App::descriptor().toString(), "[Unknown v1,0,0,0]");
    EXPECT_EQ(App::settings().doubleClickDelay, 300u);
    EXPECT_TRUE(App::canExit());
}

TEST(App, theFirstAppIsTheTopAndSpeaksAsItsDescriptor) {
    struct Main : App {
        Main() { setDescriptor(AppDescriptor("KelMobile", base::data::Version(2, 1, 0, 20160229))); }
    };
    EXPECT_EQ(App::top(), nullptr);
    {
        Main main;
        Main second;
        EXPECT_EQ(App::top(), &main);
        EXPECT_EQ(main.toString(), "[KelMobile v2,1,0,20160229]");
    }
    EXPECT_EQ(App::top(), nullptr);
}

TEST(AppDescriptor, featuresReadAsNumbersOrAsTruth) {
    AppDescriptor d("KelMobile", base::data::Version(1, 2, 3, 4),
                    {{"a", Value(1)}, {"b", Value(true)}, {"c", Value("1")}, {"d", Value("0")}, {"e", Value(false)},
                     {"f", Value(2)}, {"g", Value("")}, {"h", Value("word")}, {"i", Value::undefined()}});
    const std::vector<std::pair<std::string, bool>> expected{{"a", true},  {"b", true},  {"c", true},
                                                             {"d", false}, {"e", false}, {"f", false},
                                                             {"g", false}, {"h", true},  {"i", false}};
    EXPECT_EQ(d.features(), expected);
    Value s = d.getSendable();
    EXPECT_EQ(s.getString("name"), "KelMobile");
    EXPECT_EQ(s["version"], Value::array({Value(1), Value(2), Value(3), Value(4)}));
    EXPECT_EQ(s["features"].size(), 9u);
    EXPECT_EQ(s["features"]["h"], Value(true));
    EXPECT_EQ(s["features"]["f"], Value(false));
}

TEST(ExternalAPI, aDesktopHasNoHostPage) {
    base::app::ExternalAPI api;
    std::vector<std::string> seen;
    auto record = platform::events::Listener::of(&seen, nullptr, [&](platform::events::Event& e) {
        seen.push_back(e.type() + "|" + dynamic_cast<base::app::ExternalAPIEvent&>(e).message());
    });
    for (auto* t : {base::app::ExternalAPIEvent::NOT_AVAILABLE, base::app::ExternalAPIEvent::CALL_ERROR})
        api.addEventListener(t, record);

    EXPECT_TRUE(api.call("f").isNull());
    EXPECT_EQ(seen.back(), "ExternalAPI.CallError|ExternalAPI is not initialized.");
    EXPECT_FALSE(api.init());
    EXPECT_FALSE(api.init());
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](auto& s) { return s.starts_with("ExternalAPI.NotAvailable"); }), 1);
    EXPECT_TRUE(api.call("f").isNull());
    EXPECT_EQ(seen.back(), "ExternalAPI.CallError|ExternalAPI is not available.");

    EXPECT_TRUE(api.onCall("nobody").isNull());
    api.addEventListener("ping", platform::events::Listener::of(&api, nullptr, [](platform::events::Event& e) {
                             auto& call = dynamic_cast<base::app::ExternalCallEvent&>(e);
                             call.returnValue = Value(call.params.at(0).asNumber() + 1);
                         }));
    EXPECT_EQ(api.onCall("ping", {Value(41)}), Value(42));
    EXPECT_FALSE(App::initExternalAPI());
}
