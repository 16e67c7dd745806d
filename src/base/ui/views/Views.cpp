/*
 * Keeps a list of screens and shows one of them as active, clipped to the area's size by a shared
 * mask. show() finds or makes the wanted screen, attaches it, then either hands both screens to
 * the changer or removes the old one and activates the new one directly. remove() decides whether
 * the screen left behind stays in the list, detached, or is unloaded and deleted later. The id of
 * the screen left is remembered for showPrevious(), as long as that screen is still listed.
 */
#include "base/ui/views/Views.h"

#include <stdexcept>

#include "base/data/Token.h"
#include "base/ui/views/ViewsEvent.h"
#include "base/ui/windows/Window.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::views {

namespace {
// The first manager made while this is null takes the place. When that one goes, managers that
// already exist do not move up; the next one constructed does.
Views* topmost = nullptr;

// An empty class and a missing id each match everything, so giving neither matches any screen.
bool matches(const View& screen, const ViewClass& view, const std::optional<std::string>& id) {
    return (!view || view.isInstance(&screen)) && (!id || *id == screen.id());
}
}  // namespace

Views::Views(std::optional<geom::Size> size, ViewsChangerClass changer,
             std::shared_ptr<ViewsChangerSettings> changerSettings)
    : Views(ScreenContext::none(), size, std::move(changer), std::move(changerSettings)) {}

Views::Views(const ScreenContext& context, std::optional<geom::Size> size, ViewsChangerClass changer,
             std::shared_ptr<ViewsChangerSettings> changerSettings)
    : _context(&context) {
    if (!topmost) topmost = this;
    // Whatever moves inside the area (a slide's pictures, a window opening over a screen) would
    // have its cache drawn again at every frame, on top of the frame itself.
    setCacheAsBitmap(false);
    // Made before setSize(), which draws into it.
    _viewMask = &addChild(std::make_unique<platform::display::Shape>());
    _viewMask->setVisible(false);
    if (size) setSize(size->width(), size->height());
    if (changer)
        _changer = changer.make(*this, changerSettings ? std::move(changerSettings)
                                                       : std::make_shared<ViewsChangerSettings>());
}

Views::~Views() {
    // Needed as well as the same line in unload(), for a manager destroyed without being unloaded.
    if (topmost == this) topmost = nullptr;
}

Views* Views::topmostInstance() { return topmost; }

windows::Window* Views::parentWindow() const { return dynamic_cast<windows::Window*>(parent()); }

void Views::setSize(double width, double height) {
    _size.set(width, height, 1);
    _drawMask();
    ViewsEvent resized(ViewsEvent::RESIZED);
    (void)fire(resized);
}

void Views::_drawMask() {
    if (!_viewMask) return;
    auto& g = _viewMask->graphics();
    g.clear();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, _size.width(), _size.height());
    g.endFill();
}

View* Views::show(const ViewClass& view, ViewSettingsPtr settings, std::optional<std::string> id, bool goingBack,
                  bool forceUnload, bool allowTransition) {
    // The active screen asked for again is only configured again.
    if (_activeView && !forceUnload && matches(*_activeView, view, id)) {
        // Nothing else happens on this path: no transition, no activation and no change event.
        _activeView->init(std::move(settings));
        return _activeView;
    }
    View* next = get(view, id);
    if (next && forceUnload) {
        // The match is dropped so that a fresh one is built. If it was the active screen, remove()
        // also clears _activeView, and the code below sees no previous screen.
        remove(*next, true);
        next = nullptr;
    }
    if (next) {
        next->init(std::move(settings));
        attach(*entryOf(*next));
    } else {
        // Keeps add() from returning another screen of the same class. With "a" and "b" listed, a
        // forced show without an id drops "a", and a lookup by class alone would then find "b".
        if (!id) id = data::Token::getDefaultRandom(10);
        // Only a new screen gets an empty record in place of null; a screen shown again has null
        // passed to its init().
        if (!settings) settings = std::make_shared<ViewSettings>();
        next = &add(view, std::move(settings), id);
    }
    View* previous = _activeView;
    // Written before the old screen is removed, because remove() clears it again if that screen is
    // dropped. After leaving a screen "a" that is not persistent, showPrevious() therefore finds
    // nothing.
    _previousViewID = previous ? std::optional<std::string>(previous->id()) : std::nullopt;
    if (allowTransition && _changer && (previous || _useChangerForFirstScreen)) {
        // On this path the old screen is not removed here and the new one is not activated here;
        // the changer is given both.
        _changer->show(*next, previous, goingBack);
    } else {
        if (previous) remove(*previous, forceUnload);
        ViewEvent activated(ViewEvent::ACTIVATED);
        (void)next->fire(activated);
    }
    // Comes after the removal, which sets _activeView to null when the active screen leaves.
    _activeView = next;
    // What the screen left behind goes back to the system once the change is over.
    platform::runtime::Heap::trimSoon();
    ViewsEvent changed(ViewsEvent::CHANGED);
    (void)fire(changed);
    return next;
}

View* Views::showPrevious() {
    if (!_previousViewID) return nullptr;
    // The empty class leaves the id alone to decide.
    View* previous = get({}, _previousViewID);
    if (!previous) return nullptr;
    const std::string id = previous->id();
    // Passing the screen's own record back means that View::init() does not unload it.
    return show({}, previous->settings(), id, true);
}

View& Views::add(const ViewClass& view, ViewSettingsPtr settings, std::optional<std::string> id) {
    // A screen already listed is returned as it is, and the settings passed in are not applied.
    if (View* found = get(view, id)) return *found;
    if (!view) throw std::invalid_argument("Views::add: no screen class");
    // Made before anything changes: a screen whose constructor throws is never listed.
    std::unique_ptr<View> made = view.make(*this, id.value_or(std::string()), std::move(settings));
    _views.emplace_back(std::move(made));
    attach(_views.back());
    return *_views.back();
}

void Views::attach(KeptNode<View>& entry) {
    entry.attachTo(*this).setMask(_viewMask);
}

// The pointer leads into the vector, so it holds only until a screen is added or erased.
KeptNode<View>* Views::entryOf(const View& view) {
    for (auto& entry : _views)
        if (entry.get() == &view) return &entry;
    return nullptr;
}

// Searches in the order of adding, so with several matches the oldest wins; -1 means none.
int Views::getIndex(const ViewClass& view, const std::optional<std::string>& id) const {
    for (std::size_t i = 0; i < _views.size(); ++i)
        if (matches(*_views[i], view, id)) return int(i);
    return -1;
}

View* Views::get(const ViewClass& view, const std::optional<std::string>& id) const {
    const int i = getIndex(view, id);
    return i < 0 ? nullptr : _views[std::size_t(i)].get();
}

std::vector<View*> Views::views() const {
    std::vector<View*> out;
    out.reserve(_views.size());
    for (const auto& entry : _views) out.push_back(entry.get());
    return out;
}

void Views::remove(View& view, bool forceUnload) {
    KeptNode<View>* entry = entryOf(view);
    if (!entry) return;  // dropped already
    KeptNode<View> dropped;
    if (forceUnload || !view.persistent()) {
        // Moved out before the erase, which shifts the entries after it, and before unload(), so
        // that code run by the unloading no longer finds the screen in the list. From here on
        // entry points to the local keeper.
        dropped = std::move(*entry);
        _views.erase(_views.begin() + (entry - _views.data()));
        entry = &dropped;
        if (_previousViewID == view.id()) _previousViewID.reset();
        view.unload();
    }
    // A different mask, set by someone else, is left in place.
    if (view.mask() == _viewMask) view.setMask(nullptr);
    entry->detach();
    // A transition may have hidden it; a kept screen comes back shown.
    view.setVisible(true);
    // A dropped screen is already unloaded here and has no manager, yet it still hears this event,
    // which turns its active flag off.
    ViewEvent deactivated(ViewEvent::DEACTIVATED);
    (void)view.fire(deactivated);
    if (_activeView == &view) _activeView = nullptr;
    // Left to the end because the view is used up to the line above; a kept screen leaves dropped
    // empty.
    if (dropped) platform::runtime::Runtime::get().deleteLater(dropped.release());
}

void Views::unload() {
    if (unloaded()) return;
    if (topmost == this) topmost = nullptr;
    // Goes from the last screen to the first, taking each off the list before unloading it. Unlike
    // remove(), this fires no deactivation event.
    while (!_views.empty()) {
        KeptNode<View> entry = std::move(_views.back());
        _views.pop_back();
        if (entry->mask() == _viewMask) entry->setMask(nullptr);
        entry->unload();
        platform::runtime::Runtime::get().deleteLater(entry.release());
    }
    _activeView = nullptr;
    _previousViewID.reset();
    if (_changer) {
        _changer->unload();
        platform::runtime::Runtime::get().deleteLater(std::move(_changer));
    }
    _size.set(0, 0, 1);
    if (_viewMask) {
        // The screens gave up the mask in the loop above, so none of them refers to it any more.
        removeChild(*_viewMask);
        _viewMask = nullptr;
    }
    UISprite::unload();
}

}  // namespace base::ui::views
