#pragma once

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

// A synchronisation of a remote shared object: what changed, slot by slot. Codes: "clear" (the
// local copy was emptied, first sync after connecting), "change" (the server set the slot),
// "delete" (the server removed it), "success" (this client's change was taken), "reject" (it
// was refused; the slot holds the server's value again).
class SyncEvent final : public events::Event {
public:
    static constexpr const char* kType = "sync";
    struct Change {
        std::string code;
        std::string name;
        Value oldValue;
    };
    explicit SyncEvent(std::vector<Change> changes) : Event(kType), _changes(std::move(changes)) {}
    // The same change list under another type, for wrappers that report a synchronisation in
    // steps of their own.
    SyncEvent(std::string type, std::vector<Change> changes) : Event(std::move(type)), _changes(std::move(changes)) {}
    [[nodiscard]] const std::vector<Change>& changeList() const { return _changes; }
    // Whether further parts of the same server message follow (a long synchronisation is applied
    // over several turns of the loop).
    [[nodiscard]] bool more() const { return _more; }
    void setMore(bool more) { _more = more; }

private:
    std::vector<Change> _changes;
    bool _more = false;
};

}  // namespace platform::rtmp
