#pragma once

#include "platform/events/EventDispatcher.h"

namespace core::sync::sharedObject::chat {

// What the session controller needs of the chat shared object "chatSO": connecting it, clearing
// it when the connection is lost (the next synchronisation counts as the first again) and
// releasing it. Its data events are fired on events().
class IChatSO {
public:
    virtual ~IChatSO() = default;

    virtual void connect() = 0;
    // forRemoval false: the local data is cleared and the object can be connected again.
    virtual void close(bool forRemoval = false) = 0;
    virtual void unload() = 0;
    [[nodiscard]] virtual platform::events::EventDispatcher& events() = 0;
};

}  // namespace core::sync::sharedObject::chat
