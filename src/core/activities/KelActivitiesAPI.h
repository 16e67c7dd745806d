#pragma once

#include <optional>
#include <string>

#include "core/activities/IActivitiesAPI.h"
#include "platform/events/Trackable.h"

namespace core::activities {

// The activities model's requests through the back-end facade (Kel::call) with the current
// token. Without a facade the answer is a failed record, handed over from the loop.
class KelActivitiesAPI : public IActivitiesAPI, public platform::events::Trackable {
public:
    static constexpr const char* kNoFacade = "No back-end facade";

    [[nodiscard]] std::optional<std::string> apiToken() const override;
    void call(std::string func, api::APIRequestActivitiesList request, Answer answer) override;
    void call(std::string func, api::APIRequestActivities request, Answer answer) override;

private:
    template <class Request>
    void send(std::string func, Request request, Answer answer);
};

}  // namespace core::activities
