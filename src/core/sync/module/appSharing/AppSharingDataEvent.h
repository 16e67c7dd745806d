#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::sync::module::appSharing {

// What the activity shared object tells the application-sharing module: a share started, with
// what it takes to watch it, or the share stopped. Read-only; it neither bubbles nor can be
// cancelled.
class AppSharingDataEvent : public platform::events::Event {
public:
    static constexpr const char* ACTIVATE = "ApplicationSharingData.Activate";
    static constexpr const char* DEACTIVATE = "ApplicationSharingData.Deactivate";

    explicit AppSharingDataEvent(std::string type, std::optional<std::string> source = std::nullopt,
                                 std::string instanceID = "", std::string logFile = "", std::uint32_t hostID = 0,
                                 std::uint32_t controllerID = 0, std::uint32_t rdcMode = 1,
                                 std::uint32_t videoWidth = 1024, std::uint32_t videoHeight = 768,
                                 bool useJavaApplet = false, std::string serverPath = "")
        : Event(std::move(type)),
          _source(std::move(source)),
          _instanceID(std::move(instanceID)),
          _logFile(std::move(logFile)),
          _hostID(hostID),
          _controllerID(controllerID),
          _rdcMode(rdcMode),
          _videoWidth(videoWidth),
          _videoHeight(videoHeight),
          _useJavaApplet(useJavaApplet),
          _serverPath(std::move(serverPath)) {}

    // The stream of the shared screen.
    [[nodiscard]] const std::optional<std::string>& source() const { return _source; }
    [[nodiscard]] const std::string& instanceID() const { return _instanceID; }
    [[nodiscard]] const std::string& logFile() const { return _logFile; }
    // The sharing user.
    [[nodiscard]] std::uint32_t hostID() const { return _hostID; }
    // The user in control of the shared screen.
    [[nodiscard]] std::uint32_t controllerID() const { return _controllerID; }
    [[nodiscard]] std::uint32_t rdcMode() const { return _rdcMode; }
    [[nodiscard]] std::uint32_t videoWidth() const { return _videoWidth; }
    [[nodiscard]] std::uint32_t videoHeight() const { return _videoHeight; }
    [[nodiscard]] bool useJavaApplet() const { return _useJavaApplet; }
    [[nodiscard]] const std::string& serverPath() const { return _serverPath; }

private:
    std::optional<std::string> _source;
    std::string _instanceID;
    std::string _logFile;
    std::uint32_t _hostID;
    std::uint32_t _controllerID;
    std::uint32_t _rdcMode;
    std::uint32_t _videoWidth;
    std::uint32_t _videoHeight;
    bool _useJavaApplet;
    std::string _serverPath;
};

}  // namespace core::sync::module::appSharing
