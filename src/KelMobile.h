#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppInvoke.h"
#include "AppUsageData.h"
#include "IShell.h"
#include "base/data/Version.h"
#include "base/doc/Doc.h"
#include "base/local/LocalDataStore.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "base/xml/TextsXML.h"
#include "core/sync/info/ExitInfo.h"
#include "platform/display/Point.h"
#include "platform/events/Lifetime.h"

namespace platform::display {
class Stage;
}
namespace platform::input {
class KeyboardEvent;
class MouseEvent;
}  // namespace platform::input
namespace platform::runtime {
class InvokeEvent;
}
namespace base::local {
class LocalCache;
}
namespace ui::views {
class AppContext;
class TextsFailureNotice;
}
namespace core::sync {
class KelSync;
}
namespace core::events {
class KelCoreEvent;
}

// The hidden swipe that shows or hides the debug console: pressed within `corner` of the stage's
// top-left corner, released at least `distance` to the right and down within `maxMs` (design
// pixels).
struct ConsoleGesture {
    double corner = 40;
    double distance = 200;
    std::int64_t maxMs = 1500;
};

// The main object: it starts the application on its stage (descriptor, settings, back-end
// facade, store, cache, language, console, toast), shows the background and, once the language
// file is read, the screens; it takes "kel:" invitation links from the runtime's invoke event,
// holds each until a screen can take it, and at the home screen's first display starts a pending
// link or the remembered sign-in. It lives for the whole run and is the root node of the stage.
//
// The data store answers late (the Secret Service is asked over D-Bus): links and the first
// display wait for "LocalDataStore.Ready" before they read it.
class KelMobile : public base::doc::Doc, public IShell {
public:
    static constexpr const char* kName = "KelMobile";
    static constexpr std::uint32_t kBuildNumber = 20160229;
    static constexpr const char* kDescriptorPath = "assets/kel-mobile.xml";
    static constexpr const char* kDefaultLanguage = "en-CA";

    // The screens the shell routes links between; tests give stand-ins.
    struct Screens {
        base::ui::views::ViewClass home;        // none: ViewHome
        base::ui::views::ViewClass session;     // the live session's screen; none: ViewCommunication
        base::ui::views::ViewClass activities;  // none: the activities screen
        base::ui::views::ViewClass access;      // none: the access screen
    };

    // Makes the live-session controller from what the facade holds and the application's
    // address; tests give a fake.
    using SyncFactory = std::function<std::unique_ptr<core::sync::KelSync>(const std::string& applicationURL)>;

    struct Options {
        // The server this run offers (--server); empty for none.
        std::string offeredServerURL;
        // The maker's site that takes comments (--feedback-site); empty for none.
        std::string feedbackSite;
        // Typed anywhere, it opens and closes the debug console; empty: typing does nothing.
        std::string consolePassword;
        std::string storeName = "localData";
        base::local::LocalDataStore::Options store;
        Screens screens;
        // None: a KelSyncMobile that hears this stage's notifications.
        SyncFactory syncFactory;
    };

    // The hidden console gesture.
    static constexpr ConsoleGesture kGesture{};

    KelMobile(platform::display::Stage& stage, Options options);
    ~KelMobile() override;

    // The main object, or none.
    [[nodiscard]] static KelMobile* app();

    // IShell.
    [[nodiscard]] platform::events::EventDispatcher& dispatcher() override { return *this; }
    [[nodiscard]] base::xml::TextsXML& texts() override { return _texts; }
    [[nodiscard]] core::Kel& kel() override { return *_kel; }
    [[nodiscard]] base::local::LocalDataStore& dataStore() override { return *_dataStore; }
    [[nodiscard]] base::local::ILocalCache& fileCache() override;
    [[nodiscard]] base::stageVideo::StageVideoManager& stageVideoManager() override { return *_stageVideoManager; }
    [[nodiscard]] bool invokable() const override { return true; }
    [[nodiscard]] ui::views::ViewBackground* bg() const override { return _bg; }
    [[nodiscard]] base::ui::views::Views* contents() const override { return _contents; }
    [[nodiscard]] AppInvoke& invokeSettings() override { return _invokeSettings; }
    [[nodiscard]] AppInvoke* invokePendingSettings() override { return _pending ? &*_pending : nullptr; }
    [[nodiscard]] const core::sync::info::ExitInfo* exitInfo() const override {
        return _exitInfo ? &*_exitInfo : nullptr;
    }
    [[nodiscard]] AppUsageData& appUsageData() override { return _appUsageData; }
    [[nodiscard]] const std::string& offeredServerURL() const override { return _options.offeredServerURL; }
    [[nodiscard]] const std::string& feedbackSite() const override { return _options.feedbackSite; }

    void login(const std::string& serverURL, const std::string& username, const std::string& password) override;
    void connectToActivity(bool asGuest) override;
    void accessActivities() override;
    void accessActivity(const std::string& activityID) override;
    void accessInvokedActivity() override;
    void accessHome() override;
    void cancelPendingInvoke() override;
    void startSyncApp() override;
    void connectSyncApp() override;
    void showSyncApp() override;
    void quit(std::optional<core::sync::info::ExitInfo> exitInfo = std::nullopt) override;
    void stopSyncApp() override;
    void onAppSessionEnd(const core::sync::info::ExitInfo& exitInfo) override;
    void openSuggestionWin() override;

    // The built-in test links of a debug build (F1 and F2), on the offered server.
    [[nodiscard]] const std::vector<std::string>& testLinks() const { return _testLinks; }
    // The language file shown, or the failure notice when none could be read.
    [[nodiscard]] ui::views::TextsFailureNotice* textsFailureNotice() const { return _textsFailure; }

    // The language rule. The system's language: the first preferred language (the runtime's code
    // when there is none), "-CA" added to a two-letter code, the part before the first "-"
    // lower-cased and the rest upper-cased ("fr-LATN-FR"); no "-" gives an empty language.
    [[nodiscard]] static std::string systemLanguage(const std::vector<std::string>& preferred,
                                                    std::string_view runtimeCode);
    // The application's: "fr-FR" for French of France, Belgium, Switzerland or Luxembourg,
    // "fr-CA" for other French, "en-CA" for anything else.
    [[nodiscard]] static std::string applicationLanguage(const std::vector<std::string>& preferred,
                                                         std::string_view runtimeCode);
    // The version of the package descriptor's text (major, minor and revision of its version
    // number, a missing part 0), or none when it holds no version number.
    [[nodiscard]] static std::optional<base::data::Version> descriptorVersion(std::string_view descriptorXml);

protected:
    // The high-density variant's reference DPI goes first.
    KelMobile(platform::display::Stage& stage, Options options, std::uint32_t nativeDPI);

private:
    void construct();
    void readDescriptor();
    void chooseLanguage();
    void applyOrientationRule();
    void logStart();
    void fillUsageData();
    void describeClient();
    void prepareTestLinks();

    void _addedHandler();
    void _stageResizeHandler();
    void _textsLoadedHandler();
    void _textsErrorHandler(const std::string& type);
    void _viewsChangedHandler();
    void _firstDisplayHandler();
    void _storeReadyHandler();
    void _keyUpHandler(const platform::input::KeyboardEvent& e);
    void _pressHandler(const platform::input::MouseEvent& e);
    void _releaseHandler(const platform::input::MouseEvent& e);

    // The invoke event's arguments: checked, parsed, logged, completed from the store, routed.
    void _invokeHandler(const std::vector<std::string>& arguments);
    void completeNames(AppInvoke& record);
    [[nodiscard]] bool waitsForFirstDisplay() const;
    // Routes a record (the pending one itself included).
    void _doInvoke(AppInvoke& record);
    void setPending(const AppInvoke& record);
    void dispatchInvoke();
    void runFirstDisplay();
    void loadTexts(const std::string& code);
    void toggleConsole();
    [[nodiscard]] bool homeActive() const;
    // A listener of the stage for every event of the type, wherever it happens.
    template <class E, class F>
    void watchStage(std::string_view type, F handler, platform::events::Lifetime& into);
    // What the screen area and the notice are given, made at the first need.
    [[nodiscard]] ui::views::AppContext& screenContext();
    [[nodiscard]] base::ui::views::ViewClass homeClass() const;
    [[nodiscard]] base::ui::views::ViewClass sessionClass() const;
    [[nodiscard]] base::ui::views::ViewClass activitiesClass() const;
    [[nodiscard]] base::ui::views::ViewClass accessClass() const;

    // The back end's outcomes, followed from the first sign-in on.
    void listenBackEnd(bool accessConfig);
    void _connectionFailedHandler(const core::events::KelCoreEvent& e);
    void _authenticationSuccessHandler();
    // Shows a screen going back, made anew.
    void showBack(const base::ui::views::ViewClass& view, base::ui::views::ViewSettingsPtr settings = nullptr);
    // The access screen after a session, in its "kicked" or "activityEnded" state.
    void showAccessAfterSession(const char* status, std::optional<std::string> prompt);
    void routePending();
    void terminateSyncApp();
    [[nodiscard]] bool signedIn() const;

    platform::display::Stage& _stage;
    Options _options;
    base::log::ConsoleChannelORU _log{kName};
    base::xml::TextsXML _texts;
    std::unique_ptr<base::stageVideo::StageVideoManager> _stageVideoManager;
    std::unique_ptr<core::Kel> _kel;
    std::unique_ptr<base::local::LocalDataStore> _dataStore;
    std::unique_ptr<base::local::LocalCache> _fileCache;
    ui::views::ViewBackground* _bg = nullptr;
    // What the screen area hands its screens: made with it.
    std::unique_ptr<ui::views::AppContext> _screenContext;
    base::ui::views::Views* _contents = nullptr;
    ui::views::TextsFailureNotice* _textsFailure = nullptr;
    AppInvoke _invokeSettings;
    std::optional<AppInvoke> _pending;
    // A link parsed before the store could complete its names.
    std::optional<AppInvoke> _awaitingStore;
    bool _firstDisplayWaiting = false;
    // The first home screen said "ViewHome.FirstDisplay". Until then the link the application
    // started with and a link that comes while the network notice is open wait for it.
    bool _firstDisplayDone = false;
    bool _launchTurnOver = false;
    bool _holdLaunchLink = false;
    std::optional<core::sync::info::ExitInfo> _exitInfo;
    AppUsageData _appUsageData;
    std::string _languageFile;
    bool _orientationApplied = false;
    bool _minimized = false;
    std::vector<std::string> _testLinks;
    // The console gesture under way: where and when it started.
    std::optional<std::pair<platform::display::Point, std::int64_t>> _gesture;
    platform::events::Lifetime _gestureRelease;
    platform::events::Subscription _firstDisplay;
    bool _backEndListening = false;
    bool _accessListening = false;
    platform::events::Subscription _suggestionClosed;
    platform::events::Lifetime _lifetime;
};
