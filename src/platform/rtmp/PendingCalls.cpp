#include "platform/rtmp/PendingCalls.h"

#include "platform/rtmp/StatusEvent.h"

namespace platform::rtmp {

namespace {
constexpr const char* kCallFailed = "NetConnection.Call.Failed";
}

double PendingCalls::add(std::shared_ptr<Responder> responder, std::int64_t timeoutMs,
                         const events::Trackable* owner) {
    const double id = ++_last;
    Call& c = _calls[id];
    c.responder = std::move(responder);
    if (owner) c.owner = events::Guard(owner);
    c.deadline.start(timeoutMs, [this, id] { answer(id, false, StatusEvent::makeInfo(kCallFailed, "error", "no answer")); });
    return id;
}

bool PendingCalls::answer(double id, bool ok, const Value& value) {
    auto it = _calls.find(id);
    if (it == _calls.end()) return false;
    auto responder = it->second.take();
    _calls.erase(it);
    if (!responder) return true;
    if (ok) {
        if (responder->result) responder->result(value);
        return true;
    }
    if (!responder->status) return true;
    Value info = value.isObject() ? value : Value::object();
    if (!info.has("code")) info.set("code", Value(kCallFailed));
    if (!info.has("level")) info.set("level", Value("error"));
    if (!info.has("description")) info.set("description", Value(""));
    responder->status(info);
    return true;
}

void PendingCalls::failAll(const std::string& description) {
    auto calls = std::move(_calls);
    _calls.clear();
    for (auto& [id, c] : calls) {
        // An earlier responder may have ended the owner of a later one.
        auto responder = c.take();
        if (responder && responder->status) responder->status(StatusEvent::makeInfo(kCallFailed, "error", description));
    }
}

}  // namespace platform::rtmp
