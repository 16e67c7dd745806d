#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/console/Console.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "ui/buttons/ButtonLabel.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "support/Loop.h"
#include "support/ShellHarness.h"
#include "ui/views/ViewHome.h"
#include "ui/views/ViewNotice.h"

namespace kel::test {

// A live-session controller that connects nowhere: it records what the shell asks of it and fires
// the session's events when the test says so.
class FakeSync : public core::sync::KelSync {
public:
    using KelSync::KelSync;
    void fireEvent(const char* type, core::sync::info::ExitInfo info = core::sync::info::ExitInfo()) {
        (void)_fire(type, std::move(info));
    }
    int connections = 0;
    int waitingConnections = 0;

protected:
    void _makeConnection() override { ++connections; }
    void _makeWaitingConnection() override { ++waitingConnections; }
};

// The steps of a user of the application run by a ShellHarness: what is on the screen, taps and
// typing through the input injector, and waits on the virtual clock.
class NavSteps {
public:
    explicit NavSteps(ShellHarness& shell) : _shell(shell) {}

    // The controllers the shell made, with the application address each was given.
    static KelMobile::SyncFactory fakeSyncs(std::vector<std::string>* addresses = nullptr) {
        return [addresses](const std::string& applicationURL) -> std::unique_ptr<core::sync::KelSync> {
            if (addresses) addresses->push_back(applicationURL);
            return std::make_unique<FakeSync>(base::app::App::descriptor(), &core::Kel::userInfo(), applicationURL,
                                              core::Kel::serverInfo(), *core::Kel::accessConfig());
        };
    }

    [[nodiscard]] base::ui::views::View* active() const {
        return _shell.app && _shell.app->contents() ? _shell.app->contents()->activeView() : nullptr;
    }
    template <class T>
    [[nodiscard]] T* screen() const {
        return dynamic_cast<T*>(active());
    }
    // The topmost window of the active screen that is open, or none.
    [[nodiscard]] base::ui::windows::Window* window() const {
        auto* v = dynamic_cast<base::ui::views::ViewExtended*>(active());
        if (!v) return nullptr;
        auto list = v->windows().instances();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->opened()) return *it;
        return nullptr;
    }
    [[nodiscard]] std::size_t openWindows() const {
        auto* v = dynamic_cast<base::ui::views::ViewExtended*>(active());
        if (!v) return 0;
        std::size_t n = 0;
        for (auto* w : v->windows().instances()) n += w->opened() ? 1 : 0;
        return n;
    }
    // The screen shown in the topmost open window, when it is a T.
    template <class T>
    [[nodiscard]] T* content() const {
        auto* w = window();
        return w && w->contents() ? dynamic_cast<T*>(w->contents()->activeView()) : nullptr;
    }
    template <class T>
    T* until(std::int64_t timeoutMs = 20000) {
        EXPECT_TRUE(runUntil([this] { return screen<T>() != nullptr; }, timeoutMs)) << "screen " << typeid(T).name();
        // Let the screens' slide end.
        advance(500);
        return screen<T>();
    }
    template <class T>
    T* untilContent(std::int64_t timeoutMs = 20000) {
        EXPECT_TRUE(runUntil([this] { return content<T>() != nullptr; }, timeoutMs)) << "window " << typeid(T).name();
        // Let its opening slide end, so that taps land where the content stands.
        advance(1000);
        return content<T>();
    }

    // The debug build's console, open over the top of the screen, out of the way.
    static void hideConsole() {
        auto& console = base::console::Console::get();
        if (console.started()) console.setVisible(false);
    }

    // A tap, and the application's click delay after it.
    void tap(const platform::display::DisplayObject& node) {
        _shell.inject->click(node);
        advance(150);
    }
    void typeInto(base::ui::mobile::TextInputMobile& input, const std::string& text) {
        input.setText("");
        tap(input);
        _shell.inject->type(text);
    }

    // From the start to the home screen's first display, closing the network notice when it comes;
    // true when it came.
    bool throughFirstDisplay(bool* noticeShown = nullptr) {
        if (!_shell.untilScreens()) return false;
        hideConsole();
        auto* home = screen<ui::views::ViewHome>();
        if (!home) return false;
        bool done = false;
        platform::events::Subscription s = home->subscribe(ui::views::ViewHome::FIRST_DISPLAY, [&] { done = true; });
        if (!runUntil([&] { return done || content<ui::views::ViewNetworkInitInfo>() != nullptr; })) return false;
        const bool notice = !done;
        if (notice) {
            advance(1000);
            auto* info = content<ui::views::ViewNetworkInitInfo>();
            if (!info) { ADD_FAILURE() << "notice gone"; return false; }
            tap(*info->button());
        }
        const bool ok = runUntil([&] { return done; });
        if (!ok) ADD_FAILURE() << "notice " << notice << " windows " << openWindows();
        if (noticeShown) *noticeShown = notice;
        return ok;
    }

private:
    ShellHarness& _shell;
};

}  // namespace kel::test
