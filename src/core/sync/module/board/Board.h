#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "base/data/DataSources.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/xml/XMLSerializeOptions.h"
#include "core/sync/module/board/Annotation.h"
#include "platform/events/EventDispatcher.h"

namespace core::sync::module::board {

class BoardDataEvent;
class BoardEvent;

// The annotations of the active page or whiteboard, as one stack of records from the bottom to
// the top, each the store's own copy under an id of its own. It applies its producers' data
// events one at a time and reports every change as a BoardEvent naming the changed fields with
// the state before, so that a view redraws only what changed. A record that comes back under its
// id in another kind replaces the stored one: it is removed, then added on top.
//
// Records are found by id through a map beside the stack; the ids of stored records must not be
// changed from outside.
class Board : public platform::events::EventDispatcher {
public:
    using Dispatcher = platform::events::EventDispatcher;

    explicit Board(Dispatcher* dataSource = nullptr);
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Registers the store's handlers of the five data events on the producer.
    void addDataSource(Dispatcher* dataSource);
    void removeDataSource(Dispatcher* dataSource);

    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(_records.size()); }
    // The ids from the bottom to the top.
    [[nodiscard]] std::vector<std::string> stackOrder() const;

    // One element named `nodeName` with one child per record, bottom first, each named after its
    // kind's key.
    [[nodiscard]] pugi::xml_document getXML(std::string_view nodeName = "board") const;
    [[nodiscard]] const base::xml::XMLSerializeOptions& xmlSerializeOptions() const { return _xmlSerializeOptions; }
    void setXmlSerializeOptions(base::xml::XMLSerializeOptions options) { _xmlSerializeOptions = std::move(options); }

    // Detaches from every producer, clears the board (its listeners hear the removals) and drops
    // every listener of the store.
    void unload();

private:
    void onAnnotationUpdated(BoardDataEvent& e);
    void onAnnotationRemoved(BoardDataEvent& e);
    void onAnnotationOrder(BoardDataEvent& e);
    void onBoardCleared(BoardDataEvent& e);

    // Each returns false when a listener destroyed or unloaded the store meanwhile.
    bool add(const Annotation& record, bool localOrigin);
    bool update(Annotation& stored, const Annotation& record, const Annotation* previousState, bool localOrigin);
    bool remove(const std::string& id, bool localOrigin);
    bool clear(bool localOrigin);
    bool send(BoardEvent& e);

    [[nodiscard]] Annotation* find(const std::string& id) const;
    // The record taken out of the stack and the map.
    std::unique_ptr<Annotation> take(const Annotation& record);

    std::vector<std::unique_ptr<Annotation>> _records;
    std::unordered_map<std::string, Annotation*> _byId;
    base::xml::XMLSerializeOptions _xmlSerializeOptions;
    bool _unloaded = false;
    base::data::DataSources _dataSources;
    base::log::ConsoleChannelORU _log{"BoardModule"};
};

}  // namespace core::sync::module::board
