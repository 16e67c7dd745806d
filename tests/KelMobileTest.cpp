/*
 * Runs the whole application inside ShellHarness and checks how it starts, routes links, signs in
 * again from its store and copes with missing files. Links reach it through ShellHarness::invoke;
 * depending on the active screen they become the current request or stay pending, and each change
 * is heard as an INVOKE event. The routing tests put fake screens in place of the real ones to
 * control the moment of the first display. Most tests wait for untilScreens() before touching a
 * screen, as no view is active earlier.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KelMobile.h"
#include "base/crypto/Crypto.h"
#include "base/ui/Language.h"
#include "base/ui/Notification.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/views/Views.h"
#include "core/Kel.h"
#include "events/KelMobileEvent.h"
#include "platform/display/Stage.h"
#include "platform/input/Keyboard.h"
#include "platform/runtime/InputEvent.h"
#include "support/NavSteps.h"
#include "support/ShellHarness.h"
#include "ui/views/TextsFailureNotice.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/ViewHome.h"

using base::ui::views::View;
using base::ui::views::ViewClass;
using base::ui::views::Views;
using base::ui::views::ViewSettingsPtr;
using kel::test::ShellHarness;

namespace {

// The two links differ in activityID, which is how the tests tell which one became the request or
// is pending. kLinkB also carries a token that must not turn up in the log.
constexpr const char* kLinkA = "kel:https://kel.example.org/guestActivity?activityID=1001&userID=9001&firstName=Ann&lastName=Lee";
constexpr const char* kLinkB =
    "kel:https://kel.example.org/ssoUserActivity?activityID=2002&tokenSSO=Qz9Secret&title=Cours+2";

// Screens of the routing tests. The home screen tells its first display when the test says so.
class FakeHome : public View {
public:
    FakeHome(Views& manager, const std::string& id, ViewSettingsPtr settings) : View(manager, id, std::move(settings)) {}
    // The event is handled before dispatchEvent returns, so a test can look at the recorded
    // requests right after this call.
    void tellFirstDisplay() {
        platform::events::Event e(ui::views::ViewHome::FIRST_DISPLAY);
        dispatchEvent(e);
    }
};
// Neither the home nor the session screen, so a link that arrives while it is shown has to wait.
class FakeOther : public View {
public:
    using View::View;
};
// Registered as the session screen in setup(), which is how the application knows to compare a new
// link with the current request.
class FakeSession : public View {
public:
    using View::View;
};

// What "KelMobile.Invoke" found each time it fired: the request's and the pending link's activity.
struct Heard {
    // Both are copied while the event fires, since the application's records change with the next
    // link. A pending value of "-" means that no link was waiting.
    std::string request;
    std::string pending;
};

class Routing : public ::testing::Test {
protected:
    // Static because it feeds the initializer of the shell member: the screens have to be chosen
    // before the harness is built.
    static ShellHarness::Setup setup() {
        ShellHarness::Setup s;
        s.options.screens.home = ViewClass::of<FakeHome>();
        s.options.screens.session = ViewClass::of<FakeSession>();
        return s;
    }

    KelMobile& start(std::vector<std::string> links = {}) {
        KelMobile& app = shell.start(std::move(links));
        // Subscribed after the start, so events fired during shell.start() are not counted. The
        // subscription is kept in a member and lasts as long as the fixture.
        _heard = app.subscribe(events::KelMobileEvent::INVOKE, [this, &app] {
            heard.push_back({app.invokeSettings().activityID,
                             app.invokePendingSettings() ? app.invokePendingSettings()->activityID : "-"});
        });
        return app;
    }
    // The cast to a reference throws std::bad_cast when another screen is active, which fails the
    // test at once instead of going on with a wrong view.
    FakeHome& home() { return dynamic_cast<FakeHome&>(*shell.app->contents()->activeView()); }
    void show(const ViewClass& screen) { shell.app->contents()->show(screen); }
    std::string pending() const {
        auto* p = shell.app->invokePendingSettings();
        return p ? p->activityID : "-";
    }

    // Members are destroyed in reverse order: the subscription goes first, then the list it fills,
    // then the shell with the application.
    ShellHarness shell{setup()};
    std::vector<Heard> heard;

private:
    platform::events::Subscription _heard;
};

}  // namespace

TEST_F(Routing, beforeTheScreensTheLaterOfTwoLinksWaitsForTheFirstDisplay) {
    start();
    ShellHarness::invoke({kLinkA});
    ShellHarness::invoke({kLinkB});
    // A single link can wait, so the second replaces the first and 1001 is never heard.
    EXPECT_EQ(pending(), "2002");
    ASSERT_TRUE(shell.untilScreens());
    EXPECT_EQ(pending(), "2002");
    EXPECT_TRUE(heard.empty());
    home().tellFirstDisplay();
    // One event for two links. The pending link has already moved into the request when it fires,
    // so nothing is waiting any more.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].request, "2002");
    EXPECT_EQ(heard[0].pending, "-");
    EXPECT_EQ(shell.app->invokeSettings().tokenSSO, "Qz9Secret");
    EXPECT_EQ(shell.app->invokeSettings().title, "Cours 2");
    // The token stays in the request, which needs it, but is cut out of the URL kept for the usage
    // data; the other parameters keep their order and encoding.
    EXPECT_EQ(shell.app->appUsageData().invokeURL,
              "https://kel.example.org/ssoUserActivity?activityID=2002&title=Cours+2");
    EXPECT_FALSE(shell.logs.has("Qz9Secret"));
}

TEST_F(Routing, aLinkWaitsOnAnotherScreenUntilTheHomeScreenComesBack) {
    start();
    ASSERT_TRUE(shell.untilScreens());
    home().tellFirstDisplay();
    ShellHarness::invoke({kLinkA});
    // On the home screen after its first display, a link becomes the request at once.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.back().request, "1001");

    show(ViewClass::of<FakeOther>());
    ShellHarness::invoke({kLinkB});
    // The address is kept to show that a later link refills the same record, so code holding the
    // pointer sees the new fields.
    AppInvoke* waiting = shell.app->invokePendingSettings();
    ASSERT_TRUE(waiting);
    ShellHarness::invoke({std::string(kLinkA) + "&title=Encore"});
    EXPECT_EQ(shell.app->invokePendingSettings(), waiting) << "the pending record takes the later link's fields";
    EXPECT_EQ(waiting->title, "Encore");
    // A link that has to wait fires the event too: the request is still 1001, and the pending
    // activity is 2002, then 1001 again.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].pending, "2002");
    EXPECT_EQ(heard[2].pending, "1001");

    // Coming back to the home screen is enough to release the link; the first display has been
    // told once and is not needed again.
    show(ViewClass::of<FakeHome>());
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[3].request, "1001");
    EXPECT_EQ(heard[3].pending, "-");
    // Both the old request and the released link have activity 1001, so the title is what proves
    // that the pending link was taken over.
    EXPECT_EQ(shell.app->invokeSettings().title, "Encore");
}

TEST_F(Routing, theSessionScreenIgnoresItsOwnActivityAndUser) {
    start();
    ASSERT_TRUE(shell.untilScreens());
    home().tellFirstDisplay();
    ShellHarness::invoke({kLinkA});
    show(ViewClass::of<FakeSession>());
    // Only the title differs here. Activity and user match the running session, so the link is
    // dropped without an event and without waiting.
    ShellHarness::invoke({std::string(kLinkA) + "&title=Encore"});
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(pending(), "-");
    // Another user of the same activity is another request.
    ShellHarness::invoke({"kel:https://kel.example.org/guestActivity?activityID=1001&userID=9002"});
    ASSERT_EQ(heard.size(), 2u);
    // The user ID differs, so the link is kept, but it waits while the session is shown.
    EXPECT_EQ(heard[1].pending, "1001");
    shell.app->cancelPendingInvoke();
    EXPECT_EQ(pending(), "-");
}

TEST_F(Routing, linksThatAreNoLinksAreDroppedWithTheirLine) {
    start();
    ASSERT_TRUE(shell.untilScreens());
    home().tellFirstDisplay();
    // Five bad inputs follow: no argument at all, an address without the kel: scheme, a kel: link
    // without a web address, a malformed percent escape, and a title of 70000 characters. None may
    // raise an event.
    ShellHarness::invoke({});
    ShellHarness::invoke({"https://kel.example.org/guestActivity?activityID=1"});
    ShellHarness::invoke({"kel:userLogin"});
    ShellHarness::invoke({"kel:https://kel.example.org/ssoUserActivity?tokenSSO=Qz9Secret&x=%ZZ"});
    ShellHarness::invoke({"kel:https://kel.example.org/guestActivity?title=" + std::string(70000, 'a')});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(shell.logs.of("KelMobile").size() > 0, true);
    std::size_t invalid = 0, parsing = 0;
    for (const auto& l : shell.logs.of("KelMobile")) {
        invalid += l.text() == "_invokeHandler: L'URL d'invocation n'est pas valide.";
        // rfind with position 0 tests for a prefix, since the message goes on with details that
        // are not compared.
        parsing += l.text().rfind("_invokeHandler: Erreur lors du parsing de l'URL", 0) == 0;
    }
    // The five inputs leave four lines of these two kinds, three for invalid links and one for a
    // failed parse.
    EXPECT_EQ(invalid, 3u);
    EXPECT_EQ(parsing, 1u);
    // Even a link that fails to parse must not have its token copied into the message.
    EXPECT_FALSE(shell.logs.has("Qz9Secret"));
}

TEST_F(Routing, namesMissingFromALinkComeFromTheStore) {
    KelMobile& app = start();
    // The user name is stored per server under the bare host name, whereas first and last name are
    // shared by all servers.
    app.dataStore().write("kel.example.org_userName", platform::Value("alice"));
    app.dataStore().write("userFirstName", platform::Value("Gaston"));
    app.dataStore().write("userLastName", platform::Value("Invité"));
    ASSERT_TRUE(shell.untilScreens());
    home().tellFirstDisplay();
    ShellHarness::invoke({"kel:https://KEL.example.org:8443/userActivity?activityID=3"});
    // The link says KEL.example.org:8443 and still finds the entry of kel.example.org: case and
    // port do not count in the key.
    EXPECT_EQ(app.invokeSettings().userName, "alice");
    ShellHarness::invoke({"kel:https://kel.example.org/guestActivity?activityID=3&firstName=Ann"});
    // First and last name go as a pair. The link gives Ann but no last name, so both come from the
    // store and Ann is not combined with a stored surname.
    EXPECT_EQ(app.invokeSettings().firstName, "Gaston");
    EXPECT_EQ(app.invokeSettings().lastName, "Invité");
}

TEST_F(Routing, noPasswordIsReadFromAPlainStore) {
    KelMobile& app = start();
    // Precondition of the test: this harness does not ask for the secret store. With a secured
    // store the same entries could start a sign-in.
    ASSERT_FALSE(app.dataStore().isSecured());
    app.dataStore().write("serverURL", platform::Value("https://kel.example.org/"));
    app.dataStore().write("password", platform::Value(base::crypto::Crypto::encrypt("pw", "")));
    ASSERT_TRUE(shell.untilScreens());
    home().tellFirstDisplay();
    // A server and a password are stored, and yet the first display starts no request.
    EXPECT_TRUE(heard.empty());
}

// With the desktop's Secret Service (the test run's own keyring).
class RememberedSignIn : public ::testing::Test {
protected:
    // A run offering `offered` after an earlier run remembered alice's sign-in on `remembered`;
    // false without a Secret Service.
    bool start(const std::string& offered, const std::string& remembered) {
        ShellHarness::Setup s;
        s.secretStore = true;
        s.options.offeredServerURL = offered;
        s.options.screens.home = ViewClass::of<FakeHome>();
        shell = std::make_unique<ShellHarness>(s);
        {
            // Plays the earlier run, using the store name the application will open. The block
            // ends before the application starts, so the two do not hold the store at once.
            base::local::LocalDataStore store(shell->setup().options.storeName);
            // Without a secured store the sign-in cannot be remembered; the callers then skip
            // their test instead of failing it.
            if (!kel::test::runUntil([&] { return store.ready(); }) || !store.isSecured()) return false;
            store.write("serverURL", platform::Value(remembered));
            // The host alone forms the key, without the port of the remembered URL.
            store.write("127.0.0.1_userName", platform::Value("alice"));
            // The user name is the second argument of the encryption, so the password belongs to
            // this user and is read back with the same name.
            store.write("password", platform::Value(base::crypto::Crypto::encrypt("Wonder-Land1", "alice")));
            store.unload();
        }
        KelMobile& app = shell->start();
        // Subscribed before the wait for the screens, so that a request started during that wait
        // is recorded as well.
        _heard = app.subscribe(events::KelMobileEvent::INVOKE,
                               [this, &app] { heard.push_back(app.invokeSettings().action); });
        return shell->untilScreens();
    }
    void tellFirstDisplay() { dynamic_cast<FakeHome&>(*shell->app->contents()->activeView()).tellFirstDisplay(); }

    std::unique_ptr<ShellHarness> shell;
    // The request's action at each "KelMobile.Invoke".
    std::vector<std::uint32_t> heard;

private:
    platform::events::Subscription _heard;
};

TEST_F(RememberedSignIn, startsAtTheFirstDisplayOnceTheStoreAnswersAndReplacesAnIntroLink) {
    if (!start("http://127.0.0.1:8000", "http://127.0.0.1:8000/")) GTEST_SKIP() << "no Secret Service here";
    KelMobile& app = *shell->app;
    // A link during the intro, then the first display, both perhaps before the store answers.
    ShellHarness::invoke({kLinkA});
    tellFirstDisplay();
    // The store answers in its own time, so the test waits for the second event instead of
    // expecting it right after the first display.
    ASSERT_TRUE(kel::test::runUntil([&] { return heard.size() == 2; }));
    // The order matters: the link from the intro is handled first, then the remembered sign-in
    // replaces it as the current request.
    EXPECT_EQ(heard, (std::vector<std::uint32_t>{AppInvokeAction::GUEST_ACTIVITY, AppInvokeAction::USER_LOGIN}));
    const AppInvoke& r = app.invokeSettings();
    EXPECT_EQ(r.action, AppInvokeAction::USER_LOGIN);
    // The offered address has no final slash and the remembered one has; they still count as the
    // same server.
    EXPECT_EQ(r.serverURL, "http://127.0.0.1:8000/");
    EXPECT_EQ(r.userName, "alice");
    EXPECT_EQ(r.userPassword, "Wonder-Land1");
    // This request was built from the store, not from a link, so there is no URL to keep and the
    // usage data stays empty.
    EXPECT_FALSE(r.url);
    EXPECT_EQ(app.appUsageData().invokeURL, "");
    EXPECT_FALSE(shell->logs.has("Wonder-Land1"));
}

TEST_F(RememberedSignIn, startsOnlyForTheOfferedServer) {
    if (!start("http://127.0.0.1:9000", "http://127.0.0.1:8000/")) GTEST_SKIP() << "no Secret Service here";
    // Waiting for the store first makes the silence below meaningful: no request comes although
    // the stored sign-in can be read.
    ASSERT_TRUE(kel::test::runUntil([&] { return shell->app->dataStore().ready(); }));
    tellFirstDisplay();
    kel::test::advance(100);
    // Both addresses have the same host and differ in the port, 9000 against 8000. That is enough
    // to make them different servers, so the password is not sent.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(shell->logs.has("Connexion mémorisée pour un autre serveur"));
}

// --- start-up ---

TEST(StartUp, theMainObjectStartsOnItsStageAndShowsTheHomeScreen) {
    ShellHarness::Setup setup;
    setup.languages = {"fr-FR", "en-CA"};
    ShellHarness shell(setup);
    KelMobile& app = shell.start();
    EXPECT_EQ(KelMobile::app(), &app);
    EXPECT_EQ(IShell::current(), &app);
    EXPECT_EQ(shell.stage->color(), 0x000000u);
    EXPECT_EQ(base::app::App::settings().doubleClickDelay, 600u);
    EXPECT_EQ(base::app::App::settings().clickDelay, 100u);
    EXPECT_EQ(base::app::App::language().localizedLanguage(), "fr-FR");
    EXPECT_EQ(core::Kel::clientType(), 2u);
    const auto& version = base::app::App::descriptor().version();
    EXPECT_EQ(version.getDisplayString(".", false), KEL_VERSION);
    EXPECT_EQ(version.build(), KelMobile::kBuildNumber);
    EXPECT_FALSE(version.info().value_or("").empty());
    EXPECT_TRUE(base::app::App::descriptor().feature("microphoneClose"));
    EXPECT_TRUE(app.dataStore().read("lastAccess").isString());
    const AppUsageData& usage = app.appUsageData();
    EXPECT_EQ(usage.app, std::string("KelMobile v") + KEL_VERSION + ".20160229");
    EXPECT_EQ(usage.language, "fr-FR / fr");
    // Only the beginning is compared, because the rest depends on the machine that runs the test.
    EXPECT_EQ(usage.os.rfind("Linux (Linux", 0), 0u) << usage.os;
    EXPECT_EQ(usage.deviceType, "desktop");
    EXPECT_EQ(usage.screen, "1280x800@160");

    ASSERT_TRUE(shell.untilScreens());
    ASSERT_TRUE(app.bg());
    // The background is child 0 and the screens are child 1; code that adds children to the
    // application must keep this order.
    EXPECT_EQ(&app.getChildAt(0), app.bg());
    EXPECT_EQ(app.getChildIndex(*app.contents()), 1u);
    EXPECT_TRUE(dynamic_cast<ui::views::ViewHome*>(app.contents()->activeView()));
    EXPECT_EQ(app.bg()->type(), ui::views::ViewBackground::HOME);
    EXPECT_EQ(app.contents()->size().width(), 1280);
    // KEL_VERSION is joined to its neighbours as adjacent string literals, so it has to stay a
    // quoted macro. The part before the bar is the log channel.
    for (const char* line : {"KelMobile|KelMobile " KEL_VERSION " (DEBUG) - Linux", "KelMobile|Build 20160229, ",
                             "KelMobile|Langue appliquée: fr-FR (langue système: fr)",
                             "KelMobile|Chargement des textes: assets/mobile_fr-FR.xml..."})
        EXPECT_TRUE(shell.logs.has(line)) << line;
}

TEST(StartUp, aPhoneIsHeldInLandscapeAtStartAndAfterEachReturn) {
    ShellHarness::Setup setup;
    setup.host.device = platform::host::HostSettings::Device::Phone;
    // An upright screen of 540 by 960. Held in landscape, the stage reports 960 as its width.
    setup.host.screenWidth = 540;
    setup.host.screenHeight = 960;
    ShellHarness shell(setup);
    shell.start();
    EXPECT_EQ(core::Kel::clientType(), 3u);
    EXPECT_EQ(shell.stage->stageWidth(), 960);
    EXPECT_EQ(shell.stage->aspectRatio(), platform::display::StageAspectRatio::Landscape);
    // Changed by hand to make a new application of the lock visible: if the ratio stays Any, the
    // lock was not applied again.
    shell.stage->setAspectRatio(platform::display::StageAspectRatio::Any);
    shell.inject->activate();  // applied already since the last deactivation
    EXPECT_EQ(shell.stage->aspectRatio(), platform::display::StageAspectRatio::Any);
    // A deactivation arms the lock again, so the next activation turns the ratio back to
    // landscape.
    shell.inject->deactivate();
    shell.inject->activate();
    EXPECT_EQ(shell.stage->aspectRatio(), platform::display::StageAspectRatio::Landscape);
    // The device reports upright dimensions once more, and the stage still lays itself out 960
    // wide.
    shell.inject->resize(540, 960);
    EXPECT_EQ(shell.stage->stageWidth(), 960);
}

TEST(StartUp, aTabletTurnsFreely) {
    ShellHarness shell;
    shell.start();
    EXPECT_TRUE(shell.stage->autoOrients());
    EXPECT_EQ(shell.stage->aspectRatio(), platform::display::StageAspectRatio::Any);
}

TEST(StartUp, theScreensFollowTheStageUnlessTheWindowIsMinimized) {
    ShellHarness shell;
    KelMobile& app = shell.start();
    ASSERT_TRUE(shell.untilScreens());
    shell.inject->resize(1000, 700);
    EXPECT_EQ(app.contents()->size().width(), 1000);
    EXPECT_EQ(app.contents()->size().height(), 700);
    EXPECT_TRUE(shell.logs.has("KelMobile|Taille de la scène: 1000x700 (paysage)"));
    // A style value is a variant; get_if gives null if it holds another type, which the assertion
    // catches before the value is read.
    const auto* maxWidth = std::get_if<double>(&base::ui::Notification::instance()->getStyle("maxWidth"));
    ASSERT_TRUE(maxWidth);
    EXPECT_EQ(*maxWidth, 940);
    // The BACKGROUND event marks the window as minimized. The resize to 500x400 that follows must
    // not reach the screens, which keep their 1000.
    platform::events::Event hidden{std::string(platform::display::Stage::BACKGROUND)};
    shell.stage->dispatchEvent(hidden);
    shell.inject->resize(500, 400);
    EXPECT_EQ(app.contents()->size().width(), 1000);
}

TEST(StartUp, theHighDensityPackageScalesLess) {
    // The results fit 1 + (dpi / base - 1) * 0.4. With base 132, 264 is twice as dense and gives
    // 1.4; with base 72 the ratio is 3.6667 and gives 2.0667.
    EXPECT_NEAR(base::app::App::nativeScaleFor(264, 132, 0.4), 1.4, 1e-9);
    EXPECT_NEAR(base::app::App::nativeScaleFor(264, 72, 0.4), 2.0667, 5e-5);
    for (const bool hd : {true, false}) {
        ShellHarness::Setup setup;
        setup.host.dpi = 264;
        setup.hd = hd;
        ShellHarness shell(setup);
        shell.start();
        // The wider tolerance is needed because 2.0667 is itself rounded from 2.06666..., an error
        // of about 3.3e-5.
        EXPECT_NEAR(base::app::App::nativeScale(), hd ? 1.4 : 2.0667, 5e-5) << hd;
    }
}

// The first preferred language decides, and the runtime's language stands in when the list is
// empty. A language without a region gets CA, so "de" becomes de-CA. French of FR, BE, CH or LU is
// shown as fr-FR, other French as fr-CA, and any other language here as en-CA. In fr-Latn-FR the
// script counts as part of the region, so it does not match FR and leads to fr-CA.
TEST(StartUp, theLanguageRule) {
    struct Case {
        std::vector<std::string> preferred;
        const char* runtime;
        const char* system;
        const char* chosen;
    } cases[] = {
        {{"fr"}, "fr", "fr-CA", "fr-CA"},
        {{"fr-FR"}, "fr", "fr-FR", "fr-FR"},
        {{"fr-be"}, "fr", "fr-BE", "fr-FR"},
        {{"FR-CH", "en"}, "fr", "fr-CH", "fr-FR"},
        {{"fr-LU"}, "fr", "fr-LU", "fr-FR"},
        {{"fr-CA"}, "fr", "fr-CA", "fr-CA"},
        {{"fr-MA"}, "fr", "fr-MA", "fr-CA"},
        {{"fr-Latn-FR"}, "fr", "fr-LATN-FR", "fr-CA"},
        {{"en-GB"}, "en", "en-GB", "en-CA"},
        {{"es-ES"}, "es", "es-ES", "en-CA"},
        {{"de"}, "de", "de-CA", "en-CA"},
        {{"fil"}, "fil", "-FIL", "en-CA"},
        {{}, "fr", "fr-CA", "fr-CA"},
        {{}, "en", "en-CA", "en-CA"},
    };
    for (const auto& c : cases) {
        // Both functions are static and take the languages as arguments, so the table runs without
        // starting an application.
        EXPECT_EQ(KelMobile::systemLanguage(c.preferred, c.runtime), c.system) << c.system;
        EXPECT_EQ(KelMobile::applicationLanguage(c.preferred, c.runtime), c.chosen) << c.system;
    }
}

TEST(StartUp, theVersionOfThePackageDescriptor) {
    // Missing parts are filled with zeros up to four, so "2" reads as 2,0,0,0. A null expectation
    // stands for no version at all: a part that is no number, an empty or absent element, or text
    // that is not XML.
    const std::pair<const char*, const char*> cases[] = {
        {"<application><versionNumber>1.2.3</versionNumber></application>", "1,2,3,0"},
        {"<application><versionNumber>2</versionNumber></application>", "2,0,0,0"},
        {"<application><versionNumber>4.5</versionNumber></application>", "4,5,0,0"},
        {"<application><versionNumber>x.1</versionNumber></application>", nullptr},
        {"<application><versionNumber/></application>", nullptr},
        {"<application/>", nullptr},
        {"not xml", nullptr},
    };
    for (const auto& [xml, version] : cases) {
        const auto v = KelMobile::descriptorVersion(xml);
        if (!version)
            EXPECT_FALSE(v) << xml;
        else
            EXPECT_EQ(v ? v->join(",") : "none", version) << xml;
    }
}

// A package whose language files, or some of them, cannot be read.
class BrokenPackage : public ::testing::Test {
protected:
    // Builds a package in a temporary folder with links to the real picture folders. The language
    // files and the descriptor are left out, so each test decides which of them exist.
    // KEL_SOURCE_DIR must be set in the environment.
    BrokenPackage() {
        namespace fs = std::filesystem;
        const fs::path assets = fs::path(package.path()) / "assets";
        fs::create_directories(assets);
        const fs::path real = fs::path(std::getenv("KEL_SOURCE_DIR")) / "assets";
        for (const char* folder : {"backgrounds", "logo", "pictures", "skins"}) fs::create_directory_symlink(real / folder, assets / folder);
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the application reads it.
        std::ofstream(package / ("assets/" + name)) << text;
    }
    ShellHarness::Setup setup() {
        ShellHarness::Setup s;
        s.host.packageDir = package.path();
        return s;
    }
    // As a member it outlives the shells created in the test bodies, which read from this folder
    // while they run.
    kel::test::TempDir package;
};

TEST_F(BrokenPackage, anUnreadableFileFallsBackToEnglishAndAMissingDescriptorTo100) {
    // Cut off in the middle of an element, so the file opens but does not parse; a missing file
    // gives another error, seen in the next test.
    write("mobile_fr-CA.xml", "<texts><date>");
    // The English file as shipped: the home screen reads its texts.
    std::filesystem::copy_file(std::filesystem::path(std::getenv("KEL_SOURCE_DIR")) / "assets/mobile_en-CA.xml",
                               package / "assets/mobile_en-CA.xml");
    ShellHarness shell(setup());
    KelMobile& app = shell.start();
    ASSERT_TRUE(shell.untilScreens());
    EXPECT_TRUE(app.contents());
    // The text comes from the English file, which shows that the fallback was loaded and not just
    // tried.
    EXPECT_EQ(app.texts().getText("windows.backButton"), "Back");
    EXPECT_TRUE(shell.logs.has(
        "KelMobile|Erreur au chargement des textes assets/mobile_fr-CA.xml: TextsXML.ParseError"));
    EXPECT_TRUE(shell.logs.has("KelMobile|Chargement des textes: assets/mobile_en-CA.xml..."));
    // The package has no descriptor, so the version falls back to 1.0.0, followed by the build
    // number.
    EXPECT_EQ(base::app::App::descriptor().version().join("."), "1.0.0.20160229");
    // The failure must also be logged at priority 4, even though the application recovers from it.
    bool fatal = false;
    for (const auto& l : shell.logs.of("KelMobile")) fatal = fatal || l.priority == 4;
    EXPECT_TRUE(fatal);
}

TEST_F(BrokenPackage, withoutAnyFileABuiltInNoticeOffersToQuit) {
    ShellHarness shell(setup());
    KelMobile& app = shell.start();
    // The wait succeeds here too, although no screen is built: the notice takes their place, and
    // contents() stays null.
    ASSERT_TRUE(shell.untilScreens());
    EXPECT_FALSE(app.contents());
    ASSERT_TRUE(app.textsFailureNotice());
    EXPECT_TRUE(shell.logs.has("KelMobile|Erreur au chargement des textes assets/mobile_en-CA.xml: TextsXML.Error"));
    ASSERT_TRUE(app.textsFailureNotice()->quitButton());
    kel::test::advance(100);
    shell.inject->click(*app.textsFailureNotice()->quitButton());
    kel::test::advance(200);
    // The harness records the exit code instead of ending the process. The list must hold exactly
    // this one entry, so a second exit would fail the test.
    EXPECT_EQ(shell.exits, std::vector<int>{ui::views::TextsFailureNotice::kExitCode});
}

// --- debug aids ---

TEST(DebugAids, functionKeysReplayTheTestLinksOnTheOfferedServer) {
    ShellHarness::Setup setup;
    // Starts the simulated server, which becomes the offered one; the test links are then built on
    // its address.
    setup.sim = true;
    ShellHarness shell(setup);
    KelMobile& app = shell.start();
    ASSERT_TRUE(shell.untilScreens());
    ASSERT_TRUE(kel::test::NavSteps(shell).throughFirstDisplay());  // links wait for it
    shell.inject->key(platform::runtime::keys::F1);
    EXPECT_EQ(app.invokeSettings().action, AppInvokeAction::GUEST_ACTIVITY);
    EXPECT_EQ(app.invokeSettings().serverURL, shell.sim->url());
    EXPECT_EQ(app.invokeSettings().userID, "9001");
    EXPECT_EQ(app.invokeSettings().lastName, "Invité");
    // The function keys have consecutive codes, so F1 + 1 is F2 and replays the second link.
    shell.inject->key(platform::runtime::keys::F1 + 1);
    EXPECT_EQ(app.invokeSettings().action, AppInvokeAction::USER_ACTIVITY);
    EXPECT_EQ(app.invokeSettings().userName, "alice");
    EXPECT_EQ(app.invokeSettings().title, "Réunion d'équipe & suivi");
    const std::size_t lines = shell.logs.lines.size();
    shell.inject->key(platform::runtime::keys::F1 + 2);
    // The third key has no link to replay: it adds its own line to the log and nothing else, which
    // the count before and after proves.
    EXPECT_EQ(shell.logs.lines.size(), lines + 1);
    EXPECT_TRUE(shell.logs.has("KelMobile|Lien de test 3"));
}

TEST(DebugAids, aSwipeFromTheTopLeftCornerShowsAndHidesTheConsole) {
    ShellHarness shell;
    shell.start();
    ASSERT_TRUE(shell.untilScreens());
    auto& console = base::console::Console::get();
    ASSERT_TRUE(console.started());
    ASSERT_TRUE(console.visible());
    // The gesture's distance is scaled with the screen density, so the test scales it the same way
    // and adds 5 to be clearly past the threshold.
    const double far = KelMobile::kGesture.distance * base::app::App::nativeScale() + 5;
    // The time between press and release is the duration of the swipe. The 50 afterwards let the
    // application react before the console is checked.
    auto swipe = [&](double x, double y, double dx, double dy, std::int64_t ms) {
        shell.inject->press(x, y);
        kel::test::advance(ms);
        shell.inject->release(x + dx, y + dy);
        kel::test::advance(50);
    };
    // The same swipe works both ways: here it hides the visible console, and at the end it brings
    // it back.
    swipe(5, 5, far, far, 300);
    EXPECT_FALSE(console.visible());
    swipe(300, 300, far, far, 300);  // not from the corner
    swipe(5, 5, far, 20, 300);       // not down
    swipe(5, 5, far, far, 2000);     // too slow
    // Each of the three swipes breaks one condition, the start, the direction or the time, and the
    // console stays hidden.
    EXPECT_FALSE(console.visible());
    swipe(5, 5, far, far, 300);
    EXPECT_TRUE(console.visible());
}
