/*
 * Answers each question about the device and the application by asking the application object at
 * that moment, so nothing here can go stale. The context itself stores two pointers: the runtime,
 * taken at construction, and the texts, null unless the second constructor was used.
 */
#include "base/ui/views/ScreenContext.h"

#include <stdexcept>

#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::views {

// The facts are the application context's: one place reads them for every screen.
ScreenContext::ScreenContext() : _runtime(&platform::runtime::Runtime::get()) {}

ScreenContext::ScreenContext(xml::TextsXML& texts) : ScreenContext() { _texts = &texts; }

ScreenContext::~ScreenContext() = default;

const ScreenContext& ScreenContext::none() {
    // Made at the first call and shared by all callers from then on. It has no texts, so callers
    // check hasTexts() before texts().
    static const ScreenContext context;
    return context;
}

xml::TextsXML& ScreenContext::texts() const {
    if (!_texts) throw std::logic_error("ScreenContext: no language texts in this context");
    return *_texts;
}

const devices::HostDevice& ScreenContext::host() const { return app::App::host(); }

bool ScreenContext::tablet() const { return host().display().isTablet(); }

double ScreenContext::nativeScale() const { return app::App::nativeScale(); }

bool ScreenContext::canExit() const { return app::App::canExit(); }

bool ScreenContext::debugBuild() const { return app::App::isDebugBuild(); }

const app::AppDescriptor& ScreenContext::descriptor() const { return app::App::descriptor(); }

Language& ScreenContext::language() const { return app::App::language(); }

}  // namespace base::ui::views
