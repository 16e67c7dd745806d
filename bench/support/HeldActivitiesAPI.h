#pragma once

#include <optional>
#include <string>

#include "core/activities/IActivitiesAPI.h"
#include "serializer/Serializer.h"

namespace kel::bench {

// Keeps the activities model's requests; the bench answers the last one.
class HeldActivitiesAPI : public core::activities::IActivitiesAPI {
public:
    [[nodiscard]] std::optional<std::string> apiToken() const override { return "bench"; }
    void call(std::string, core::api::APIRequestActivitiesList, Answer answer) override { last = std::move(answer); }
    void call(std::string, core::api::APIRequestActivities, Answer answer) override { last = std::move(answer); }
    Answer last;
};

// The answer record of an activities answer's XML (empty when it does not read).
inline core::api::APIActivities activitiesRecord(const std::string& xml) {
    auto r = serializer::Serializer::deserializeText<core::api::APIActivities>(xml, core::api::APIActivities::classMap());
    return r ? *r : core::api::APIActivities{};
}

}  // namespace kel::bench
