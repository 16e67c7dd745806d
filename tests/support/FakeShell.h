#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppInvoke.h"
#include "AppUsageData.h"
#include "IShell.h"
#include "base/stageVideo/StageVideoManager.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/KelSyncMobile.h"
#include "platform/events/EventDispatcher.h"
#include "platform/host/Host.h"
#include "ui/views/AppContext.h"

namespace kel::test {

// A stand-in for the main object while the screens are tested alone: the language file of the
// package, a back-end facade of its own, and the navigation operations written into `calls`.
// startSyncApp() makes the controller with `makeSync` (by default the mobile controller from the
// facade's records) and opens its waiting-room or normal connection as the access record asks;
// connectSyncApp() opens the normal one; quit() records the exit and stops the controller.
// The second constructor borrows the texts and the facade of a test that made them itself.
// Nothing is registered: the screens reach the shell through `context`, which a test hands to the
// screen area it makes.
class FakeShell : public IShell, public platform::events::EventDispatcher {
public:
    using SyncMaker = std::function<std::unique_ptr<core::sync::KelSync>()>;

    explicit FakeShell(const std::string& language = "en-CA")
        : _ownTexts(std::make_unique<base::xml::TextsXML>(nullptr, loadTexts(language))),
          _ownKel(std::make_unique<core::Kel>(2)),
          _texts(*_ownTexts),
          _kel(*_ownKel) {}
    FakeShell(base::xml::TextsXML& texts, core::Kel& kel) : _texts(texts), _kel(kel) {}
    ~FakeShell() override {
        if (_ownKel) {
            _kel.stopSync();
            _kel.unload();
        }
    }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    platform::events::EventDispatcher& dispatcher() override { return *this; }
    base::xml::TextsXML& texts() override { return _texts; }
    core::Kel& kel() override { return _kel; }
    base::local::LocalDataStore& dataStore() override { throw std::logic_error("no data store in this test"); }
    base::local::ILocalCache& fileCache() override { throw std::logic_error("no file cache in this test"); }
    base::stageVideo::StageVideoManager& stageVideoManager() override { return _stageVideo; }
    bool invokable() const override { return true; }
    ui::views::ViewBackground* bg() const override { return background; }
    base::ui::views::Views* contents() const override { return area; }
    AppInvoke& invokeSettings() override { return _invoke; }
    AppInvoke* invokePendingSettings() override { return pending ? &*pending : nullptr; }
    const core::sync::info::ExitInfo* exitInfo() const override { return exit ? &*exit : nullptr; }
    AppUsageData& appUsageData() override { return _usage; }
    const std::string& offeredServerURL() const override { return _offered; }
    const std::string& feedbackSite() const override { return site; }

    void login(const std::string&, const std::string&, const std::string&) override { calls.push_back("login"); }
    void connectToActivity(bool) override { calls.push_back("connectToActivity"); }
    void accessActivities() override { calls.push_back("accessActivities"); }
    void accessActivity(const std::string& id) override { calls.push_back("accessActivity " + id); }
    void accessInvokedActivity() override {
        if (pending) _invoke.copyFrom(*pending);
        pending.reset();
        calls.push_back("accessInvokedActivity " + _invoke.activityID);
    }
    void accessHome() override { calls.push_back("accessHome"); }
    void cancelPendingInvoke() override { pending.reset(); }
    void startSyncApp() override {
        calls.push_back("startSyncApp");
        auto made = makeSync ? makeSync() : defaultSync();
        if (!made) return;
        core::sync::KelSync* sync = _kel.startSync(std::move(made));
        const auto* access = core::Kel::accessConfig();
        if (access && access->MustWait == "1")
            sync->makeWaitingConnection();
        else
            sync->makeConnection();
    }
    void connectSyncApp() override {
        calls.push_back("connectSyncApp");
        if (auto* sync = core::Kel::syncApp()) sync->makeConnection();
    }
    void showSyncApp() override { calls.push_back("showSyncApp"); }
    void quit(std::optional<core::sync::info::ExitInfo> info = std::nullopt) override {
        calls.push_back("quit");
        if (info) exit = std::move(info);
        _kel.stopSync();
    }
    void stopSyncApp() override { calls.push_back("stopSyncApp"); }
    void onAppSessionEnd(const core::sync::info::ExitInfo& info) override {
        exit = info;
        quit();
    }
    void openSuggestionWin() override { calls.push_back("openSuggestionWin"); }

    // The mobile controller of the facade's records, as the main object makes it.
    static std::unique_ptr<core::sync::KelSync> defaultSync() {
        if (!core::Kel::accessConfig()) return nullptr;
        return std::make_unique<core::sync::KelSyncMobile>(base::app::AppDescriptor(), &core::Kel::userInfo(),
                                                           core::Kel::serverURL() + "/application/",
                                                           core::Kel::serverInfo(), *core::Kel::accessConfig());
    }
    // Fires "KelMobile.Invoke", as a link that arrives does.
    void invoke() {
        platform::events::Event e("KelMobile.Invoke");
        dispatchEvent(e);
    }
    [[nodiscard]] bool called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

    std::vector<std::string> calls;
    SyncMaker makeSync;
    std::optional<core::sync::info::ExitInfo> exit;
    std::optional<AppInvoke> pending;
    std::string site = "http://127.0.0.1:9";
    ui::views::ViewBackground* background = nullptr;
    base::ui::views::Views* area = nullptr;

    // The package's language file of one language.
    static std::unique_ptr<pugi::xml_document> loadTexts(const std::string& language) {
        auto doc = std::make_unique<pugi::xml_document>();
        const std::string path =
            platform::host::Host::get().packageDir() + "/" + base::xml::TextsXML::languageFilePath(language);
        EXPECT_TRUE(doc->load_file(path.c_str())) << path;
        return doc;
    }

private:
    std::unique_ptr<base::xml::TextsXML> _ownTexts;
    std::unique_ptr<core::Kel> _ownKel;
    base::xml::TextsXML& _texts;
    core::Kel& _kel;

public:
    // What the screens of a test get from their area: these texts, this facade, this shell.
    const ui::views::AppContext context{_texts, _kel, *this};

private:
    base::stageVideo::StageVideoManager _stageVideo;
    AppInvoke _invoke;
    AppUsageData _usage;
    std::string _offered;
};

}  // namespace kel::test
