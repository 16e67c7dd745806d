#pragma once

#include <cstdint>
#include <memory>

#include "base/ui/views/ViewSettings.h"
#include "base/ui/windows/WindowOpener.h"
#include "base/ui/windows/WindowOpenerSlideSettings.h"

namespace base::ui::mobile {

// What managers a mobile screen makes at construction and how they animate. Absent openers are
// the slide; absent settings are the slide's own defaults for windows and the fading pop-over
// slide (15 pixels up and down) for pop-overs.
class ViewMobileSettings : public views::ViewSettings {
public:
    explicit ViewMobileSettings(bool useWindows = true, bool usePopups = true, windows::WindowOpenerClass windowOpener = {},
                                std::shared_ptr<windows::WindowOpenerSettings> windowOpenerSettings = nullptr,
                                windows::WindowOpenerClass popupOpener = {},
                                std::shared_ptr<windows::WindowOpenerSettings> popupOpenerSettings = nullptr);

    // The pop-overs' slide: up 0.5 s with cubic ease-out from `offset` pixels below, down 0.3 s
    // with cubic ease-in by as many, at full size, fading in and out or not. A mobile screen's
    // default is 20 pixels without fading; this record's, 15 pixels with fading.
    [[nodiscard]] static std::shared_ptr<windows::WindowOpenerSlideSettings> popupSlide(bool fade, std::int32_t offset);

    // Drops the four opener references.
    void unload() override;

    bool useWindows;
    bool usePopups;
    windows::WindowOpenerClass windowOpener;
    std::shared_ptr<windows::WindowOpenerSettings> windowOpenerSettings;
    windows::WindowOpenerClass popupOpener;
    std::shared_ptr<windows::WindowOpenerSettings> popupOpenerSettings;
};

}  // namespace base::ui::mobile
