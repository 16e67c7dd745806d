/*
 * Drives the sign-in window from the typed address to the outcome, against a simulated server on
 * the virtual clock. Form and progress view take turns in one window, so a test opens the form,
 * fills it in, taps, waits for a status and may then go back to the form. The server's behaviour
 * is set by faults, added before the tap that sends the request, or by a changed setup passed in
 * by a derived fixture. Its journal tells how many requests were really sent, which shows that a
 * cancelled or refused sign-in isn't repeated.
 */
#include <gtest/gtest.h>

#include "FormsSteps.h"
#include "base/local/LocalDataStore.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "kel-sim/Fault.h"
#include "platform/http/HttpClient.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/ViewAuthentication.h"
#include "ui/views/ViewLogin.h"

namespace {

using base::ui::views::ViewClass;
using kel::test::advance;
using kel::test::FormsRun;
using kel::test::settle;
using ui::views::ViewAuthentication;
using ui::views::ViewLogin;

TEST(ViewLoginAddress, isCutToTheSchemeTheAuthorityAndOneSlashWithHttpsByDefault) {
    const struct {
        const char* typed;
        const char* used;
    } cases[] = {
        {"kel.example.org", "https://kel.example.org/"},
        {"h:8080/x/y", "https://h:8080/"},
        {"http://h/", "http://h/"},
        {"http://h", "http://h/"},
        {"https://kel.example.org/path/page.aspx?x=1", "https://kel.example.org/"},
        {"ftp://h/x", "ftp://h/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ViewLogin::normalizeServerURL(c.typed), c.used) << c.typed;
}

// Common ground for the sign-in tests. Derived fixtures differ only in the setup they hand to the
// constructor, as the server must be configured before it starts.
class SignIn : public ::testing::Test {
protected:
    explicit SignIn(kel::test::ShellHarness::Setup setup = FormsRun::defaults()) : run(std::move(setup)) {}

    // Has to run before form() or progress(), which dereference `window`. The assertion leaves
    // only this helper: the test itself goes on after a failure here.
    void openForm() {
        window = &run.open(ViewClass::of<ViewLogin>());
        settle();
        ASSERT_TRUE(form());
    }
    // Null while the progress view is shown, just as progress() is null while the form is; tests
    // use this to tell which one is in the window.
    ViewLogin* form() const { return run.shown<ViewLogin>(*window); }
    ViewAuthentication* progress() const { return run.shown<ViewAuthentication>(*window); }
    // Typing adds to what a field already holds. A form that comes back with its user name
    // therefore needs an empty `user` here, or "alice" would become "alicealice".
    void signIn(const std::string& user, const std::string& password) {
        kel::test::typeInto(run, *form()->usernameInput(), user);
        kel::test::typeInto(run, *form()->passwordInput(), password);
        kel::test::tap(run, *form()->connectionBtn());
    }
    // Waits up to 120 s of virtual time. The null check matters because the form may still be in
    // the window during the first frames.
    bool until(std::uint32_t status) {
        return kel::test::runUntil([&] { return progress() && progress()->status() == status; }, 120000);
    }
    std::string text(const std::string& path) { return run.app->texts().getText(path); }
    // Counts what reached the server, refused requests included.
    std::size_t calls(const std::string& name) { return run.shell.sim->journalOf(name).size(); }
    // Signs in from the form to a server that takes every request and never answers.
    void signInToSilentServer() {
        openForm();
        // Added once the form is open and before the tap, so that the very first request of the
        // sign-in already meets it.
        run.shell.sim->addFault(kelsim::Fault::stall("*").times(0));
        signIn("alice", "Wonder-Land1");
    }

    // Read from the client's defaults rather than written as a number, so the waits in the tests
    // follow the real setting.
    const std::int64_t timeout = platform::http::HttpClient::get().defaults().totalTimeoutMs;

    FormsRun run;
    // Points into the shell held by `run`, and is null until a test opens the window.
    base::ui::mobile::WindowMobile* window = nullptr;
};

TEST_F(SignIn, anAccountSignsInAndTheActivitiesScreenIsAskedFor1500msLater) {
    openForm();
    EXPECT_EQ(form()->serverInput()->text(), run.shell.sim->url());
    EXPECT_TRUE(form()->fieldsShown());
    // Without a user name and a password, the form can't be sent.
    EXPECT_FALSE(form()->connectionBtn()->enabled());
    signIn("alice", "Wonder-Land1");
    ASSERT_TRUE(progress());
    // During the sign-in the header button leads back to the form instead of closing the window,
    // and its label changes with it.
    EXPECT_TRUE(window->closeAsBack());
    EXPECT_EQ(window->closeButton()->label(), text("views.viewAuthentication.cancelBtn"));
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    EXPECT_EQ(progress()->statusText()->text(), text("views.viewAuthentication.status.success"));
    EXPECT_EQ(calls("mod/kel/uapi/getversion"), 1u);
    EXPECT_EQ(calls("Auth"), 1u);
    EXPECT_EQ(calls("GetUserInfo"), 1u);
    // The address is stored in its cut form, with the final slash that the field didn't have.
    EXPECT_EQ(run.app->invokeSettings().serverURL, run.shell.sim->url() + "/");
    EXPECT_TRUE(run.app->screens.empty());
    // The wait is counted from the success status. At 1400 ms nothing has been asked for; 200 ms
    // later, at 1600 ms, the 1500 ms are over and the request has been made, once.
    advance(1400);
    EXPECT_TRUE(run.app->screens.empty());
    advance(200);
    EXPECT_EQ(run.app->screens, std::vector<std::string>{"activities"});
    advance(100);
    EXPECT_FALSE(run.home().windows().isOpened());
}

TEST_F(SignIn, goingBackWithinTheDelayOpensNothing) {
    openForm();
    signIn("alice", "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    kel::test::tap(run, *window->closeButton());
    settle();
    ASSERT_TRUE(form());
    // The header button closes again, and the password kept for the sign-in is not sent again.
    EXPECT_FALSE(window->closeAsBack());
    EXPECT_EQ(window->closeButton()->label(), text("windows.cancelButton"));
    // Longer than the 1500 ms delay, so a timer that going back had left running would have opened
    // the activities by now.
    advance(2000);
    EXPECT_TRUE(form());
    EXPECT_TRUE(run.app->screens.empty());
    EXPECT_EQ(calls("Auth"), 1u);
}

TEST_F(SignIn, aWrongPasswordKeepsItsTextAndTheFormComesBackReadyToRetype) {
    openForm();
    // The path is there to be cut off: when the form comes back, the field shows the address that
    // was used, not the one typed.
    form()->serverInput()->setText(run.shell.sim->url() + "/ignored/path");
    signIn("alice", "not-her-password");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_FAILED));
    advance(500);  // the failure events that follow the refusal
    // The events that follow a refusal must not turn the status into a connection error, which
    // would also replace the text.
    EXPECT_EQ(progress()->status(), ViewAuthentication::STATUS_FAILED);
    EXPECT_EQ(progress()->statusText()->text(), text("views.viewAuthentication.status.badLogin"));
    ASSERT_TRUE(progress()->finishButton()->visible());
    // The button may be missing or merely hidden; both count as not shown.
    EXPECT_FALSE(progress()->moreInfoButton() && progress()->moreInfoButton()->visible());

    settle();
    kel::test::tap(run, *progress()->finishButton());
    settle();
    ASSERT_TRUE(form());
    EXPECT_EQ(form()->serverInput()->text(), run.shell.sim->url() + "/");
    EXPECT_EQ(form()->usernameInput()->text(), "alice");
    // Only the password is emptied. That is also why the button is disabled again: the name alone
    // isn't enough.
    EXPECT_EQ(form()->passwordInput()->text(), "");
    EXPECT_FALSE(form()->connectionBtn()->enabled());
    // The header button closes the window again, with the window's own label.
    EXPECT_FALSE(window->closeAsBack());
    EXPECT_EQ(window->closeButton()->label(), text("windows.cancelButton"));
    advance(2000);
    EXPECT_EQ(calls("Auth"), 1u);
}

TEST_F(SignIn, eachServerCodeShowsItsText) {
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"AUTH_FAILED_BAD_LOGIN", "badLogin"},
        {"AUTH_FAILED_BAD_ACTIVIYID", "badActivity"},
        {"INVALID_ACTIVITY_ACCESS", "noAccess"},
        {"INVALID_ACCOUNT_TYPE", "invalidAccountType"},
        {"AUTH_FAILED_BAD_SSOTOKEN", "badSSOToken"},
        {"AUTH_FAILED_BAD_VERSION", "failed"},  // without an information text
        {"SOMETHING_ELSE", "failed"},
    };
    openForm();
    for (const auto& c : cases) {
        run.shell.sim->addFault(kelsim::Fault::refuse("Auth", c.code));
        // The name is typed in the first pass only; later the form comes back with it filled in,
        // and typing would add to it.
        signIn(form()->usernameInput()->text().empty() ? "alice" : "", "Wonder-Land1");
        ASSERT_TRUE(until(ViewAuthentication::STATUS_FAILED)) << c.code;
        // Time for the events after the refusal, so the text is checked once nothing can replace
        // it any more.
        advance(300);
        EXPECT_EQ(progress()->statusText()->text(), text(std::string("views.viewAuthentication.status.") + c.name))
            << c.code;
        settle();
    kel::test::tap(run, *progress()->finishButton());
        settle();
        ASSERT_TRUE(form());
    }
}

TEST_F(SignIn, aClosedPortShowsTheConnectionError) {
    openForm();
    // Nothing is expected to listen on this port, so the connection fails at once, without waiting
    // for a time-out.
    form()->serverInput()->setText("http://127.0.0.1:1");
    signIn("alice", "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_ERROR));
    EXPECT_EQ(progress()->statusText()->text(), text("views.viewAuthentication.status.error") + "\n" +
                                                     text("views.viewAuthentication.status.connectionProblem"));
    EXPECT_TRUE(progress()->finishButton()->visible());
}

TEST_F(SignIn, aStalledServerEndsInTheConnectionError) {
    auto& http = platform::http::HttpClient::get();
    // The client and its defaults are shared by the whole process, so the old settings are kept
    // and put back at the end.
    const platform::http::HttpSettings was = http.defaults();
    platform::http::HttpSettings quick = was;
    // Five seconds leave room for the checks made during the wait, 1500 + 300 ms after the status
    // shows, and still end well within the limit of until().
    quick.totalTimeoutMs = 5000;
    http.setDefaults(quick);
    openForm();
    // Stalls the sign-in request alone: the version request before it is answered as usual.
    run.shell.sim->addFault(kelsim::Fault::stall("Auth"));
    signIn("alice", "Wonder-Land1");
    // While it waits, the indicator turns: its pixels differ from one moment to the next.
    ASSERT_TRUE(until(ViewAuthentication::STATUS_INPROGRESS));
    ASSERT_TRUE(progress()->icon());
    kel::test::advance(1500);  // the window's slide is over
    ASSERT_EQ(progress()->status(), ViewAuthentication::STATUS_INPROGRESS);
    // Copies only the indicator's own box from a freshly drawn frame, so a change elsewhere on the
    // screen can't pass for its turning.
    auto pixels = [&] {
        auto& stage = *run.shell.stage;
        stage.render();
        const auto box = progress()->icon()->getBounds(stage);
        std::vector<std::uint32_t> out;
        for (int y = int(box.y); y < int(box.y + box.height); ++y)
            for (int x = int(box.x); x < int(box.x + box.width); ++x) out.push_back(stage.frame().getPixel(x, y));
        return out;
    };
    const auto before = pixels();
    kel::test::advance(300);
    EXPECT_NE(pixels(), before);
    EXPECT_TRUE(until(ViewAuthentication::STATUS_ERROR));
    run.shell.sim->clearFaults();
    http.setDefaults(was);
}

// The sign-in's outcome events, as they fire.
struct Outcomes {
    // The handlers hold `this`, so the object must stay where it was built. It has to exist before
    // the sign-in starts, or early events would be missed.
    explicit Outcomes(core::Kel& kel) {
        using core::events::KelCoreEvent;
        for (const char* type : {KelCoreEvent::AUTHENTICATION_FAILED, KelCoreEvent::CONNECTION_ERROR,
                                 KelCoreEvent::CONNECTION_FAILED, KelCoreEvent::CONNECTION_SUCCESS})
            lifetime += kel.subscribe(type, [this, type] { seen.emplace_back(type); });
    }
    std::vector<std::string> seen;
    // Declared after `seen` so that it is destroyed first: the subscriptions end while the list
    // they write to still exists.
    platform::events::Lifetime lifetime;
};

// A server that takes every request and never answers: the version checks and the sign-in share
// one HTTP time-out.
TEST_F(SignIn, aSilentServerEndsTheWholeSignInWithOneErrorAtOneTimeOut) {
    Outcomes outcomes(run.app->kel());
    signInToSilentServer();
    // Checked one second before the time-out and one second after it. If the version checks and
    // the sign-in each had a time-out of their own, the status would still be in progress at the
    // second check.
    advance(timeout - 1000);
    ASSERT_TRUE(progress());
    EXPECT_EQ(progress()->status(), ViewAuthentication::STATUS_INPROGRESS);
    EXPECT_TRUE(outcomes.seen.empty());
    advance(2000);
    EXPECT_EQ(progress()->status(), ViewAuthentication::STATUS_ERROR);
    const std::vector<std::string> once{"KelCore.AuthenticationFailed", "KelCore.ConnectionError",
                                        "KelCore.ConnectionFailed"};
    // Compares the whole list, so it fixes the order of the three events and that each came once.
    EXPECT_EQ(outcomes.seen, once);
    EXPECT_EQ(platform::http::HttpClient::get().activeCount(), 0u);
    // Three more time-outs go by, so a request sent again, or one that ends late, would add an
    // event.
    advance(3 * timeout);
    ASSERT_TRUE(progress());
    EXPECT_EQ(progress()->status(), ViewAuthentication::STATUS_ERROR);
    EXPECT_EQ(outcomes.seen, once);
    run.shell.sim->clearFaults();
}

TEST_F(SignIn, goingBackFromAStalledSignInAbandonsItAndALaterOneSignsIn) {
    Outcomes outcomes(run.app->kel());
    signInToSilentServer();
    settle();
    ASSERT_TRUE(progress());
    ASSERT_EQ(progress()->status(), ViewAuthentication::STATUS_INPROGRESS);
    kel::test::tap(run, *window->closeButton());
    settle();
    ASSERT_TRUE(form());
    // Going back must cancel the requests themselves, not just hide their view; otherwise their
    // time-out would report an error over the form.
    EXPECT_EQ(platform::http::HttpClient::get().activeCount(), 0u);
    EXPECT_FALSE(core::Kel::connecting());
    advance(3 * timeout);
    EXPECT_TRUE(outcomes.seen.empty());
    ASSERT_TRUE(form());
    EXPECT_FALSE(progress());

    run.shell.sim->clearFaults();
    // The form may or may not have kept the name, so it is typed only when the field is empty.
    signIn(form()->usernameInput()->text().empty() ? "alice" : "", "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    // Nothing of the abandoned attempt shows up, even after the second one has succeeded.
    EXPECT_EQ(outcomes.seen, std::vector<std::string>{"KelCore.ConnectionSuccess"});
    EXPECT_EQ(calls("GetUserInfo"), 1u);
}

TEST_F(SignIn, aProfileLostToTheNetworkAfterTheServerAcceptedEndsInTheConnectionError) {
    Outcomes outcomes(run.app->kel());
    openForm();
    // The server accepts the account and then leaves the profile request unanswered, so the
    // sign-in breaks between its two halves.
    run.shell.sim->addFault(kelsim::Fault::stall("GetUserInfo"));
    signIn("alice", "Wonder-Land1");
    // connected() is true as soon as the account is accepted, before the profile is there. The
    // time-out is counted from this point.
    ASSERT_TRUE(kel::test::runUntil([&] { return core::Kel::connected(); }));
    advance(timeout + 1000);
    ASSERT_TRUE(progress());
    EXPECT_EQ(progress()->status(), ViewAuthentication::STATUS_ERROR);
    // The half-made connection has to be undone, or the account would count as signed in without a
    // profile.
    EXPECT_FALSE(core::Kel::connected() || core::Kel::connecting());
    EXPECT_TRUE(outcomes.seen.empty()) << "the facade told of a network failure only";

    run.shell.sim->clearFaults();
    settle();
    kel::test::tap(run, *progress()->finishButton());
    settle();
    ASSERT_TRUE(form());
    signIn("", "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
}

TEST_F(SignIn, aRememberedPasswordSignsInOneFrameLaterWithoutDrawingTheForm) {
    // A reference to the application's own record: the view reads the password from it and empties
    // it, which the checks below see directly.
    AppInvoke& record = run.app->invokeSettings();
    record.serverURL = run.shell.sim->url() + "/";
    record.userName = "alice";
    record.userPassword = "Wonder-Land1";
    // Opened without openForm(), whose settling would run past the one frame in which the form
    // exists without its fields.
    window = &run.open(ViewClass::of<ViewLogin>());
    ViewLogin* made = form();
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->fieldsShown());
    // Emptied as soon as the form has taken it, so that opening the form again can't sign in by
    // itself.
    EXPECT_EQ(record.userPassword, "");
    ASSERT_TRUE(kel::test::runUntil([&] { return progress() != nullptr; }));
    // No slide: the progress view shows at once, in place of a form that was never drawn.
    EXPECT_TRUE(progress()->visible());
    EXPECT_EQ(made->parent(), nullptr);
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    EXPECT_EQ(calls("Auth"), 1u);
}

TEST_F(SignIn, aRememberedPasswordWithATooShortNameSendsNothing) {
    AppInvoke& record = run.app->invokeSettings();
    record.serverURL = run.shell.sim->url() + "/";
    record.userName = "al";
    record.userPassword = "Wonder-Land1";
    // The password alone doesn't start the sign-in: the name "al" is too short, so the form stays
    // and shows its fields for the user to complete.
    openForm();
    advance(1000);
    EXPECT_EQ(calls("Auth"), 0u);
    EXPECT_TRUE(form()->fieldsShown());
    EXPECT_EQ(form()->passwordInput()->text(), "Wonder-Land1");
    EXPECT_EQ(record.userPassword, "");
    EXPECT_FALSE(form()->connectionBtn()->enabled());
    // Added to the "al" already there, which makes "alice" and is long enough to enable the
    // button.
    kel::test::typeInto(run, *form()->usernameInput(), "ice");
    EXPECT_TRUE(form()->connectionBtn()->enabled());
}

TEST_F(SignIn, theHeaderCloseButtonForgetsThePassword) {
    openForm();
    // Puts a password in both places, the store and the running application's settings, so that
    // there is something to forget in each.
    run.app->dataStore().write("password", platform::Value(std::string("x")));
    run.app->invokeSettings().userPassword = "typed";
    kel::test::tap(run, *window->closeButton());
    advance(1000);
    EXPECT_EQ(run.app->invokeSettings().userPassword, "");
    EXPECT_TRUE(run.app->dataStore().read("password").isNull());
}

// The edit is applied to the simulator's starting data, so it has to be given with the setup,
// before the server runs.
kel::test::ShellHarness::Setup withSeed(std::function<void(kelsim::Seed&)> edit) {
    auto s = FormsRun::defaults();
    s.editSeed = std::move(edit);
    return s;
}

// A server that reports a version too old for this application.
class OldServer : public SignIn {
protected:
    OldServer() : SignIn(withSeed([](kelsim::Seed& seed) { seed.server.version = "5.0.0.0"; })) {}
};

TEST_F(OldServer, refusesTheSignInWithNoWayBack) {
    openForm();
    signIn("alice", "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_FAILED));
    EXPECT_EQ(progress()->statusText()->text(), text("views.viewAuthentication.status.noSignup"));
    // Trying again can't help with such a server, so the header button goes and the finish button,
    // now emphasized, closes the whole window instead of bringing the form back.
    EXPECT_FALSE(window->closeButtonShown());
    EXPECT_TRUE(progress()->finishButton()->emphasized());
    EXPECT_FALSE(core::Kel::connected());
    advance(2000);
    EXPECT_TRUE(run.app->screens.empty());
    settle();
    kel::test::tap(run, *progress()->finishButton());
    advance(1000);
    EXPECT_FALSE(run.home().windows().isOpened());
}

// The opposite case: here the server asks for a newer client than this one, and sends a text and a
// link with its refusal.
class RefusedVersion : public SignIn {
protected:
    RefusedVersion() : SignIn(withSeed([](kelsim::Seed& seed) { seed.server.minClientVersion = "99.0"; })) {}
};

TEST_F(RefusedVersion, showsTheServersInformationAndOpensItsLink) {
    openForm();
    signIn("alice", "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_FAILED));
    advance(300);
    const std::string shown = progress()->statusText()->text();
    // The text comes from the server and not from the application's own texts, so it is compared
    // with a literal.
    EXPECT_NE(shown.find("Cette version n'est plus prise en charge."), std::string::npos) << shown;
    EXPECT_NE(shown.find('\n'), std::string::npos) << "the [br] of the information breaks the line";
    // Present only because the refusal carries a link; after a wrong password there is no such
    // button to see.
    ASSERT_TRUE(progress()->moreInfoButton());
    ASSERT_TRUE(progress()->moreInfoButton()->visible());
    EXPECT_LT(progress()->moreInfoButton()->y(), progress()->finishButton()->y());
    settle();
    kel::test::tap(run, *progress()->moreInfoButton());
    settle();
    // The run records the address instead of opening it. The same tap also brings the form back.
    EXPECT_EQ(run.opened, std::vector<std::string>{"http://127.0.0.1/update"});
    EXPECT_TRUE(form());
}

class PluginSite : public SignIn {
protected:
    // The setup is needed while the base class is being built, before this object exists, so the
    // function is static.
    PluginSite() : SignIn(setup()) {}
    static kel::test::ShellHarness::Setup setup() {
        auto s = FormsRun::defaults();
        s.simSiteRoots = {kelsim::KelSim::SiteRoot{"moodle"}};
        return s;
    }
};

TEST_F(PluginSite, atItsRootAddressSignsInWithItsAccount) {
    openForm();
    const std::string root = run.shell.sim->siteRootUrl(0);
    ASSERT_FALSE(root.empty());
    // The page after the root is cut off like any other path, leaving the root and one slash.
    form()->serverInput()->setText(root + "/some/page");
    signIn("alice.m", "Moodle-Pass1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    EXPECT_EQ(run.app->invokeSettings().serverURL, root + "/");
    // At a site root the account goes through AuthSSO, and the profile loaded afterwards gives the
    // first name checked below.
    EXPECT_EQ(calls("AuthSSO"), 1u);
    EXPECT_EQ(core::Kel::userInfo().firstName().value_or(""), "Alice");
}

}  // namespace
