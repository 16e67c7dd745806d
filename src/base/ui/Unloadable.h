#pragma once

#include "platform/display/DisplayObjectContainer.h"

namespace base::ui {

// A display node that its owner unloads before dropping it. Its unload() undoes the node's own
// work, then unloads the unloadable nodes below it (unloadChildren); a second call does nothing.
class Unloadable {
public:
    virtual void unload() = 0;
    [[nodiscard]] virtual bool unloaded() const = 0;

protected:
    ~Unloadable() = default;
};

// Unloads the unloadable nodes under `container`, its last child first: each one that is still
// the container's child when its turn comes and not unloaded yet; a plain container in between is
// walked through. A child removed, freed or unloaded by an earlier one's unload is passed over.
// False when `container` itself died on the way (the caller must not touch it then).
[[nodiscard]] bool unloadChildren(platform::display::DisplayObjectContainer& container);

}  // namespace base::ui
