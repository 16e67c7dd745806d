#include "base/ui/Notification.h"

#include <cmath>
#include <stdexcept>

#include "base/events/Events.h"
#include "base/ui/NotificationSkin.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "platform/display/Point.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "platform/events/Weak.h"
#include "platform/tween/NodeTween.h"

namespace base::ui {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Filter;
using platform::display::TextField;
using platform::display::TextFormat;

namespace {
constexpr double kFadeSeconds = 0.5;

// The instance lives in its container while it shows a message, and here while it does not.
struct Holder {
    platform::events::Weak<DisplayObjectContainer> container;
    Notification* instance = nullptr;
    std::unique_ptr<Notification> detached;
};

Holder& holder() {
    static Holder h;
    return h;
}

Styles defaults() {
    mobile::TextFormatMobile format(mobile::TextFormatMobile::FONTS_GENERAL, 14, 0xFFFFFF, false);
    return {
        {"skin", GraphicClass::of<NotificationSkin>()},
        {"textFormat", TextFormat(format)},
        {"textFilters", std::vector<Filter>{}},
        {"iconFilters", std::vector<Filter>{}},
        {"padding", geom::Padding(10)},
        {"duration", 4000.0},
        {"maxWidth", 450.0},
        {"position", platform::display::Point{100, 100}},
    };
}
}  // namespace

// --- the class operations ---

void Notification::init(DisplayObjectContainer& container, Styles styles) {
    Holder& h = holder();
    if (Notification* old = h.instance) {
        old->unload();  // hides at once: back into the holder
        h.instance = nullptr;
        h.detached.reset();
    }
    h.container = &container;
    auto made = std::make_unique<Notification>(std::move(styles));
    h.instance = made.get();
    h.detached = std::move(made);
}

void Notification::show(std::string_view htmlText, GraphicClass icon, std::unique_ptr<DisplayObject> customElement,
                        std::function<void()> callOnClick, bool hasPriority, std::optional<std::string> id) {
    if (Notification* n = instance())
        n->_show(htmlText, std::move(icon), std::move(customElement), std::move(callOnClick), hasPriority, std::move(id));
}

void Notification::hide(bool allowTransition) {
    if (Notification* n = instance()) n->_hide(allowTransition);
}

DisplayObjectContainer* Notification::container() { return holder().container.get(); }

Notification* Notification::instance() { return holder().instance; }

// --- the instance ---

Notification::Notification(Styles styles) : UIComponent(defaults()) {
    if (!container()) throw std::logic_error(std::string(kNotInitialised));
    if (!styles.empty()) setStyles(styles);
    auto label = std::make_unique<TextField>();
    label->setMultiline(true);
    label->setWordWrap(false);
    label->setAutoSize(platform::display::TextFieldAutoSize::Left);
    label->setType(platform::display::TextFieldType::Dynamic);
    label->setSelectable(false);
    _labelField = &addChild(std::move(label));
    setMouseChildren(false);
    setMouseEnabled(false);
    _lifetime += events::Events::subscribe(this, platform::input::MouseEvent::CLICK,
                                           [this](platform::events::Event& e) { _clickHandler(e); });
}

Notification::~Notification() {
    if (holder().instance == this) holder().instance = nullptr;
}

std::unique_ptr<DisplayObject> Notification::take(DisplayObject*& child) {
    std::unique_ptr<DisplayObject> out;
    if (child && child->parent()) out = child->parent()->removeChild(*child);
    child = nullptr;
    return out;
}

double Notification::number(std::string_view name, double fallback) const {
    const double* v = style<double>(name);
    return v ? *v : fallback;
}

void Notification::putOnTop() {
    Holder& h = holder();
    DisplayObjectContainer* into = container();
    if (!into) return;
    if (h.instance == this && h.detached)
        into->addChild(std::move(h.detached));
    else if (parent() == into)
        into->setChildIndex(*this, into->numChildren() - 1);
    else
        throw std::logic_error(std::string(kNotInitialised));
}

void Notification::_show(std::string_view htmlText, GraphicClass icon, std::unique_ptr<DisplayObject> customElement,
                         std::function<void()> callOnClick, bool hasPriority, std::optional<std::string> id) {
    if (unloaded()) return;
    if (_opened && !hasPriority && (!id || id != _id)) {
        if (auto* sprite = dynamic_cast<UISprite*>(customElement.get())) sprite->unload();
        return;
    }
    const bool wasClosed = !_opened;
    if (_opened) _hide(false);
    _endHide();
    _opened = true;
    _id = std::move(id);
    _callOnClick = std::move(callOnClick);

    _labelField->setWordWrap(false);
    _labelField->setAutoSize(platform::display::TextFieldAutoSize::Left);
    _htmlText = std::string(htmlText);
    _labelField->setHtmlText(_htmlText);
    const std::size_t aboveBackground = _background ? getChildIndex(*_background) + 1 : 0;
    if (icon) {
        UISprite& made = addChildAt(icon.make(), aboveBackground);
        made.setFilters(style<std::vector<Filter>>("iconFilters") ? *style<std::vector<Filter>>("iconFilters")
                                                                   : std::vector<Filter>{});
        _icon = &made;
    }
    if (customElement) {
        const std::size_t at = _icon ? getChildIndex(*_icon) + 1 : aboveBackground;
        _customElement = &addChildAt(std::move(customElement), at);
    }
    invalidate(InvalidationKind::SIZE, false);
    validate();
    putOnTop();

    _fade.cancel();
    if (wasClosed) {
        setAlpha(0);
        _fade = platform::tween::NodeTween::to(*this, kFadeSeconds, {{"alpha", 1}});
    } else {
        setAlpha(1);
    }
    _autoHide = platform::runtime::Runtime::get().setTimeout(static_cast<std::int64_t>(number("duration", 4000)),
                                                             [this] { _autoHideTimerHandler(); });
    setMouseEnabled(static_cast<bool>(_callOnClick));
}

void Notification::_hide(bool allowTransition) {
    _autoHide.cancel();
    // A fade cancelled here never runs its end.
    _fade.cancel();
    _opened = false;
    if (!allowTransition) return _endHide();
    platform::tween::TweenOptions options;
    options.onComplete = [this] { _endHide(); };
    _fade = platform::tween::NodeTween::to(*this, kFadeSeconds, {{"alpha", 0}}, std::move(options));
}

void Notification::_endHide() {
    DisplayObject* icon = _icon;
    _icon = nullptr;
    for (DisplayObject* part : {icon, _customElement}) {
        DisplayObject* p = part;
        auto taken = take(p);
        if (auto* sprite = dynamic_cast<UISprite*>(taken.get())) sprite->unload();
    }
    _customElement = nullptr;
    Holder& h = holder();
    if (parent() && h.instance == this)
        h.detached.reset(static_cast<Notification*>(parent()->removeChild(*this).release()));
}

void Notification::_clickHandler(platform::events::Event&) {
    if (_callOnClick) {
        auto call = _callOnClick;  // the call may show another message or end the toast
        call();
    }
}

void Notification::_autoHideTimerHandler() { _hide(true); }

void Notification::_redraw() {
    bool relayout = isInvalidStyle("padding") || isInvalid(InvalidationKind::SIZE);
    if (isInvalidStyle("textFormat")) {
        TextFormat format = style<TextFormat>("textFormat") ? *style<TextFormat>("textFormat") : TextFormat{};
        format.align = platform::display::TextAlign::Left;
        _labelField->setAutoSize(platform::display::TextFieldAutoSize::Left);
        // Shown again from the message over the new format, so that its own mark-up stays.
        _labelField->setDefaultTextFormat(format);
        _labelField->setHtmlText(_htmlText);
        relayout = true;
    }
    auto filters = [this](std::string_view name) {
        const auto* list = style<std::vector<Filter>>(name);
        return list ? *list : std::vector<Filter>{};
    };
    if (isInvalidStyle("textFilters")) _labelField->setFilters(filters("textFilters"));
    if (isInvalidStyle("iconFilters") && _icon) _icon->setFilters(filters("iconFilters"));
    const auto* skin = style<GraphicClass>("skin");
    if (skin && *skin && (!_background || !skin->isInstance(_background))) {
        DisplayObject* old = _background;
        take(old);
        _background = &addChildAt(skin->make(), 0);
        relayout = true;
    }
    if (relayout || isInvalidStyle("maxWidth") || isInvalidStyle("position")) layout();
}

// Widths and heights are those of the parts as displayed; the message's field includes its
// gutter, so the padding is the space around the field.
void Notification::layout() {
    const auto* pad = style<geom::Padding>("padding");
    const geom::Padding p = pad ? *pad : geom::Padding(10);
    const double maxWidth = std::floor(number("maxWidth", 450));
    TextField& label = *_labelField;
    label.setWordWrap(false);
    label.setAutoSize(platform::display::TextFieldAutoSize::Left);

    double W = p.left + (_customElement ? _customElement->width() + p.left : 0) + (_icon ? _icon->width() + p.left : 0) +
               p.right;
    if (label.width() < maxWidth - W) {
        W += label.width();
    } else {
        // A longer message wraps within the room left.
        label.setWordWrap(true);
        label.setWidth(std::max(1.0, maxWidth - W));
        W = maxWidth;
    }
    double H = p.top + p.bottom + label.height();
    if (_customElement) H = std::max(H, _customElement->height() + p.top + p.bottom);
    if (_icon) H = std::max(H, _icon->height() + p.top + p.bottom);
    W = std::floor(W);
    H = std::floor(H);
    if (_background) _background->setSize(W, H);
    double right = 0;
    if (_customElement) {
        _customElement->move(p.left, (H - _customElement->height()) / 2);
        right = _customElement->x() + _customElement->width();
    }
    if (_icon) {
        _icon->move(right + p.left, (H - _icon->height()) / 2);
        right = _icon->x() + _icon->width();
    }
    label.move(p.left + right, (H - label.height()) / 2);
    const auto* position = style<platform::display::Point>("position");
    const platform::display::Point at = position ? *position : platform::display::Point{100, 100};
    move(at.x - W / 2, at.y - H / 2);
}

void Notification::unload() {
    _autoHide.cancel();
    if (_opened) _hide(false);
    _fade.cancel();
    _endHide();
    // Kept off the display, so that the field still reads after unload.
    if (_labelField->parent() == this)
        _spareLabel.reset(static_cast<TextField*>(removeChild(*_labelField).release()));
    _callOnClick = nullptr;
    UIComponent::unload();
}

}  // namespace base::ui
