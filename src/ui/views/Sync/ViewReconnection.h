#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/runtime/Timer.h"

namespace platform::display {
class DisplayObject;
class TextField;
}  // namespace platform::display
namespace core::sync::net {
class KelNetConnection;
}
namespace ui::buttons {
class ButtonLabel;
}
namespace ui::views::activities {
class ActivityIndicator;
}

namespace ui::views::Sync {

// The content of the window opened when the session's connection is lost: a second later it asks
// the connection for one reconnection, shows the attempt and its outcome, and closes its window
// three seconds after a success. Until the success the user may leave the session.
class ViewReconnection : public base::ui::views::View {
public:
    static constexpr std::uint32_t IDLE = 0;
    static constexpr std::uint32_t TRYING = 1;
    static constexpr std::uint32_t FAILED = 2;
    static constexpr std::uint32_t SUCCESS = 3;

    static constexpr double kIdleDelayMs = 1000;
    static constexpr double kSuccessDelayMs = 3000;
    static constexpr double kButtonHeight = 40;
    static constexpr double kIconSide = 46;
    static constexpr double kGap = 12;

    ViewReconnection(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewReconnection() override;

    void unload() override;

    [[nodiscard]] std::uint32_t status() const { return _status; }
    [[nodiscard]] platform::display::TextField* statusText() const { return _statusText; }
    [[nodiscard]] platform::display::TextField* tryText() const { return _tryText; }
    [[nodiscard]] bool tryTextShown() const;
    [[nodiscard]] buttons::ButtonLabel* quitButton() const { return _quitBtn; }
    // The spinner while it shows, else none.
    [[nodiscard]] activities::ActivityIndicator* spinner() const { return _spinner; }
    // The status icon while one shows, else none.
    [[nodiscard]] platform::display::DisplayObject* icon() const { return _icon; }
    [[nodiscard]] const platform::runtime::Timer* timer() const { return _timer.get(); }

private:
    enum class Graphic { Spinner, Warning, Success };

    void setStatus(std::uint32_t status);
    void onTick();
    void onTry();
    void showGraphic(Graphic graphic);
    void layoutTop();
    [[nodiscard]] std::string text(const std::string& key) const;
    [[nodiscard]] core::sync::net::KelNetConnection* connection() const;

    std::uint32_t _status = IDLE;
    Graphic _graphic = Graphic::Spinner;
    platform::display::TextField* _statusText = nullptr;
    platform::display::TextField* _tryText = nullptr;
    std::unique_ptr<platform::display::TextField> _tryTextOff;
    buttons::ButtonLabel* _quitBtn = nullptr;
    activities::ActivityIndicator* _spinner = nullptr;
    platform::display::DisplayObject* _icon = nullptr;
    std::unique_ptr<platform::runtime::Timer> _timer;
    base::log::ConsoleChannelORU _log{"ViewReconnection"};
};

}  // namespace ui::views::Sync
