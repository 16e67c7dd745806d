#include "core/activities/KelActivitiesAPI.h"

#include "core/Kel.h"
#include "platform/runtime/Runtime.h"

namespace core::activities {

std::optional<std::string> KelActivitiesAPI::apiToken() const { return Kel::apiToken(); }

void KelActivitiesAPI::call(std::string func, api::APIRequestActivitiesList request, Answer answer) {
    send(std::move(func), std::move(request), std::move(answer));
}

void KelActivitiesAPI::call(std::string func, api::APIRequestActivities request, Answer answer) {
    send(std::move(func), std::move(request), std::move(answer));
}

template <class Request>
void KelActivitiesAPI::send(std::string func, Request request, Answer answer) {
    if (Kel* kel = Kel::inst()) {
        kel->call<api::APIActivities>(std::move(func), std::move(request), std::move(answer),
                                      api::APIActivities::classMap(), this);
        return;
    }
    platform::runtime::Runtime::get().post(*this, [answer = std::move(answer)] {
        api::APIActivities failed;
        failed.Result.Status = "ERROR";
        failed.Result.Message = kNoFacade;
        answer(failed);
    });
}

}  // namespace core::activities
