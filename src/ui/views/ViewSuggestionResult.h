#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "platform/http/HttpTransfer.h"

namespace base::ui::mobile {
class WindowMobile;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// The second screen of the feedback window: it posts its record's variables as a form to the
// maker's site at once and shows the outcome. After a failure its button opens the site's web
// form in the browser, prefilled, and closes the window; closing the window while the post runs
// cancels it, and nothing more happens.
//
// The answer is read as XML, 64 KiB at most and without a document type declaration; the post
// succeeded when the first "result" element under the root holds exactly "success".
class ViewSuggestionResult : public base::ui::views::View {
public:
    static constexpr std::string_view STATUS_SENDING = "Sending";
    static constexpr std::string_view STATUS_SUCCESS = "Success";
    static constexpr std::string_view STATUS_FAILED = "Failed";
    static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr double kButtonHeight = 40;
    static constexpr double kIconGap = 10;
    static constexpr const char* kSendPath = "/SendComment.aspx";
    static constexpr const char* kFormPath = "/FormSuggestion.aspx";

    ViewSuggestionResult(base::ui::views::Views& manager, const std::string& id,
                         base::ui::views::ViewSettingsPtr settings);
    ~ViewSuggestionResult() override;

    [[nodiscard]] std::string_view status() const { return _status; }
    [[nodiscard]] platform::display::TextField* resultText() const { return _resultText; }
    [[nodiscard]] base::ui::UISprite* icon() const { return _icon; }
    [[nodiscard]] buttons::ButtonLabel* button() const { return _button; }

    // Whether an answer tells of success (see the class comment).
    [[nodiscard]] static bool succeeded(std::string_view answer);
    // The site's web form for these variables: product=mobile, then the guest's names and the
    // comment when present, each percent-encoded.
    [[nodiscard]] static std::string webFormURL(const std::string& site, const std::string& firstName,
                                                const std::string& lastName, const std::string& comment);

    void unload() override;

private:
    void post();
    void answered(bool ok, std::string_view body);
    void setStatus(std::string_view status);
    void layout();
    void press();
    void openWebForm();
    [[nodiscard]] std::string comment() const;
    [[nodiscard]] base::ui::mobile::WindowMobile* window() const;

    std::string_view _status = STATUS_SENDING;
    platform::display::TextField* _resultText = nullptr;
    base::ui::UISprite* _icon = nullptr;
    buttons::ButtonLabel* _button = nullptr;
    platform::http::HttpTransfer _transfer;
    base::log::ConsoleChannelORU _log{"ViewSuggestionResult"};
};

}  // namespace ui::views
