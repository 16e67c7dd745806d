#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/api/APIActivities.h"
#include "core/api/APIRequestActivities.h"
#include "core/api/APIRequestActivitiesList.h"

namespace core::activities {

// How the activities model reaches the back end: the facade's call in the program, a fake in
// tests. An implementation reads each answer as APIActivities with its class map and hands it
// to `answer` exactly once, failures included (as a record whose Result fails), and never from
// inside the call.
class IActivitiesAPI {
public:
    using Answer = std::function<void(api::APIActivities&)>;

    virtual ~IActivitiesAPI() = default;

    // The web API client's current token.
    [[nodiscard]] virtual std::optional<std::string> apiToken() const = 0;
    // "GetActivities".
    virtual void call(std::string func, api::APIRequestActivitiesList request, Answer answer) = 0;
    // "GetActivity".
    virtual void call(std::string func, api::APIRequestActivities request, Answer answer) = 0;
};

}  // namespace core::activities
