#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ui/views/ViewSettings.h"

namespace ui::views::Sync::surveys {

// The poll a vote window asks: its ESurveyType, its question (plain text) and, for a multiple
// choice, its answers.
class ViewSurveyVoteSettings : public base::ui::views::ViewSettings {
public:
    ViewSurveyVoteSettings(std::uint32_t type = 0, std::string question = "", std::vector<std::string> choices = {})
        : type(type), question(std::move(question)), choices(std::move(choices)) {}

    void unload() override {
        choices.clear();
        ViewSettings::unload();
    }

    std::uint32_t type;
    std::string question;
    std::vector<std::string> choices;
};

}  // namespace ui::views::Sync::surveys
