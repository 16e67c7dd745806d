#include "ui/windows/WindowTexts.h"

#include "base/xml/TextsXML.h"

namespace ui::windows {

namespace {
base::xml::TextsXML*& registered() {
    static base::xml::TextsXML* texts = nullptr;
    return texts;
}
}  // namespace

base::xml::TextsXML* WindowTexts::texts() { return registered(); }
void WindowTexts::setTexts(base::xml::TextsXML* texts) { registered() = texts; }

std::string WindowTexts::backButton() {
    base::xml::TextsXML* t = registered();
    return t ? t->getText("windows.backButton") : std::string();
}

}  // namespace ui::windows
