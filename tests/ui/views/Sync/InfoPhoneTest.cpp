// The telephone page of the information pop-up over a session screen in kel-sim: reached from the
// information page and back, laid out whole on a tablet and in a list cut to the screen on a
// phone, closing the pop-up when the user goes onto the telephone, and its snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/host/DesktopOpener.h"
#include "support/Loop.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/Sync/PhoneNumbersModule.h"
#include "ui/views/Sync/PopAnchor.h"
#include "ui/views/Sync/ViewInfo.h"
#include "ui/views/Sync/ViewInfoPhone.h"

namespace {

using kel::test::advance;
using kel::test::runUntil;
using kel::test::session::kLooks;
using kel::test::session::kPhone;
using kel::test::session::kTablet;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using ui::views::Sync::PhoneNumbersModule;
using ui::views::Sync::ViewInfo;
using ui::views::Sync::ViewInfoPhone;

// Alice in 1001, whose numbers and PINs kel-sim gives, with telephone audio; `numbers` in place of
// the seed's when given.
struct PhoneSession {
    explicit PhoneSession(Look look, std::string numbers = {})
        : s({.look = look, .activity = "1001", .edit = [numbers](kel::test::ShellHarness::Setup& h) {
                 h.editSeed = [numbers](kelsim::Seed& seed) {
                     for (auto& a : seed.activities)
                         if (a.id == "1001") {
                             a.audioType = 2;
                             if (!numbers.empty()) a.phoneNumbers = numbers;
                         }
                 };
             }}) {
        screen = s.enter();
        if (screen) anchor = &kel::test::popAnchor(*screen, 160);
    }

    // The information pop-up, its telephone button tapped.
    ViewInfoPhone* phonePage() {
        window = dynamic_cast<base::ui::mobile::WindowMobilePop*>(&ViewInfo::open(*screen, *anchor));
        advance(1000);
        info = window ? dynamic_cast<ViewInfo*>(window->contents()->activeView()) : nullptr;
        if (!info || !info->phoneButton()) return nullptr;
        s.steps.tap(*info->phoneButton());
        advance(1000);
        return dynamic_cast<ViewInfoPhone*>(window->contents()->activeView());
    }
    bool open() const { return window && screen->popups().get({}, ViewInfo::kPopupId) && window->opened(); }
    std::string text(const std::string& key) const { return s.shell.app->texts().getText(key); }

    SessionShell s;
    ui::views::ViewCommunication* screen = nullptr;
    platform::display::Sprite* anchor = nullptr;
    base::ui::mobile::WindowMobilePop* window = nullptr;
    ViewInfo* info = nullptr;
};

// Twelve numbers: more than a phone's screen holds under the pop-up's header.
std::string manyNumbers() {
    std::string numbers;
    for (int i = 0; i < 12; ++i) numbers += (i ? "," : "") + std::string("+1 514 555 01") + std::to_string(10 + i) + "|Ligne";
    return numbers;
}

TEST(InfoPhoneTest, ThePromptAndTheStepsUnderItWholeOnATabletInAListOnAPhoneAndBackToTheInformation) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        PhoneSession p(look);
        ASSERT_TRUE(p.screen);
        ViewInfoPhone* page = p.phonePage();
        ASSERT_TRUE(page);
        EXPECT_TRUE(p.window->closeButtonShown());
        EXPECT_EQ(page->prompt()->text(), p.text("views.viewCommunication.infoPopup.infoPhone.prompt"));
        PhoneNumbersModule* module = page->phoneNumbersModule();
        ASSERT_TRUE(module);
        EXPECT_EQ(module->stepLabels().size(), 3u);
        EXPECT_EQ(module->numberLinks().size(), 2u);

        // 10 right of the prompt, 5 under its text, inside the page on both sides; all of it shows.
        const platform::display::DisplayObject& placed =
            page->scrollList() ? static_cast<const platform::display::DisplayObject&>(*page->scrollList()) : *module;
        EXPECT_DOUBLE_EQ(placed.x(), 10);
        EXPECT_NEAR(placed.y(), page->prompt()->textHeight() + 5, 1);
        EXPECT_LE(placed.x() + module->width(), page->width());
        EXPECT_DOUBLE_EQ(page->listHeight(), std::floor(module->blockHeight()));
        EXPECT_EQ(page->scrollList() != nullptr, look.device == kPhone.device);
        if (page->scrollList()) {
            EXPECT_DOUBLE_EQ(page->scrollList()->listHeight(), page->listHeight());
        }
        // A tap on a number dials it, through the list on a phone.
        std::vector<std::string> opened;
        auto previous = platform::host::DesktopOpener::setRecorder([&](const std::string& url) { opened.push_back(url); });
        p.s.steps.tap(*module->numberLines().back());
        (void)platform::host::DesktopOpener::setRecorder(previous);
        EXPECT_EQ(opened, std::vector<std::string>{module->numberLinks().back()});

        // Back: the information page again, the telephone page released.
        p.s.steps.tap(*p.window->closeButton());
        advance(1000);
        EXPECT_EQ(p.window->contents()->activeView(), p.info);
        EXPECT_FALSE(p.window->closeButtonShown());
        EXPECT_EQ(p.window->contents()->get(base::ui::views::ViewClass::of<ViewInfoPhone>()), nullptr);
        EXPECT_TRUE(p.open());
    }
}

TEST(InfoPhoneTest, OnAPhoneTheListIsCutToEndAboveTheScreensBottomAndScrolls) {
    PhoneSession p(kPhone, manyNumbers());
    ASSERT_TRUE(p.screen);
    ViewInfoPhone* page = p.phonePage();
    ASSERT_TRUE(page && page->scrollList());
    PhoneNumbersModule* module = page->phoneNumbersModule();
    EXPECT_LT(page->listHeight(), std::floor(module->blockHeight()));
    EXPECT_GE(page->listHeight(), module->stepLabels().front()->height());
    EXPECT_DOUBLE_EQ(page->scrollList()->listHeight(), page->listHeight());
    EXPECT_GT(page->scrollList()->scrollListHeight(), page->listHeight());
    const double bottom = page->scrollList()->localToGlobal({0, page->listHeight()}).y;
    EXPECT_NEAR(bottom, p.screen->stage()->stageHeight() - ViewInfoPhone::kStyle.cutMargin, 1);
    // The pop-over ends on the screen.
    EXPECT_LE(p.window->localToGlobal({0, p.window->size().height()}).y, p.screen->stage()->stageHeight());
}

TEST(InfoPhoneTest, GoingOntoTheTelephoneClosesThePopUpFromEitherPage) {
    for (const bool onPhonePage : {true, false}) {
        SCOPED_TRACE(onPhonePage ? "telephone page" : "information page");
        PhoneSession p(kTablet);
        ASSERT_TRUE(p.screen);
        ASSERT_TRUE(p.phonePage());
        if (!onPhonePage) {
            p.s.steps.tap(*p.window->closeButton());
            advance(1000);
            ASSERT_EQ(p.window->contents()->activeView(), p.info);
        }
        ASSERT_TRUE(p.s.control("phone", {{"user", "101"}, {"using", "1"}}));
        ASSERT_TRUE(runUntil([&] { return p.s.sync()->myUser()->usingPhone(); }));
        EXPECT_TRUE(runUntil([&] { return p.screen->popups().length() == 0; }));
        // Leaving the telephone brings the information back nowhere; the screen offers the audio
        // choice instead.
        ASSERT_TRUE(p.s.control("phone", {{"user", "101"}, {"using", "0"}}));
        ASSERT_TRUE(runUntil([&] { return !p.s.sync()->myUser()->usingPhone(); }));
        advance(1000);
        ASSERT_EQ(p.screen->popups().length(), 1u);
        EXPECT_EQ(p.screen->popups().instances()[0]->id(), "audioChoice");
        p.screen->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        advance(1000);
    }
}

TEST(InfoPhoneTest, TelephonePageSnapshots) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        PhoneSession p(look);
        ASSERT_TRUE(p.screen);
        ASSERT_TRUE(p.phonePage());
        EXPECT_TRUE(p.s.matches("ui/views/Sync/references/info-phone"));
    }
}

}  // namespace
