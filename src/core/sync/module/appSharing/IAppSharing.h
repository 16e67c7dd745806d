#pragma once

namespace core::sync::module::appSharing {

// What the session controller needs of the application-sharing module: its release.
class IAppSharing {
public:
    virtual ~IAppSharing() = default;

    virtual void unload() = 0;
};

}  // namespace core::sync::module::appSharing
