/*
 * Builds a notice of one text above one button and leaves the button's action to the subclass. The
 * base constructor does all the layout from the paths and point size it receives, then sizes the
 * window to fit. A click goes through a guarded lambda to the virtual _buttonHandler(), which runs
 * only after construction, when the subclass's override is in place.
 */
#include "ui/views/ViewNotice.h"

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "platform/runtime/NativeApplication.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/IntroText.h"

namespace ui::views {


ViewNotice::ViewNotice(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings,
                       const Texts& texts)
    : View(manager, id, std::move(settings)) {
    base::xml::TextsXML& t = context().texts();
    const double w = width();
    _infoText = &addChild(IntroText::make(w));
    // The format is set ahead of the text, whose resulting height places the button below.
    _infoText->setDefaultTextFormat(IntroText::kStyle.sized(texts.points).format());
    _infoText->setHtmlText(t.getHTMLText(texts.html));
    _button = &addChild(
        std::make_unique<buttons::ButtonLabel>(t.getText(texts.button), base::geom::Size(w, kButtonHeight), true));
    // The text's own height, then the gap: the window ends with the button.
    _button->setY(_infoText->height() + kButtonGap * 2);
    _lifetime += _button->subscribe(base::ui::ButtonEvent::CLICK, [this] {
        // An exception from a subclass's handler is logged here and goes no further into the event
        // dispatch.
        try {
            _buttonHandler();
        } catch (...) {
            base::log::ConsoleChannelORU("ViewNotice").catchError("_buttonHandler");
        }
    });
    // With a text 60 high, the button sits at 60 + 2 * 10 = 80, and a button 40 high makes the
    // content 120 high.
    if (base::ui::windows::Window* win = parentWindow())
        win->setContentSize(base::geom::Size(_button->width(), _button->y() + _button->height()));
}

ViewNotice::~ViewNotice() = default;

ViewIncompatibleDevice::ViewIncompatibleDevice(base::ui::views::Views& manager, const std::string& id,
                                               base::ui::views::ViewSettingsPtr settings)
    : ViewNotice(manager, id, std::move(settings),
                 {"views.incompatibleDevice.minResolution", "views.incompatibleDevice.quitBtn", 15}) {}

void ViewIncompatibleDevice::_buttonHandler() { platform::runtime::NativeApplication::get().exit(kExitCode); }

ViewNetworkInitInfo::ViewNetworkInitInfo(base::ui::views::Views& manager, const std::string& id,
                                         base::ui::views::ViewSettingsPtr settings)
    : ViewNotice(manager, id, std::move(settings),
                 {"views.networkInitInfo.info", "views.networkInitInfo.understoodBtn", 16}) {}

void ViewNetworkInitInfo::_buttonHandler() {
    if (base::ui::windows::Window* win = parentWindow()) win->close();
}

}  // namespace ui::views
