#pragma once

#include "base/geom/Rectangle.h"

namespace base::stageVideo {

// One hardware video plane of the stage: where it shows, in stage coordinates, and whether a
// stream is attached to it.
struct StageVideo {
    geom::Rectangle viewPort;
    const void* stream = nullptr;
};

}  // namespace base::stageVideo
