#pragma once

#include <string>
#include <vector>

#include "base/ui/views/ScreenContext.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/TextField.h"
#include "ui/views/activities/activity/settings/ViewDownloadSettings.h"

namespace core::activities {
class ActivityRecord;
}

namespace ui::views::activities::activity {

// The sizes and colours of RecordItemUI (font sizes in design points).
struct RecordItemUIStyle {
    double tabletNameSize = 16, phoneNameSize = 14;
    double tabletDateSize = 14, phoneDateSize = 12;
    std::uint32_t name = 0x80C334, date = 0xFFFFFF;
    double nameHeight = 22, dateHeight = 20;  // times the native scale
    double margin = 5, nameGap = 3;
};

// A recording's row in the recordings tab: its title cropped to the row, the line with its date
// and duration, and a download icon once it has files. A tap on the row or the icon opens the
// recording's download window over the activities screen.
class RecordItemUI : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    using Style = RecordItemUIStyle;
    static constexpr Style kStyle{};
    static constexpr double kWindowWidth = 450, kWindowHeight = 280;

    // The context is the screen's, kept by reference.
    RecordItemUI(std::string id, double newWidth, const base::ui::views::ScreenContext& context = base::ui::views::ScreenContext::none());

    // "Recorded at 05 March 2013 - Duration: 01:02:05".
    [[nodiscard]] static std::string dateLine(double date, std::uint32_t duration);

    // The recording's title, date, duration and files; draws the row.
    void setRecord(const core::activities::ActivityRecord& record);
    void redraw() override;
    void downloadHandler();
    void pressItemHandler();
    void resize(double newWidth);

    [[nodiscard]] std::string nameLabel() const { return _name ? _name->text() : std::string(); }
    [[nodiscard]] std::string dateLabel() const { return _date ? _date->text() : std::string(); }
    [[nodiscard]] base::ui::UISprite* downloadIcon() const { return _icon; }
    [[nodiscard]] const std::vector<DownloadFile>& files() const { return _files; }
    [[nodiscard]] const std::string& title() const { return _title; }

private:
    const base::ui::views::ScreenContext& _context;
    void place();

    bool _compact = false;
    double _width;
    std::string _title;
    std::vector<DownloadFile> _files;
    platform::display::TextFormat _nameFormat, _dateFormat;
    base::ui::UISprite* _background = nullptr;
    platform::display::TextField* _name = nullptr;
    platform::display::TextField* _date = nullptr;
    base::ui::UISprite* _icon = nullptr;
    base::log::ConsoleChannelORU _log{"RecordItemUI"};
};

}  // namespace ui::views::activities::activity
