#include "platform/rtmp/PendingCalls.h"

#include "platform/rtmp/StatusEvent.h"

namespace platform::rtmp {

namespace {
constexpr const char* kCallFailed = "NetConnection.Call.Failed";
}

double PendingCalls::add(std::shared_ptr<Responder> responder, std::int64_t timeoutMs) {
    const double id = ++_last;
    std::weak_ptr<void> life = lifetime();
    Call c{std::move(responder), runtime::Runtime::get().setTimeout(timeoutMs, [this, life, id] {
               if (life.expired()) return;
               answer(id, false, StatusEvent::makeInfo(kCallFailed, "error", "no answer"));
           })};
    _calls.emplace(id, std::move(c));
    update();
    return id;
}

bool PendingCalls::answer(double id, bool ok, const Value& value) {
    auto it = _calls.find(id);
    if (it == _calls.end()) return false;
    auto responder = std::move(it->second.responder);
    _calls.erase(it);
    update();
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
    update();
    for (auto& [id, c] : calls)
        if (c.responder && c.responder->status)
            c.responder->status(StatusEvent::makeInfo(kCallFailed, "error", description));
}

void PendingCalls::update() {
    if (_calls.empty()) {
        _busy.reset();
        _held = false;
    } else if (!_held) {
        _busy = runtime::Runtime::get().busy();
        _held = true;
    }
}

}  // namespace platform::rtmp
