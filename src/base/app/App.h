#pragma once

#include <cstdint>
#include <string>

#include "base/app/AppDescriptor.h"
#include "base/app/AppSettings.h"
#include "base/data/Version.h"
#include "platform/display/Sprite.h"

namespace base::devices {
class HostDevice;
}
namespace base::ui {
class Language;
}
namespace base::style {
class InterfaceStyle;
}

namespace base::app {

class ExternalAPI;

// The application context: what every part of the program reads (the descriptor, the device,
// the language, the timings, the scale of design sizes, the build and runtime facts), and the
// base class of the main object, the root container of everything shown. The class-wide members
// exist for the whole run; they are made at their first use, the device detection with them.
class App : public platform::display::Sprite {
public:
    static constexpr const char* kPlayerName = "KelPlayer";
    static constexpr const char* kRuntimeName = "KelRuntime";

    App();
    ~App() override;

    // The first App constructed: the main object.
    [[nodiscard]] static App* top();

    [[nodiscard]] static const AppDescriptor& descriptor();
    [[nodiscard]] static const data::Version& flashVersion();
    [[nodiscard]] static const data::Version& runtimeVersion();
    [[nodiscard]] static const std::string& instanceID();
    [[nodiscard]] static bool isDebugBuild();
    [[nodiscard]] static bool isReleaseBuild() { return !isDebugBuild(); }
    [[nodiscard]] static bool isDebugPlayer() { return false; }
    // An installed application, never a player inside a web page.
    [[nodiscard]] static bool isAIR() { return true; }
    [[nodiscard]] static bool isInWebPage() { return false; }
    [[nodiscard]] static ui::Language& language();
    [[nodiscard]] static const devices::HostDevice& host();
    [[nodiscard]] static AppSettings& settings();
    [[nodiscard]] static style::InterfaceStyle& style();

    [[nodiscard]] static std::uint32_t nativeDPI();
    [[nodiscard]] static double nativeScaleRatio();
    // 1 + (screen DPI ÷ nativeDPI − 1) × nativeScaleRatio, read anew each time.
    [[nodiscard]] static double nativeScale();
    [[nodiscard]] static double nativeScaleFor(double dpi, double nativeDPI, double ratio);
    [[nodiscard]] static bool canExit();

    // Initialised at the first access.
    [[nodiscard]] static ExternalAPI& externalAPI();
    static bool initExternalAPI();

    [[nodiscard]] virtual std::string toString() const { return descriptor().toString(); }

protected:
    static void setDescriptor(AppDescriptor descriptor);
    static void setDebugBuild(bool debug);
    static void setNativeDPI(std::uint32_t dpi);
    static void setNativeScaleRatio(double ratio);
};

}  // namespace base::app
