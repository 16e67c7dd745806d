/*
 * Builds the telephone page once, in the constructor, then fits it to the space it has. Tablets
 * hold the dial-in block directly. Phones put it in a scrolling list that layout() shortens when
 * the screen's bottom is too near. Both paths finish in setContentSize(), which passes the needed
 * height to the parent window. Subscriptions live in _following, and unload() releases them before
 * it clears the pointers layout() uses.
 */
#include "ui/views/Sync/ViewInfoPhone.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/log/Guard.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "ui/views/Sync/PhoneNumbersModule.h"
#include "ui/views/Sync/SessionPopup.h"

namespace ui::views::Sync {

ViewInfoPhone::ViewInfoPhone(base::ui::views::Views& manager, const std::string& id,
                             base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    base::log::guard(_log, "init", [&] {
        const bool tablet = context().tablet();
        const double w = width();
        base::ui::mobile::LabelStyle style;
        style.size = tablet ? kStyle.tabletPromptSize : kStyle.phonePromptSize;
        style.color = kStyle.prompt;
        style.multiline = style.wordWrap = true;
        auto prompt = base::ui::mobile::makeLabel(style);
        prompt->setWidth(w);
        prompt->setText(context().texts().getText("views.viewCommunication.infoPopup.infoPhone.prompt"));
        _prompt = &addChild(std::move(prompt));

        // Inset on both sides, so that no line reaches under the pop-up's edge.
        const double moduleWidth = std::max(0.0, w - 2 * kStyle.listX);
        // The block gets the same width on both devices, but the phone's list is one listX wider:
        // with a page 380 wide, the block is 360 and the list 370, reaching the page's right edge.
        if (tablet) {
            _module = &addChild(std::make_unique<PhoneNumbersModule>(context(), moduleWidth));
        } else {
            _scrollList = &addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(
                std::max(0.0, w - kStyle.listX), kStyle.listStartHeight));
            _module = &PhoneNumbersModule::addTo(*_scrollList, context(), moduleWidth);
        }
        _following += closeWhenOnPhone(*this, _log);
        layout();
        // The room left above the screen's bottom is known once the page is on the stage.
        if (!stage())
            _following += subscribe(ADDED_TO_STAGE, [this] {
                base::log::guard(_log, "layout", [&] { layout(); });
            });
    });
}

ViewInfoPhone::~ViewInfoPhone() = default;

// Places the block under the prompt's measured text, then reports the total height. Returns at
// once when the prompt or the block is missing, as after unload().
void ViewInfoPhone::layout() {
    if (!_prompt || !_module) return;
    const double top = std::floor(_prompt->y() + _prompt->textHeight() + kStyle.listGap);
    const double content = std::floor(_module->blockHeight());
    _listHeight = content;
    if (!_scrollList) {
        _module->move(kStyle.listX, top);
        setContentSize(top + _listHeight);
        return;
    }
    _scrollList->move(kStyle.listX, top);
    // The pop-over moves when its size changes (a tall one is held inside the screen): measured
    // again until the list's place holds.
    double placed = -1;
    // Three passes at most, so a window that keeps moving cannot hold the loop. Without a stage
    // one pass runs and the list takes its full height.
    for (int pass = 0; pass < 3; ++pass) {
        const platform::display::Stage* stage = this->stage();
        const double listOnStage = stage ? _scrollList->localToGlobal({0, 0}).y : 0;
        if (stage && listOnStage == placed) break;
        placed = listOnStage;
        _listHeight = content;
        // The test uses fitMargin, the cut uses cutMargin. On a stage 600 high with the list at
        // 250, content of 330 just fits (250 + 330 + 20 = 600), while 335 is cut to what
        // visibleHeight() gives for 310.
        if (stage && listOnStage + content + kStyle.fitMargin > stage->stageHeight())
            _listHeight = _module->visibleHeight(std::floor(stage->stageHeight() - listOnStage - kStyle.cutMargin));
        _scrollList->resize(std::max(0.0, width() - kStyle.listX), _listHeight);
        setContentSize(top + _listHeight);
        if (!stage) break;
    }
}

void ViewInfoPhone::setContentSize(double height) {
    if (base::ui::windows::Window* window = parentWindow())
        window->setContentSize(base::geom::Size(width(), height));
}

void ViewInfoPhone::unload() {
    if (unloaded()) return;
    _following.release();
    // The block leaves the list while both pointers are still set, before the base class unloads
    // the page.
    if (_scrollList && _module) _scrollList->removeListItem(*_module);
    _prompt = nullptr;
    _module = nullptr;
    _scrollList = nullptr;
    View::unload();
}

}  // namespace ui::views::Sync
