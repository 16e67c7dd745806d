#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "base/ui/views/ScreenContext.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"

namespace base::ui::mobile::lists {
class ScrollList;
}

namespace ui::views::Sync {

// Sizes and colours of PhoneNumbersModule (font sizes in design points).
struct PhoneNumbersModuleStyle {
    double tabletStepSize = 18, phoneStepSize = 16;
    double tabletTextSize = 15, phoneTextSize = 13;
    std::uint32_t text = 0xFFFFFF, link = 0x72C6FF;
    double stepHeight = 22;  // times the native scale
    double indent = 25, textTop = 3, stepGap = 10;
};

// The dial-in steps of a session: "1." the room's numbers, each a line that dials it when tapped,
// "2." the room PIN, "3." the user's PIN (not for custom phone audio). A step whose data is missing
// is left out and the following ones move up. Built once; a page that needs other values builds
// a new one.
class PhoneNumbersModule : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    using Style = PhoneNumbersModuleStyle;
    static constexpr Style kStyle{};

    // What the block shows; by default read from the running session.
    struct Inputs {
        std::optional<std::string> roomPhone, roomPhonePin, userPhonePin;
        std::uint32_t audioType = 1;
        [[nodiscard]] static Inputs ofSession();
    };

    explicit PhoneNumbersModule(const base::ui::views::ScreenContext& context, double width = 300);
    PhoneNumbersModule(const base::ui::views::ScreenContext& context, const Inputs& inputs, double width = 300);

    // A block of the running session, `width` wide, as the only row of `list`, which owns it.
    static PhoneNumbersModule& addTo(base::ui::mobile::lists::ScrollList& list,
                                     const base::ui::views::ScreenContext& context, double width);

    // The step labels shown, "1.", "2.", …
    [[nodiscard]] const std::vector<platform::display::TextField*>& stepLabels() const { return _steps; }
    [[nodiscard]] platform::display::TextField* numbersHeading() const { return _heading; }
    // One line per dialable number.
    [[nodiscard]] const std::vector<platform::display::TextField*>& numberLines() const { return _numberLines; }
    [[nodiscard]] const std::vector<std::string>& numberLinks() const { return _numberLinks; }
    [[nodiscard]] platform::display::TextField* roomPinText() const { return _roomPin; }
    [[nodiscard]] platform::display::TextField* userPinText() const { return _userPin; }
    [[nodiscard]] double blockHeight() const { return _height; }
    // How much of the block a list shows in `space`: all of it when it fits, else `space`, but
    // never less than its first line (a short screen scrolls the list rather than emptying it).
    [[nodiscard]] double visibleHeight(double space) const;

    void unload() override;

private:
    [[nodiscard]] std::unique_ptr<platform::display::TextField> textField(double width) const;
    platform::display::TextField& addStep(double y);
    platform::display::TextField* addPin(const std::string& headingKey, const std::string& textKey,
                                         const std::string& pin, double& y);

    const base::ui::views::ScreenContext& _context;
    double _width;
    bool _tablet;
    std::vector<platform::display::TextField*> _steps;
    platform::display::TextField* _heading = nullptr;
    std::vector<platform::display::TextField*> _numberLines;
    std::vector<std::string> _numberLinks;
    platform::display::TextField* _roomPin = nullptr;
    platform::display::TextField* _userPin = nullptr;
    double _height = 0;
    platform::events::Lifetime _taps;
    base::log::ConsoleChannelORU _log{"PhoneNumbersModule"};
};

}  // namespace ui::views::Sync
