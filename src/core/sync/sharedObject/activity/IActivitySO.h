#pragma once

#include "platform/events/EventDispatcher.h"

namespace core::sync::sharedObject::activity {

// What the session controller needs of the activity shared object ("slideSO", or the break-out
// room's): connecting it, clearing it when the connection is lost and releasing it. It is the
// data source of the streams, documents, board and application-sharing modules: its data events
// are fired on events().
class IActivitySO {
public:
    virtual ~IActivitySO() = default;

    virtual void connect() = 0;
    // forRemoval false: the local data is cleared and the object can be connected again.
    virtual void close(bool forRemoval = false) = 0;
    virtual void unload() = 0;
    [[nodiscard]] virtual platform::events::EventDispatcher& events() = 0;
};

}  // namespace core::sync::sharedObject::activity
