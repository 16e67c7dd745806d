#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/activities/activity/settings/ViewDownloadSettings.h"

namespace ui::views::activities::activity {

// The sizes and colours of ViewActivityDownload (font sizes in design points).
struct ViewActivityDownloadStyle {
    double tabletPromptSize = 18, phonePromptSize = 16;
    double tabletLabelSize = 14, phoneLabelSize = 12;
    double tabletButtonSize = 15, phoneButtonSize = 13;
    double promptHeight = 20;  // times the native scale
    double buttonHeight = 45;  // design pixels
    double columnGap = 20, iconInset = 5, iconDrop = 20, labelGap = 10, buttonDrop = 15;
    double dimmed = 0.3;
    const char* labelColor = "#92D3FF";
};

// The content of a recording's download window: full video, mobile video and audio side by side,
// each with its icon, a description of its file and a button that asks the back end for the
// file's address and opens it in the desktop's browser. A form the recording lacks is dimmed and
// its button disabled; the one that suits the device best is highlighted. The window's height
// follows the content.
class ViewActivityDownload : public base::ui::views::View {
public:
    using Style = ViewActivityDownloadStyle;
    static constexpr Style kStyle{};

    ViewActivityDownload(base::ui::views::Views& manager, const std::string& id,
                         base::ui::views::ViewSettingsPtr settings);

    // Whether an address from the back end may open: http or https, with a host and no user part.
    [[nodiscard]] static bool downloadable(std::string_view url);
    // "< 1" below one megabyte, else the number as written ("12.5").
    [[nodiscard]] static std::string sizeText(double megabytes);

    [[nodiscard]] ui::buttons::ButtonLabel* button(std::size_t column) const { return _columns.at(column).button; }
    [[nodiscard]] platform::display::TextField* description(std::size_t column) const {
        return _columns.at(column).label;
    }
    [[nodiscard]] base::ui::UISprite* icon(std::size_t column) const { return _columns.at(column).icon; }
    [[nodiscard]] bool waiting() const { return _waiting; }
    [[nodiscard]] double contentHeight() const;

    void unload() override;

private:
    struct Column {
        std::uint32_t type = 1;
        const char* labelKey = "";
        const char* buttonKey = "";
        base::ui::UISprite* icon = nullptr;
        platform::display::TextField* label = nullptr;
        ui::buttons::ButtonLabel* button = nullptr;
        std::optional<DownloadFile> file;
        platform::events::Subscription click;
    };

    void layout();
    void download(const DownloadFile& file);
    void answered(ViewDownloadSettings::Answer& answer);
    void fail();

    bool _compact = false;
    double _buttonWidth = 0;
    bool _waiting = false;
    std::string _recordId;
    ViewDownloadSettings::Call _call;
    platform::display::TextField* _prompt = nullptr;
    std::array<Column, 3> _columns;
    base::log::ConsoleChannelORU _log{"ViewActivityDownload"};
};

}  // namespace ui::views::activities::activity
