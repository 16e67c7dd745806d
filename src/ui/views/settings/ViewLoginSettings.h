#pragma once

#include "AppInvoke.h"
#include "base/ui/views/ViewSettings.h"

namespace ui::views::settings {

// Hands the shell's request record to the entry forms and the progress view: they read and write
// the live record, never a copy. The record belongs to the shell.
class ViewLoginSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewLoginSettings(AppInvoke* invokeSettings = nullptr) : invokeSettings(invokeSettings) {}

    void unload() override {
        invokeSettings = nullptr;
        ViewSettings::unload();
    }

    AppInvoke* invokeSettings;
};

}  // namespace ui::views::settings
