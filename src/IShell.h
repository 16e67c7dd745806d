#pragma once

#include <optional>
#include <string>

#include "AppInvoke.h"
#include "AppUsageData.h"
#include "core/sync/info/ExitInfo.h"

namespace platform::events {
class EventDispatcher;
}
namespace base::xml {
class TextsXML;
}
namespace base::local {
class ILocalCache;
class LocalDataStore;
}  // namespace base::local
namespace base::stageVideo {
class StageVideoManager;
}
namespace base::ui::views {
class Views;
}
namespace core {
class Kel;
}
namespace ui::views {
class ViewBackground;
}

// What the screens reach of the main object: its services and the navigation operations they
// call. The main object registers itself as the current shell; tests put a stand-in in its place.
class IShell {
public:
    virtual ~IShell();

    // The running shell, or none.
    [[nodiscard]] static IShell* current();
    // Registers a shell (not owned); a shell that goes unregisters itself.
    static void setCurrent(IShell* shell);

    // Where "KelMobile.Invoke" is fired.
    [[nodiscard]] virtual platform::events::EventDispatcher& dispatcher() = 0;
    [[nodiscard]] virtual base::xml::TextsXML& texts() = 0;
    [[nodiscard]] virtual core::Kel& kel() = 0;
    [[nodiscard]] virtual base::local::LocalDataStore& dataStore() = 0;
    [[nodiscard]] virtual base::local::ILocalCache& fileCache() = 0;
    [[nodiscard]] virtual base::stageVideo::StageVideoManager& stageVideoManager() = 0;
    // The application takes invitation links: the home screen offers its join button.
    [[nodiscard]] virtual bool invokable() const = 0;
    // None until the main object is on the display.
    [[nodiscard]] virtual ui::views::ViewBackground* bg() const = 0;
    // The screen area of every full screen; none until the language file has loaded.
    [[nodiscard]] virtual base::ui::views::Views* contents() const = 0;
    // The request the screens act on, for the whole run.
    [[nodiscard]] virtual AppInvoke& invokeSettings() = 0;
    // A link waiting to be routed, or none.
    [[nodiscard]] virtual AppInvoke* invokePendingSettings() = 0;
    // Why the last session ended or was left, or none.
    [[nodiscard]] virtual const core::sync::info::ExitInfo* exitInfo() const = 0;
    [[nodiscard]] virtual AppUsageData& appUsageData() = 0;
    // The server this run offers: the sign-in form shows it first and the remembered sign-in
    // starts only for it. Empty when the run names none.
    [[nodiscard]] virtual const std::string& offeredServerURL() const = 0;
    // The base address of the maker's site that takes comments (https, or http on loopback);
    // empty when the run has none, and then no feedback link is shown.
    [[nodiscard]] virtual const std::string& feedbackSite() const = 0;

    // Navigation between the full screens and the live session.
    virtual void login(const std::string& serverURL, const std::string& username, const std::string& password) = 0;
    virtual void connectToActivity(bool asGuest) = 0;
    virtual void accessActivities() = 0;
    virtual void accessActivity(const std::string& activityID) = 0;
    // Takes the pending link into the request, then shows its activity's access screen.
    virtual void accessInvokedActivity() = 0;
    virtual void accessHome() = 0;
    // Drops the pending link.
    virtual void cancelPendingInvoke() = 0;
    virtual void startSyncApp() = 0;
    virtual void connectSyncApp() = 0;
    virtual void showSyncApp() = 0;
    virtual void quit(std::optional<core::sync::info::ExitInfo> exitInfo = std::nullopt) = 0;
    virtual void stopSyncApp() = 0;
    // The live session ended or removed the user.
    virtual void onAppSessionEnd(const core::sync::info::ExitInfo& exitInfo) = 0;
    virtual void openSuggestionWin() = 0;
};
