/*
 * Collects change flags and turns them into one late redraw. Setters raise flags in _flags and ask
 * for a redraw; schedule() waits for a render or frame event, whichever comes first, and the
 * dispatcher calls validate(). There the flags move to _drawing, which isInvalid() and
 * isInvalidStyle() read while _redraw() runs, so that new changes gather in _flags for a later
 * pass. Unloading withdraws the waits, and an unloaded component schedules no more.
 */
#include "base/ui/UIComponent.h"

#include <algorithm>
#include <stdexcept>

#include "base/events/Events.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/display/Stage.h"
#include "platform/events/Weak.h"

namespace base::ui {

using platform::display::DisplayObject;

namespace {
constexpr std::size_t bit(InvalidationKind kind) { return static_cast<std::size_t>(kind); }
}  // namespace

UIComponent::UIComponent(Styles defaults) {
    for (auto& [name, value] : defaults) {
        // The name has to be registered first, as setStyle() throws for a name outside
        // _defaultNames.
        _defaultNames.insert(name);
        setStyle(name, std::move(value));
    }
    defaults.clear();
    invalidate(InvalidationKind::ALL);
}

Styles& UIComponent::appendToStyles(Styles& styles, const Styles& newStyles, bool overwrite) {
    for (const auto& pair : newStyles) {
        // Pairs appended earlier in this loop count too: of two new pairs with the same name, only
        // the first is added unless overwrite is set.
        const bool present = std::any_of(styles.begin(), styles.end(), [&](const auto& p) { return p.first == pair.first; });
        if (overwrite || !present) styles.push_back(pair);
    }
    return styles;
}

void UIComponent::setSize(double width, double height) {
    _size.setWidth(width);
    _size.setHeight(height);
    invalidate(InvalidationKind::SIZE);
}

void UIComponent::setStyle(std::string_view name, StyleValue value, bool validateNow) {
    if (!_defaultNames.count(name))
        throw std::invalid_argument("Le style " + std::string(name) + " n'est pas compatible avec ce composant.");
    _styles.insert_or_assign(std::string(name), std::move(value));
    if (validateNow)
        validate();
    else
        invalidateStyle(name);
}

const StyleValue& UIComponent::getStyle(std::string_view name) const {
    static const StyleValue none;
    auto it = _styles.find(name);
    return it == _styles.end() ? none : it->second;
}

void UIComponent::setStyles(Styles& styles, bool validateNow) {
    while (!styles.empty()) {
        setStyle(styles.front().first, styles.front().second);
        styles.erase(styles.begin());
    }
    if (validateNow) validate();
}

void UIComponent::invalidate(InvalidationKind kind, bool validateLater) {
    // ALL already answers for each kind, so single kinds are not recorded beside it.
    if (!_flags.kinds[bit(InvalidationKind::ALL)]) _flags.kinds.set(bit(kind));
    if (validateLater) _validateLater();
}

void UIComponent::invalidateStyle(std::string_view name, bool validateLater) {
    _flags.styles.emplace(name);
    invalidate(InvalidationKind::STYLES, validateLater);
}

bool UIComponent::isInvalid(InvalidationKind kind) const {
    const Flags& f = readFlags();
    return f.kinds[bit(InvalidationKind::ALL)] || f.kinds[bit(kind)];
}

bool UIComponent::isInvalidStyle(std::string_view name) const {
    const Flags& f = readFlags();
    return f.kinds[bit(InvalidationKind::ALL)] || f.styles.count(name) > 0;
}

void UIComponent::validate() {
    // A validate() call from inside _redraw() returns at once; the flags raised there stay for a
    // later pass.
    if (_redrawing) return;
    _drawing = std::move(_flags);
    // A moved-from set has no guaranteed content, so the flags are emptied explicitly before the
    // redraw can raise new ones.
    _flags = {};
    _redrawing = true;
    try {
        _redraw();
    } catch (...) {
        _redrawing = false;
        _drawing = {};
        throw;
    }
    _redrawing = false;
    _drawing = {};
}

void UIComponent::_validateLater() {
    // While the dispatcher runs, flags are only collected; it schedules the next frame itself once
    // the redraw ends.
    if (!_deferredRunning) schedule(false);
}

// The frame event always comes, on the display or not: it backs the render event, which a node
// taken off the display before it is sent never receives.
void UIComponent::schedule(bool nextFrame) {
    if (_frameWait || unloaded()) return;
    auto handler = [this](platform::events::Event& e) { _validateLaterDispatcher(e); };
    _frameWait = events::Events::subscribe(this, DisplayObject::ENTER_FRAME, handler);
    if (nextFrame) return;
    if (auto* s = stage()) {
        _renderWait = events::Events::subscribe(this, DisplayObject::RENDER, handler);
        // When the stage refuses the render request, its wait is dropped and the frame wait alone
        // brings the redraw.
        if (!s->invalidate()) _renderWait.reset();
    }
}

void UIComponent::withdraw() {
    _frameWait.reset();
    _renderWait.reset();
}

void UIComponent::_validateLaterDispatcher(platform::events::Event&) {
    // Whichever event came first cancels the other, so one schedule gives one redraw.
    withdraw();
    const platform::events::Weak<UIComponent> self(this);
    _deferredRunning = true;
    try {
        validate();
    } catch (const std::exception& e) {
        static const log::ConsoleChannelORU channel("UIComponent");
        channel.catchError("_redraw", e);
    }
    if (!self) return;
    _deferredRunning = false;
    // Changes raised during the redraw are drawn at the next frame, not in this one.
    if (_flags.any()) schedule(true);
}

void UIComponent::unload() {
    withdraw();
    _flags = {};
    _drawing = {};
    _styles.clear();
    UISprite::unload();
}

}  // namespace base::ui
