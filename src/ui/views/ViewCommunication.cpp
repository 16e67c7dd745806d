#include "ui/views/ViewCommunication.h"

#include "IShell.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/views/ViewEvent.h"
#include "base/xml/TextsXML.h"
#include "core/sync/info/ExitInfo.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/PlainScreen.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/AppContext.h"

namespace ui::views {

ViewCommunication::ViewCommunication(base::ui::views::Views& manager, const std::string& id,
                                     base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    IShell* shell = &AppContext::of(context()).shell();
    if (auto* bg = shell->bg()) bg->changeTo(ViewBackground::CONTENT, false);
    _title = &addChild(PlainScreen::title(width(), shell->invokeSettings().title));
    _quitBtn = &addChild(PlainScreen::cornerButton(shell->texts().getText("views.viewCommunication.quitBtn")));
    _lifetime += _quitBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] {
        AppContext::of(context()).shell().quit(core::sync::info::ExitInfo(core::sync::info::ExitInfo::MANUAL));
    });
    PlainScreen::layout(*this, _title, _quitBtn);
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this] { PlainScreen::layout(*this, _title, _quitBtn); });
}

ViewCommunication::~ViewCommunication() = default;

}  // namespace ui::views
