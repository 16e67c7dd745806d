#pragma once

#include <string>

namespace core::sync::module::survey {

// What the session controller needs of the poll module: opening the poll the server names,
// and its release.
class ISurvey {
public:
    virtual ~ISurvey() = default;

    // Leaves the poll that is open, then follows the poll object of that name.
    virtual void open(const std::string& surveyId) = 0;
    virtual void unload() = 0;
};

}  // namespace core::sync::module::survey
