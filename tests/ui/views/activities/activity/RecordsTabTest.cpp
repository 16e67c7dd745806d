/*
 * Drives the recordings tab and the download view through a fake back end, from XML answers to the
 * rows, labels, windows and addresses that come of them. Each test puts an activity's recordings
 * into the model, lets frames pass until the tab has built its list, then reads the rows or sends
 * them mouse events. Later answers for the same activity carry a new stamp and replace the whole
 * set of recordings. The download tests skip the pane: they show the view directly over a list of
 * files, with a callback in place of the request for an address.
 */
#include <gtest/gtest.h>

#include "PaneFixture.h"
#include "base/ui/Notification.h"
#include "core/activities/events/ActivityEvent.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "platform/input/MouseEvent.h"
#include "ui/views/activities/activity/RecordItemUI.h"
#include "ui/views/activities/activity/ViewActivityDownload.h"
#include "ui/views/activities/activity/ViewActivityRecords.h"
#include "ui/views/activities/activity/settings/ViewDownloadSettings.h"

namespace kel::test {
namespace {

using ui::views::activities::activity::DownloadFile;
using ui::views::activities::activity::RecordItemUI;
using ui::views::activities::activity::ViewActivityDownload;
using ui::views::activities::activity::ViewActivityRecords;
using ui::views::activities::activity::ViewDownloadSettings;
using Device = platform::host::HostSettings::Device;

// `files` goes in as ready XML, so it takes the output of file(), or several of them joined; left
// empty, it gives a recording with an empty file list. The title is derived from the id, which
// lets a test predict the row's name: "r1" gives "Recording r1".
std::string recording(const std::string& id, const std::string& date, int seconds, const std::string& files = "") {
    return "<Record><ID>" + id + "</ID><Title>Recording " + id + "</Title><Date>" + date + "</Date><Duration>" +
           std::to_string(seconds) + "</Duration><Files>" + files + "</Files></Record>";
}
// The duration is fixed at 60 seconds. std::to_string writes the size with six decimals, so 3 is
// sent as 3.000000.
std::string file(const std::string& id, int type, double size, const std::string& resolution = "1280x720") {
    return "<File><ID>" + id + "</ID><Type>" + std::to_string(type) + "</Type><Duration>60</Duration><Size>" +
           std::to_string(size) + "</Size><Resolution>" + resolution + "</Resolution></File>";
}

// The pane inside a screen with windows, the recordings tab shown.
class RecordsTabTest : public PaneFixture {
protected:
    // The base constructor has run by now and set shell.area, which this one needs. The windows
    // are made ready before any row is tapped, and windowsOpen() counts in this same screen.
    RecordsTabTest() {
        // The application's first screen area holds the screen whose windows open.
        screen = static_cast<base::ui::mobile::ViewMobile*>(shell.area->show(classOf<base::ui::mobile::ViewMobile>()));
        screen->initWindows();
    }
    // Brings the tab to a finished list. The pane is opened once and kept for later calls. The
    // details are answered before the tab is activated, so the build starts with the recordings
    // already in the model. The loop stops at 100 frames, so a build that never ends shows up as a
    // failed expectation, not as a hanging test.
    ViewActivityRecords& show(const std::string& records) {
        if (!pane) openPane();
        choose({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration><Records>" + records + "</Records>"});
        pane->activateView(ViewActivity::VIEW_RECORDS);
        tab = dynamic_cast<ViewActivityRecords*>(pane->contents()->activeView());
        EXPECT_NE(tab, nullptr);
        for (int i = 0; i < 100 && tab->building(); ++i) nextFrames(1);
        return *tab;
    }
    // `records` is the complete new set: a recording left out of it disappears from the tab. The
    // stamp is raised before use, so the first answer after show() carries "v2" and no two answers
    // of a test share one.
    void answer(const std::string& records) {
        refresh({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration><Records>" + records + "</Records>",
                 "v" + std::to_string(++stamp)});
    }
    // Null when the item found under the id is not a recording's row, or when there is none.
    RecordItemUI* row(const std::string& id) const { return dynamic_cast<RecordItemUI*>(tab->list()->getListItemById(id)); }
    // Sends the event straight to the target, always at point 0,0. A press and a click thus never
    // differ in position, and a drag has to be played by moving the list's content between them.
    void dispatch(platform::display::DisplayObject& target, std::string_view type) {
        platform::input::MouseEvent e(type, {0, 0});
        target.dispatchEvent(e);
    }
    [[nodiscard]] std::size_t windowsOpen() const { return screen->windows().length(); }

    base::ui::mobile::ViewMobile* screen = nullptr;
    ViewActivityRecords* tab = nullptr;
    // Starts at 1 because the entry chosen in show() has the default stamp "v1".
    int stamp = 1;
};

// The recordings are sent as r3, r1, r2 so that the expected order can only come from sorting by
// date. The 3725 seconds of r1 are 1 hour, 2 minutes and 5 seconds, which makes every part of
// 01:02:05 non-zero.
TEST_F(RecordsTabTest, RowsByDateFromTheFirstBuildOnAndTheirLines) {
    show(recording("r3", "2013-03-23 09:00:00", 60) + recording("r1", "2013-03-05 10:00:00", 3725) +
         recording("r2", "2013-03-10 10:00:00", 59));
    EXPECT_EQ(tab->rowIds(), (Lines{"r1", "r2", "r3"}));
    EXPECT_FALSE(tab->noticeShown());
    EXPECT_EQ(row("r1")->dateLabel(), "Recorded at 05 March 2013 - Duration: 01:02:05");
    EXPECT_EQ(row("r3")->dateLabel(), "Recorded at 23 March 2013 - Duration: 00:01:00");
    EXPECT_EQ(row("r1")->nameLabel(), "Recording r1");

    // A later recording takes its place by date; removing every one brings the notice.
    answer(recording("r3", "2013-03-23 09:00:00", 60) + recording("r1", "2013-03-05 10:00:00", 3725) +
           recording("r2", "2013-03-10 10:00:00", 59) + recording("r0", "2013-03-01 10:00:00", 5));
    EXPECT_EQ(tab->rowIds(), (Lines{"r0", "r1", "r2", "r3"}));
    answer("");
    EXPECT_EQ(tab->rowIds(), Lines{});
    EXPECT_TRUE(tab->noticeShown());
    answer(recording("r9", "2013-03-02 10:00:00", 5));
    EXPECT_EQ(tab->rowIds(), (Lines{"r9"}));
    EXPECT_FALSE(tab->noticeShown());

    // Another activity's first details while the tab is shown: no row at once from their events,
    // every one from the build that follows.
    list({{"1002", "B", 1, "2013-03-06 10:00:00"}});
    model->setCurrent("1002");
    // Empty until the event arrives, so the later comparison with 0 fails both when rows came too
    // early and when the event never came.
    std::optional<std::size_t> rowsAtTheEvent;
    // Subscribed before the answer is given, since the event is sent while answerLast() runs.
    auto seen = model->get("1002")->subscribe(core::activities::events::ActivityEvent::RECORDS_ADDED,
                                              [&](core::activities::events::ActivityEvent&) { rowsAtTheEvent = tab->list()->length(); });
    backend->answerLast(detailsAnswer({{"1002", "B", 1, "2013-03-06 10:00:00",
                                        "<Duration>60</Duration><Records>" + recording("r6", "2013-03-06 10:00:00", 5) +
                                            recording("r5", "2013-03-05 10:00:00", 5) + "</Records>"}}));
    EXPECT_EQ(rowsAtTheEvent, std::optional<std::size_t>(0));
    for (int i = 0; i < 100 && tab->building(); ++i) nextFrames(1);
    EXPECT_EQ(tab->rowIds(), (Lines{"r5", "r6"}));
}

// Here the tab is active before any details exist, the reverse of the order in show(). The answer
// must start the build by itself, and r2 is sent ahead of r1 to check that this path sorts too.
TEST_F(RecordsTabTest, ATabOpenedWhileTheFirstDetailsAreAwaitedBuildsThemFrameByFrame) {
    openPane();
    list({{"1001", "A", 1, "2013-03-05 10:00:00"}});
    model->setCurrent("1001");  // its details asked, not answered yet
    pane->activateView(ViewActivity::VIEW_RECORDS);
    tab = dynamic_cast<ViewActivityRecords*>(pane->contents()->activeView());
    ASSERT_NE(tab, nullptr);
    std::optional<std::size_t> rowsAtTheEvent;
    auto seen = model->get("1001")->subscribe(core::activities::events::ActivityEvent::RECORDS_ADDED,
                                              [&](core::activities::events::ActivityEvent&) { rowsAtTheEvent = tab->list()->length(); });
    backend->answerLast(detailsAnswer({{"1001", "A", 1, "2013-03-05 10:00:00",
                                        "<Duration>60</Duration><Records>" + recording("r2", "2013-03-06 10:00:00", 5) +
                                            recording("r1", "2013-03-05 10:00:00", 5) + "</Records>"}}));
    EXPECT_EQ(rowsAtTheEvent, std::optional<std::size_t>(0));
    for (int i = 0; i < 100 && tab->building(); ++i) nextFrames(1);
    EXPECT_EQ(tab->rowIds(), (Lines{"r1", "r2"}));
}

TEST_F(RecordsTabTest, NoticeWithoutRecordingsAndTheDownloadIconOnlyWithFiles) {
    show("");
    EXPECT_TRUE(tab->noticeShown());
    EXPECT_EQ(tab->notice()->text(), "No record is available for this activity.");
    answer(recording("r1", "2013-03-05 10:00:00", 60) + recording("r2", "2013-03-06 10:00:00", 60, file("f1", 1, 3)));
    EXPECT_EQ(row("r1")->downloadIcon(), nullptr);
    EXPECT_NE(row("r2")->downloadIcon(), nullptr);
}

// Pins the limit between tap and drag: content moved by 5 pixels since the press cancels the
// click, 4 pixels still count as a tap. The second press comes after the first move, so the
// distance has to be measured from the latest press; counted from the start it would be 9 and open
// nothing.
TEST_F(RecordsTabTest, ATapOpensTheDownloadWindowAndADragOfFivePixelsNothing) {
    show(recording("r1", "2013-03-05 10:00:00", 60) + recording("r2", "2013-03-06 10:00:00", 60, file("f1", 1, 3)));
    auto* content = tab->list()->list();
    dispatch(*row("r1"), platform::input::MouseEvent::MOUSE_DOWN);
    content->setY(content->y() - 5);
    dispatch(*row("r1"), platform::input::MouseEvent::CLICK);
    nextFrames(2);
    EXPECT_EQ(windowsOpen(), 0u);

    dispatch(*row("r1"), platform::input::MouseEvent::MOUSE_DOWN);
    content->setY(content->y() - 4);
    dispatch(*row("r1"), platform::input::MouseEvent::CLICK);
    nextFrames(10);
    // Must hold before the window is looked up, since at(0) throws on an empty vector.
    ASSERT_EQ(windowsOpen(), 1u);
    auto* download = dynamic_cast<ViewActivityDownload*>(screen->windows().instances().at(0)->contents()->activeView());
    ASSERT_NE(download, nullptr);
    // A recording without files: every column disabled, none highlighted.
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_FALSE(download->button(c)->enabled()) << c;
        EXPECT_FALSE(download->button(c)->emphasized()) << c;
        EXPECT_DOUBLE_EQ(download->icon(c)->alpha(), 0.3) << c;
    }
}

// `enabled` and `highlighted` are indexed by column, and column i stands for file type i + 1:
// types {1, 3} enable columns 0 and 2.
struct Highlight {
    Device device;
    std::vector<int> types;
    std::vector<bool> enabled, highlighted;
};

TEST_F(RecordsTabTest, DownloadColumnsAndTheirHighlight) {
    // On a tablet the highlight falls on the first column that has a file: {2, 3} gives column 1.
    // On a phone only column 1 gets it, so {1, 3} highlights nothing although two columns are
    // enabled.
    const Highlight cases[] = {
        {Device::Tablet, {1, 2}, {true, true, false}, {true, false, false}},
        {Device::Phone, {1, 2}, {true, true, false}, {false, true, false}},
        {Device::Phone, {1, 3}, {true, false, true}, {false, false, false}},
        {Device::Phone, {1}, {true, false, false}, {false, false, false}},
        {Device::Tablet, {3}, {false, false, true}, {false, false, true}},
        {Device::Tablet, {2, 3}, {false, true, true}, {false, true, false}},
        {Device::Tablet, {}, {false, false, false}, {false, false, false}},
    };
    for (const Highlight& c : cases) {
        platform::host::HostSettings s;
        s.device = c.device;
        // The device is set before the view is shown, because the highlight depends on it.
        platform::host::Host::get().configure(s);
        std::vector<DownloadFile> files;
        for (int type : c.types) files.push_back({"f" + std::to_string(type), std::uint32_t(type), 60, 2, "1280x720"});
        auto& view = *static_cast<ViewActivityDownload*>(
            area().show(classOf<ViewActivityDownload>(), std::make_shared<ViewDownloadSettings>("r1", files)));
        std::vector<bool> enabled, highlighted;
        for (std::size_t i = 0; i < 3; ++i) {
            enabled.push_back(view.button(i)->enabled());
            highlighted.push_back(view.button(i)->emphasized());
        }
        EXPECT_EQ(enabled, c.enabled) << (c.device == Device::Phone ? "phone" : "tablet") << " " << c.types.size();
        EXPECT_EQ(highlighted, c.highlighted) << (c.device == Device::Phone ? "phone" : "tablet") << " " << c.types.size();
    }
    // The host is shared by the whole process, so the last case's device would otherwise carry
    // over into later tests.
    platform::host::Host::get().configure({});
}

TEST_F(RecordsTabTest, DescriptionsWithSizesAndTheFirstFileOfAType) {
    EXPECT_EQ(ViewActivityDownload::sizeText(0.4), "< 1");
    EXPECT_EQ(ViewActivityDownload::sizeText(12.5), "12.5");
    EXPECT_EQ(ViewActivityDownload::sizeText(1), "1");
    std::vector<std::string> asked;
    // Notes which file is asked for and drops the reply handler, so the request stays unanswered.
    auto call = [&](ViewDownloadSettings::Answer request, std::function<void(ViewDownloadSettings::Answer&)>) {
        asked.push_back(request.FileID.value_or(""));
    };
    // Files a and b share type 1, and the first one listed must supply both the text and the
    // request of column 0. File c has no resolution, and its description reads "Audio" in that
    // place. Column 1 has no file but is still laid out, as the position check covers all three.
    auto& view = *static_cast<ViewActivityDownload*>(area().show(
        classOf<ViewActivityDownload>(),
        std::make_shared<ViewDownloadSettings>(
            "r1", std::vector<DownloadFile>{{"a", 1, 3725, 12.5, "1920x1080"}, {"b", 1, 60, 1, "640x360"}, {"c", 3, 60, 0.4, ""}},
            call)));
    EXPECT_EQ(view.description(0)->text(), "Video\n1920x1080\n12.5 MB\n01:02:05");
    EXPECT_EQ(view.description(2)->text(), "Podcast\nAudio\n< 1 MB\n00:01:00");
    // The four lines stay above the buttons.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_GT(view.button(i)->y(), view.description(i)->y() + view.description(i)->height()) << i;
    view.button(0)->click();
    nextFrames(6);
    EXPECT_EQ(asked, (Lines{"a"}));
}

TEST_F(RecordsTabTest, AnswersOpenTheBrowserOrShowTheNotice) {
    base::ui::Notification::init(stage);
    // A null `status` leaves the answer's default in place, for a request that got no reply at
    // all. `opens` tells the two outcomes apart: the address goes to the browser, or the notice
    // appears.
    struct Case {
        const char* name;
        const char* status;
        const char* url;
        bool network;
        bool opens;
    };
    // Each failing case spoils one thing. "refused" has a usable address, so its status alone must
    // stop it; "script" and "user part" report success, so there the address itself must be turned
    // down.
    const Case cases[] = {
        {"success", "SUCCESS", "http://127.0.0.1:8080/recordings/r1/f1.mp4", false, true},
        {"refused", "ERROR", "http://127.0.0.1:8080/recordings/r1/f1.mp4", false, false},
        {"empty", "SUCCESS", "", false, false},
        {"network", nullptr, "?", true, false},
        {"script", "SUCCESS", "javascript:alert(1)", false, false},
        {"user part", "SUCCESS", "http://user@127.0.0.1/r.mp4", false, false},
    };
    for (const Case& c : cases) {
        opened->clear();
        // Clears the notice of the case before, which would otherwise be mistaken for this one's.
        base::ui::Notification::hide(false);
        // Keeps the reply handler so that the test decides when the answer arrives, which leaves
        // time for the second tap while the request is open.
        std::function<void(ViewDownloadSettings::Answer&)> pending;
        std::size_t calls = 0;
        auto call = [&](ViewDownloadSettings::Answer, std::function<void(ViewDownloadSettings::Answer&)> answer) {
            ++calls;
            pending = std::move(answer);
        };
        auto& view = *static_cast<ViewActivityDownload*>(area().show(
            classOf<ViewActivityDownload>(),
            std::make_shared<ViewDownloadSettings>("r1", std::vector<DownloadFile>{{"f1", 1, 60, 3, "1280x720"}}, call)));
        view.button(0)->click();
        nextFrames(3);
        view.button(0)->click();  // a second tap while the request runs sends nothing
        nextFrames(3);
        // Also guards the call of `pending` below: without a request it would be empty, and
        // calling an empty std::function throws.
        ASSERT_EQ(calls, 1u) << c.name;
        ViewDownloadSettings::Answer a;
        if (c.status) a.Result.Status = c.status;
        a.Result.networkFailure = c.network;
        a.DownloadUrl = c.url;
        pending(a);
        nextFrames(2);
        if (c.opens) {
            // Compares the whole list, so opening the address twice would fail as well.
            EXPECT_EQ(*opened, Lines{c.url}) << c.name;
            EXPECT_FALSE(base::ui::Notification::instance()->opened()) << c.name;
        } else {
            EXPECT_TRUE(opened->empty()) << c.name;
            ASSERT_TRUE(base::ui::Notification::instance()->opened()) << c.name;
            EXPECT_EQ(base::ui::Notification::instance()->labelField().text(), "Unable to get the download") << c.name;
            // Nobody closes the notice; it has to be gone by itself once this time has passed.
            advance(4100);
            EXPECT_FALSE(base::ui::Notification::instance()->opened()) << c.name;
        }
        // Checked after success and failure alike: a view still waiting would go on ignoring taps.
        EXPECT_FALSE(view.waiting()) << c.name;
    }
}

}  // namespace
}  // namespace kel::test
