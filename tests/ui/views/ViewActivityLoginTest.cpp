/*
 * Takes the login form that an invitation opens through its whole course: fields filled from the
 * invitation, typing, sending, and the way back after a refusal. The form tests call openForm
 * first, which fills the app's invoke record, opens the form in a window and lets it settle. From
 * then on the window shows either the form or the authentication progress, so form() and
 * progress() ask it afresh at each use. What reached the simulated server is read from its
 * journal, what the app did next from its list of screens.
 */
#include <gtest/gtest.h>

#include "FormsSteps.h"
#include "kel-sim/Fault.h"
#include "platform/display/Stage.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewActivityLoginInfo.h"
#include "ui/views/ViewAuthentication.h"

namespace {

using base::ui::views::ViewClass;
using kel::test::advance;
using kel::test::FormsRun;
using kel::test::settle;
using ui::views::ViewActivityLogin;
using ui::views::ViewAuthentication;

class Join : public ::testing::Test {
protected:
    Join() : run(FormsRun::defaults()) {}

    // The record is complete before the window opens, so the form finds its values there. The
    // function must return void, because a failing ASSERT_TRUE leaves it with a plain return.
    void openForm(std::uint32_t action, const std::string& first, const std::string& second) {
        AppInvoke& record = run.app->invokeSettings();
        record.serverURL = run.shell.sim->url();
        record.action = action;
        record.activityID = "1001";
        record.userID = "9001";
        record.title = "Réunion d'équipe & <b>suivi</b>";
        // An invited user has one name, so second is ignored for USER_ACTIVITY. In the guest case
        // the comma keeps both assignments in the single statement under else; a semicolon there
        // would set lastName for users too.
        if (action == AppInvokeAction::USER_ACTIVITY) record.userName = first;
        else record.firstName = first, record.lastName = second;
        window = &run.open(ViewClass::of<ViewActivityLogin>());
        settle();
        ASSERT_TRUE(form());
    }
    ViewActivityLogin* form() const { return run.shown<ViewActivityLogin>(*window); }
    ViewAuthentication* progress() const { return run.shown<ViewAuthentication>(*window); }
    // progress() is tested before its status since the window may still show the form just after
    // the button is pressed. False means the status did not come within the limit of 60000.
    bool until(std::uint32_t status) {
        return kel::test::runUntil([&] { return progress() && progress()->status() == status; }, 60000);
    }
    std::string text(const std::string& path) { return run.app->texts().getText(path); }
    void enterKey() { run.shell.inject->key(13); }

    FormsRun run;
    // Not owned: it points at the window that run.open() returned. It is null until a test opens
    // one, and form() and progress() dereference it, so neither may be called earlier.
    base::ui::mobile::WindowMobile* window = nullptr;
};

// With both names given by the link nothing has to be typed: the button is enabled at once and the
// return key already reads "done" instead of "next".
TEST_F(Join, aGuestInvitationWithNamesOpensReadyAndJoinsActivity1001) {
    openForm(AppInvokeAction::GUEST_ACTIVITY, "Gaston", "Invité");
    EXPECT_FALSE(form()->userMode());
    EXPECT_EQ(form()->firstNameInput()->text(), "Gaston");
    EXPECT_EQ(form()->lastNameInput()->text(), "Invité");
    EXPECT_TRUE(form()->enterButton()->enabled());
    EXPECT_EQ(form()->returnKeyLabel(), "done");
    // The link's title shows as written, mark-up and all.
    EXPECT_NE(form()->introText()->text().find("Réunion d'équipe & <b>suivi</b>"), std::string::npos)
        << form()->introText()->text();
    EXPECT_TRUE(run.shell.logs.has("ViewActivityLogin|login, activity: 1001"));

    kel::test::tap(run, *form()->enterButton());
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    const auto guest = run.shell.sim->journalOf("AuthGuest");
    ASSERT_EQ(guest.size(), 1u);
    EXPECT_EQ(guest[0].outcome, "SUCCESS");
    EXPECT_TRUE(core::Kel::userInfo().isGuest);
    EXPECT_EQ(run.app->appUsageData().userFirstName, "Gaston");
    // The screens are compared only after this wait, and as a whole list, so a second navigation
    // would fail the test just as a missing one would.
    advance(1600);
    EXPECT_EQ(run.app->screens, std::vector<std::string>{"access 1001"});
}

// One letter and an empty last name do not make a form that can be sent. Enter goes from the first
// field to the last, then back to the first, because "G" is still too short after "Lee" is typed.
// The added "a" makes two letters, and only then does the key read "done".
TEST_F(Join, theReturnKeyMovesOnUntilTheFormCanBeSent) {
    openForm(AppInvokeAction::GUEST_ACTIVITY, "G", "");
    EXPECT_FALSE(form()->enterButton()->enabled());
    EXPECT_EQ(form()->returnKeyLabel(), "next");
    run.shell.inject->click(*form()->firstNameInput());
    enterKey();
    EXPECT_EQ(run.shell.stage->focus(), &form()->lastNameInput()->inputField());
    run.shell.inject->type("Lee");
    enterKey();
    EXPECT_EQ(run.shell.stage->focus(), &form()->firstNameInput()->inputField());
    run.shell.inject->type("a");
    EXPECT_TRUE(form()->enterButton()->enabled());
    EXPECT_EQ(form()->returnKeyLabel(), "done");
    // One Enter, one join: the field's completion and the form's key do not both press.
    enterKey();
    advance(300);
    ASSERT_TRUE(kel::test::runUntil([&] { return run.shell.sim->journalOf("AuthGuest").size() == 1; }));
    // The wait above ends as soon as one request is in the journal. This further time lets a late
    // second press show up before the count is taken again.
    advance(500);
    EXPECT_EQ(run.shell.sim->journalOf("AuthGuest").size(), 1u);
}

TEST_F(Join, guestNamesRefuseTheRestrictedCharactersAndTheirLimits) {
    openForm(AppInvokeAction::GUEST_ACTIVITY, "", "");
    // The seven characters @ < > ( " » + are dropped one by one while the rest of the input stays.
    // The accent, hyphen, apostrophe and both spaces are kept, hence the trailing space in the
    // expected text.
    kel::test::typeInto(run, *form()->firstNameInput(), "An@n<e> é-'x (\"»+");
    EXPECT_EQ(form()->firstNameInput()->text(), "Anne é-'x ");
    form()->firstNameInput()->setText("");
    // One character more than each field takes: 51 typed leave 50 in the first name, 31 leave 30
    // in the last name. The first field is emptied beforehand so that the count starts at zero.
    kel::test::typeInto(run, *form()->firstNameInput(), std::string(51, 'a'));
    EXPECT_EQ(form()->firstNameInput()->text(), std::string(50, 'a'));
    kel::test::typeInto(run, *form()->lastNameInput(), std::string(31, 'b'));
    EXPECT_EQ(form()->lastNameInput()->text(), std::string(30, 'b'));
}

// In user mode the last name field serves as the password field, with its own rules: two
// characters are not enough to enable the button, and the restricted characters and length of a
// guest's last name do not apply. The 41 characters typed here all stay.
TEST_F(Join, anInvitedUserTypesAPasswordForTheHostShown) {
    openForm(AppInvokeAction::USER_ACTIVITY, "alice", "");
    EXPECT_TRUE(form()->userMode());
    EXPECT_TRUE(form()->lastNameInput()->password());
    const std::string host = "127.0.0.1";
    EXPECT_NE(form()->introText()->text().find(host), std::string::npos) << form()->introText()->text();
    kel::test::typeInto(run, *form()->lastNameInput(), "ab");
    EXPECT_FALSE(form()->enterButton()->enabled());
    // "@" is fine in a password, and one is not cut at the names' 30 characters.
    form()->lastNameInput()->setText("");
    const std::string long_(40, 'p');
    kel::test::typeInto(run, *form()->lastNameInput(), "@" + long_);
    EXPECT_EQ(form()->lastNameInput()->text(), "@" + long_);
    form()->lastNameInput()->setText("");
    kel::test::typeInto(run, *form()->lastNameInput(), "Wonder-Land1");
    ASSERT_TRUE(form()->enterButton()->enabled());
    kel::test::tap(run, *form()->enterButton());
    ASSERT_TRUE(until(ViewAuthentication::STATUS_SUCCESS));
    EXPECT_FALSE(core::Kel::userInfo().isGuest);
}

TEST_F(Join, backAfterAFailureDisconnectsAndKeepsTheNames) {
    openForm(AppInvokeAction::GUEST_ACTIVITY, "Gaston", "Invité");
    // The refusal is in place before the button is tapped. The first name is changed as well, so
    // that "Ana" on the way back proves the typed value was kept and not read again from the link,
    // which said "Gaston".
    run.shell.sim->addFault(kelsim::Fault::refuse("AuthGuest", "AUTH_FAILED_BAD_ACTIVIYID"));
    form()->firstNameInput()->setText("");
    kel::test::typeInto(run, *form()->firstNameInput(), "Ana");
    kel::test::tap(run, *form()->enterButton());
    ASSERT_TRUE(until(ViewAuthentication::STATUS_FAILED));
    EXPECT_EQ(progress()->statusText()->text(), text("views.viewAuthentication.status.badActivity"));
    settle();
    kel::test::tap(run, *progress()->finishButton());
    settle();
    ASSERT_TRUE(form());
    EXPECT_FALSE(core::Kel::connected());
    EXPECT_EQ(form()->firstNameInput()->text(), "Ana");
    EXPECT_EQ(form()->lastNameInput()->text(), "Invité");
    EXPECT_FALSE(window->closeAsBack());
}

// No fault is added here: the simulated server itself turns the password down. The user name
// survives the return but the password does not, which is why the button is disabled again.
TEST_F(Join, anInvitedUsersPasswordIsEmptiedOnTheWayBack) {
    openForm(AppInvokeAction::USER_ACTIVITY, "alice", "");
    kel::test::typeInto(run, *form()->lastNameInput(), "wrong-one");
    kel::test::tap(run, *form()->enterButton());
    ASSERT_TRUE(until(ViewAuthentication::STATUS_FAILED));
    settle();
    kel::test::tap(run, *progress()->finishButton());
    settle();
    ASSERT_TRUE(form());
    EXPECT_EQ(form()->firstNameInput()->text(), "alice");
    EXPECT_EQ(form()->lastNameInput()->text(), "");
    EXPECT_FALSE(form()->enterButton()->enabled());
}

TEST_F(Join, theNoticeClosesItsWindowAndDoesNothingElse) {
    // This view needs no invoke record, so the test opens its window itself. The empty screen list
    // and journal at the end show that closing it neither navigates nor contacts the server.
    window = &run.open(ViewClass::of<ui::views::ViewActivityLoginInfo>());
    settle();
    auto* notice = run.shown<ui::views::ViewActivityLoginInfo>(*window);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->infoText()->text(), text("views.activityLoginInfo.infoGuestText"));
    kel::test::tap(run, *notice->closeButton());
    advance(1000);
    EXPECT_FALSE(run.home().windows().isOpened());
    EXPECT_TRUE(run.app->screens.empty());
    EXPECT_TRUE(run.shell.sim->journal().empty());
}

}  // namespace
