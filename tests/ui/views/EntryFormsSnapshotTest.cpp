/*
 * Fills in the sign-in, guest, invitation and feedback forms, sends some of them to a simulated
 * server, and compares the screens with stored images, once per look. Each test opens a form in a
 * window and keeps that window in the fixture, where shown() looks up the current view. After
 * sending, a test waits for the status it expects before taking the image. A window is closed
 * before the next form opens, so each image holds one form over the home screen.
 */
#include <gtest/gtest.h>

#include "FormsSteps.h"
#include "base/console/Console.h"
#include "kel-sim/Fault.h"
#include "kel-sim/MakerPages.h"
#include "support/Snapshot.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewAuthentication.h"
#include "ui/views/ViewLogin.h"
#include "ui/views/ViewSuggestion.h"
#include "ui/views/ViewSuggestionResult.h"

namespace {

using base::ui::views::ViewClass;
using kel::test::advance;
using kel::test::FormsRun;
using kel::test::settle;
using ui::views::ViewAuthentication;

// The forms on both looks, over the home screen: references made here, looked at before they were
// kept. Texts are written from code so that no caret shows.
class EntryFormsSnapshot : public ::testing::TestWithParam<bool> {
protected:
    // The parameter is true for the phone and false for the tablet. The console is hidden so that
    // it cannot cover part of an image.
    EntryFormsSnapshot() : run(FormsRun::defaults(GetParam())) { base::console::Console::get().setVisible(false); }

    void shot(const std::string& name) {
        // Lets the screen come to rest first, so the image does not depend on how far an opening
        // has got. The name "login" on a phone gives forms-login-phone.png.
        settle();
        run.shell.stage->render();
        const std::string reference =
            "ui/references/forms-" + name + (GetParam() ? "-phone" : "-tablet") + ".png";
        EXPECT_TRUE(kel::test::matchesReference(*run.shell.stage, reference)) << reference;
    }
    template <class V>
    V* shown() const {
        // Reads through the window pointer, so a form must have been opened first.
        return run.shown<V>(*window);
    }
    void closeWindow() {
        run.home().windows().closeAll(true);
        advance(1000);
    }
    bool until(std::uint32_t status) {
        // Looks the view up again on each try, because the progress view replaces the form only
        // after the tap and is null until then.
        return kel::test::runUntil(
            [&] { return shown<ViewAuthentication>() && shown<ViewAuthentication>()->status() == status; }, 60000);
    }
    // The sign-in form filled for alice, with this password, then sent.
    void signIn(const std::string& server, const std::string& password) {
        // The shell keeps the password of a sign-in that never ended: the form would send it again.
        run.app->invokeSettings().userPassword.clear();
        window = &run.open(ViewClass::of<ui::views::ViewLogin>());
        settle();
        auto* form = shown<ui::views::ViewLogin>();
        form->serverInput()->setText(server);
        form->usernameInput()->setText("alice");
        form->passwordInput()->setText(password);
        // Enabled from code, so the tap does not depend on how the form judges texts that nobody
        // typed.
        form->connectionBtn()->setEnabled(true);
        kel::test::tap(run, *form->connectionBtn());
    }

    FormsRun run;
    // Replaced at each opening but not cleared by closeWindow(), so it must not be used between a
    // closing and the next opening.
    base::ui::mobile::WindowMobile* window = nullptr;
};

TEST_P(EntryFormsSnapshot, signInAndItsProgress) {
    window = &run.open(ViewClass::of<ui::views::ViewLogin>());
    settle();
    auto* form = shown<ui::views::ViewLogin>();
    form->serverInput()->setText("kel.example.org");  // kel-sim's port changes from run to run
    form->usernameInput()->setText("alice");
    form->passwordInput()->setText("Wonder-Land1");
    form->connectionBtn()->setEnabled(true);
    shot("login");
    closeWindow();

    // Holds back the answer to the sign-in, which keeps the progress screen in place for its
    // image. The fault is cleared afterwards, or the sign-ins below would stall as well.
    run.shell.sim->addFault(kelsim::Fault::stall("Auth"));
    signIn(run.shell.sim->url(), "Wonder-Land1");
    shot("progress-inprogress");
    closeWindow();
    run.shell.sim->clearFaults();
    advance(500);

    signIn(run.shell.sim->url(), "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    shot("progress-success");
    closeWindow();

    signIn(run.shell.sim->url(), "not-her-password");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_FAILED));
    shot("progress-failed");
    closeWindow();

    // Port 1 of the local machine, where no server is expected to answer. This ends as an error,
    // whereas the wrong password above ends as a failure.
    signIn("http://127.0.0.1:1", "Wonder-Land1");
    ASSERT_TRUE(until(ViewAuthentication::STATUS_ERROR));
    shot("progress-error");
}

TEST_P(EntryFormsSnapshot, guestAndInvitedForms) {
    // A reference to the app's own record, so the changes below reach the next form opened. The
    // invited form keeps the server, activity and title set for the guest.
    AppInvoke& record = run.app->invokeSettings();
    record.serverURL = run.shell.sim->url();
    record.activityID = "1001";
    record.title = "Réunion d'équipe & suivi";
    record.action = AppInvokeAction::GUEST_ACTIVITY;
    record.firstName = "Gaston";
    record.lastName = "Invité";
    window = &run.open(ViewClass::of<ui::views::ViewActivityLogin>());
    shot("guest");
    closeWindow();
    record.action = AppInvokeAction::USER_ACTIVITY;
    record.userName = "alice";
    window = &run.open(ViewClass::of<ui::views::ViewActivityLogin>());
    shot("invited");
}

TEST_P(EntryFormsSnapshot, feedbackFormAndBothResults) {
    run.app->openSuggestionWin();
    window = dynamic_cast<base::ui::mobile::WindowMobile*>(run.home().windows().getOpened());
    ASSERT_TRUE(window);
    settle();
    // This pointer also tells the loop whether a form is open: the first turn uses this one, and
    // the later turn finds null and opens another.
    auto* form = shown<ui::views::ViewSuggestion>();
    ASSERT_TRUE(form);
    shot("feedback");
    for (auto answer : {kelsim::MakerPages::Answer::Success, kelsim::MakerPages::Answer::Failure}) {
        run.shell.sim->maker().setAnswer(answer);
        if (!form) {
            run.app->openSuggestionWin();
            window = dynamic_cast<base::ui::mobile::WindowMobile*>(run.home().windows().getOpened());
            settle();
            form = shown<ui::views::ViewSuggestion>();
            ASSERT_TRUE(form);
        }
        form->commentInput()->setText("Très pratique, merci !");
        form->submitButton()->setEnabled(true);
        kel::test::tap(run, *form->submitButton());
        // The result view takes the form's place after the tap, so the old pointer must not be
        // used again.
        form = nullptr;
        // The result view first appears while still sending; waiting for that to end keeps the
        // passing state out of the image.
        ASSERT_TRUE(kel::test::runUntil([&] {
            auto* r = shown<ui::views::ViewSuggestionResult>();
            return r && r->status() != ui::views::ViewSuggestionResult::STATUS_SENDING;
        }));
        shot(answer == kelsim::MakerPages::Answer::Success ? "feedback-success" : "feedback-failed");
        closeWindow();
    }
}

// These test names match the endings of the reference files, false being the tablet and true the
// phone.
INSTANTIATE_TEST_SUITE_P(Looks, EntryFormsSnapshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "phone" : "tablet"; });

}  // namespace
