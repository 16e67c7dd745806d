#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ui/UIComponent.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Handle.h"

namespace base::ui {

// The application's single toast: a short HTML message with an optional icon and custom element
// (a picture) on a skin, centred on `position`, faded in, hidden by itself after `duration` with a
// fade-out, optionally clickable. init() makes the one instance and show() and hide() drive it; the
// other operations of a component are reached through instance().
//
// A newer message replaces the shown one at once, unless it has no priority: then it is dropped
// while another message is shown, except under the shown message's id, so that a stream of
// updates on one topic replaces itself without pushing other messages away. A line wider than
// `maxWidth` allows wraps.
//
// The message is HTML of the display's subset: callers escape outside text (user names) before
// they put it in a message.
class Notification : public UIComponent {
public:
    static constexpr std::string_view kNotInitialised =
        "Erreur: ce composant doit être initialisé avec la méthode statique init() puis être affiché en utilisant la "
        "méthode statique show().";

    // Stores the container, then makes the instance (an earlier one is unloaded and dropped).
    static void init(platform::display::DisplayObjectContainer& container, Styles styles = {});
    static void show(std::string_view htmlText, GraphicClass icon = {},
                     std::unique_ptr<platform::display::DisplayObject> customElement = nullptr,
                     std::function<void()> callOnClick = {}, bool hasPriority = true,
                     std::optional<std::string> id = std::nullopt);
    static void hide(bool allowTransition = true);
    // None before init(), or once the container went.
    [[nodiscard]] static platform::display::DisplayObjectContainer* container();
    [[nodiscard]] static Notification* instance();

    // Throws std::logic_error (kNotInitialised) before init() set a container.
    explicit Notification(Styles styles = {});
    ~Notification() override;

    [[nodiscard]] platform::display::TextField& labelField() const { return *_labelField; }
    [[nodiscard]] UISprite* background() const { return _background; }
    [[nodiscard]] UISprite* icon() const { return _icon; }
    [[nodiscard]] platform::display::DisplayObject* customElement() const { return _customElement; }
    [[nodiscard]] bool opened() const { return _opened; }
    [[nodiscard]] const std::optional<std::string>& id() const { return _id; }

    void unload() override;

protected:
    virtual void _show(std::string_view htmlText, GraphicClass icon,
                       std::unique_ptr<platform::display::DisplayObject> customElement,
                       std::function<void()> callOnClick, bool hasPriority, std::optional<std::string> id);
    virtual void _hide(bool allowTransition = true);
    virtual void _endHide();
    virtual void _clickHandler(platform::events::Event& event);
    virtual void _autoHideTimerHandler();
    void _redraw() override;

private:
    void putOnTop();
    void layout();
    [[nodiscard]] double number(std::string_view name, double fallback) const;
    static std::unique_ptr<platform::display::DisplayObject> take(platform::display::DisplayObject*& child);

    platform::display::TextField* _labelField = nullptr;
    std::unique_ptr<platform::display::TextField> _spareLabel;  // once unloaded
    UISprite* _background = nullptr;
    UISprite* _icon = nullptr;
    platform::display::DisplayObject* _customElement = nullptr;
    bool _opened = false;
    std::optional<std::string> _id;
    std::string _htmlText;
    platform::runtime::Handle _autoHide;
    platform::runtime::Handle _fade;
    std::function<void()> _callOnClick;
};

}  // namespace base::ui
