/*
 * Checks how the server's answer to a suggestion is judged and how the fallback web form's address
 * is built, then drives the whole path through the interface: the link opens a window, the form
 * posts a comment to a simulated server, and the result view takes the form's place in that same
 * window. The Feedback fixture keeps the state the steps share: the running application, the link
 * and the window. Its steps go in order: openForm() sets `window`, which form(), result() and the
 * later steps dereference, then send() posts, then until() waits for the outcome.
 */
#include <gtest/gtest.h>

#include <map>

#include "FormsSteps.h"
#include "kel-sim/Fault.h"
#include "kel-sim/MakerPages.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/AppContext.h"
#include "ui/views/UISuggestionLink.h"
#include "ui/views/ViewSuggestion.h"
#include "ui/views/ViewSuggestionResult.h"

namespace {

using kel::test::advance;
using kel::test::FormsRun;
using kel::test::settle;
using kelsim::MakerPages;
using ui::views::ViewSuggestion;
using ui::views::ViewSuggestionResult;

// The `result` element must be a direct child of the root, whatever the root is called, and other
// elements before it are passed over. The first `result` decides, so a later "success" doesn't
// rescue a "failure", and the word is compared with its case. A value that comes from an entity
// doesn't count, nor does a valid answer padded with 70 * 1024 = 71680 characters.
TEST(ViewSuggestionResultAnswer, succeedsOnlyOnTheFirstResultUnderTheRootReadingSuccess) {
    const struct {
        std::string answer;
        bool success;
    } cases[] = {
        {"<root><result>success</result></root>", true},
        {"<?xml version=\"1.0\"?><answer><other/><result>success</result><result>no</result></answer>", true},
        {"<result>success</result>", false},
        {"<root><result>Success</result></root>", false},
        {"<root><status>success</status></root>", false},
        {"<root><a><result>success</result></a></root>", false},
        {"<root><result>failure</result><result>success</result></root>", false},
        {"not xml at all", false},
        {"", false},
        {"<!DOCTYPE root [<!ENTITY ok \"success\">]><root><result>&ok;</result></root>", false},
        {"<root><result>success</result><pad>" + std::string(70 * 1024, 'x') + "</pad></root>", false},
    };
    // The message is cut to 80 characters so that the padded answer doesn't flood the output.
    for (const auto& c : cases) EXPECT_EQ(ViewSuggestionResult::succeeded(c.answer), c.success) << c.answer.substr(0, 80);
}

// An empty value leaves its parameter out altogether: no names in the first address, no note in
// the second. Encoding works on UTF-8 bytes, so "è" becomes %C3%A8, and a space becomes %20 rather
// than "+".
TEST(ViewSuggestionResultWebForm, carriesTheProductTheNamesAndTheNotePercentEncoded) {
    EXPECT_EQ(ViewSuggestionResult::webFormURL("https://m.example", "", "", "Très bien & <vite>"),
              "https://m.example/FormSuggestion.aspx?product=mobile&note=Tr%C3%A8s%20bien%20%26%20%3Cvite%3E");
    EXPECT_EQ(ViewSuggestionResult::webFormURL("https://m.example", "Ann", "Lee", ""),
              "https://m.example/FormSuggestion.aspx?product=mobile&firstName=Ann&lastName=Lee");
}

class Feedback : public ::testing::Test {
protected:
    // The setup has to arrive through the constructor because `run` is built from it; a derived
    // fixture changes the simulated site this way.
    explicit Feedback(kel::test::ShellHarness::Setup setup = FormsRun::defaults()) : run(std::move(setup)) {}

    // Creates the link on first use and returns the same one afterwards, so a test that opens the
    // form several times adds only one link to the home page.
    ui::views::UISuggestionLink& link() {
        if (!_link) {
            _link = &run.home().addChild(
                std::make_unique<ui::views::UISuggestionLink>(ui::views::AppContext::of(run.home().context()),
                                                              ui::views::UISuggestionLink::LAYOUT_HOME));
            _link->setX(400);  // clear of the debug console's corner
            _link->setY(500);
        }
        return *_link;
    }
    // Returns void because gtest's ASSERT macros need it; until() returns a bool instead and
    // leaves the assertion to its caller.
    void openForm() {
        run.shell.inject->click(*link().hitZone());
        settle();
        ASSERT_TRUE(run.home().windows().isOpened());
        window = dynamic_cast<base::ui::mobile::WindowMobile*>(run.home().windows().getOpened());
        ASSERT_TRUE(form());
    }
    // form() and result() look the view up at each call instead of keeping a pointer, since the
    // window changes its view after sending. Both need `window` to be set.
    ViewSuggestion* form() const { return run.shown<ViewSuggestion>(*window); }
    ViewSuggestionResult* result() const { return run.shown<ViewSuggestionResult>(*window); }
    // The comment must have at least three characters, or the submit button stays disabled. The
    // result view is expected right after the tap, before any answer has come.
    void send(const std::string& comment) {
        kel::test::typeInto(run, *form()->commentInput(), comment);
        kel::test::tap(run, *form()->submitButton());
        ASSERT_TRUE(result());
    }
    // The status is reached and the slide to the result view is over.
    bool until(std::string_view status) {
        // result() is tested first because it may still be null while polling.
        const bool reached = kel::test::runUntil([&] { return result() && result()->status() == status; }, 60000);
        settle();
        return reached;
    }
    // The map keeps one value per name, so its size counts distinct variables. With nothing posted
    // it is empty, and a caller's at() then throws.
    std::map<std::string, std::string> lastComment() {
        const auto all = run.shell.sim->maker().comments();
        if (all.empty()) return {};
        return {all.back().begin(), all.back().end()};
    }
    // Expected wording is read from the application's own texts, so the tests don't depend on the
    // language it runs in.
    std::string text(const std::string& path) { return run.app->texts().getText(path); }

    FormsRun run;
    base::ui::mobile::WindowMobile* window = nullptr;

private:
    // Not owned: the home page holds the link as its child.
    ui::views::UISuggestionLink* _link = nullptr;
};

// Follows the count over the limit and back: "ab" is 2 and refused, "c" makes it 3 and accepted,
// then key 8 (backspace) returns it to 2.
TEST_F(Feedback, theCommentNeedsThreeCharacters) {
    openForm();
    EXPECT_TRUE(form()->likeButton()->selected());
    kel::test::typeInto(run, *form()->commentInput(), "ab");
    EXPECT_FALSE(form()->submitButton()->enabled());
    run.shell.inject->type("c");
    EXPECT_TRUE(form()->submitButton()->enabled());
    run.shell.inject->key(8);
    EXPECT_FALSE(form()->submitButton()->enabled());
}

// The size of 10 together with the ten names, each found once, rules out both a missing and an
// extra variable. The "&" in the comment must come back intact, which shows that it was encoded
// and didn't split the form data.
TEST_F(Feedback, aCommentIsPostedWithTenVariablesAndSucceeds) {
    openForm();
    send("Très pratique & rapide");
    ASSERT_TRUE(until(ViewSuggestionResult::STATUS_SUCCESS));
    const auto posted = lastComment();
    EXPECT_EQ(posted.size(), 10u);
    for (const char* name : {"app", "language", "os", "deviceType", "screen", "invokeURL", "userFirstName",
                             "userLastName", "comments", "appreciation"})
        EXPECT_EQ(posted.count(name), 1u) << name;
    EXPECT_EQ(posted.at("comments"), "Très pratique & rapide");
    EXPECT_EQ(posted.at("appreciation"), "positive");
    EXPECT_EQ(posted.at("app"), run.app->appUsageData().app);
    EXPECT_EQ(run.shell.sim->journalOf("SendComment.aspx").at(0).contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(result()->resultText()->text(), text("views.suggestion.result.success"));
    // After a success the result's own button is the way out, so the window shows no close button;
    // a failure shows both.
    EXPECT_FALSE(window->closeButtonShown());
    EXPECT_TRUE(result()->button()->enabled());
    kel::test::tap(run, *result()->button());
    advance(1000);
    EXPECT_FALSE(run.home().windows().isOpened());
    EXPECT_TRUE(run.opened.empty());
}

TEST_F(Feedback, withoutAnAppreciationOrWithTheDislikeTheCommentIsNegative) {
    for (bool dislike : {false, true}) {
        openForm();
        // The like button starts selected, so tapping it clears the choice and leaves neither
        // selected. That is the first pass; the second selects the dislike instead.
        kel::test::tap(run, dislike ? *form()->dislikeButton() : *form()->likeButton());
        EXPECT_FALSE(form()->likeButton()->selected());
        EXPECT_EQ(form()->dislikeButton()->selected(), dislike);
        send("Bof bof");
        ASSERT_TRUE(until(ViewSuggestionResult::STATUS_SUCCESS));
        EXPECT_EQ(lastComment().at("appreciation"), "negative") << dislike;
        kel::test::tap(run, *result()->button());
        advance(1000);
    }
}

TEST_F(Feedback, everyOtherAnswerIsAFailureThatOffersTheWebForm) {
    for (auto answer : {MakerPages::Answer::ResultAsRoot, MakerPages::Answer::CapitalSuccess,
                        MakerPages::Answer::NoResult, MakerPages::Answer::Failure, MakerPages::Answer::NotXml}) {
        // Set before sending, as the simulated server answers the post with it.
        run.shell.sim->maker().setAnswer(answer);
        openForm();
        send("Un avis");
        ASSERT_TRUE(until(ViewSuggestionResult::STATUS_FAILED)) << int(answer);
        EXPECT_EQ(result()->resultText()->text(), text("views.suggestion.result.error"));
        EXPECT_EQ(result()->button()->label(), text("views.suggestion.result.alternateBtn"));
        EXPECT_TRUE(window->closeButtonShown());
        EXPECT_TRUE(run.opened.empty()) << "never opened without the user's tap";
        // Closed before the next pass, so that openForm() starts from a home page without a
        // window.
        kel::test::tap(run, *window->closeButton());
        advance(1000);
    }
}

// Here the request itself fails, and the result is the same as for a bad answer. The tap opens
// exactly one address, which carries the names and the typed comment: "," becomes %2C, "%" becomes
// %25 and "?" becomes %3F. The window closes with it.
TEST_F(Feedback, aNetworkFailureOpensThePrefilledWebFormOnTheUsersTap) {
    run.app->appUsageData().userFirstName = "Ann";
    run.app->appUsageData().userLastName = "Lee";
    run.shell.sim->addFault(kelsim::Fault::drop("SendComment.aspx"));
    openForm();
    send("Pas mal, 100% ?");
    ASSERT_TRUE(until(ViewSuggestionResult::STATUS_FAILED));
    kel::test::tap(run, *result()->button());
    advance(1000);
    EXPECT_EQ(run.opened, std::vector<std::string>{run.shell.sim->url() +
                                                   "/maker/FormSuggestion.aspx?product=mobile&firstName=Ann&lastName=Lee"
                                                   "&note=Pas%20mal%2C%20100%25%20%3F"});
    EXPECT_FALSE(run.home().windows().isOpened());
}

TEST_F(Feedback, closingTheWindowWhilePostingCancelsItAndOpensNothing) {
    // The stalled request keeps the status at sending, which leaves time to close the window in
    // the middle of the post.
    run.shell.sim->addFault(kelsim::Fault::stall("SendComment.aspx"));
    openForm();
    send("Un avis");
    settle();
    EXPECT_EQ(result()->status(), ViewSuggestionResult::STATUS_SENDING);
    EXPECT_FALSE(result()->button()->enabled());
    kel::test::tap(run, *window->closeButton());
    advance(1000);
    EXPECT_FALSE(run.home().windows().isOpened());
    // With the fault lifted and another second gone by, the abandoned post must still not lead to
    // the web form.
    run.shell.sim->clearFaults();
    advance(1000);
    EXPECT_TRUE(run.opened.empty());
}

class NoFeedbackSite : public Feedback {
protected:
    NoFeedbackSite() : Feedback(setup()) {}
    // Static because it runs before the Feedback base is constructed.
    static kel::test::ShellHarness::Setup setup() {
        auto s = FormsRun::defaults();
        s.simFeedbackSite = false;
        return s;
    }
};

// Uses link() directly, as openForm() asserts that a window opens. Besides being invisible, the
// link must not react to a click on its hit zone.
TEST_F(NoFeedbackSite, showsNoLink) {
    EXPECT_FALSE(link().visible());
    run.shell.inject->click(*link().hitZone());
    advance(1000);
    EXPECT_FALSE(run.home().windows().isOpened());
}

}  // namespace
