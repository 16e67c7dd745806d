#include "base/data/DataSources.h"

#include <algorithm>

namespace base::data {

DataSources::~DataSources() { removeAll(); }

bool DataSources::has(const Dispatcher* sourceObj) const {
    return std::any_of(_sources.begin(), _sources.end(), [&](const Source& s) { return s.producer == sourceObj; });
}

void DataSources::add(Dispatcher* sourceObj, const ListenerPairs& events) {
    if (!sourceObj) {
        events::Events::addListeners(sourceObj, events);  // reports the missing producer
        return;
    }
    auto it = std::find_if(_sources.begin(), _sources.end(), [&](const Source& s) { return s.producer == sourceObj; });
    if (it != _sources.end() && it->life.expired()) {
        // A producer that died left its entry; this one is new at the same address.
        _sources.erase(it);
        it = _sources.end();
    }
    if (it != _sources.end())
        it->events.insert(it->events.end(), events.begin(), events.end());
    else
        _sources.push_back(Source{sourceObj, sourceObj->lifetime(), events});
    events::Events::addListeners(sourceObj, events);
}

void DataSources::remove(Dispatcher* sourceObj) {
    auto it = std::find_if(_sources.begin(), _sources.end(), [&](const Source& s) { return s.producer == sourceObj; });
    if (it == _sources.end()) return;
    Source source = std::move(*it);
    _sources.erase(it);
    if (!source.life.expired()) events::Events::removeListeners(source.producer, source.events);
}

void DataSources::removeAll() {
    while (!_sources.empty()) remove(_sources.back().producer);
}

}  // namespace base::data
