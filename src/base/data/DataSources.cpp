#include "base/data/DataSources.h"

#include <algorithm>

namespace base::data {

DataSources::~DataSources() { removeAll(); }

bool DataSources::has(const Dispatcher* sourceObj) const {
    return std::any_of(_sources.begin(), _sources.end(), [&](const auto& s) { return s->producer.address() == sourceObj; });
}

void DataSources::add(Dispatcher* sourceObj, const ListenerPairs& events) {
    if (!sourceObj) {
        events::Events::addListeners(sourceObj, events);  // reports the missing producer
        return;
    }
    auto it = std::find_if(_sources.begin(), _sources.end(),
                           [&](const auto& s) { return s->producer.address() == sourceObj; });
    if (it != _sources.end() && !(*it)->producer) {
        // A producer that died left its entry; this one is new at the same address.
        _sources.erase(it);
        it = _sources.end();
    }
    if (it == _sources.end()) {
        _sources.push_back(std::make_unique<Source>());
        _sources.back()->producer = sourceObj;
        it = _sources.end() - 1;
    }
    for (const auto& [type, listener] : events) (*it)->subscriptions += events::Events::subscribe(sourceObj, type, listener);
}

void DataSources::remove(Dispatcher* sourceObj) {
    auto it = std::find_if(_sources.begin(), _sources.end(),
                           [&](const auto& s) { return s->producer.address() == sourceObj; });
    if (it == _sources.end()) return;
    // Out of the list before the subscriptions go: a release may call back into this object.
    std::unique_ptr<Source> source = std::move(*it);
    _sources.erase(it);
}

void DataSources::removeAll() {
    while (!_sources.empty()) {
        std::unique_ptr<Source> source = std::move(_sources.back());
        _sources.pop_back();
    }
}

}  // namespace base::data
