#include "core/sync/module/appSharing/AppSharingDataEvent.h"

namespace core::sync::module::appSharing {

using platform::Value;

namespace {
// A text member: none when absent or null, numbers in their text form.
std::optional<std::string> textOf(const Value& v) {
    if (v.isNullish()) return std::nullopt;
    return v.isString() ? std::string(v.asString()) : v.toString();
}
}  // namespace

std::string AppSharingDataEvent::instanceOf(const std::string& logFile) {
    const auto at = logFile.rfind('_');
    return at == std::string::npos ? logFile : logFile.substr(at + 1);
}

std::unique_ptr<AppSharingDataEvent> AppSharingDataEvent::fromSlot(const Value& record) {
    if (!record.isObject() || !record.get("active").truthy()) return std::make_unique<AppSharingDataEvent>(DEACTIVATE);
    Fields f;
    f.source = textOf(record.get("source"));
    f.logFile = textOf(record.get("logFileName")).value_or("");
    f.instanceID = instanceOf(f.logFile);
    f.hostID = record.get("userID").toUint32();
    f.controllerID = record.get("asControl").toUint32();
    f.rdcMode = record.get("RDCMode").toUint32();
    const std::uint32_t width = record.get("width").toUint32(), height = record.get("height").toUint32();
    // A share without a size of its own is shown at the default one, never at 0.
    if (width != 0 && height != 0) {
        f.videoWidth = width;
        f.videoHeight = height;
    }
    f.useJavaApplet = record.get("useJavaApplet").truthy();
    f.serverPath = textOf(record.get("serverPath")).value_or("");
    return std::make_unique<AppSharingDataEvent>(ACTIVATE, std::move(f));
}

}  // namespace core::sync::module::appSharing
