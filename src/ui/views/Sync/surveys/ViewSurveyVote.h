#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"

namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonLabel;
}
namespace ui::lists {
class ListBox;
}
namespace core::sync::module::survey {
class Survey;
}
namespace base::xml {
class TextsXML;
}
namespace ui::windows {
class WindowSettings;
}

namespace ui::views::Sync::surveys {

class ViewSurveyVoteSettings;

// The content of the vote window: the poll's question and either a drop-down list of answers
// with a vote button (enabled once a row is chosen) or, for a confirmation, the button alone.
// The button sends the vote with the whole seconds the user took (halves upwards), then closes
// the window. The view answers the poll that was open when it was initialised: once that poll
// is closed or replaced, the button sends nothing and only closes the window.
class ViewSurveyVote : public base::ui::views::View {
public:
    static constexpr double kMaxOpenedWidth = 700;
    // The window's id and its first size, before the view sets its content size.
    static constexpr const char* kWindowId = "SurveyVote";
    static constexpr double kWindowWidth = 500, kWindowHeight = 200;

    // The record of the closable vote window for the poll the model holds now: opened with
    // WindowMobile under kWindowId.
    [[nodiscard]] static std::shared_ptr<windows::WindowSettings> windowRecord(base::xml::TextsXML& texts,
                                                                              const core::sync::module::survey::Survey& poll);

    ViewSurveyVote(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewSurveyVote() override;

    void init(base::ui::views::ViewSettingsPtr settings) override;
    void unload() override;

    [[nodiscard]] ViewSurveyVoteSettings* voteSettings() const;
    [[nodiscard]] platform::display::TextField* question() const { return _question; }
    [[nodiscard]] buttons::ButtonLabel* voteButton() const { return _voteBtn; }
    // None for a confirmation that never had a list; off the display while a confirmation shows.
    [[nodiscard]] lists::ListBox* choiceList() const { return _list; }
    [[nodiscard]] bool listShown() const;
    [[nodiscard]] double gap() const { return _gap; }
    [[nodiscard]] std::int64_t startTime() const { return _startTime; }
    // The two labels of a yes/no or true/false text: split at its first comma.
    [[nodiscard]] static std::pair<std::string, std::string> splitChoices(const std::string& text);
    // Whole seconds from milliseconds, halves upwards.
    [[nodiscard]] static std::uint32_t roundedSeconds(std::int64_t ms);

private:
    [[nodiscard]] core::sync::module::survey::Survey* poll() const;
    void layout();
    void vote();
    void close();

    platform::display::TextField* _question = nullptr;
    buttons::ButtonLabel* _voteBtn = nullptr;
    lists::ListBox* _list = nullptr;
    // The list while a confirmation shows.
    std::unique_ptr<lists::ListBox> _spareList;
    double _gap = 0;
    std::int64_t _startTime = 0;
    std::uint32_t _type = 0;
    // The poll this view answers, as it was when the view was initialised.
    std::optional<std::string> _pollID;
    base::log::ConsoleChannelORU _log{"ViewSurveyVote"};
};

}  // namespace ui::views::Sync::surveys
