#pragma once

#include <string>

namespace base::xml {
class TextsXML;
}

namespace ui::windows {

// The language texts that the app's window records read their button labels from: the running
// shell's (the main object's), unless a program without one (the gallery, a test) registers its
// own; not owned.
class WindowTexts {
public:
    // The registered texts, else the shell's; none without either.
    [[nodiscard]] static base::xml::TextsXML* texts();
    static void setTexts(base::xml::TextsXML* texts);
    // "windows.backButton" in the application's language; empty without texts.
    [[nodiscard]] static std::string backButton();
};

}  // namespace ui::windows
