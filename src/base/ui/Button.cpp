#include "base/ui/Button.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/app/App.h"
#include "base/events/Events.h"
#include "base/html/HTMLTools.h"
#include "base/ui/ButtonSkins.h"
#include "base/ui/ButtonToggleGroup.h"
#include "base/ui/UISpriteRect.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"

namespace base::ui {

using platform::display::Filter;
using platform::display::Point;
using platform::display::TextAlign;
using platform::display::TextField;
using platform::display::TextFormat;
using platform::input::MouseEvent;

namespace {
constexpr std::string_view kPointerEvents[] = {MouseEvent::CLICK, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT,
                                               MouseEvent::MOUSE_UP, MouseEvent::MOUSE_DOWN};

// Where a disabled or emphasized look has its own style, it wins in this order.
struct LookStyles {
    const char* disabled;
    const char* emphasized;
    const char* normal;
};
constexpr LookStyles kFormatStyles{"disabledTextFormat", "emphasizedTextFormat", "textFormat"};
constexpr LookStyles kFilterStyles{"disabledTextFilters", "emphasizedTextFilters", "textFilters"};
}  // namespace

Styles Button::defaultStyles() {
    TextFormat format;
    format.font = "Arial";
    format.size = 12;
    format.color = 0x000000;
    format.bold = false;
    format.align = TextAlign::Center;
    return {
        {"icon", {}},
        {"iconSize", {}},
        {"iconSelected", {}},
        {"iconFilters", std::vector<Filter>{}},
        {"decoration", {}},
        {"decorationPosition", std::string("center")},
        {"decorationOffset", Point{0, 0}},
        {"decorationAutoPosition", true},
        {"padding", geom::Padding(4)},
        {"touchMode", false},
        {"clickDelay", 0.0},
        {"autoWidth", false},
        {"autoCenter", true},
        {"textFormat", format},
        {"textFilters", std::vector<Filter>{}},
        {"labelPlacement", std::string("right")},
        {"emphasizedTextFormat", {}},
        {"emphasizedTextFilters", {}},
        {"disabledTextFormat", {}},
        {"disabledTextFilters", {}},
        {"disabledAlpha", 0.5},
        {"upSkin", GraphicClass::of<ButtonUpSkin>()},
        {"overSkin", GraphicClass::of<ButtonOverSkin>()},
        {"downSkin", GraphicClass::of<ButtonDownSkin>()},
        {"selectedUpSkin", {}},
        {"selectedOverSkin", {}},
        {"selectedDownSkin", {}},
        {"emphasizedUpSkin", {}},
        {"emphasizedOverSkin", {}},
        {"emphasizedDownSkin", {}},
        {"emphasizedSelectedUpSkin", {}},
        {"emphasizedSelectedOverSkin", {}},
        {"emphasizedSelectedDownSkin", {}},
    };
}

Button::Button(std::string_view label, Styles styles, bool enabled, bool toggle, bool selected,
               ButtonToggleGroup* toggleGroup)
    : UIComponent(defaultStyles()) {
    // Children from the start, so that the button takes the pointer before its first redraw.
    _hitArea = &addChild(std::make_unique<UISpriteRect>());
    _labelField = &addChild(std::make_unique<TextField>());
    if (!styles.empty()) setStyles(styles);
    setLabel(label);
    setEnabled(enabled);
    setToggle(toggle);
    setToggleGroup(toggleGroup);
    setSelected(selected);

    setMouseChildren(false);
    setButtonMode(true);
    _hitArea->setVisible(false);
    _hitArea->setMouseEnabled(false);
    setHitArea(_hitArea);

    _labelField->setMultiline(true);
    _labelField->setWordWrap(false);
    _labelField->setAutoSize(platform::display::TextFieldAutoSize::None);
    _labelField->setType(platform::display::TextFieldType::Dynamic);
    _labelField->setSelectable(false);

    for (std::string_view type : kPointerEvents)
        _lifetime += events::Events::subscribe(this, type, [this](MouseEvent& e) { _mouseHandler(e); });
}

Button::~Button() { leaveGroup(); }

bool Button::fire(std::string_view type, bool cancelable, bool* prevented) {
    ButtonEvent e(type, this, cancelable);
    if (!EventDispatcher::fire(e)) return false;
    if (prevented) *prevented = e.isDefaultPrevented();
    return !unloaded();
}

// --- properties ---

void Button::setEmphasized(bool value) {
    if (value == _emphasized) return;
    if (value)
        if (ButtonToggleGroup* group = toggleGroup()) group->unemphasizeAll();
    _emphasized = value;
    invalidate(InvalidationKind::STATE);
    fire(value ? ButtonEvent::EMPHASIZED : ButtonEvent::UNEMPHASIZED);
}

void Button::setSelected(bool value) {
    if (value == _selected || !_toggle) return;
    if (value)
        if (ButtonToggleGroup* group = toggleGroup()) group->deselectAll();
    _selected = value;
    invalidate(InvalidationKind::STATE);
    fire(value ? ButtonEvent::CODE_SELECTED : ButtonEvent::CODE_DESELECTED);
}

void Button::setToggle(bool value) {
    if (value == _toggle) return;
    if (!value && _selected) {
        const platform::events::Weak<Button> self(this);
        _setSelected(false);
        if (!self || unloaded()) return;
    }
    _toggle = value;
    if (toggleGroup()) setToggleGroup(nullptr);
}

ButtonToggleGroup* Button::toggleGroup() const { return _toggleGroup.get(); }

void Button::leaveGroup() {
    if (ButtonToggleGroup* group = toggleGroup()) group->unregisterButton(*this);
    _toggleGroup.reset();
}

void Button::setToggleGroup(ButtonToggleGroup* group) {
    if (group == toggleGroup()) return;
    leaveGroup();
    if (!group) return;
    if (!_toggle) setToggle(true);
    group->registerButton(*this);
    _toggleGroup = group;
}

void Button::setEnabled(bool value) {
    if (value == _enabled) return;
    _enabled = value;
    setMouseEnabled(value);
    invalidate(InvalidationKind::STATE);
    fire(value ? ButtonEvent::ENABLED : ButtonEvent::DISABLED);
}

void Button::setLabel(std::string_view source) {
    if (source == _labelSource) return;
    _labelSource = std::string(source);
    showLabel();
}

void Button::setHtml(bool value) {
    if (value == _html) return;
    _html = value;
    showLabel();
}

void Button::showLabel() {
    renderLabel();
    invalidate(InvalidationKind::SIZE);
}

void Button::renderLabel() {
    if (_html)
        _labelField->setHtmlText(html::HTMLTools::getHTMLText(_labelSource, _htmlOptions.value_or(html::HTMLToolsConvertOptions{})));
    else
        _labelField->setText(_labelSource);
}

// The label is shown again from its source over the new format, so that its own mark-up (a
// bold word) stays.
void Button::applyTextFormat() {
    _labelField->setDefaultTextFormat(_getTextFormat());
    renderLabel();
}

void Button::_setState(std::uint32_t value) {
    if (value == _state) return;
    _state = value;
    invalidate(InvalidationKind::STATE);
}

UISprite* Button::icon() {
    if (!_icon && (isInvalidStyle("icon") || isInvalidStyle("iconSelected"))) validate();
    return _icon;
}

void Button::setAlpha(double value) {
    _alpha = value;
    if (_enabled) DisplayObject::setAlpha(value);
}

// --- pointer and clicks ---

void Button::_mouseHandler(MouseEvent& event) {
    if (event.target() != this) return;
    const bool touch = style<bool>("touchMode") && *style<bool>("touchMode");
    const std::string& type = event.type();
    if (type == MouseEvent::MOUSE_OVER) {
        if (!touch) _setState(EButtonState::OVER);
    } else if (type == MouseEvent::MOUSE_DOWN) {
        _setState(EButtonState::DOWN);
        if (touch) _onClick();
    } else if (type == MouseEvent::MOUSE_UP) {
        if (!touch)
            _setState(EButtonState::OVER);
        else if (!_delayedClick.active())
            _setState(EButtonState::UP);
    } else if (type == MouseEvent::MOUSE_OUT) {
        _setState(EButtonState::UP);
    } else if (type == MouseEvent::CLICK) {
        if (!touch) _onClick();
    }
}

void Button::_onClick() {
    if (_clickDelayMs > 0) {
        if (!_delayedClick.active())
            _delayedClick = platform::runtime::Runtime::get().setTimeout(_clickDelayMs, [this] { _delayedClickHandler(); });
        return;
    }
    if (!fire(ButtonEvent::CLICK)) return;
    _setSelected(!_selected);
}

void Button::_delayedClickHandler() {
    _delayedClick.cancel();
    if (!fire(ButtonEvent::CLICK)) return;
    const platform::events::Weak<Button> self(this);
    _setSelected(!_selected);
    if (!self || unloaded()) return;
    if (style<bool>("touchMode") && *style<bool>("touchMode")) _setState(EButtonState::UP);
}

void Button::_setSelected(bool value) {
    if (!_toggle || value == _selected) return;
    _selected = value;
    bool prevented = false;
    const bool alive = fire(value ? ButtonEvent::SELECTED : ButtonEvent::DESELECTED, true, &prevented);
    if (!alive) return;
    _selected = !value;
    if (prevented) return;
    const platform::events::Weak<Button> self(this);
    setSelected(value);
    if (!self || unloaded()) return;
    fire(ButtonEvent::SELECTION);
}

void Button::click() {
    const platform::events::Weak<Button> self(this);
    const auto centre = localToGlobal({width() / 2, height() / 2});
    for (std::string_view type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK}) {
        MouseEvent e(type, centre, type == MouseEvent::MOUSE_DOWN);
        dispatchEvent(e);
        if (!self || unloaded()) return;
    }
}

// --- drawing ---

GraphicClass Button::_getIconClass() const {
    if (_selected)
        if (const auto* selectedIcon = style<GraphicClass>("iconSelected"); selectedIcon && *selectedIcon) return *selectedIcon;
    const auto* icon = style<GraphicClass>("icon");
    return icon ? *icon : GraphicClass();
}

UISprite& Button::_getSprite(const GraphicClass& graphicClass) {
    for (Cached& c : _skins)
        if (c.graphicClass == graphicClass) return *c.sprite;
    auto made = graphicClass.make();
    UISprite* sprite = made.get();
    _skins.push_back(Cached{graphicClass, std::move(made), sprite});
    return *sprite;
}

void Button::attach(UISprite& sprite, std::size_t index) {
    for (Cached& c : _skins)
        if (c.sprite == &sprite && c.spare) addChildAt(std::move(c.spare), std::min(index, numChildren()));
}

void Button::detach(UISprite*& sprite) {
    if (!sprite) return;
    for (Cached& c : _skins) {
        if (c.sprite != sprite || sprite->parent() != this) continue;
        auto taken = removeChild(*sprite);
        c.spare.reset(static_cast<UISprite*>(taken.release()));
    }
    sprite = nullptr;
}

// The style that names the background: emphasized and selected, emphasized, selected, then the
// plain skins; in each the state's own skin when it is set, else the group's up skin.
std::string Button::backgroundStyle() const {
    const char* state = _state == EButtonState::OVER ? "Over" : _state == EButtonState::DOWN ? "Down" : nullptr;
    auto name = [](std::string_view prefix, std::string_view stateName) {
        std::string n = std::string(prefix) + std::string(stateName) + "Skin";
        if (prefix.empty()) n[0] = char(std::tolower(static_cast<unsigned char>(n[0])));
        return n;
    };
    auto pick = [&](std::string_view prefix) -> std::string {
        if (state && hasStyle(name(prefix, state))) return name(prefix, state);
        if (hasStyle(name(prefix, "Up"))) return name(prefix, "Up");
        return {};
    };
    std::string chosen;
    if (_emphasized) chosen = pick(_selected ? "emphasizedSelected" : "emphasized");
    if (chosen.empty() && _selected) chosen = pick("selected");
    if (chosen.empty()) chosen = pick("");
    return chosen.empty() ? "upSkin" : chosen;
}

TextFormat Button::_getTextFormat() const {
    const char* name = kFormatStyles.normal;
    if (!_enabled && style<TextFormat>(kFormatStyles.disabled))
        name = kFormatStyles.disabled;
    else if (_emphasized && style<TextFormat>(kFormatStyles.emphasized))
        name = kFormatStyles.emphasized;
    const TextFormat* chosen = style<TextFormat>(name);
    TextFormat format = chosen ? *chosen : TextFormat{};
    if (const bool* center = style<bool>("autoCenter"); center && *center)
        format.align = _icon ? TextAlign::Left : TextAlign::Center;
    return format;
}

std::vector<Filter> Button::filtersOf(std::string_view name) const {
    const auto* list = style<std::vector<Filter>>(name);
    return list ? *list : std::vector<Filter>{};
}

std::vector<Filter> Button::_getTextFilters() const {
    if (!_enabled && hasStyle(kFilterStyles.disabled)) return filtersOf(kFilterStyles.disabled);
    if (_emphasized && hasStyle(kFilterStyles.emphasized)) return filtersOf(kFilterStyles.emphasized);
    return filtersOf(kFilterStyles.normal);
}

geom::Padding Button::padding() const {
    const auto* p = style<geom::Padding>("padding");
    return p ? *p : geom::Padding();
}

geom::Size Button::fittedIconSize() const {
    if (!_icon) return geom::Size(0, 0);
    if (const auto* fixed = style<geom::Size>("iconSize")) return *fixed;
    const double s = app::App::nativeScale();
    const geom::Padding p = padding();
    const double sy = _icon->scaleY() != 0 ? _icon->scaleY() : 1;
    geom::Size natural(_icon->width() / sy, _icon->height() / sy);
    const double roomH = height() - (p.top + p.bottom) * s;
    if (natural.height() > roomH) natural.fitIn(geom::Size(width() - (p.left + p.right) * s, roomH));
    return natural;
}

void Button::setUpClickDelay() {
    const auto* delay = style<double>("clickDelay");
    const std::int64_t ms = delay && *delay > 0 ? static_cast<std::int64_t>(*delay) : 0;
    if (ms > 0) {
        const bool waiting = _delayedClick.active();
        _clickDelayMs = ms;
        // A changed delay starts the wait again.
        if (waiting)
            _delayedClick = platform::runtime::Runtime::get().setTimeout(ms, [this] { _delayedClickHandler(); });
    } else {
        _delayedClick.cancel();
        _clickDelayMs = 0;
    }
}

void Button::_redraw() {
    bool markBackground = false, markFormat = false, markLayout = false, placeDecor = false;
    bool iconChanged = false;
    const double widthBefore = width();

    // 2. Styles.
    if (isInvalid(InvalidationKind::STYLES)) {
        if (isInvalidStyle(backgroundStyle())) markBackground = true;
        if (isInvalidStyle("decoration")) {
            const auto* cls = style<GraphicClass>("decoration");
            const bool wanted = cls && *cls;
            if (!_decoration || !wanted || !cls->isInstance(_decoration)) {
                detach(_decoration);
                if (wanted) {
                    _decoration = &_getSprite(*cls);
                    _decoration->setFilters(filtersOf("iconFilters"));
                    attach(*_decoration, numChildren());
                }
            }
        }
        for (const char* name : {"decoration", "decorationPosition", "decorationOffset", "decorationAutoPosition"})
            if (isInvalidStyle(name)) placeDecor = true;
        if (isInvalidStyle("padding")) markLayout = true;
        if (isInvalidStyle("labelPlacement") || isInvalidStyle("autoCenter")) markLayout = markFormat = true;
        if (isInvalidStyle("clickDelay")) setUpClickDelay();
    }

    // 3. The icon.
    if (isInvalid(InvalidationKind::STATE) || isInvalidStyle("icon") || isInvalidStyle("iconSelected")) {
        const GraphicClass cls = _getIconClass();
        if (!_icon || !cls || !cls.isInstance(_icon)) {
            iconChanged = _icon || cls;
            detach(_icon);
            if (cls) {
                _icon = &_getSprite(cls);
                _icon->setFilters(filtersOf("iconFilters"));
                attach(*_icon, _background ? getChildIndex(*_background) + 1 : 0);
            }
            if (iconChanged) markFormat = markLayout = true;
        }
    }
    if (_icon && isInvalidStyle("iconFilters")) _icon->setFilters(filtersOf("iconFilters"));

    // 4. State and emphasis.
    if (isInvalid(InvalidationKind::STATE)) {
        markBackground = true;
        if (_emphasized != _lastEmphasized && _enabled == _lastEnabled) {
            _labelField->setFilters(_getTextFilters());
            markFormat = true;
        }
        _lastEmphasized = _emphasized;
    }

    // 5.
    if (const bool* autoWidth = style<bool>("autoWidth"); autoWidth && *autoWidth) markLayout = true;

    // 6. The label's format.
    if (markFormat || isInvalidStyle("textFormat") || isInvalidStyle("emphasizedTextFormat") ||
        isInvalidStyle("disabledTextFormat")) {
        applyTextFormat();
        markLayout = true;
    }
    if (isInvalidStyle("textFilters") || isInvalidStyle("emphasizedTextFilters") || isInvalidStyle("disabledTextFilters"))
        _labelField->setFilters(_getTextFilters());

    // 7. The background.
    if (markBackground) {
        const auto* cls = style<GraphicClass>(backgroundStyle());
        if (cls && *cls && (!_background || !cls->isInstance(_background))) {
            detach(_background);
            _background = &_getSprite(*cls);
            _background->setSize(width(), height());
            attach(*_background, 0);
        }
    }

    // 8. Enabled or not.
    if (_enabled != _lastEnabled || !_firstDrawn) {
        _labelField->setFilters(_getTextFilters());
        applyTextFormat();
        const auto* disabledAlpha = style<double>("disabledAlpha");
        DisplayObject::setAlpha(_enabled ? _alpha : disabledAlpha ? *disabledAlpha : 0.5);
        _lastEnabled = _enabled;
        markLayout = true;
    }

    // 9-11. Layout, sizes and the decoration.
    if (markLayout || isInvalid(InvalidationKind::SIZE) || isInvalidStyle("iconSize")) {
        layout(iconChanged);
        placeDecor = true;
    }
    if (isInvalid(InvalidationKind::SIZE) || width() != widthBefore) {
        if (_background) _background->setSize(width(), height());
        _hitArea->setSize(width(), height());
    }
    if (placeDecor) placeDecoration();
    _firstDrawn = true;

    // 12.
    fire(ButtonEvent::RENDERED);
}

void Button::layout(bool iconReplaced) {
    const double s = app::App::nativeScale();
    const geom::Padding p = padding();
    const double L = p.left * s, R = p.right * s, T = p.top * s, B = p.bottom * s;
    TextField& label = *_labelField;
    label.setWidth(10000);
    const double wl = label.text().empty() && _icon ? 0 : label.textWidth() * 1.1;

    double wi = 0, hi = 0;
    if (_icon) {
        if (iconReplaced || isInvalidStyle("iconSize")) {
            const geom::Size fitted = fittedIconSize();
            if (fitted.width() > 0 && fitted.height() > 0) _icon->setSize(fitted);
        }
        const auto* fixed = style<geom::Size>("iconSize");
        wi = fixed ? fixed->width() : _icon->width();
        hi = fixed ? fixed->height() : _icon->height();
    }
    if (const bool* autoWidth = style<bool>("autoWidth"); autoWidth && *autoWidth)
        logicalSize().setWidth(wl + (_icon ? wi + L : 0) + (wl != 0 ? L : 0) + R);
    const double W = width(), H = height();
    const bool autoCenter = style<bool>("autoCenter") && *style<bool>("autoCenter");
    const auto* placement = style<std::string>("labelPlacement");
    const bool labelRight = placement && *placement == "right";

    if (_icon) {
        const double C = wi + wl + L;
        double x;
        if (autoCenter)
            x = labelRight ? (W - C) / 2 : wl + L + (W - C) / 2;
        else
            x = labelRight ? L : W - R;
        const double y = std::floor(p.top + (H - p.top - p.bottom - hi) / 2 + 0.5);
        _icon->move(x, y);
    }
    if (wl > 0) {
        const double lw = W - (_icon ? wi + L : 0) - L - R, lh = H - T - B;
        label.setWidth(lw);
        // A text taller than the padded area keeps its own height rather than lose its descenders.
        label.setHeight(std::max(lh, label.textHeight()));
        double x;
        if (_icon)
            x = labelRight ? _icon->x() + wi + L : _icon->x() - L - wl;
        else
            x = autoCenter ? (W - lw) / 2 : L;
        const double th = label.textHeight();
        label.move(x, th < lh ? T + (H - T - B - th * 1.1) / 2 : T);
    } else {
        label.setWidth(1);
    }
}

void Button::placeDecoration() {
    if (!_decoration) return;
    const double s = app::App::nativeScale();
    const geom::Padding p = padding();
    const double L = p.left * s, R = p.right * s, W = width(), H = height();
    const bool a = !style<bool>("decorationAutoPosition") || *style<bool>("decorationAutoPosition");
    const double dw = a ? _decoration->width() : 0, dh = a ? _decoration->height() : 0;
    const auto* where = style<std::string>("decorationPosition");
    double x = (W - dw) / 2;
    if (where && *where == "left") x = L;
    if (where && *where == "right") x = W - R - dw;
    const auto* offset = style<Point>("decorationOffset");
    const Point o = offset ? *offset : Point{};
    _decoration->move(x + o.x, (H - dh) / 2 + o.y);
}

void Button::unload() {
    leaveGroup();
    _delayedClick.cancel();
    _clickDelayMs = 0;
    detach(_background);
    detach(_icon);
    detach(_decoration);
    // Kept off the display, so that the label still reads after unload.
    if (_labelField->parent() == this) _spareLabel.reset(static_cast<TextField*>(removeChild(*_labelField).release()));
    _skins.clear();
    UIComponent::unload();
}

}  // namespace base::ui
