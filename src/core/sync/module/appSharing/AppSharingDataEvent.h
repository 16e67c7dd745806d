#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/Event.h"
#include "platform/value/Value.h"

namespace core::sync::module::appSharing {

// What the activity shared object learnt from its slot "sharingApp": a share starts, changes or
// stops. fromSlot() reads the slot's record, so that the producer only forwards.
class AppSharingDataEvent : public platform::events::Event {
public:
    static constexpr const char* ACTIVATE = "ApplicationSharingData.Activate";
    static constexpr const char* DEACTIVATE = "ApplicationSharingData.Deactivate";

    static constexpr std::uint32_t kDefaultVideoWidth = 1024;
    static constexpr std::uint32_t kDefaultVideoHeight = 768;

    // The share as the slot describes it.
    struct Fields {
        // The stream's name on the screen-sharing server.
        std::optional<std::string> source;
        // The part of the log file name after its last "_".
        std::string instanceID;
        std::string logFile;
        std::uint32_t hostID = 0;
        // The user in control: the host's id when nobody else is.
        std::uint32_t controllerID = 0;
        // An EAppSharingRDCMode value.
        std::uint32_t rdcMode = 1;
        std::uint32_t videoWidth = kDefaultVideoWidth;
        std::uint32_t videoHeight = kDefaultVideoHeight;
        bool useJavaApplet = false;
        // The share's instance path on the server; empty when it gives none.
        std::string serverPath;
    };

    explicit AppSharingDataEvent(std::string type);
    AppSharingDataEvent(std::string type, Fields fields) : Event(std::move(type)), _fields(std::move(fields)) {}

    // A true `active` gives ACTIVATE with the record's fields; anything else, DEACTIVATE alone.
    // Numbers that do not read as one give 0; a width or height of 0 keeps the default size.
    [[nodiscard]] static std::unique_ptr<AppSharingDataEvent> fromSlot(const platform::Value& record);
    // The part after the last "_", or the whole name.
    [[nodiscard]] static std::string instanceOf(const std::string& logFile);

    [[nodiscard]] const Fields& fields() const { return _fields; }
    [[nodiscard]] const std::optional<std::string>& source() const { return _fields.source; }
    [[nodiscard]] const std::string& instanceID() const { return _fields.instanceID; }
    [[nodiscard]] const std::string& logFile() const { return _fields.logFile; }
    [[nodiscard]] std::uint32_t hostID() const { return _fields.hostID; }
    [[nodiscard]] std::uint32_t controllerID() const { return _fields.controllerID; }
    [[nodiscard]] std::uint32_t rdcMode() const { return _fields.rdcMode; }
    [[nodiscard]] std::uint32_t videoWidth() const { return _fields.videoWidth; }
    [[nodiscard]] std::uint32_t videoHeight() const { return _fields.videoHeight; }
    [[nodiscard]] bool useJavaApplet() const { return _fields.useJavaApplet; }
    [[nodiscard]] const std::string& serverPath() const { return _fields.serverPath; }

private:
    Fields _fields;
};

inline AppSharingDataEvent::AppSharingDataEvent(std::string type) : AppSharingDataEvent(std::move(type), Fields{}) {}

}  // namespace core::sync::module::appSharing
