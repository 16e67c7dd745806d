/*
 * Shows a fixed text with a close button under it and sizes the parent window to fit both;
 * everything happens once, in the constructor.
 */
#include "ui/views/ViewActivityLoginInfo.h"

#include "base/ui/ButtonEvent.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/IntroText.h"

namespace ui::views {

ViewActivityLoginInfo::ViewActivityLoginInfo(base::ui::views::Views& manager, const std::string& id,
                                             base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    base::xml::TextsXML& texts = context().texts();
    const double w = width();
    _infoText = &addChild(IntroText::make(w));
    _infoText->setHtmlText(texts.getHTMLText("views.activityLoginInfo.infoGuestText"));
    _closeButton = &addChild(std::make_unique<buttons::ButtonLabel>(
        texts.getText("views.activityLoginInfo.closeWindowBtn"), base::geom::Size(w, kStyle.buttonHeight), true));
    // The button's position follows the height of the text, so the text has to be set before this
    // line.
    _closeButton->setY(_infoText->height() + kStyle.buttonGap);
    _lifetime += _closeButton->subscribe(base::ui::ButtonEvent::CLICK, [this] {
        if (base::ui::windows::Window* win = parentWindow()) win->close();
    });
    // The button is the lowest element, so its bottom edge gives the content height. The view also
    // works without a parent window and then skips the sizing.
    if (base::ui::windows::Window* win = parentWindow())
        win->setContentSize(base::geom::Size(_closeButton->width(), _closeButton->y() + _closeButton->height()));
}

ViewActivityLoginInfo::~ViewActivityLoginInfo() = default;

}  // namespace ui::views
