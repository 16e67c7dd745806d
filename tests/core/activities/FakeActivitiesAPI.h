#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/activities/IActivitiesAPI.h"
#include "serializer/Serializer.h"

namespace kel::test {

// The back end as the activities model sees it: every request is kept, and the test answers
// them when and in the order it likes. Shared with the test so that answers can still be sent
// after the model is gone.
struct ActivitiesBackend {
    struct Request {
        std::string func;
        serializer::Text token;
        std::vector<core::api::APIRequestActivitiesActivity> entries;
        serializer::Text startDate, endDate;
        core::activities::IActivitiesAPI::Answer answer;
    };
    std::vector<Request> sent;
    std::optional<std::string> token = "T0KEN";

    [[nodiscard]] std::size_t count() const { return sent.size(); }
    [[nodiscard]] const Request& last() const { return sent.back(); }

    // Answers request `i` with an XML body read as the model's answer kind.
    void answer(std::size_t i, const std::string& xml) {
        ASSERT_LT(i, sent.size());
        auto record = serializer::Serializer::deserializeText<core::api::APIActivities>(
            xml, core::api::APIActivities::classMap());
        ASSERT_TRUE(record) << record.error;
        auto callback = sent[i].answer;
        callback(*record);
    }
    void answerLast(const std::string& xml) { answer(sent.size() - 1, xml); }
};

class FakeActivitiesAPI : public core::activities::IActivitiesAPI {
public:
    explicit FakeActivitiesAPI(std::shared_ptr<ActivitiesBackend> backend) : _backend(std::move(backend)) {}

    [[nodiscard]] std::optional<std::string> apiToken() const override { return _backend->token; }
    void call(std::string func, core::api::APIRequestActivitiesList request, Answer answer) override {
        _backend->sent.push_back({std::move(func), request.Token, request.ListActivities, request.StartDate,
                                  request.EndDate, std::move(answer)});
    }
    void call(std::string func, core::api::APIRequestActivities request, Answer answer) override {
        _backend->sent.push_back(
            {std::move(func), request.Token, request.ListActivities, std::nullopt, std::nullopt, std::move(answer)});
    }

private:
    std::shared_ptr<ActivitiesBackend> _backend;
};

}  // namespace kel::test
