#include "core/api/Authentication.h"

#include <cstdio>

#include "platform/runtime/Runtime.h"

namespace core::api {

Authentication::Authentication(const ClientDescription& client)
    : _appName(client.appName),
      _version(client.version),
      _coreVersion(client.coreVersion),
      _os(client.os),
      _browser(client.browser),
      _language(client.language) {
    const std::time_t now = static_cast<std::time_t>(platform::runtime::Runtime::get().wallClock() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    _time = timeText(local);
    _gmt = gmtOffsetMinutes(local);
}

void Authentication::fields(FieldVisitor& v) {
    using serializer::Access;
    v.text("AppName", _appName, Access::ReadOnly);
    v.text("Version", _version, Access::ReadOnly);
    v.text("CoreVersion", _coreVersion, Access::ReadOnly);
    v.text("Time", _time, Access::ReadOnly);
    v.text("OS", _os, Access::ReadOnly);
    v.text("Browser", _browser, Access::ReadOnly);
    v.text("Language", _language, Access::ReadOnly);
    v.integer("GMT", _gmt, Access::ReadOnly);
}

std::string Authentication::timeText(const std::tm& local) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::int32_t Authentication::gmtOffsetMinutes(const std::tm& local) {
    return static_cast<std::int32_t>(-local.tm_gmtoff / 60);
}

}  // namespace core::api
