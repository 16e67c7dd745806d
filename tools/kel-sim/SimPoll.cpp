#include "kel-sim/SimPoll.h"

#include "kel-sim/SimChat.h"
#include "kel-sim/SimStreams.h"

namespace kelsim {

using platform::Value;

bool SimPoll::validId(const std::string& id) {
    return !id.empty() && id != SimChat::kName && id != SimStreams::kName && id.rfind("breakSO_", 0) != 0;
}

bool SimPoll::publish(platform::rtmp::Server& server) const {
    if (!validId(id)) return false;
    auto& so = server.sharedObject(id, true);
    so.clear();
    Value list = Value::array();
    for (const auto& a : answers) list.push(Value(a));
    so.set("throwBy", Value(author));
    so.set("question", Value(question));
    so.set("type", Value(type));
    so.set("answers", std::move(list));
    for (const std::uint32_t voter : voters) so.set("v_" + std::to_string(voter), Value(true));
    so.set("surveyOn", Value(1));
    return true;
}

bool SimPoll::close(platform::rtmp::Server& server, const std::string& id) {
    if (!validId(id)) return false;
    auto* so = server.findSharedObject(id);
    if (!so || !so->slots().has("surveyOn")) return false;
    so->set("surveyOn", Value(0));
    return true;
}

}  // namespace kelsim
