/*
 * Lets the activities screen run without the real application: code that asks for the current
 * shell gets this object, and a test reads afterwards what was asked of it. A link placed in
 * `pending` stays there until it is accessed or cancelled; accessing it moves its settings into
 * the invoke settings. The texts and the facade are held by reference and must outlive the shell.
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppInvoke.h"
#include "AppUsageData.h"
#include "IShell.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "platform/events/EventDispatcher.h"

namespace kel::test {

// The main object as the activities screen sees it: its texts, the back-end facade, the request
// record and a pending link; the navigation calls are written into `calls`. Registered as the
// running shell while it lives.
class FakeShell : public IShell {
public:
    FakeShell(base::xml::TextsXML& texts, core::Kel& kel) : _texts(texts), _kel(kel) { IShell::setCurrent(this); }
    // Sets the current shell to null and does not bring an earlier one back, so two of these
    // should not be alive at the same time.
    ~FakeShell() override { IShell::setCurrent(nullptr); }

    platform::events::EventDispatcher& dispatcher() override { return _dispatcher; }
    base::xml::TextsXML& texts() override { return _texts; }
    core::Kel& kel() override { return _kel; }
    // A reference cannot say that there is nothing, so these three throw and a test that reaches
    // one of them stops there.
    base::local::LocalDataStore& dataStore() override { throw std::logic_error("no store"); }
    base::local::ILocalCache& fileCache() override { throw std::logic_error("no cache"); }
    base::stageVideo::StageVideoManager& stageVideoManager() override { throw std::logic_error("no video"); }
    bool invokable() const override { return true; }
    ui::views::ViewBackground* bg() const override { return nullptr; }
    base::ui::views::Views* contents() const override { return nullptr; }
    AppInvoke& invokeSettings() override { return _invoke; }
    // Points into the optional itself: the pointer is good only until the link is accessed or
    // cancelled.
    AppInvoke* invokePendingSettings() override { return pending ? &*pending : nullptr; }
    const core::sync::info::ExitInfo* exitInfo() const override { return nullptr; }
    AppUsageData& appUsageData() override { return _usage; }
    const std::string& offeredServerURL() const override { return _none; }
    const std::string& feedbackSite() const override { return _none; }
    void login(const std::string&, const std::string&, const std::string&) override { calls.push_back("login"); }
    void connectToActivity(bool) override { calls.push_back("connectToActivity"); }
    void accessActivities() override { calls.push_back("accessActivities"); }
    void accessActivity(const std::string& id) override { calls.push_back("accessActivity " + id); }
    void accessInvokedActivity() override {
        // The copy has to come before the reset, which destroys its source. With no link pending
        // the call is still written down, with the activity ID the settings already held.
        if (pending) _invoke.copyFrom(*pending);
        pending.reset();
        calls.push_back("accessInvokedActivity " + _invoke.activityID);
    }
    void accessHome() override { calls.push_back("accessHome"); }
    // Drops the link without an entry in `calls` and leaves the invoke settings as they are.
    void cancelPendingInvoke() override { pending.reset(); }
    void startSyncApp() override {}
    void connectSyncApp() override {}
    void showSyncApp() override {}
    void quit(std::optional<core::sync::info::ExitInfo>) override { calls.push_back("quit"); }
    void stopSyncApp() override {}
    void onAppSessionEnd(const core::sync::info::ExitInfo&) override {}
    void openSuggestionWin() override {}

    std::optional<AppInvoke> pending;
    std::vector<std::string> calls;

private:
    base::xml::TextsXML& _texts;
    core::Kel& _kel;
    platform::events::EventDispatcher _dispatcher;
    AppInvoke _invoke;
    AppUsageData _usage;
    std::string _none;
};

}  // namespace kel::test
