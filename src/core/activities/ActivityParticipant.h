#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/api/APIActivityUser.h"
#include "platform/events/EventDispatcher.h"

namespace core::activities {

// One invited user of a listed activity. The type is the user type number as the back end sends
// it, without range check.
class ActivityParticipant : public platform::events::EventDispatcher {
public:
    explicit ActivityParticipant(const api::APIActivityUser& apiData);

    // Merges a record of the same id; fires "ActivityParticipant.Updated" and returns true when a
    // field changed.
    bool updateData(const api::APIActivityUser& apiData);
    // Removes the listeners registered on the participant.
    void unload();

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] const std::string& firstName() const { return _firstName; }
    [[nodiscard]] const std::string& lastName() const { return _lastName; }
    // The e-mail address when both names are empty, else the first name, a space and the last name.
    [[nodiscard]] std::string displayName() const;
    [[nodiscard]] const std::string& email() const { return _email; }
    // The picture id exactly as sent (the browser makes it an address); empty without a picture.
    [[nodiscard]] const std::string& pictureURL() const { return _pictureURL; }
    [[nodiscard]] const std::string& jobTitle() const { return _jobTitle; }

private:
    std::string _id;
    std::uint32_t _type = 1;
    std::string _firstName;
    std::string _lastName;
    std::string _email;
    std::string _pictureURL;
    std::string _jobTitle;
    // The escaped texts of the first and last names, the email and the job title.
    std::array<std::optional<std::optional<std::string>>, 4> _texts;
};

}  // namespace core::activities
