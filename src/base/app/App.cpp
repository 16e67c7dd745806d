#include "base/app/App.h"

#include <memory>

#include "base/app/ExternalAPI.h"
#include "base/data/Token.h"
#include "base/devices/EDeviceOSType.h"
#include "base/devices/HostDevice.h"
#include "base/style/InterfaceStyle.h"
#include "base/ui/Language.h"
#include "platform/host/Host.h"

namespace base::app {

namespace {

data::Version playerVersion() {
    const std::string text = platform::host::Host::get().runtimeVersionText();
    const auto blank = text.find(' ');
    return data::Version::fromString(blank == std::string::npos ? text : text.substr(blank + 1), App::kPlayerName);
}

struct Globals {
    App* top = nullptr;
    AppDescriptor descriptor;
    data::Version flashVersion = playerVersion();
    data::Version runtimeVersion =
        data::Version::fromString(platform::host::Host::get().applicationRuntimeVersion(), App::kRuntimeName);
    std::string instanceID = data::Token::getDefaultRandom(10);
    bool debugBuild = false;
    ui::Language language{"fr", "CA"};
    devices::HostDevice host;
    AppSettings settings;
    std::uint32_t nativeDPI = 72;
    double nativeScaleRatio = 0.4;
    style::InterfaceStyle style;
    std::unique_ptr<ExternalAPI> externalAPI;
};

Globals& g() {
    static Globals globals;
    return globals;
}

}  // namespace

App::App() {
    if (!g().top) g().top = this;
}

App::~App() {
    if (g().top == this) g().top = nullptr;
}

App* App::top() { return g().top; }
const AppDescriptor& App::descriptor() { return g().descriptor; }
const data::Version& App::flashVersion() { return g().flashVersion; }
const data::Version& App::runtimeVersion() { return g().runtimeVersion; }
const std::string& App::instanceID() { return g().instanceID; }
bool App::isDebugBuild() { return g().debugBuild; }
ui::Language& App::language() { return g().language; }
const devices::HostDevice& App::host() { return g().host; }
AppSettings& App::settings() { return g().settings; }
style::InterfaceStyle& App::style() { return g().style; }
std::uint32_t App::nativeDPI() { return g().nativeDPI; }
double App::nativeScaleRatio() { return g().nativeScaleRatio; }

void App::setDescriptor(AppDescriptor descriptor) { g().descriptor = std::move(descriptor); }
void App::setDebugBuild(bool debug) { g().debugBuild = debug; }
void App::setNativeDPI(std::uint32_t dpi) { g().nativeDPI = dpi; }
void App::setNativeScaleRatio(double ratio) { g().nativeScaleRatio = ratio; }

double App::nativeScaleFor(double dpi, double nativeDPI, double ratio) {
    return 1 + (dpi / nativeDPI - 1) * ratio;
}

double App::nativeScale() { return nativeScaleFor(host().display().dpi(), nativeDPI(), nativeScaleRatio()); }

bool App::canExit() { return host().os().type() != devices::EDeviceOSType::OS_IOS; }

ExternalAPI& App::externalAPI() {
    initExternalAPI();
    return *g().externalAPI;
}

bool App::initExternalAPI() {
    auto& api = g().externalAPI;
    if (!api) api = std::make_unique<ExternalAPI>();
    if (!api->initiated()) return api->init();
    return api->enabled();
}

}  // namespace base::app
