#pragma once

namespace core::sync::module::chat {

// What the session controller needs of the chat model: its release.
class IChat {
public:
    virtual ~IChat() = default;

    virtual void unload() = 0;
};

}  // namespace core::sync::module::chat
