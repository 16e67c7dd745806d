/*
 * Shows a fixed message and, if the application may exit, a quit button below it. The constructor
 * creates both, but their placing waits until the notice is on the stage, whose size it needs;
 * layout then runs again at each stage resize.
 */
#include "ui/views/TextsFailureNotice.h"

#include <algorithm>
#include <memory>

#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/LabelStyle.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/NativeApplication.h"

namespace ui::views {

namespace {
// Sizes before scaling: layout multiplies the widths, heights, margin and gap by the native scale.
struct NoticeStyle {
    base::ui::mobile::LabelStyle text{.size = 16,
                                      .color = 0xFFFFFF,
                                      .align = platform::display::TextAlign::Center,
                                      .multiline = true,
                                      .wordWrap = true,
                                      .mouseEnabled = true};
    double maxWidth = 480;
    double margin = 24;
    double buttonWidth = 200;
    double buttonHeight = 40;
    double gap = 20;
};
constexpr NoticeStyle kStyle;
}  // namespace

TextsFailureNotice::TextsFailureNotice(const base::ui::views::ScreenContext& context) : _context(context) {
    auto text = base::ui::mobile::makeLabel(kStyle.text);
    text->setHtmlText(kMessage);
    _message = &addChild(std::move(text));
    if (_context.canExit()) {
        _quit = &addChild(std::make_unique<base::ui::mobile::ButtonMobile>(kQuitLabel));
        _lifetime += _quit->subscribe(base::ui::ButtonEvent::CLICK,
                                      [] { platform::runtime::NativeApplication::get().exit(kExitCode); });
    }
    _lifetime += subscribe(ADDED_TO_STAGE, [this] {
        if (auto* s = stage()) _lifetime += s->subscribe(platform::display::Stage::RESIZE, [this] { layout(); });
        layout();
    });
}

void TextsFailureNotice::layout() {
    auto* s = stage();
    if (!s) return;
    const double scale = _context.nativeScale();
    // At scale 2 on a stage 800 wide, the limit is 960 but the margins leave 704, so the message
    // takes 704 and starts at x = 48.
    const double width = std::min(kStyle.maxWidth * scale, s->stageWidth() - 2 * kStyle.margin * scale);
    _message->setWidth(width);
    // Read after the width is set, since wrapping decides the height. The button and its gap are
    // added below, so the whole block is centred.
    double height = _message->height();
    if (_quit) {
        _quit->setSize(kStyle.buttonWidth * scale, kStyle.buttonHeight * scale);
        _quit->move((width - kStyle.buttonWidth * scale) / 2, height + kStyle.gap * scale);
        height += kStyle.gap * scale + kStyle.buttonHeight * scale;
    }
    move((s->stageWidth() - width) / 2, (s->stageHeight() - height) / 2);
}

}  // namespace ui::views
