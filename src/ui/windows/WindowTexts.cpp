/*
 * Finds the texts for button labels on each call, so a newly registered set or a changed shell
 * takes effect at once.
 */
#include "ui/windows/WindowTexts.h"

#include "IShell.h"
#include "base/xml/TextsXML.h"

namespace ui::windows {

namespace {
// Returns the pointer by reference so that setTexts() can assign it; the local static is ready at
// its first use, whatever the initialisation order.
base::xml::TextsXML*& registered() {
    static base::xml::TextsXML* texts = nullptr;
    return texts;
}
}  // namespace

base::xml::TextsXML* WindowTexts::texts() {
    if (registered()) return registered();
    IShell* shell = IShell::current();
    return shell ? &shell->texts() : nullptr;
}
// Passing null goes back to the shell's texts.
void WindowTexts::setTexts(base::xml::TextsXML* texts) { registered() = texts; }

std::string WindowTexts::backButton() {
    base::xml::TextsXML* t = texts();
    return t ? t->getText("windows.backButton") : std::string();
}

}  // namespace ui::windows
