#pragma once

#include <array>
#include <cstdint>

#include "base/ui/UISprite.h"
#include "platform/runtime/Handle.h"

namespace ui::views::Sync {

class ConnectionStatusLED;

// The top bar's connection LED: the lamp of its clip is tinted, over one second, to the colour
// of the own user's connection status. A new status replaces a running tint and starts from the
// colour reached.
class ConnectionStatus : public base::ui::UISprite {
public:
    static constexpr double kTintSeconds = 1;
    // Indexed by EUserConnectionStatus (0xAARRGGBB); 0 is no status.
    static constexpr std::array<std::uint32_t, 4> kLedColors{0, 0xFF78C92D, 0xFFF7C500, 0xFFF80000};

    ConnectionStatus();
    ~ConnectionStatus() override;

    // A value that names no status (0, or above poor) leaves the LED as it is.
    void setStatus(std::uint32_t newStatus);
    void unload() override;

    [[nodiscard]] ConnectionStatusLED* led() const { return _led; }

private:
    ConnectionStatusLED* _led = nullptr;
    platform::runtime::Handle _tint;
};

}  // namespace ui::views::Sync
