#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/events/Events.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"

namespace base::data {

// A model's producers of data events. For each producer it holds the subscriptions the model
// made on it through Events, so that the model can detach from one producer or from all of
// them. Producers are not owned: one that dies is skipped.
class DataSources {
public:
    using Dispatcher = platform::events::EventDispatcher;
    using ListenerPairs = events::Events::ListenerPairs;

    DataSources() = default;
    DataSources(const DataSources&) = delete;
    DataSources& operator=(const DataSources&) = delete;
    // Detaches from every producer still registered.
    ~DataSources();

    // Subscribes the pairs on the producer (non-capture, priority 0). A producer added again gets
    // the new pairs as well; an empty list still counts the producer as registered.
    void add(Dispatcher* sourceObj, const ListenerPairs& events);
    // Takes the producer's pairs off it; nothing for a producer that is not registered.
    void remove(Dispatcher* sourceObj);
    void removeAll();

    // The number of producers added and not removed since.
    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(_sources.size()); }
    [[nodiscard]] bool has(const Dispatcher* sourceObj) const;

private:
    struct Source {
        platform::events::Weak<Dispatcher> producer;
        platform::events::Lifetime subscriptions;
    };
    std::vector<std::unique_ptr<Source>> _sources;
};

}  // namespace base::data
