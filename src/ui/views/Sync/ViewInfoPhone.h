#pragma once

#include <cstdint>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/events/Lifetime.h"

namespace base::ui::mobile::lists {
class ScrollList;
}
namespace platform::display {
class TextField;
}

namespace ui::views::Sync {

class PhoneNumbersModule;

// Places and sizes of ViewInfoPhone, in design pixels (font sizes in design points).
struct ViewInfoPhoneStyle {
    double tabletPromptSize = 18, phonePromptSize = 16;
    std::uint32_t prompt = 0xFFFFFF;
    double listX = 10, listGap = 5;
    double listStartHeight = 400;
    // Below the list: what it needs to show whole, and what is kept when it is cut to fit.
    double fitMargin = 20, cutMargin = 40;
};

// The telephone page of the session's information pop-up: a prompt and the dial-in steps. On a
// phone the steps are in a scrolling list cut to fit above the bottom of the screen (never below
// its first line); on a tablet they are placed whole. The pop-up closes when the user goes onto
// the telephone.
class ViewInfoPhone : public base::ui::views::View {
public:
    using Style = ViewInfoPhoneStyle;
    static constexpr Style kStyle{};

    ViewInfoPhone(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewInfoPhone() override;

    [[nodiscard]] platform::display::TextField* prompt() const { return _prompt; }
    [[nodiscard]] PhoneNumbersModule* phoneNumbersModule() const { return _module; }
    // Phones only.
    [[nodiscard]] base::ui::mobile::lists::ScrollList* scrollList() const { return _scrollList; }
    // What of the steps shows: the list's visible height on a phone, the whole block on a tablet.
    [[nodiscard]] double listHeight() const { return _listHeight; }

    void unload() override;

private:
    void layout();
    void setContentSize(double height);

    platform::display::TextField* _prompt = nullptr;
    PhoneNumbersModule* _module = nullptr;
    base::ui::mobile::lists::ScrollList* _scrollList = nullptr;
    double _listHeight = 0;
    platform::events::Lifetime _following;
    base::log::ConsoleChannelORU _log{"ViewInfoPhone"};
};

}  // namespace ui::views::Sync
