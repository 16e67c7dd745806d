#include "kel-sim/SimStreams.h"

#include "platform/runtime/Runtime.h"

namespace kelsim {

using platform::Value;

namespace {
std::string slot(std::uint32_t user, bool video) { return (video ? "nsv_" : "nsa_") + std::to_string(user); }
}  // namespace

void SimStreams::publishStream(std::uint32_t user, const std::vector<Value>& args) {
    const bool publishing = args.size() > 1 && args[1].truthy();
    for (const bool video : {false, true}) {
        const std::size_t i = video ? 3 : 2;
        if (i >= args.size() || !args[i].isObject()) continue;
        if (!publishing) {
            withdraw(user, video);
            continue;
        }
        const std::string source = args[i].getString("source");
        const bool intercom = args[i]["intercomMode"].truthy();
        _pending[slot(user, video)] = platform::runtime::Runtime::get().setTimeout(
            _slotDelayMs, [this, user, video, source, intercom] {
                _pending.erase(slot(user, video));
                announce(user, video, source, 0, 0, intercom);
            });
    }
}

void SimStreams::announce(std::uint32_t user, bool video, const std::string& source, std::uint32_t width,
                          std::uint32_t height, bool intercom) {
    write(slot(user, video), Value::object({{"source", Value(source)},
                                            {"userID", Value(user)},
                                            {"intercomMode", Value(intercom)},
                                            {"width", Value(width)},
                                            {"height", Value(height)}}),
          _objectOf(user));
}

void SimStreams::withdraw(std::uint32_t user, bool video) {
    _pending.erase(slot(user, video));
    erase(slot(user, video));
}

void SimStreams::withdrawAll(std::uint32_t user) {
    withdraw(user, false);
    withdraw(user, true);
}

void SimStreams::relocate(std::uint32_t user) {
    const std::string object = _objectOf(user);
    for (const bool video : {false, true}) {
        const std::string name = slot(user, video);
        if (const auto it = _written.find(name); it != _written.end() && it->second.object != object)
            write(name, Value(it->second.value), object);
    }
}

void SimStreams::write(const std::string& name, Value value, const std::string& object) {
    if (const auto it = _written.find(name); it != _written.end() && it->second.object != object) erase(name);
    _server.sharedObject(object, true).set(name, value);
    _written[name] = {object, std::move(value)};
}

void SimStreams::erase(const std::string& name) {
    const auto it = _written.find(name);
    if (it == _written.end()) return;
    auto* so = _server.findSharedObject(it->second.object);
    _written.erase(it);
    if (so && so->slots().has(name)) so->remove(name);
}

}  // namespace kelsim
