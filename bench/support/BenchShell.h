/*
 * Lets a view run in a bench without the application, behind an IShell that holds little more than
 * the texts and the core object it is given. Requests for other services by reference end in
 * none(), which throws, so a view that starts to need one stops the bench at once. Pointer getters
 * answer null and actions do nothing, so those calls pass silently. A bench that needs more
 * overrides the getters concerned, as ScreenShell does.
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "IShell.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"

namespace kel::bench {

// The shell's services that the benches' views do not use: each throws.
class BenchShell : public IShell {
public:
    // Both are kept by reference, not owned, and must outlive this object.
    BenchShell(base::xml::TextsXML& texts, core::Kel& kel) : _texts(texts), _kel(kel) {}
    platform::events::EventDispatcher& dispatcher() override { return none<platform::events::EventDispatcher>(); }
    base::xml::TextsXML& texts() override { return _texts; }
    core::Kel& kel() override { return _kel; }
    base::local::LocalDataStore& dataStore() override { return none<base::local::LocalDataStore>(); }
    base::local::ILocalCache& fileCache() override { return none<base::local::ILocalCache>(); }
    base::stageVideo::StageVideoManager& stageVideoManager() override {
        return none<base::stageVideo::StageVideoManager>();
    }
    bool invokable() const override { return false; }
    ui::views::ViewBackground* bg() const override { return nullptr; }
    base::ui::views::Views* contents() const override { return nullptr; }
    AppInvoke& invokeSettings() override { return none<AppInvoke>(); }
    AppInvoke* invokePendingSettings() override { return nullptr; }
    const core::sync::info::ExitInfo* exitInfo() const override { return nullptr; }
    AppUsageData& appUsageData() override { return none<AppUsageData>(); }
    // Returned by reference, so the string has to be a member and not a temporary.
    const std::string& offeredServerURL() const override { return _empty; }
    const std::string& feedbackSite() const override { return _empty; }
    void login(const std::string&, const std::string&, const std::string&) override {}
    void connectToActivity(bool) override {}
    void accessActivities() override {}
    void accessActivity(const std::string&) override {}
    void accessInvokedActivity() override {}
    void accessHome() override {}
    void cancelPendingInvoke() override {}
    void startSyncApp() override {}
    void connectSyncApp() override {}
    void showSyncApp() override {}
    void quit(std::optional<core::sync::info::ExitInfo>) override {}
    void stopSyncApp() override {}
    void onAppSessionEnd(const core::sync::info::ExitInfo&) override {}
    void openSuggestionWin() override {}

private:
    template <class T>
    static T& none() {
        // Throwing is what lets this satisfy a reference return type without having an object to
        // refer to.
        throw std::logic_error("not in this bench");
    }
    base::xml::TextsXML& _texts;
    core::Kel& _kel;
    std::string _empty;
};

}  // namespace kel::bench
