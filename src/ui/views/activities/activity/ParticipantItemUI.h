#pragma once

#include <string>

#include "base/ui/views/ScreenContext.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/TextField.h"
#include "ui/views/activities/activity/GroupItemUI.h"

namespace ui::views::activities::activity {

// A participant's row in the participants tab: picture, name (or e-mail address) and role, both
// cropped to the row. Its record holds id, displayName, type, email and pictureURL.
class ParticipantItemUI : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    using Style = ParticipantRowsStyle;
    static constexpr Style kStyle{};

    // The context is the screen's, kept by reference.
    ParticipantItemUI(std::string id, double width, const base::ui::views::ScreenContext& context = base::ui::views::ScreenContext::none());

    // The record of a participant.
    [[nodiscard]] static platform::Value record(const std::string& id, const std::string& displayName,
                                                std::uint32_t type, const std::string& email,
                                                const std::string& pictureURL);
    // The text of "views.viewCommunication.chat." and the user type's key.
    [[nodiscard]] static std::string roleText(std::uint32_t type);

    void setData(platform::Value data) override;
    void redraw() override;
    [[nodiscard]] std::string nameLabel() const { return _name ? _name->text() : std::string(); }
    [[nodiscard]] std::string roleLabel() const { return _role ? _role->text() : std::string(); }
    [[nodiscard]] base::ui::PictureLoader* picture() const { return _picture; }
    // The address that the row's picture shows ("" for the default picture).
    [[nodiscard]] const std::string& pictureAddress() const { return _address; }
    // Whether the picture waits for its turn to load.
    [[nodiscard]] bool pictureWaiting() const { return _waiting; }
    // Loads the address waiting, if any: the owner's picture turns call it.
    void startPicture();
    void resize(double width);

private:
    const base::ui::views::ScreenContext& _context;
    void layoutTexts();

    double _width;
    std::string _address;
    bool _waiting = false;
    platform::display::TextFormat _nameFormat, _roleFormat;
    base::ui::UISprite* _background = nullptr;
    base::ui::PictureLoader* _picture = nullptr;
    platform::display::TextField* _name = nullptr;
    platform::display::TextField* _role = nullptr;
    base::log::ConsoleChannelORU _log{"ParticipantItemUI"};
};

}  // namespace ui::views::activities::activity
