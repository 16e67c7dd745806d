#pragma once

#include "base/ui/UISprite.h"
#include "base/ui/views/ScreenContext.h"

namespace platform::display {
class TextField;
}
namespace base::ui::mobile {
class ButtonMobile;
}

namespace ui::views {

// What the user sees when no language file could be read: a fixed message in French and English
// over the background, and, where the platform lets an application end, a button that quits
// (exit code 1). Centred on the stage, which it follows.
class TextsFailureNotice : public base::ui::UISprite {
public:
    static constexpr const char* kMessage =
        "Les textes de l’application n’ont pas pu être chargés : veuillez la réinstaller.<br/>"
        "The application’s texts could not be loaded: please install it again.";
    static constexpr const char* kQuitLabel = "Quitter / Quit";
    static constexpr int kExitCode = 1;

    // The shell's context, kept by reference, for the host's facts.
    explicit TextsFailureNotice(const base::ui::views::ScreenContext& context);

    [[nodiscard]] platform::display::TextField& message() const { return *_message; }
    // None where the application cannot end by itself.
    [[nodiscard]] base::ui::mobile::ButtonMobile* quitButton() const { return _quit; }

private:
    const base::ui::views::ScreenContext& _context;
    void layout();

    platform::display::TextField* _message = nullptr;
    base::ui::mobile::ButtonMobile* _quit = nullptr;
};

}  // namespace ui::views
