#pragma once

namespace platform::runtime {
class Runtime;
}
namespace base::app {
class AppDescriptor;
}
namespace base::devices {
class HostDevice;
}
namespace base::xml {
class TextsXML;
}
namespace base::ui {
class Language;
}

namespace base::ui::views {

// What a screen manager hands every screen and window it makes, and what its nested managers
// (a window's content area, a screen's panes) pass on: the language texts, the host's facts and
// the runtime. The application extends it with its own services (the back-end facade, the shell's
// navigation); the toolkit knows only this part. Whoever makes a context keeps it alive for as
// long as the managers given it.
class ScreenContext {
public:
    // The facts and the running loop, without texts.
    ScreenContext();
    explicit ScreenContext(xml::TextsXML& texts);
    virtual ~ScreenContext();
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;

    // The context of a manager made without one: the facts only.
    [[nodiscard]] static const ScreenContext& none();

    [[nodiscard]] bool hasTexts() const { return _texts != nullptr; }
    // Throws std::logic_error in a context without texts.
    [[nodiscard]] xml::TextsXML& texts() const;
    [[nodiscard]] platform::runtime::Runtime& runtime() const { return *_runtime; }

    // The device, its screen read anew at each request.
    [[nodiscard]] const devices::HostDevice& host() const;
    [[nodiscard]] bool tablet() const;
    // The scale of design sizes on this screen, read anew each time.
    [[nodiscard]] double nativeScale() const;
    // The application may quit by itself (not on every system).
    [[nodiscard]] bool canExit() const;
    [[nodiscard]] bool debugBuild() const;
    [[nodiscard]] const app::AppDescriptor& descriptor() const;
    [[nodiscard]] Language& language() const;

private:
    xml::TextsXML* _texts = nullptr;
    platform::runtime::Runtime* _runtime;
};

}  // namespace base::ui::views
