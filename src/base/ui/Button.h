#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/html/HTMLToolsConvertOptions.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/EButtonState.h"
#include "base/ui/UIComponent.h"
#include "platform/display/TextField.h"
#include "platform/events/Weak.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Handle.h"

namespace base::ui {

class ButtonToggleGroup;
class UISpriteRect;

// The skinned push and toggle button. Its look is set by its styles (defaultStyles(): skins for
// each pointer state, selection and emphasis, a label shown as HTML, an icon, a decoration drawn
// on top, paddings, text formats and filters). In pointer mode it follows hover and clicks on the
// release; in touch mode the press is the click, acted on at once or after `clickDelay` so that
// the pressed look shows first. It reports everything through ButtonEvents.
//
// Skins, icons and decorations are made once per graphic class and button and kept, so that a
// change of state only swaps children. Children, bottom to top: background, icon, hit area,
// label, decoration; the hit area and the label are there from the start, so that the button
// takes the pointer before its first redraw.
//
// Labels given as bracket mark-up are converted to the display's HTML subset, which shows only
// its own tags: callers escape outside text (user names) before they put it in a label.
class Button : public UIComponent {
public:
    explicit Button(std::string_view label = "", Styles styles = {}, bool enabled = true, bool toggle = false,
                    bool selected = false, ButtonToggleGroup* toggleGroup = nullptr);
    ~Button() override;

    // The complete default list, in order.
    [[nodiscard]] static Styles defaultStyles();

    [[nodiscard]] bool emphasized() const { return _emphasized; }
    void setEmphasized(bool value);
    [[nodiscard]] bool selected() const { return _selected; }
    // Ignored on a button that is not a toggle.
    void setSelected(bool value);
    [[nodiscard]] bool toggle() const { return _toggle; }
    void setToggle(bool value);
    [[nodiscard]] ButtonToggleGroup* toggleGroup() const;
    // Joining a group makes the button a toggle; none leaves the group.
    void setToggleGroup(ButtonToggleGroup* group);
    [[nodiscard]] bool enabled() const { return _enabled; }
    void setEnabled(bool value);

    // The label's plain text.
    [[nodiscard]] std::string label() const { return labelField().text(); }
    void setLabel(std::string_view source);
    [[nodiscard]] const std::string& labelSource() const { return _labelSource; }
    [[nodiscard]] std::string htmlLabel() const { return labelField().htmlText(); }
    void setHtmlLabel(std::string_view source) { setLabel(source); }
    [[nodiscard]] bool html() const { return _html; }
    void setHtml(bool value);
    [[nodiscard]] const std::optional<html::HTMLToolsConvertOptions>& htmlOptions() const { return _htmlOptions; }
    // Used by later label changes; the shown label stays as it is.
    void setHtmlOptions(std::optional<html::HTMLToolsConvertOptions> options) { _htmlOptions = std::move(options); }

    // An EButtonState value.
    [[nodiscard]] std::uint32_t state() const { return _state; }
    [[nodiscard]] platform::display::TextField& labelField() const { return *_labelField; }
    // Redraws first when an icon style waits for a redraw and there is no icon yet.
    [[nodiscard]] UISprite* icon();
    [[nodiscard]] UISprite* decoration() const { return _decoration; }
    [[nodiscard]] UISprite* background() const { return _background; }

    // The opacity asked for; a disabled button shows `disabledAlpha` instead.
    [[nodiscard]] double alpha() const { return _alpha; }
    void setAlpha(double value);

    // Presses the button from code: pointer over, down, up and click, as a real press.
    void click();
    void unload() override;

protected:
    void _setState(std::uint32_t value);
    void _redraw() override;
    [[nodiscard]] virtual GraphicClass _getIconClass() const;
    // The button's own instance of the class, made on first use.
    virtual UISprite& _getSprite(const GraphicClass& graphicClass);
    [[nodiscard]] virtual platform::display::TextFormat _getTextFormat() const;
    [[nodiscard]] virtual std::vector<platform::display::Filter> _getTextFilters() const;
    virtual void _mouseHandler(platform::input::MouseEvent& event);
    virtual void _onClick();
    virtual void _delayedClickHandler();
    virtual void _setSelected(bool value);

private:
    struct Cached {
        GraphicClass graphicClass;
        std::unique_ptr<UISprite> spare;  // while it is not a child
        UISprite* sprite;
    };

    // Fires on the button; false when a listener unloaded or destroyed it.
    bool fire(std::string_view type, bool cancelable = false, bool* prevented = nullptr);
    void showLabel();
    void renderLabel();
    void applyTextFormat();
    void attach(UISprite& sprite, std::size_t index);
    void detach(UISprite*& sprite);
    [[nodiscard]] std::string backgroundStyle() const;
    [[nodiscard]] std::vector<platform::display::Filter> filtersOf(std::string_view name) const;
    [[nodiscard]] geom::Padding padding() const;
    [[nodiscard]] geom::Size fittedIconSize() const;
    void setUpClickDelay();
    void layout(bool iconReplaced);
    void placeDecoration();
    void leaveGroup();

    bool _emphasized = false;
    bool _lastEmphasized = false;
    bool _selected = false;
    bool _toggle = false;
    platform::events::Weak<ButtonToggleGroup> _toggleGroup;
    bool _enabled = true;
    bool _lastEnabled = true;
    std::string _labelSource;
    bool _html = true;
    std::optional<html::HTMLToolsConvertOptions> _htmlOptions;
    std::uint32_t _state = EButtonState::UP;
    std::int64_t _clickDelayMs = 0;  // the delay timer exists while above 0
    platform::runtime::Handle _delayedClick;
    bool _firstDrawn = false;
    UISprite* _icon = nullptr;
    UISprite* _decoration = nullptr;
    UISprite* _background = nullptr;
    double _alpha = 1;
    platform::display::TextField* _labelField;
    UISpriteRect* _hitArea;
    std::unique_ptr<platform::display::TextField> _spareLabel;  // once unloaded
    std::vector<Cached> _skins;
};

}  // namespace base::ui
