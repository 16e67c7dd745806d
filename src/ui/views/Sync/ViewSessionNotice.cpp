/*
 * Opens a notice window and fills it with a text above a column of buttons, both described by data
 * that the derived notices pass in. open() builds the window's settings and names the content
 * class, and the constructor then stacks the children and fits the window to them. The first
 * button clicked closes the window with its value, and later clicks are ignored.
 */
#include "ui/views/Sync/ViewSessionNotice.h"

#include "base/geom/RectSize.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views::Sync {

std::shared_ptr<ui::windows::WindowSettings> ViewSessionNotice::windowSettings(
    const base::ui::views::ScreenContext& context, const Window& window) {
    // The design sizes are scaled here, so a width of 400 at a scale of 1.5 opens at 600. The
    // height is only a starting one when the notice has buttons, as the constructor then sets the
    // content size.
    const double scale = context.nativeScale();
    return std::make_shared<ui::windows::WindowSettings>(
        context.texts().getText(window.titleKey),
        base::geom::RectSize(0, 0, window.width * scale, kWindowHeight * scale), window.headerIcon, window.content,
        nullptr, false, "", false, true);
}

base::ui::windows::Window& ViewSessionNotice::open(base::ui::views::ViewExtended& screen, const Window& window) {
    return screen.windows().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(),
                                 windowSettings(screen.context(), window), window.id);
}

ViewSessionNotice::ViewSessionNotice(base::ui::views::Views& manager, const std::string& id,
                                     base::ui::views::ViewSettingsPtr settings, const Content& content)
    : View(manager, id, std::move(settings)) {
    base::xml::TextsXML& texts = context().texts();
    const double w = width();
    auto field = base::ui::mobile::makeLabel(content.textStyle);
    field->setWidth(w);
    if (content.html)
        field->setHtmlText(texts.getHTMLText(content.textKey));
    else
        field->setText(texts.getText(content.textKey));
    _text = &addChild(std::move(field));
    // y is the top of the next button. With a text 60 high, a first gap of 20, buttons 40 high and
    // a button gap of 10, the buttons start at 80 and 130.
    double y = _text->height() + content.firstGap;
    for (const Button& b : content.buttons) {
        auto& added = addChild(std::make_unique<buttons::ButtonLabel>(
            texts.getText(b.labelKey), base::geom::Size(w, kButtonHeight), b.emphasized));
        added.setY(y);
        y += added.height() + content.buttonGap;
        // Kept in the order of the content, which is the order button() callers count in.
        _buttons.push_back(&added);
        // Copied for the handler, which runs long after the content passed to the constructor may
        // be gone.
        const std::optional<bool> value = b.returnValue;
        _lifetime += added.subscribe(base::ui::ButtonEvent::CLICK, [this, value] {
            // Two taps within the click delay: the first answer stands, or the window's closing
            // and closed events would disagree.
            if (_answered) return;
            _answered = true;
            if (base::ui::windows::Window* win = parentWindow())
                win->close(false, value ? platform::Value(*value) : platform::Value());
        });
    }
    // Measured to the last button's bottom, so the gap added after it does not lengthen the
    // window. Without buttons the window keeps its opening size.
    if (base::ui::windows::Window* win = parentWindow(); win && !_buttons.empty())
        win->setContentSize(base::geom::Size(w, _buttons.back()->y() + _buttons.back()->height()));
}

void ViewSessionNotice::unload() {
    if (unloaded()) return;
    // The children belong to the view, so these pointers are dropped before the base class unloads
    // it.
    _text = nullptr;
    _buttons.clear();
    View::unload();
}

}  // namespace ui::views::Sync
