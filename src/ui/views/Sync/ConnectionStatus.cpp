/*
 * Drives the LED's colour by tweening its lamp, and takes the LED down on unload, after which
 * setStatus() does nothing.
 */
#include "ui/views/Sync/ConnectionStatus.h"

#include <memory>

#include "platform/display/Shape.h"
#include "platform/tween/NodeTween.h"
#include "ui/views/Sync/ConnectionStatusLED.h"

namespace ui::views::Sync {

using platform::tween::NodeTween;
using platform::tween::Tweener;

ConnectionStatus::ConnectionStatus() { _led = &addChild(std::make_unique<ConnectionStatusLED>()); }

ConnectionStatus::~ConnectionStatus() = default;

void ConnectionStatus::setStatus(std::uint32_t newStatus) {
    if (!_led || newStatus == 0 || newStatus >= kLedColors.size()) return;
    platform::display::Shape& bg = *_led->bg();
    Tweener::get().killTweensOf(bg);
    // The mask drops the alpha byte, so 0xFFF7C500 is tinted as 0xF7C500.
    _tint = NodeTween::tint(bg, kTintSeconds, kLedColors[newStatus] & 0xFFFFFF);
}

void ConnectionStatus::unload() {
    if (unloaded()) return;
    if (_led) {
        // The tween is stopped while the lamp is still there, before its LED is unloaded and
        // removed.
        Tweener::get().killTweensOf(*_led->bg());
        _tint = {};
        _led->unload();
        removeChild(*_led);
        _led = nullptr;
    }
    UISprite::unload();
}

}  // namespace ui::views::Sync
