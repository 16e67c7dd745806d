#pragma once

#include <string>

namespace base::xml {
class TextsXML;
}

namespace ui::windows {

// The language texts that the app's window records read their button labels from, registered by
// whoever loaded them (the main class, the gallery, a test); not owned.
class WindowTexts {
public:
    [[nodiscard]] static base::xml::TextsXML* texts();
    static void setTexts(base::xml::TextsXML* texts);
    // "windows.backButton" in the application's language; empty without texts.
    [[nodiscard]] static std::string backButton();
};

}  // namespace ui::windows
