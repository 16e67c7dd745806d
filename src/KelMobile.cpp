/*
 * Runs the mobile application from start to exit: the constructor sets up the stage, store,
 * back-end facade and subscriptions in a fixed order, and events then carry the run forward. Once
 * the stage is there, the texts load, and once they are loaded the home screen appears. An
 * invitation link is parsed, completed from the store, then either held in _pending or copied to
 * _invokeSettings and announced with an INVOKE event. The connection methods work from
 * _invokeSettings, and a successful sign-in saves parts of it for the next start. When a session
 * ends, the reason for the exit and any waiting link decide which screen follows.
 */
#include "KelMobile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "InvokeLink.h"
#include "base/console/Console.h"
#include "base/crypto/Crypto.h"
#include "base/date/DateHelper.h"
#include "base/devices/EDeviceOSType.h"
#include "base/devices/HostDevice.h"
#include "base/local/LocalCache.h"
#include "base/stageVideo/StageVideoManager.h"
#include "base/ui/Language.h"
#include "base/ui/Notification.h"
#include "base/ui/NotificationSkin.h"
#include "base/ui/views/Views.h"
#include "base/ui/views/ViewsChangerSlide.h"
#include "base/ui/views/ViewsChangerSlideSettings.h"
#include "base/ui/views/ViewsEvent.h"
#include "base/utils/URLHelper.h"
#include "core/Kel.h"
#include "core/sync/module/users/EUserClientType.h"
#include "events/KelMobileEvent.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/InvokeEvent.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"
#include <unistd.h>

#include <cstdio>

#include "base/net/NetworkHelper.h"
#include "base/ui/mobile/ViewMobileSettings.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Windows.h"
#include "base/ui/windows/WindowsEvent.h"
#include "core/events/KelCoreEvent.h"
#include "core/sync/KelSyncMobile.h"
#include "core/sync/events/KelSyncEvent.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/TextsFailureNotice.h"
#include "ui/views/ViewAccess.h"
#include "ui/views/AppContext.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/ViewCommunication.h"
#include "ui/views/ViewHome.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/ViewSuggestion.h"
#include "ui/views/settings/ViewAccessSettings.h"
#include "ui/windows/WindowSettings.h"

namespace {

using base::devices::EDeviceOSType;
using platform::display::Stage;

// Holds the pointer behind app(). It is returned by reference so that construct() and the
// destructor can assign it, and it is null while no application exists.
KelMobile*& mainObject() {
    static KelMobile* app = nullptr;
    return app;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char holding a non-ASCII byte can have.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A stored value of another kind reads as empty text, which the callers treat as "nothing
// remembered".
std::string textOf(const platform::Value& v) { return v.isString() ? std::string(v.asString()) : std::string(); }

// What the stored server and the offered one have in common when they name the same server.
std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    // All slashes at the end go, so "host/" and "host//" both compare equal to "host". Text made
    // only of slashes becomes empty.
    return url;
}

// The built-in test links: the simulator's guest of activity 1001 and its account alice.
constexpr const char* kTestGuestLink =
    "/guestActivity?activityID=1001&userID=9001&title=R%C3%A9union+d%27%C3%A9quipe+%26+suivi"
    "&presenterName=Alice+Tremblay&firstName=Gaston&lastName=Invit%C3%A9";
// Like the guest link, this starts at the path: prepareTestLinks() puts "kel:" and the server in
// front. Adjacent literals join with nothing between them, so each continued piece brings its own
// "&".
constexpr const char* kTestAccountLink =
    "/userActivity?activityID=1001&userName=alice&title=R%C3%A9union+d%27%C3%A9quipe+%26+suivi"
    "&presenterName=Alice+Tremblay";

}  // namespace

KelMobile::KelMobile(Stage& stage, Options options) : KelMobile(stage, std::move(options), 72) {}

KelMobile::KelMobile(Stage& stage, Options options, std::uint32_t nativeDPI)
    : _stage(stage), _options(std::move(options)) {
    // The density is set before construct(), whose start log already reads nativeScale() and the
    // stage size.
    setNativeDPI(nativeDPI);
    construct();
}

// The subscriptions go first, so that no stage, store or gesture event reaches a handler while the
// objects it uses are being unloaded.
KelMobile::~KelMobile() {
    _lifetime.release();
    _gestureRelease.release();
    _firstDisplay.reset();
    // The pointer is cleared only if it still names this object; an application constructed later
    // stays registered.
    if (mainObject() == this) mainObject() = nullptr;
    if (auto* n = base::ui::Notification::instance()) n->unload();
    // The network probe started at the first sign-in ends with the run.
    base::net::NetworkHelper::deactivateDetection();
    if (_kel) _kel->unload();
    if (_dataStore) _dataStore->unload();
    if (_fileCache) _fileCache->unload();
    _texts.unload();
}

KelMobile* KelMobile::app() { return mainObject(); }

// Valid only once construct() has created the cache, since the pointer is dereferenced without a
// test.
base::local::ILocalCache& KelMobile::fileCache() { return *_fileCache; }

// The order of the steps matters. The descriptor is read before logStart(), describeClient() and
// fillUsageData() use it, the facade exists before describeClient() hands it the client, and the
// language is chosen before it is reported. The link subscription comes after the store is
// created, because _invokeHandler asks the store whether it is ready.
void KelMobile::construct() {
    // 1-2: the main object, the stage's colour and frame rate (the runtime's frames are 30 a second).
    mainObject() = this;
    IShell::setCurrent(this);
    ui::views::ViewHome::newRun();
    // Links handed over before the loop's first turn are the ones the application started with.
    platform::runtime::Runtime::get().post(*this, [this] { _launchTurnOver = true; });
    _stage.setColor(0x000000);
    // 3: the build's switch.
    setDebugBuild(platform::host::Host::isDebugBuild());
    // 4: the descriptor.
    readDescriptor();
    // 5-6: the stage takes the application's size as it is (top left, no scaling); its orientation.
    applyOrientationRule();
    // 7: the interface timings.
    settings().doubleClickDelay = 600;
    settings().clickDelay = 100;
    if (host().os().type() == EDeviceOSType::OS_ANDROID) settings().useAnimation = false;
    // 8: the video planes.
    _stageVideoManager = std::make_unique<base::stageVideo::StageVideoManager>(
        std::vector<base::stageVideo::StageVideo*>{}, host().os().type() == EDeviceOSType::OS_ANDROID);
    // 9: logging and the debug console.
    base::log::ConsoleChannelORU::setConsoleEnabled(isDebugBuild());
    // In a release build the log stays disabled until toggleConsole() enables it.
    _log.setEnabled(isDebugBuild());
    auto& console = base::console::Console::get();
    // The current settings are copied, changed and set back, so the fields not named here keep
    // their values. This is done in release builds too, because toggleConsole() may start the
    // console later without setting them again.
    base::console::Console::Settings consoleSettings = console.settings();
    consoleSettings.alwaysOnTop = true;
    consoleSettings.commandLine = true;
    consoleSettings.traceEcho = true;
    consoleSettings.width = 0;
    consoleSettings.height = 200;
    console.setSettings(consoleSettings);
    if (isDebugBuild()) {
        console.start(*this, _options.consolePassword);
        console.storeObject("root", this);
    }
    // 10: the back-end facade, as a tablet or a phone.
    using core::sync::module::users::EUserClientType;
    _kel = std::make_unique<core::Kel>(host().display().isTablet() ? EUserClientType::TABLET : EUserClientType::PHONE);
    // 11-12: the store and the cache.
    _dataStore = std::make_unique<base::local::LocalDataStore>(_options.storeName, _options.store);
    _dataStore->write("lastAccess", platform::Value(base::date::DateHelper::toString(base::date::DateHelper::now(),
                                                                                     "yyyy-MM-dd hh:mm:ss")));
    // Code that needs the store tests ready() first and sets something aside only when it is not
    // ready. Nothing has been set aside yet at this point, so a store that is already ready needs
    // no event.
    _lifetime += _dataStore->subscribe(base::local::LocalDataStore::READY, [this] { _storeReadyHandler(); });
    _fileCache = std::make_unique<base::local::LocalCache>("cache", true);
    // 13-14: what starts, and in which language.
    logStart();
    chooseLanguage();
    describeClient();
    // 15: links, the display, the stage's size.
    _lifetime += platform::runtime::NativeApplication::get().subscribe(
        platform::runtime::InvokeEvent::INVOKE,
        [this](platform::runtime::InvokeEvent& e) { _invokeHandler(e.arguments()); });
    _lifetime += subscribe(ADDED_TO_STAGE, [this] { _addedHandler(); });
    _lifetime += _stage.subscribe(Stage::RESIZE, [this] { _stageResizeHandler(); });
    // While this flag is set, _stageResizeHandler ignores size changes, so the screens keep their
    // foreground layout in the background.
    _lifetime += _stage.subscribe(Stage::BACKGROUND, [this] { _minimized = true; });
    _lifetime += _stage.subscribe(Stage::FOREGROUND, [this] { _minimized = false; });
    // 16: the toast.
    base::ui::Notification::init(*this, {{"skin", base::ui::GraphicClass::of<base::ui::NotificationSkin>()},
                                         {"padding", base::geom::Padding(8)},
                                         {"maxWidth", double(stageWidth() - 60)},
                                         {"position", platform::display::Point{stageWidth() / 2.0, stageHeight() - 60.0}}});
    // 17: the debug build's test links.
    if (isDebugBuild()) {
        prepareTestLinks();
        using platform::input::KeyboardEvent;
        watchStage<KeyboardEvent>(KeyboardEvent::KEY_UP, [this](KeyboardEvent& e) { _keyUpHandler(e); }, _lifetime);
    }
    // 18: the orientation again at each return to the front.
    _lifetime += _stage.subscribe(Stage::ACTIVATE, [this] { applyOrientationRule(); });
    // Clearing the flag makes the next ACTIVATE apply the rule again; an ACTIVATE without a
    // DEACTIVATE before it returns early.
    _lifetime += _stage.subscribe(Stage::DEACTIVATE, [this] { _orientationApplied = false; });
    // 19-20: the usage record; the console's hidden gesture.
    fillUsageData();
    using platform::input::MouseEvent;
    // Installed in release builds too, where the gesture starts the console that step 9 left off.
    watchStage<MouseEvent>(MouseEvent::MOUSE_DOWN, [this](MouseEvent& e) { _pressHandler(e); }, _lifetime);
}

// A descriptor that cannot be read does not stop the start: the error is logged and the version
// stays 1.0.0 with kBuildNumber, because version is assigned only after a number has been parsed.
void KelMobile::readDescriptor() {
    base::data::Version version(1, 0, 0, kBuildNumber);
    const std::string path = platform::host::Host::get().packageDir() + "/" + kDescriptorPath;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + std::string(kDescriptorPath));
        std::stringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        auto read = descriptorVersion(xml);
        if (!read) throw std::runtime_error(std::string(kDescriptorPath) + " holds no version number");
        version = *read;
        // The descriptor's number supplies three parts at most, so the build part set at the top
        // has to be put back after the assignment.
        version.setBuild(kBuildNumber);
        pugi::xml_document doc;
        // The second parse is only for the build time. An absent element gives empty text, not an
        // error.
        if (doc.load_string(xml.c_str())) version.setInfo(doc.child("application").child_value("buildTime"));
    } catch (const std::exception& e) {
        _log.fatal(e.what());
    }
    setDescriptor(base::app::AppDescriptor(kName, version,
                                           {{"unifiedCalls", platform::Value(true)},
                                            {"disconnect", platform::Value(true)},
                                            {"phoneMuting", platform::Value(true)},
                                            {"microphoneClose", platform::Value(true)}}));
}

std::optional<base::data::Version> KelMobile::descriptorVersion(std::string_view descriptorXml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(descriptorXml.data(), descriptorXml.size(), pugi::parse_default & ~pugi::parse_doctype))
        return std::nullopt;
    std::string number = doc.child("application").child_value("versionNumber");
    if (number.empty()) return std::nullopt;
    std::uint32_t parts[3] = {0, 0, 0};
    std::size_t start = 0;
    // After a trailing dot, as in "2.", start equals the size. The loop still runs then, because
    // substr accepts that position and gives an empty part, read as 0.
    for (int i = 0; i < 3 && start <= number.size(); ++i) {
        const auto dot = number.find('.', start);
        const std::string part = number.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        try {
            parts[i] = part.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(part));
        } catch (const std::exception&) {
            // std::stoul throws for a part without leading digits or with a value out of range,
            // and the whole number is then refused, not just that part.
            return std::nullopt;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return base::data::Version(parts[0], parts[1], parts[2]);
}

// Gives a "language-COUNTRY" code from the first preferred language, or from the runtime's code
// when the list or its first entry is empty. "fr" becomes "fr-CA" and "EN-us" becomes "en-US". A
// code of another length without a dash goes wholly into the second part, so "fra" gives "-FRA".
// The result contains a dash in each case, and applicationLanguage() relies on that.
std::string KelMobile::systemLanguage(const std::vector<std::string>& preferred, std::string_view runtimeCode) {
    std::string candidate = preferred.empty() || preferred.front().empty() ? std::string(runtimeCode) : preferred.front();
    if (candidate.size() == 2) candidate += "-CA";
    const auto dash = candidate.find('-');
    if (dash == std::string::npos) return "-" + upper(candidate);
    return lower(candidate.substr(0, dash)) + "-" + upper(candidate.substr(dash + 1));
}

std::string KelMobile::applicationLanguage(const std::vector<std::string>& preferred, std::string_view runtimeCode) {
    const std::string system = systemLanguage(preferred, runtimeCode);
    // The search needs no test for failure, since systemLanguage() puts a dash in each of its
    // results. The part before it may be empty.
    const auto dash = system.find('-');
    return base::xml::TextsXML::languageCodeFor(system.substr(0, dash), system.substr(dash + 1));
}

void KelMobile::chooseLanguage() {
    auto& h = platform::host::Host::get();
    const std::string runtimeCode = h.runtimeLanguage();
    const std::string chosen = applicationLanguage(h.languages(), runtimeCode);
    language().setLocalizedLanguage(chosen);
    _log.info("Langue appliquée: " + chosen + " (langue système: " + runtimeCode + ")");
}

// Runs at most once per activation, guarded by _orientationApplied. The debug build on Windows is
// tested first, so it turns freely even when the display does not count as a tablet. Otherwise
// phones are held in landscape and tablets follow the device.
void KelMobile::applyOrientationRule() {
    if (_orientationApplied) return;
    const auto os = host().os().type();
    if (isDebugBuild() && os == EDeviceOSType::OS_WINDOWS) {
        _stage.setAutoOrients(true);
    } else if (!host().display().isTablet()) {
        _stage.setAspectRatio(platform::display::StageAspectRatio::Landscape);
        if (os == EDeviceOSType::OS_BLACKBERRY) _stage.setAutoOrients(false);
    } else {
        _stage.setAutoOrients(true);
    }
    _orientationApplied = true;
}

void KelMobile::logStart() {
    const auto& d = host().display();
    const auto& v = descriptor().version();
    const std::string device = host().os().isMobile() ? (d.isTablet() ? "tablette" : "téléphone") : "ordinateur";
    // The scale is logged as a whole percentage, so 1.333 appears as 133 %.
    _log.info(descriptor().name() + " " + v.getDisplayString(".", false) + " (" + (isDebugBuild() ? "DEBUG" : "release") +
              ") - " + EDeviceOSType::toString(host().os().type()) + " " + host().os().version().join(".") + " - " +
              device + " - écran " + std::to_string(int(d.physicalWidth())) + "x" +
              std::to_string(int(d.physicalHeight())) + " à " + std::to_string(d.dpi()) + " dpi, échelle " +
              std::to_string(int(std::lround(nativeScale() * 100))) + " % - scène " + std::to_string(stageWidth()) +
              "x" + std::to_string(stageHeight()));
    _log.info("Build " + std::to_string(v.build()) + ", " + v.info().value_or(""));
    if (isDebugBuild()) _log.warn("Attention: ceci est une version de débogage.");
}

// Fills only what is known at the start. _doInvoke() adds the link later, without its token, and
// connectToActivity() adds a guest's names.
void KelMobile::fillUsageData() {
    auto& h = platform::host::Host::get();
    const auto& v = descriptor().version();
    _appUsageData.app = descriptor().name() + " v" + v.join(".");
    _appUsageData.language = systemLanguage(h.languages(), h.runtimeLanguage()) + " / " + h.runtimeLanguage();
    _appUsageData.os = EDeviceOSType::toString(host().os().type()) + " (" + host().os().description() + ")";
    const auto& d = host().display();
    _appUsageData.deviceType = host().os().isDesktop() ? "desktop" : d.isTablet() ? "tablet" : "phone";
    _appUsageData.screen = std::to_string(int(d.physicalWidth())) + "x" + std::to_string(int(d.physicalHeight())) +
                           "@" + std::to_string(d.dpi());
}

void KelMobile::describeClient() {
    core::api::ClientDescription client;
    client.appName = descriptor().name();
    client.version = descriptor().version().join(".");
    client.os = EDeviceOSType::toString(host().os().type()) + " " + host().os().version().join(".") + " (" +
                host().os().description() + ")";
    client.browser = std::string(kRuntimeName) + " " + runtimeVersion().join(".");
    // This is the language that chooseLanguage() applied, which may differ from the system's; the
    // usage record keeps the system's instead.
    client.language = language().localizedLanguage();
    _kel->setClient(std::move(client));
}

void KelMobile::prepareTestLinks() {
    // The link templates begin with "/", so the server must not end with one: "host/" has to give
    // "host/guestActivity".
    const std::string server = withoutTrailingSlash(_options.offeredServerURL);
    // Without an offered server the list stays empty, and the test keys are logged but open
    // nothing.
    if (server.empty()) return;
    // The position is the key: entry 0 belongs to F1 and entry 1 to F2.
    _testLinks = {"kel:" + server + kTestGuestLink, "kel:" + server + kTestAccountLink};
}

// Lets a handler hear an input event wherever on the stage it happens. Two subscriptions are
// needed, each with its own copy of the handler, and both live as long as the given lifetime:
// _lifetime for permanent ones, _gestureRelease for the one that lasts a single press.
template <class E, class F>
void KelMobile::watchStage(std::string_view type, F handler, platform::events::Lifetime& into) {
    // Events of the nodes on their way down, and those of the stage itself (at the target, where
    // capturing listeners hear nothing).
    into += _stage.subscribe(type, [handler](E& e) { handler(e); }, platform::events::Capture::Yes);
    into += _stage.subscribe(type, [handler](E& e) {
        // An event on a node was already heard by the capturing subscription. Without this test it
        // would be handled a second time when it bubbles up to the stage.
        if (e.eventPhase() == platform::events::EventPhase::AtTarget) handler(e);
    });
}

// --- display, language, screens ---

void KelMobile::_addedHandler() {
    // The application can be added to the stage more than once; an existing background shows that
    // the screens and text subscriptions are already set up.
    if (_bg) return;
    _bg = &addChildAt(std::make_unique<ui::views::ViewBackground>(), 0);
    using base::xml::TextsXML;
    _lifetime += _texts.subscribe(TextsXML::TEXT_LOADED, [this] { _textsLoadedHandler(); });
    _lifetime += _texts.subscribe(TextsXML::TEXT_LOAD_ERROR, [this] { _textsErrorHandler(TextsXML::TEXT_LOAD_ERROR); });
    _lifetime +=
        _texts.subscribe(TextsXML::TEXT_PARSE_ERROR, [this] { _textsErrorHandler(TextsXML::TEXT_PARSE_ERROR); });
    // Loading starts after the three subscriptions, so a result that arrives during the call is
    // still heard.
    loadTexts(language().localizedLanguage());
}

void KelMobile::loadTexts(const std::string& code) {
    // Keeps the file last asked for. _textsErrorHandler compares it with the English file to
    // decide whether a fallback is left.
    _languageFile = base::xml::TextsXML::languageFilePath(code);
    _log.info("Chargement des textes: " + _languageFile + "...");
    _texts.load(_languageFile);
}

void KelMobile::_textsErrorHandler(const std::string& type) {
    _log.error("Erreur au chargement des textes " + _languageFile + ": " + type);
    // The English file stands in for another one; without it there is only a built-in notice.
    const std::string english = base::xml::TextsXML::languageFilePath(kDefaultLanguage);
    // This allows one fallback at most. If the French file fails, the English one is loaded; if
    // that fails too, _languageFile already names it and the notice is shown instead of loading
    // again.
    if (_languageFile != english) {
        loadTexts(kDefaultLanguage);
        return;
    }
    if (!_textsFailure) _textsFailure = &addChild(std::make_unique<ui::views::TextsFailureNotice>(screenContext()));
}

// Created at the first use and then shared by the screens and the failure notice. It refers to
// _texts and *_kel, so the facade has to exist by then.
ui::views::AppContext& KelMobile::screenContext() {
    if (!_screenContext) _screenContext = std::make_unique<ui::views::AppContext>(_texts, *_kel, *this);
    return *_screenContext;
}

// A class given in the options replaces the built-in screen. homeActive() asks this same method,
// so a replaced home screen is still recognised as home.
base::ui::views::ViewClass KelMobile::homeClass() const {
    return _options.screens.home ? _options.screens.home : base::ui::views::ViewClass::of<ui::views::ViewHome>();
}

void KelMobile::_textsLoadedHandler() {
    // The texts may report a load more than once; the screen area is built only for the first.
    if (_contents) return;
    try {
        using namespace base::ui::views;
        auto area = std::make_unique<Views>(screenContext(), stageSize(), ViewsChangerClass::of<ViewsChangerSlide>(),
                                            std::make_shared<ViewsChangerSlideSettings>(0.3));
        // The reference is taken before area is moved into the display list. The object itself
        // stays where it is, so the subscriptions below can still use it.
        Views& views = *area;
        View* home = views.show(homeClass());
        // Placed just above the background, so anything added on top of the application earlier
        // stays on top.
        _contents = &addChildAt(std::move(area), getChildIndex(*_bg) + 1);
        _lifetime += views.subscribe(ViewsEvent::CHANGED, [this] { _viewsChangedHandler(); });
        if (home) _firstDisplay = home->subscribe(ui::views::ViewHome::FIRST_DISPLAY, [this] { _firstDisplayHandler(); });
    } catch (...) {
        _log.catchError("_textsLoadedHandler");
    }
}

// Recomputes what construct() set for the toast, then resizes the screens. For a stage of 800x600
// the toast sits at (400, 540) and is at most 740 wide. A square stage is logged as landscape.
void KelMobile::_stageResizeHandler() {
    if (_minimized) return;
    const int w = stageWidth(), h = stageHeight();
    if (auto* n = base::ui::Notification::instance())
        n->setStyles({{"position", platform::display::Point{w / 2.0, h - 60.0}}, {"maxWidth", double(w - 60)}});
    _log.info("Taille de la scène: " + std::to_string(w) + "x" + std::to_string(h) + " (" +
              (w >= h ? "paysage" : "portrait") + ")");
    if (_contents) _contents->setSize(base::geom::Size(w, h));
}

// --- links ---

void KelMobile::_invokeHandler(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return;
    std::string text;
    // The pieces are joined with commas, so a link that arrives as several arguments, "a" and "b",
    // is read as the single text "a,b".
    for (std::size_t i = 0; i < arguments.size(); ++i) text += (i ? "," : "") + arguments[i];
    if (!InvokeLink::acceptable(text) || text.find("://") == std::string::npos) {
        _log.error("_invokeHandler: L'URL d'invocation n'est pas valide.");
        return;
    }
    AppInvoke record;
    try {
        // An acceptable text starts with "kel:", so the first colon is the scheme's and the record
        // gets the text from the server address on.
        record.fromURL(std::string_view(text).substr(text.find(':') + 1));
    } catch (const std::exception& e) {
        _log.error(std::string("_invokeHandler: ") + e.what());
        return;
    }
    _log.info("invoked: " + InvokeLink::withoutToken(text));
    // Set only once the link has been parsed, so a rejected one holds nothing back. It makes
    // waitsForFirstDisplay() keep the link until the home screen has shown itself.
    if (!_launchTurnOver) _holdLaunchLink = true;
    _log.info("activity: " + record.activityID);
    if (!_dataStore->ready()) {
        // Completing the names needs the store, so the record waits for _storeReadyHandler. There
        // is one place, and a later link replaces an earlier one.
        _awaitingStore = std::move(record);
        return;
    }
    completeNames(record);
    _doInvoke(record);
}

// Fills gaps in a link from what the last successful sign-in saved, so the store must be ready.
// The account name is kept per server domain, under the key that _authenticationSuccessHandler
// writes.
void KelMobile::completeNames(AppInvoke& r) {
    if (r.action == AppInvokeAction::USER_ACTIVITY && r.userName.empty())
        r.userName = textOf(_dataStore->read(base::utils::URLHelper::extractDomain(r.serverURL) + "_userName"));
    // One missing guest name replaces both, so a first name from the link is not paired with a
    // stored last name. A link with only "Gaston" takes the stored first and last names.
    if (r.action == AppInvokeAction::GUEST_ACTIVITY && (r.firstName.empty() || r.lastName.empty())) {
        r.firstName = textOf(_dataStore->read("userFirstName"));
        r.lastName = textOf(_dataStore->read("userLastName"));
    }
}

// Once the first display is done nothing waits. Before that, a link from the launch waits in any
// case, and a later one only while a window is open over the active screen. A screen that is not a
// ViewExtended has no windows to wait for.
bool KelMobile::waitsForFirstDisplay() const {
    if (_firstDisplayDone) return false;
    if (_holdLaunchLink) return true;
    auto* screen = _contents ? dynamic_cast<base::ui::views::ViewExtended*>(_contents->activeView()) : nullptr;
    if (!screen) return false;
    for (auto* w : screen->windows().instances())
        if (w->opened()) return true;
    return false;
}

bool KelMobile::homeActive() const {
    return _contents && homeClass().isInstance(_contents->activeView());
}

// Only one link waits at a time, and a newer one overwrites it. The record may be *_pending
// itself, when runFirstDisplay() or routePending() sends it through _doInvoke().
void KelMobile::setPending(const AppInvoke& record) {
    if (_pending)
        _pending->copyFrom(record);
    else
        _pending = record;
}

// The event carries no link. The record must therefore be in _invokeSettings or in _pending before
// this call: the first when home is active, the second when another screen is showing.
void KelMobile::dispatchInvoke() {
    events::KelMobileEvent e(events::KelMobileEvent::INVOKE);
    dispatchEvent(e);
}

// Decides what becomes of a link. Too early, it is kept for later; on the home screen it becomes
// the current record at once; during a session for the same activity and user it is ignored;
// anywhere else it is kept as pending and announced, and the current record stays untouched.
void KelMobile::_doInvoke(AppInvoke& record) {
    try {
        if (!_contents || waitsForFirstDisplay()) {
            setPending(record);
            return;
        }
        _appUsageData.invokeURL = record.url ? InvokeLink::withoutToken(*record.url) : std::string();
        if (homeActive()) {
            _invokeSettings.copyFrom(record);
            // The record may be *_pending, which this destroys. The copy has to come before it,
            // and record must not be read after it.
            _pending.reset();
            dispatchInvoke();
            return;
        }
        const auto session = sessionClass();
        // Opening the link of activity 1001 for user 9001 again during that very session changes
        // nothing. Another activity or another user goes on as a new link.
        if (session.isInstance(_contents->activeView()) && record.activityID == _invokeSettings.activityID &&
            record.userID == _invokeSettings.userID)
            return;
        setPending(record);
        dispatchInvoke();
    } catch (...) {
        _log.catchError("_doInvoke");
    }
}

// Delivers a waiting link when the home screen becomes active. _pending is emptied before the
// dispatch, so a screen change made by a listener does not deliver the link twice.
void KelMobile::_viewsChangedHandler() {
    if (waitsForFirstDisplay() || !homeActive() || !_pending) return;
    _invokeSettings.copyFrom(*_pending);
    _pending.reset();
    dispatchInvoke();
}

void KelMobile::_firstDisplayHandler() {
    // The first display counts once per run, so the subscription is dropped at its first event.
    _firstDisplay.reset();
    if (!_dataStore->ready()) {
        // The pending link and the remembered sign-in both depend on the store; _storeReadyHandler
        // runs the first display when it opens.
        _firstDisplayWaiting = true;
        return;
    }
    runFirstDisplay();
}

void KelMobile::_storeReadyHandler() {
    // The link goes before the first display. A launch link is then already in _pending when
    // runFirstDisplay() looks, and takes the place of the remembered sign-in.
    if (_awaitingStore) {
        AppInvoke record = std::move(*_awaitingStore);
        _awaitingStore.reset();
        completeNames(record);
        _doInvoke(record);
    }
    if (_firstDisplayWaiting) {
        _firstDisplayWaiting = false;
        runFirstDisplay();
    }
}

void KelMobile::runFirstDisplay() {
    // Set before _doInvoke() is called, because waitsForFirstDisplay() reads it; otherwise a
    // launch link would be put back into _pending instead of being delivered.
    _firstDisplayDone = true;
    if (_pending) {
        _doInvoke(*_pending);
        return;
    }
    // The password lives only in the encrypted store; the plain one never has it.
    if (!_dataStore->isSecured()) return;
    // A single sign-on leaves an empty password: the form then opens without submitting itself.
    const platform::Value stored = _dataStore->read("password");
    // Without a stored password, as after accessHome() or a failed sign-in, the home screen is
    // left as it is.
    if (!stored.isString()) return;
    const std::string scrambled(stored.asString());
    const std::string serverURL = textOf(_dataStore->read("serverURL"));
    // The servers are compared only when one is offered, and trailing slashes do not count:
    // "host/" matches "host". A remembered password is thus not used for a session offered on a
    // different server.
    if (!_options.offeredServerURL.empty() &&
        withoutTrailingSlash(serverURL) != withoutTrailingSlash(_options.offeredServerURL)) {
        _log.info("Connexion mémorisée pour un autre serveur que celui de cette session: ignorée");
        return;
    }
    AppInvoke remembered;
    remembered.serverURL = serverURL;
    remembered.userName = textOf(_dataStore->read(base::utils::URLHelper::extractDomain(serverURL) + "_userName"));
    // The user name is the second argument here just as it was for encrypt(), so it has to be read
    // first. If decryption gives no result the password is empty.
    remembered.userPassword = base::crypto::Crypto::decrypt(scrambled, remembered.userName).value_or("");
    remembered.action = AppInvokeAction::USER_LOGIN;
    // The remembered sign-in takes the same path as a link: _doInvoke() copies it to
    // _invokeSettings and announces it when home is active.
    _pending = std::move(remembered);
    _doInvoke(*_pending);
}

// --- debug aids ---

void KelMobile::_keyUpHandler(const platform::input::KeyboardEvent& e) {
    const std::uint32_t index = e.keyCode() - platform::input::Keyboard::F1;
    // F1 gives index 0, and F1 to F3 pass. The first test catches codes below F1, for which the
    // unsigned subtraction wraps round to a huge index.
    if (e.keyCode() < platform::input::Keyboard::F1 || index > 2) return;
    _log.debug("Lien de test " + std::to_string(index + 1));
    // The size test covers both an empty list and F3, which has no link.
    if (index < _testLinks.size()) _invokeHandler({_testLinks[index]});
}

// Starts the console gesture when a press falls in the top left corner, whose size grows with
// nativeScale(). Each press first drops the former gesture and its release listeners, so at most
// one is followed at a time.
void KelMobile::_pressHandler(const platform::input::MouseEvent& e) {
    const double corner = kGesture.corner * nativeScale();
    _gestureRelease.release();
    _gesture.reset();
    if (e.stageX() > corner || e.stageY() > corner) return;
    _gesture = std::make_pair(e.stagePoint(), platform::runtime::getTimer());
    using platform::input::MouseEvent;
    watchStage<MouseEvent>(MouseEvent::MOUSE_UP, [this](MouseEvent& up) { _releaseHandler(up); }, _gestureRelease);
}

void KelMobile::_releaseHandler(const platform::input::MouseEvent& e) {
    _gestureRelease.release();
    if (!_gesture) return;
    // The binding copies the point and the time, so they stay usable after the reset on the next
    // line.
    const auto [from, at] = *_gesture;
    _gesture.reset();
    const double distance = kGesture.distance * nativeScale();
    // The drag has to go both right and down by at least the distance and end within the time
    // limit. A move to the left or up gives a negative difference and fails.
    if (e.stageX() - from.x >= distance && e.stageY() - from.y >= distance &&
        platform::runtime::getTimer() - at <= kGesture.maxMs)
        toggleConsole();
}

// The first call in a release build starts the console, enables logging and shows it. Later calls,
// and all calls in a debug build where construct() started it, only switch its visibility; logging
// stays on.
void KelMobile::toggleConsole() {
    auto& console = base::console::Console::get();
    if (!console.started()) {
        console.start(*this, _options.consolePassword);
        base::log::ConsoleChannelORU::setConsoleEnabled(true);
        _log.setEnabled(true);
        console.setVisible(true);
        _log.info("Console activée");
        return;
    }
    console.setVisible(!console.visible());
}

// --- navigation ---

namespace {

// The memory the process holds, in megabytes; 0 where it cannot be read.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    // The first field of statm is the total program size, the second the resident part. Both count
    // memory pages.
    if (!(statm >> pages >> resident)) return 0;
    // 25600 resident pages of 4096 bytes give 100 megabytes.
    return resident * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string megabytes(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// The built-in screen is only the fallback. _doInvoke() and stopSyncApp() use this class to
// recognise a running session, so the test and the screen shown by showSyncApp() must come from
// the same method.
base::ui::views::ViewClass KelMobile::sessionClass() const {
    return _options.screens.session ? _options.screens.session
                                    : base::ui::views::ViewClass::of<ui::views::ViewCommunication>();
}

base::ui::views::ViewClass KelMobile::activitiesClass() const {
    return _options.screens.activities ? _options.screens.activities
                                       : base::ui::views::ViewClass::of<ui::views::activities::ViewActivities>();
}

base::ui::views::ViewClass KelMobile::accessClass() const {
    return _options.screens.access ? _options.screens.access
                                   : base::ui::views::ViewClass::of<ui::views::ViewAccess>();
}

// A connected guest does not count as signed in, so stopSyncApp() sends guests to the home screen
// and not to the activity list. The user record is read only when connected.
bool KelMobile::signedIn() const { return core::Kel::connected() && !core::Kel::userInfo().isGuest; }

// login() and connectToActivity() call this at each attempt. The two flags keep the subscriptions
// single; otherwise a second attempt would save and log each result twice.
void KelMobile::listenBackEnd(bool accessConfig) {
    using core::events::KelCoreEvent;
    if (!_backEndListening) {
        _backEndListening = true;
        _lifetime += _kel->subscribe(KelCoreEvent::CONNECTION_SUCCESS,
                                     [this] { _log.info("Connexion au serveur réussie"); });
        _lifetime += _kel->subscribe(KelCoreEvent::CONNECTION_FAILED,
                                     [this](KelCoreEvent& e) { _connectionFailedHandler(e); });
        _lifetime += _kel->subscribe(KelCoreEvent::AUTHENTICATION_SUCCESS, [this] { _authenticationSuccessHandler(); });
    }
    if (accessConfig && !_accessListening) {
        _accessListening = true;
        _lifetime += _kel->subscribe(KelCoreEvent::ACCESSCONFIG_SUCCESS, [] {});
        _lifetime += _kel->subscribe(KelCoreEvent::ACCESSCONFIG_ERROR, [this](KelCoreEvent& e) {
            _log.error("Erreur de configuration d'accès: " + e.message());
        });
    }
}

void KelMobile::_connectionFailedHandler(const core::events::KelCoreEvent& e) {
    // The facade fires this for a sign-in that failed only (a later call's network failure is
    // "KelCore.NetworkError"), so a wrong password is not tried again at the next start.
    _log.error(e.type() + ": " + e.message());
    _invokeSettings.userPassword.clear();
    _dataStore->erase("password");
}

// Saves what the next link or start will need: completeNames() reads back the names, and
// runFirstDisplay() the server, user name and password. The values come from _invokeSettings, so
// it must still hold the record the sign-in was made with.
void KelMobile::_authenticationSuccessHandler() {
    try {
        if (core::Kel::userInfo().isGuest) {
            _dataStore->write("userFirstName", platform::Value(_invokeSettings.firstName));
            _dataStore->write("userLastName", platform::Value(_invokeSettings.lastName));
        } else {
            // The domain is part of the key, so each server keeps its own last user name.
            const std::string host = base::utils::URLHelper::extractDomain(_invokeSettings.serverURL);
            _dataStore->write("serverURL", platform::Value(_invokeSettings.serverURL));
            _dataStore->write(host + "_userName", platform::Value(_invokeSettings.userName));
            _dataStore->write("serverType", platform::Value(core::Kel::serverType().value_or("")));
            // The password only goes to the encrypted store; the plain one must not hold it.
            if (_dataStore->isSecured())
                _dataStore->write("password", platform::Value(base::crypto::Crypto::encrypt(
                                                  _invokeSettings.userPassword, _invokeSettings.userName)));
            else
                _dataStore->erase("password");
        }
    } catch (...) {
        // A failure to save is only logged. The password in memory is still cleared below and the
        // network detection still starts.
        _log.catchError("_authenticationSuccessHandler");
    }
    // The outcome is known: the password is kept no longer than its secured copy needs.
    _invokeSettings.userPassword.clear();
    const std::string probe = core::Kel::apiURL() + "/NetTest";
    base::net::NetworkHelper::activateDetection(probe, 60);
    _log.info("Activation de la détection réseau: " + probe);
}

// Only these four fields change; serverType and the rest keep their last values. They are filled
// in before connect(), because the success handler saves from them.
void KelMobile::login(const std::string& serverURL, const std::string& username, const std::string& password) {
    try {
        listenBackEnd(false);
        _invokeSettings.serverURL = serverURL;
        _invokeSettings.userName = username;
        _invokeSettings.userPassword = password;
        _invokeSettings.action = AppInvokeAction::USER_LOGIN;
        _kel->setServerURL(serverURL);
        _kel->connect(serverURL, username, password, _invokeSettings.serverType);
    } catch (...) {
        _log.catchError("login");
    }
}

// Signs in with the current record, which must be filled in beforehand. asGuest decides first,
// whatever the record's action; then a single sign-on sends only its token, and any other action
// the user name and password.
void KelMobile::connectToActivity(bool asGuest) {
    try {
        listenBackEnd(true);
        const AppInvoke& r = _invokeSettings;
        _kel->setServerURL(r.serverURL);
        if (asGuest) {
            _appUsageData.userFirstName = r.firstName;
            _appUsageData.userLastName = r.lastName;
            _kel->connectGuest(r.serverURL, r.userID, r.activityID, r.firstName, r.lastName);
        } else if (r.action == AppInvokeAction::SSO_USER_ACTIVITY) {
            _kel->connectSSO(r.serverURL, r.tokenSSO);
        } else {
            _kel->connect(r.serverURL, r.userName, r.userPassword, r.serverType);
        }
    } catch (...) {
        _log.catchError("connectToActivity");
    }
}

void KelMobile::accessActivities() {
    try {
        if (_contents) _contents->show(activitiesClass());
    } catch (...) {
        _log.catchError("accessActivities");
    }
}

// Only the activity comes from the argument. The title, presenter and picture come from
// _invokeSettings, so that record should describe the same activity. Without a picture identifier
// no picture address is built.
void KelMobile::accessActivity(const std::string& activityID) {
    try {
        if (!_contents) return;
        const std::string picture = _invokeSettings.presenterPictureID.empty()
                                        ? std::string()
                                        : core::Kel::getPictureURL(_invokeSettings.presenterPictureID);
        _contents->show(accessClass(),
                        std::make_shared<ui::views::settings::ViewAccessSettings>(
                            ui::views::ViewAccess::LOADING, _invokeSettings.title,
                            _invokeSettings.presenterName, activityID, std::nullopt, picture));
    } catch (...) {
        _log.catchError("accessActivity");
    }
}

// Takes over the link that _doInvoke() left in _pending when another screen was active. Only here
// does it replace the current record; with nothing pending, the current activity is opened.
void KelMobile::accessInvokedActivity() {
    if (_pending) {
        _invokeSettings.copyFrom(*_pending);
        _pending.reset();
    }
    accessActivity(_invokeSettings.activityID);
}

// Does nothing until the texts have loaded and the screen area exists.
void KelMobile::showBack(const base::ui::views::ViewClass& view, base::ui::views::ViewSettingsPtr settings) {
    if (_contents) _contents->show(view, std::move(settings), std::nullopt, true, true);
}

// Signs out. Only the screen change can fail quietly: the session, the password in memory and in
// the store, and the connection are dealt with whether or not it worked. The stored server and
// user name remain, but without a password the next start does not sign in by itself.
void KelMobile::accessHome() {
    try {
        showBack(homeClass());
    } catch (...) {
        _log.catchError("accessHome");
    }
    terminateSyncApp();
    _invokeSettings.userPassword.clear();
    _dataStore->erase("password");
    _kel->disconnect();
}

void KelMobile::cancelPendingInvoke() { _pending.reset(); }

// Opens the session for the activity whose access record the facade holds. Without that record the
// exception is caught below, and there is neither a session nor a keep-awake request.
void KelMobile::startSyncApp() {
    try {
        const core::api::APIAccessInfoObject* access = core::Kel::accessConfig();
        if (!access) throw std::runtime_error("pas de configuration d'accès");
        // The session screen shows the access record's title, however the activity was reached.
        if (access->Title && !access->Title->empty())
            _invokeSettings.title = base::utils::URLHelper::unescapeText(*access->Title);
        // The slash is removed and put back, so "host" and "host/" both give "host/application/".
        const std::string applicationURL = withoutTrailingSlash(_invokeSettings.serverURL) + "/application/";
        std::unique_ptr<core::sync::KelSync> made =
            _options.syncFactory
                ? _options.syncFactory(applicationURL)
                : std::make_unique<core::sync::KelSyncMobile>(descriptor(), &core::Kel::userInfo(), applicationURL,
                                                              core::Kel::serverInfo(), *access, nullptr, &_stage);
        // The facade takes ownership; this pointer is only for the calls below.
        core::sync::KelSync* sync = _kel->startSync(std::move(made));
        using core::sync::events::KelSyncEvent;
        // Both endings are subscribed to before any connection is made, so one that comes at once
        // is still handled.
        for (const char* type : {KelSyncEvent::SESSIONENDED, KelSyncEvent::KICKED})
            _lifetime += sync->subscribe(type, [this](KelSyncEvent& e) { onAppSessionEnd(e.info()); });
        // A participant who must wait gets the waiting connection first; connectSyncApp() makes
        // the full one later on the same session.
        if (access->MustWait == "1")
            sync->makeWaitingConnection();
        else
            sync->makeConnection();
        // Stays in force until terminateSyncApp() withdraws it.
        platform::runtime::NativeApplication::get().setKeepAwake(true);
    } catch (...) {
        _log.catchError("startSyncApp");
    }
}

void KelMobile::connectSyncApp() {
    if (core::sync::KelSync* sync = core::Kel::syncApp()) sync->makeConnection();
}

void KelMobile::showSyncApp() {
    try {
        if (_contents)
            _contents->show(sessionClass(), std::make_shared<base::ui::mobile::ViewMobileSettings>(true, true));
    } catch (...) {
        _log.catchError("showSyncApp");
    }
}

// The reason is stored first because quit() without an argument leaves _exitInfo as it is, and
// stopSyncApp() chooses the screen from it.
void KelMobile::onAppSessionEnd(const core::sync::info::ExitInfo& exitInfo) {
    _exitInfo = exitInfo;
    quit();
}

void KelMobile::quit(std::optional<core::sync::info::ExitInfo> exitInfo) {
    if (exitInfo) _exitInfo = std::move(exitInfo);
    // A guest's sign-in ends with the session; an account stays signed in.
    if (!core::Kel::connected() || core::Kel::userInfo().isGuest) _kel->disconnect();
    stopSyncApp();
}

// The activity identifier is left empty because the session is over. The title and presenter are
// still those of the session, as a pending link has not yet replaced _invokeSettings.
void KelMobile::showAccessAfterSession(const char* status, std::optional<std::string> prompt) {
    showBack(accessClass(), std::make_shared<ui::views::settings::ViewAccessSettings>(
                                status, _invokeSettings.title, _invokeSettings.presenterName, "", std::move(prompt)));
}

void KelMobile::routePending() {
    if (_pending) _doInvoke(*_pending);
}

// Chooses the screen that follows a session, then closes it. Being removed or already connected
// elsewhere is explained on the access screen, even if a link is waiting. Another ending shows
// that the activity is over, but only without a waiting link. A manual exit, a waiting link or a
// call from outside the session screen leads to the activity list or home, and the link is then
// handled.
void KelMobile::stopSyncApp() {
    using core::sync::info::ExitInfo;
    using ui::views::settings::ViewAccessSettings;
    try {
        // Without exit information the code is MANUAL, so the branches for the other codes are
        // reached only when _exitInfo has a value and may be dereferenced.
        const std::uint32_t code = _exitInfo ? _exitInfo->code() : ExitInfo::MANUAL;
        const bool fromSession = _contents && sessionClass().isInstance(_contents->activeView());
        if (fromSession && code == ExitInfo::KICKED) {
            const std::string& message = _exitInfo->message();
            showAccessAfterSession(ui::views::ViewAccess::KICKED,
                                   message.empty() ? std::nullopt : std::optional<std::string>(message));
        } else if (fromSession && code == ExitInfo::ALREADY_CONNECTED) {
            showAccessAfterSession(ui::views::ViewAccess::KICKED,
                                   _texts.getHTMLText("views.viewAccess.kicked.alreadyConnected"));
        } else if (fromSession && code != ExitInfo::MANUAL && !_pending) {
            showAccessAfterSession(ui::views::ViewAccess::ACTIVITYENDED, std::nullopt);
        } else {
            if (signedIn())
                accessActivities();
            else
                showBack(homeClass());
            routePending();
        }
    } catch (...) {
        _log.catchError("stopSyncApp");
    }
    // Outside the try block, so the session is closed even when changing the screen failed.
    terminateSyncApp();
}

// Does nothing without a session, so accessHome() can call it at any time.
void KelMobile::terminateSyncApp() {
    if (!core::Kel::syncApp()) return;
    const double before = residentMegabytes();
    _log.warn("Mémoire utilisée avant la fermeture de la session: " + megabytes(before) + " Mo");
    try {
        // An exception here is logged and the steps after it still run, so the device does not
        // stay awake because of a failed closing.
        _kel->stopSync();
    } catch (...) {
        _log.catchError("terminateSyncApp");
    }
    const double after = residentMegabytes();
    // The freed amount is the difference: 150.00 before and 120.50 after give 29.50. It is
    // negative if memory grew meanwhile.
    _log.warn("Mémoire utilisée après la fermeture de la session: " + megabytes(after) + " Mo (" +
              megabytes(before - after) + " Mo libérés)");
    platform::runtime::NativeApplication::get().setKeepAwake(false);
}

void KelMobile::openSuggestionWin() {
    try {
        auto* screen = _contents ? dynamic_cast<base::ui::views::ViewExtended*>(_contents->activeView()) : nullptr;
        // Windows belong to the active screen, so one that is not a ViewExtended cannot show this
        // one; the exception ends in the log.
        if (!screen) throw std::runtime_error("pas de gestionnaire de fenêtres");
        base::ui::windows::Windows& manager = screen->windows();
        const double s = nativeScale();
        // The size follows the display: at a scale of 2 the window is 900 by 540.
        auto record = std::make_shared<ui::windows::WindowSettings>(
            _texts.getText("views.suggestion.title"), base::geom::RectSize(0, 0, 450 * s, 270 * s),
            base::ui::GraphicClass::of<ui::views::IconSuggestion>(),
            base::ui::views::ViewClass::of<ui::views::ViewSuggestion>(), nullptr, true,
            _texts.getText("views.suggestion.cancelBtn"), false, true);
        manager.open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(), record);
        // Kept apart from _lifetime because it serves a single closing. Closing the window over
        // the access screen leads home; over another screen the user stays there.
        _suggestionClosed = manager.subscribe(base::ui::windows::WindowsEvent::CLOSED, [this] {
            _suggestionClosed.reset();
            if (_contents && accessClass().isInstance(_contents->activeView())) showBack(homeClass());
        });
    } catch (...) {
        _log.catchError("openSuggestionWin");
    }
}
