/*
 * Builds the home screen in full at construction but puts only the product logo on display; the
 * other parts wait in KeptNodes until kelLogoAnimFinished() attaches them. A flag shared by every
 * home screen decides the path: the first screen goes through fadeIn(), firstDisplay() and the
 * start timer to the FIRST_DISPLAY event, while a later one attaches everything from its
 * constructor. Button clicks and the shell's INVOKE event lead to the window openers, which read
 * the request from the shell's invokeSettings() record. On a screen that is too small, INVOKE is
 * not subscribed and the parts are never attached.
 */
#include "ui/views/ViewHome.h"

#include <cmath>
#include <initializer_list>

#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/app/AppDescriptor.h"
#include "base/devices/HostDevice.h"
#include "base/local/LocalDataStore.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/windows/Windows.h"
#include "base/ui/windows/WindowsEvent.h"
#include "base/ui/windows/WindowOpenerSlideOptions.h"
#include "base/xml/TextsXML.h"
#include "events/KelMobileEvent.h"
#include "platform/display/TextField.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/TimerEvent.h"
#include "platform/tween/NodeTween.h"
#include "platform/tween/Tweener.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonSkins.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/HomeArtwork.h"
#include "ui/views/LogoKelAnimated.h"
#include "ui/views/UISuggestionLink.h"
#include "ui/views/AppContext.h"
#include "ui/views/ViewActivityLogin.h"
#include "ui/views/ViewActivityLoginInfo.h"
#include "ui/views/ViewAuthentication.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/ViewLogin.h"
#include "ui/views/ViewNotice.h"
#include "ui/views/settings/ViewLoginSettings.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views {

using base::ui::GraphicClass;
using base::ui::views::ViewClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::WindowMobile;

namespace {

// One flag for the whole process, returned by reference so that callers can set it.
// kelLogoAnimFinished() clears it on a compatible screen and newRun() sets it again.
bool& firstDisplayPending() {
    static bool first = true;
    return first;
}

const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU log("ViewHome");
    return log;
}

// Catches and logs what a handler throws, under the operation's name.
template <class F>
void guarded(const char* operation, F&& work) {
    try {
        work();
    } catch (...) {
        channel().catchError(operation);
    }
}

// A button's own opacity (a disabled one keeps its "disabledAlpha").
platform::tween::TweenProperty buttonAlpha(buttons::ButtonLabel& button, double to) {
    // The property keeps a reference to the button, so the button must outlive the tween that uses
    // it.
    return {[&button] { return button.alpha(); }, [&button](double v) { button.setAlpha(v); }, to};
}

}  // namespace

ViewHome::ViewHome(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    IShell* shell = &AppContext::of(context()).shell();
    base::xml::TextsXML& texts = context().texts();
    // Must be known before the INVOKE subscription and the first layout() below, as both depend on
    // it.
    _compatible = isCompatibleScreen(context());
    // 2: the start timer; links only where the screen can take them.
    _lifetime += _startTimer.subscribe(platform::runtime::TimerEvent::TIMER, [this] { _startTimerHandler(); });
    // On a small screen the event has no handler here, so a link cannot open a window over the
    // incompatible-device notice.
    if (_compatible)
        _lifetime += shell->dispatcher().subscribe(events::KelMobileEvent::INVOKE, [this] { _invokeHandler(); });
    const double s = context().nativeScale();
    // 3: the debug build's stamp.
    if (context().debugBuild()) {
        auto stamp = std::make_unique<BetaStamp>();
        stamp->setScale(s);
        _betaStamp = base::ui::KeptNode<base::ui::UISprite>(std::move(stamp));
    }
    // 4: the quit button, where the application can exit.
    if (context().canExit()) {
        auto format = TextFormatMobile(TextFormatMobile::FONTS_GENERAL, kStyle.quitPoints, kStyle.quitColor, true);
        // Only the width is multiplied by the native scale here, and the padding is divided by it:
        // at a scale of 2 the button is given 64 by 32 with a padding of 2.
        auto quit = std::make_unique<buttons::ButtonLabel>("X", base::geom::Size(kStyle.quitSize * s, kStyle.quitSize),
                                                           false, format);
        quit->setStyles({{"upSkin", GraphicClass::of<buttons::TransparentSkin>()},
                         {"padding", base::geom::Padding(kStyle.quitPadding / s)}});
        quit->setAlpha(kStyle.quitAlpha);
        quit->setName("ViewHome.quit");
        _lifetime += quit->subscribe(base::ui::ButtonEvent::CLICK, [] {
            guarded("quit", [] { platform::runtime::NativeApplication::get().exit(kQuitExitCode); });
        });
        _quitBtn = base::ui::KeptNode<buttons::ButtonLabel>(std::move(quit));
    }
    // 5: the entry buttons, the maker's logo, the version line, the product logo, the link.
    const bool invokable = shell->invokable();
    // The last argument is true for exactly one entry button: the join button when there is one,
    // otherwise this one.
    auto signIn = std::make_unique<buttons::ButtonLabel>(
        "", base::geom::Size(kStyle.entryWidth * s, kStyle.entryHeight), !invokable);
    _lifetime += signIn->subscribe(base::ui::ButtonEvent::CLICK, [this] { guarded("openSignIn", [this] { openSignIn(); }); });
    _signInBtn = base::ui::KeptNode<buttons::ButtonLabel>(std::move(signIn));
    if (invokable) {
        auto join = std::make_unique<buttons::ButtonLabel>(
            "", base::geom::Size(kStyle.entryWidth * s, kStyle.entryHeight), true);
        _lifetime += join->subscribe(base::ui::ButtonEvent::CLICK, [this] { guarded("openJoin", [this] { openJoin(); }); });
        _joinBtn = base::ui::KeptNode<buttons::ButtonLabel>(std::move(join));
    }
    _makerLogo = base::ui::KeptNode<base::ui::UISprite>(std::make_unique<LogoOru>());
    auto version = base::ui::mobile::makeLabel(
        context().tablet() ? kStyle.version : kStyle.version.sized(kStyle.versionPointsPhone));
    version->setWidth(kStyle.versionWidth);
    _versionText = base::ui::KeptNode<platform::display::TextField>(std::move(version));
    // Added to the display at once, unlike the kept parts, because the intro plays on it before
    // anything else appears. The display list owns it and _logo only points to it.
    _logo = &addChild(std::make_unique<LogoKelAnimated>());
    _suggestionLink =
        base::ui::KeptNode<UISuggestionLink>(std::make_unique<UISuggestionLink>(AppContext::of(context()), UISuggestionLink::LAYOUT_HOME));
    // 6-7: texts, layout, the background.
    buildLabels();
    if (auto* bg = shell->bg()) bg->changeTo(ViewBackground::HOME, false);
    // 8: follow the size and the language.
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED,
                           [this] { guarded("layout", [this] { layout(); }); });
    _lifetime += texts.subscribe(base::xml::TextsXML::TEXT_LOADED, [this] { buildLabels(); });
    // 9: a later home screen skips the intro.
    if (!firstDisplayPending()) {
        // Jumps to the last frame, then runs the end-of-intro step by hand. This has to stay at
        // the end of the constructor, since that step attaches parts which must already be built,
        // labelled and laid out. A virtual call made here reaches this class's version, even if a
        // derived class overrides it.
        _logo->gotoAndStop(LogoKelAnimated::kFrames);
        _logo->setCacheAsBitmap(true);
        kelLogoAnimFinished();
    }
}

// Defined here, where the types that the header only declares forward are complete.
ViewHome::~ViewHome() = default;

bool ViewHome::isCompatibleScreen(const base::ui::views::ScreenContext& context) {
    const auto& d = context.host().display();
    // The limit itself passes: 600 by 400 gives exactly 240,000 and is accepted, 480 by 320 gives
    // 153,600 and is not.
    return d.physicalWidth() * d.physicalHeight() >= kMinScreenPixels;
}

// Affects the next home screen to be built. One that has already handled the end of its intro does
// not look at the flag again.
void ViewHome::newRun() { firstDisplayPending() = true; }

// Runs at construction and again whenever texts are loaded. It ends with layout() because new
// texts change the measured size of the version line, on which other positions depend.
void ViewHome::buildLabels() {
    base::xml::TextsXML& texts = context().texts();
    _signInBtn->setLabel(texts.getText("views.viewHome.selfConnectionBtn"));
    if (_joinBtn) _joinBtn->setLabel(texts.getText("views.viewHome.guestAccessBtn"));
    std::string html = texts.getHTMLText("views.viewHome.copyright");
    const std::string number = context().descriptor().version().getDisplayString(".", true);
    // Replaces each occurrence of the 9-character mark. The search resumes after the inserted
    // number, so inserted text is never scanned again: with "1.2", "v%version%" is changed at 1 to
    // "v1.2" and the search goes on from 4.
    for (auto at = html.find("%version%"); at != std::string::npos; at = html.find("%version%", at + number.size()))
        html.replace(at, 9, number);
    _versionText->setHtmlText(html);
    layout();
}

// The order matters: the maker's logo sets the bottom limit, the product logo is sized and placed
// above it, and the stamp and entry buttons then take their positions from the product logo.
void ViewHome::layout() {
    const double W = width(), H = height(), S = context().nativeScale();
    auto& maker = *_makerLogo;
    maker.move(40 * maker.scaleX(), H - maker.height() - 20 * maker.scaleX());
    const double buttons = _signInBtn->height() + (_joinBtn ? _joinBtn->height() : 0);
    // The height left for the product logo. With the maker's logo at y 500, two buttons of 40 and
    // a scale of 1, it is 500 - 80 - 10 - 25 = 385. A small screen shows no buttons, so there only
    // 50 is held back.
    const double room = _compatible ? maker.y() - buttons - 10 / S - 25 / S : H - 50;
    // The product logo from its natural size: at least 0.3 of the room, at most all of it, and
    // no wider than the screen less its margins.
    _logo->setScale(1);
    // Measured at scale 1; otherwise each new layout would start from the size the previous one
    // left.
    const double naturalW = _logo->width(), naturalH = _logo->height();
    double scale = 1;
    // With a room of 400, a logo 100 high is raised to 120 (scale 1.2) and one 500 high is reduced
    // to 400 (scale 0.8).
    if (naturalH < 0.3 * room) scale = 0.3 * room / naturalH;
    if (naturalH * scale > room) scale = room / naturalH;
    // The margin of 70 shrinks with the logo, hence the sum in the divisor: for a width of 400 and
    // a natural width of 730 the scale is 400 / 800 = 0.5, so 365 of logo and 35 of margin fill
    // the screen. This test comes last, so the width limit wins over the minimum height.
    if (naturalW * scale > W - 70 * scale) scale = W / (naturalW + 70);
    _logo->setScale(scale);
    const double logoW = _logo->width(), logoH = _logo->height();
    _versionText->move(maker.x() + maker.width() + 10 * maker.scaleX(),
                       maker.y() + (maker.height() - _versionText->textHeight()) / 2);
    // Shifts the logo right of centre by at most a quarter of the free width, so at least a
    // quarter stays free on its right. With 400 of width, a logo of 365 and a scale of 0.5, it is
    // the smaller of 17 and 8, so 8.
    const double offset = std::min(std::floor(35 * scale), std::floor((W - logoW) / 4));
    // Centres the logo, its gaps and the buttons as one block above the maker's logo; on a small
    // screen the logo stands alone in the middle.
    if (_compatible)
        _logo->move((W - logoW) / 2 + offset, (maker.y() - logoH - buttons - 25 / S - 10 / S) / 2);
    else
        _logo->move((W - logoW) / 2, (H - logoH) / 2);
    if (_betaStamp)
        _betaStamp->move(_logo->x() - 0.46 * _betaStamp->width(), _logo->y() + 0.3 * logoH);
    // The right edge of the sign-in button lines up with that of the product logo, and the join
    // button takes the same x below it.
    _signInBtn->move(_logo->x() + logoW - _signInBtn->width(), _logo->y() + logoH + 25 / S);
    if (_joinBtn) _joinBtn->move(_signInBtn->x(), _signInBtn->y() + _signInBtn->height() + 10 / S);
    if (_quitBtn) _quitBtn->move(W - _quitBtn->width(), 0);
    auto& link = *_suggestionLink;
    // Uses the width of the text, not of the field, which is fixed at 400. With 350 left, a link
    // 340 wide still fits beside the text with its gap of 10; a wider one moves above the version
    // line.
    const double rightRoom = W - _versionText->x() - _versionText->textWidth();
    link.move(W - link.width() - maker.x(), rightRoom < link.width() + 10
                                                ? _versionText->y() - link.height() - 5 / S
                                                : H - link.height() - 20 * maker.scaleX());
}

void ViewHome::kelLogoAnimFinished() {
    if (_ready) return;
    // Set before the work, so a second call does nothing, even if the first one failed part way.
    _ready = true;
    guarded("kelLogoAnimFinished", [this] {
        // Returns before the shared flag is cleared, so the next home screen still counts as the
        // first. The null close label gives a window without a close button.
        if (!_compatible) {
            openWindow("views.incompatibleDevice.title", width(), height(), GraphicClass::of<IconWarning>(),
                       ViewClass::of<ViewIncompatibleDevice>(), nullptr, nullptr);
            return;
        }
        if (_quitBtn) _quitBtn.attachTo(*this);
        _signInBtn.attachTo(*this);
        if (_joinBtn) _joinBtn.attachTo(*this);
        _makerLogo.attachTo(*this);
        if (_betaStamp) _betaStamp.attachTo(*this);
        if (firstDisplayPending()) {
            // Cleared before the fade starts, so a home screen that replaces this one during the
            // fade skips the intro.
            firstDisplayPending() = false;
            fadeIn();
            return;
        }
        // The start timer is not started on this path, so a later home screen sends no
        // FIRST_DISPLAY.
        _versionText.attachTo(*this);
        _suggestionLink.attachTo(*this);
        raiseQuit();
    });
}

void ViewHome::fadeIn() {
    using platform::tween::Easing;
    using platform::tween::Tweener;
    const auto ease = Easing::CubicIn;
    _makerLogo->setAlpha(0);
    _lifetime.add(platform::tween::NodeTween::to(*_makerLogo, kStyle.fadeSeconds, {{"alpha", 1}}, {0, ease, {}}));
    if (_joinBtn) {
        // Read before the button is made transparent; read afterwards, the fade would run from 0
        // to 0.
        const double to = _joinBtn->alpha();
        _joinBtn->setAlpha(0);
        _lifetime.add(Tweener::get().to(*_joinBtn, kStyle.fadeSeconds, {buttonAlpha(*_joinBtn, to)}, {0, ease, {}}));
    }
    if (_betaStamp) {
        // Six times larger, and moved so that it shrinks back onto its place.
        auto& stamp = *_betaStamp;
        // The final place, size and scale are saved before the stamp is enlarged, as they are the
        // targets of the tween.
        const double x = stamp.x(), y = stamp.y(), scale = stamp.scaleX();
        const double w = stamp.width(), h = stamp.height();
        stamp.setCacheAsBitmap(true);
        stamp.setScale(scale * kStyle.betaGrowth);
        // Keeps the horizontal centre and the bottom edge: a stamp of 20 by 10 at (100, 50) grows
        // to 120 by 60 and moves to (50, 0), so its centre stays at x 110 and its bottom at y 60.
        stamp.move(x - (stamp.width() - w) / 2, y - (stamp.height() - h));
        stamp.setAlpha(0);
        _lifetime.add(platform::tween::NodeTween::to(
            stamp, kStyle.fadeSeconds, {{"alpha", 1}, {"scaleX", scale}, {"scaleY", scale}, {"x", x}, {"y", y}},
            {0, ease, {}}));
    }
    const double to = _signInBtn->alpha();
    _signInBtn->setAlpha(0);
    // The next step hangs on this tween because the sign-in button always exists, while the join
    // button and the stamp may not.
    _lifetime.add(Tweener::get().to(*_signInBtn, kStyle.fadeSeconds, {buttonAlpha(*_signInBtn, to)},
                                    {0, ease, [this] { guarded("firstDisplay", [this] { firstDisplay(); }); }}));
    raiseQuit();
}

void ViewHome::firstDisplay() {
    _versionText.attachTo(*this);
    _suggestionLink.attachTo(*this);
    raiseQuit();
    const platform::Value warned = AppContext::of(context()).shell().dataStore().read("networkWarned");
    // A missing value, or one that is not a boolean, counts as not warned yet.
    _networkWarned = warned.isBool() && warned.asBool();
    _startTimer.start();
}

void ViewHome::_startTimerHandler() {
    // The timer can run twice on a first screen. If the user has not been warned, the first run
    // opens the notice, closing it starts the timer again, and the second run sends FIRST_DISPLAY.
    // If the user has been warned, the first run sends it.
    _startTimer.stop();
    guarded("_startTimerHandler", [this] {
        if (!_networkWarned) {
            _networkWarned = true;
            _noticeClosed = windows().subscribe(base::ui::windows::WindowsEvent::CLOSED, [this] { _noticeClosedHandler(); });
            openWindow("views.networkInitInfo.title", kStyle.windowWidth, kStyle.windowHeight,
                       GraphicClass::of<IconConnected>(), ViewClass::of<ViewNetworkInitInfo>(), nullptr, nullptr);
            return;
        }
        platform::events::Event e(FIRST_DISPLAY);
        dispatchEvent(e);
    });
}

void ViewHome::_noticeClosedHandler() {
    // Dropped first, so only one close is handled. The warning is stored only now: a run that ends
    // with the notice still open does not mark it as seen.
    _noticeClosed.reset();
    AppContext::of(context()).shell().dataStore().write("networkWarned", platform::Value(true));
    _startTimer.start();
}

// A null closeLabelPath means no close button. The last argument is passed on as the animate
// option of the slide, so true, the default, asks for the animation.
void ViewHome::openWindow(const char* titlePath, double width, double height, const GraphicClass& icon,
                          const ViewClass& content, base::ui::views::ViewSettingsPtr settings,
                          const char* closeLabelPath, bool animate) {
    base::xml::TextsXML& texts = context().texts();
    auto record = std::make_shared<ui::windows::WindowSettings>(
        texts.getText(titlePath), base::geom::RectSize(0, 0, width, height), icon, content, std::move(settings),
        closeLabelPath != nullptr, closeLabelPath ? texts.getText(closeLabelPath) : std::string(), false, true);
    windows().open(base::ui::windows::WindowClass::of<WindowMobile>(), record, std::nullopt,
                   base::ui::windows::WindowOpenerSlideOptions(
                       base::ui::windows::WindowOpenerSlideOptions::DIRECTION_CENTER, animate));
}

void ViewHome::openSignIn() {
    windows().closeAll();
    const double S = context().nativeScale();
    // The settings point to the shell's own request record instead of a copy, so what ViewLogin
    // reads, fills in or clears there changes the shell's request.
    openWindow("views.viewLogin.title", kStyle.windowWidth * S, kStyle.windowHeight * S,
               GraphicClass::of<IconConnected>(), ViewClass::of<ViewLogin>(),
               std::make_shared<settings::ViewLoginSettings>(&AppContext::of(context()).shell().invokeSettings()),
               "windows.backButton");
}

void ViewHome::openJoin() {
    windows().closeAll();
    const std::uint32_t action = AppContext::of(context()).shell().invokeSettings().action;
    // Only a request for an activity has a window of its own here; with any other action, a plain
    // sign-in request included, the guest information is shown.
    if (action == AppInvokeAction::USER_ACTIVITY || action == AppInvokeAction::GUEST_ACTIVITY ||
        action == AppInvokeAction::SSO_USER_ACTIVITY) {
        openInvokeWindow();
        return;
    }
    openWindow("views.activityLoginInfo.title", kStyle.infoWidth, kStyle.infoHeight, GraphicClass::of<IconInfoGuest>(),
               ViewClass::of<ViewActivityLoginInfo>(), nullptr, nullptr);
    raiseQuit();
}

void ViewHome::openInvokeWindow(bool immediate) {
    windows().closeAll();
    IShell* shell = &AppContext::of(context()).shell();
    AppInvoke& request = shell->invokeSettings();
    const double S = context().nativeScale();
    auto login = std::make_shared<settings::ViewLoginSettings>(&request);
    if (request.action == AppInvokeAction::USER_LOGIN) {
        openWindow("views.viewLogin.title", kStyle.windowWidth * S, kStyle.windowHeight * S,
                   GraphicClass::of<IconConnected>(), ViewClass::of<ViewLogin>(), login, "windows.backButton",
                   !immediate);
    } else if (request.action == AppInvokeAction::SSO_USER_ACTIVITY) {
        openWindow("views.activityLogin.title", kStyle.windowWidth * S, kStyle.windowHeight * S,
                   GraphicClass::of<IconInfoGuest>(), ViewClass::of<ViewAuthentication>(), login,
                   "windows.cancelButton");
        // Called after the window is open, so the authentication view is already in place when the
        // connection starts. The other two windows wait for the user or for their own form.
        shell->connectToActivity(false);
    } else {
        openWindow("views.activityLogin.title", kStyle.windowWidth * S, kStyle.windowHeight * S,
                   GraphicClass::of<IconInfoGuest>(), ViewClass::of<ViewActivityLogin>(), login, "windows.backButton");
    }
    raiseQuit();
}

void ViewHome::_invokeHandler() {
    guarded("_invokeHandler", [this] {
        const AppInvoke& request = AppContext::of(context()).shell().invokeSettings();
        // A request with both a name and a password can be submitted by ViewLogin itself, so its
        // window opens without the animation.
        openInvokeWindow(request.action == AppInvokeAction::USER_LOGIN && !request.userName.empty() &&
                         !request.userPassword.empty());
    });
}

void ViewHome::raiseQuit() {
    // The button may still be held off the display, and only a child can be reordered. Callers use
    // this after attaching parts, since each new child would otherwise lie above the button.
    if (_quitBtn && _quitBtn->parent() == this) setChildIndex(*_quitBtn, numChildren() - 1);
}

void ViewHome::unload() {
    if (unloaded()) return;
    // Neither the timer nor a closing notice may call back into a screen that is being taken down.
    _startTimer.stop();
    _noticeClosed.reset();
    // The parts not shown yet are kept off the display, out of reach of the children's unload.
    for (base::ui::UISprite* part : std::initializer_list<base::ui::UISprite*>{
             _signInBtn.get(), _joinBtn.get(), _quitBtn.get(), _makerLogo.get(), _betaStamp.get(), _suggestionLink.get()})
        if (part && !part->parent()) part->unload();
    ViewMobile::unload();
}

}  // namespace ui::views
