#pragma once

#include <memory>
#include <string>

#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/TimerEvent.h"

namespace ui::views {

// The only screen of a message pop-over: the message wrapped at the pop-over's first inner width,
// the pop-over shrunk to its widest line plus 2, and closed when the timer (the record's duration,
// 5,000 ms without one) runs out. Each init() shows its record's text and starts the time again;
// the delay stays the one of the first record.
class ViewMessage : public base::ui::views::View {
public:
    static constexpr double kDefaultDelayMs = 5000;

    ViewMessage(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewMessage() override;

    void init(base::ui::views::ViewSettingsPtr settings) override;
    void unload() override;

    [[nodiscard]] platform::display::TextField* textField() const { return _textField; }
    [[nodiscard]] const platform::runtime::Timer* timer() const { return _timer.get(); }

private:
    void tick();

    platform::display::TextField* _textField = nullptr;
    std::unique_ptr<platform::runtime::Timer> _timer;
};

}  // namespace ui::views
