/*
 * Defines the session screen's icons through one macro, so that each class name is also the name
 * of its SVG file.
 */
#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::Sync {

// The session screen's top-bar icons and its window header icons.
#define KEL_SYNC_ICON(NAME)                                                  \
    class NAME : public base::ui::SvgGraphic {                               \
    public:                                                                  \
        NAME() : SvgGraphic("assets/skins/sync/" #NAME ".svg") {}            \
    }

// Loads "assets/skins/sync/IconInfo.svg"; renaming a class here therefore needs the file renamed
// too. The macro leaves the closing semicolon to each use.
KEL_SYNC_ICON(IconInfo);
KEL_SYNC_ICON(IconCameraNA);
KEL_SYNC_ICON(IconMicrophone);
KEL_SYNC_ICON(IconMicrophoneNA);
KEL_SYNC_ICON(IconUserState);
KEL_SYNC_ICON(IconParticipantsList);
KEL_SYNC_ICON(IconQuit);
KEL_SYNC_ICON(IconConnectionProblem);

#undef KEL_SYNC_ICON

}  // namespace ui::views::Sync
