#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/net/SharedObjectManager.h"
#include "core/sync/sharedObject/activity/AnnotationSlots.h"
#include "core/sync/sharedObject/activity/IActivitySO.h"
#include "platform/events/Lifetime.h"
#include "platform/rtmp/SyncEvent.h"
#include "platform/value/Value.h"

namespace core::sync::activity {
class Activity;
}
namespace core::sync::config {
class MediaProfileConfig;
}
namespace core::sync::module::chat {
class Chat;
}
namespace core::sync::module::documents {
class Document;
}
namespace core::sync::module::users {
class IUsers;
}

namespace core::sync::sharedObject::activity {

// The activity's shared object as the media server keeps it: "slideSO", or "breakSO_" and the
// room's number while the local user is in a break-out room. Only the server writes it. Each
// synchronisation becomes data events dispatched from this object, for the documents, board,
// streams and application-sharing modules that take it as their data source, and direct changes
// of the live activity (modes, animator), the media profile and the chat model's permissions.
//
// A synchronisation is read in two passes. The first takes out the slots that describe the
// shown board ("activeBoard", "activeWhiteBoard", the document's "s_" slots, the view zone of
// the shown board, the media settings) and ends with the document step: the document or
// whiteboard activated or turned to its page, and the board cleared. When the shown board
// changed, its annotation slots are then replayed as if they had changed, so that the cleared
// board is filled again. The second pass reads what is left in order: annotations of the shown
// board, modes, streams, animator, chat permissions, application sharing.
//
// A slot that cannot be read is skipped with a warning and the rest of the synchronisation is
// applied. "SOBeforeSync" and "SOAfterSync" (platform::rtmp::SyncEvent) frame each one.
class ActivitySO : public base::net::SharedObjectManager, public IActivitySO {
public:
    static constexpr const char* BEFORE_SYNC = "SOBeforeSync";
    static constexpr const char* AFTER_SYNC = "SOAfterSync";
    static constexpr const char* kName = "slideSO";
    static constexpr const char* kBreakOutPrefix = "breakSO_";
    static constexpr const char* BOARD_DOCUMENT = "tableau";
    static constexpr const char* BOARD_WHITEBOARD = "tableauBlanc";

    // `connection` is the main connection; the others must outlive the object or its unload().
    // Without a chat model the chat permissions are not followed.
    ActivitySO(base::net::RTMPConnection* connection, module::users::IUsers& users, sync::activity::Activity& activity,
               config::MediaProfileConfig& mediaProfile, module::chat::Chat* chat);
    ~ActivitySO() override;
    ActivitySO(const ActivitySO&) = delete;
    ActivitySO& operator=(const ActivitySO&) = delete;

    void connect() override { SharedObjectManager::connect(); }
    // The local copy is purged; the next synchronisation is read as ordinary changes.
    void close(bool forRemoval = false) override { SharedObjectManager::close(forRemoval); }
    void unload() override;
    [[nodiscard]] platform::events::EventDispatcher& events() override { return *this; }

    // The next synchronisation is the first of the current object.
    [[nodiscard]] bool firstSync() const { return _firstSync; }
    // The longest coordinate list an annotation slot is read with; longer ones are cut.
    [[nodiscard]] std::size_t maxAnnotationPoints() const { return _maxAnnotationPoints; }
    void setMaxAnnotationPoints(std::size_t points) { _maxAnnotationPoints = points; }

protected:
    void _syncHandler(platform::rtmp::SyncEvent& event) override;
    void _netStatusHandler(platform::rtmp::StatusEvent& event) override;
    // "slideSO", or the break-out room's object.
    [[nodiscard]] std::string _getSOName() const;
    // Follows the local user into a break-out room and back.
    void _activityHandler();

private:
    using Changes = std::vector<platform::rtmp::SyncEvent::Change>;
    struct Pass;

    void onSync(const Changes& received);
    // Takes the board's slots out of the list.
    void firstPass(Pass& pass);
    [[nodiscard]] bool documentStep(const Pass& pass);
    void mediaProfileStep(const Pass& pass);
    [[nodiscard]] bool viewStep(const Pass& pass);
    void replay(Pass& pass) const;
    [[nodiscard]] bool secondPass(Pass& pass);
    [[nodiscard]] bool decodeEntry(const Pass& pass, const platform::rtmp::SyncEvent::Change& entry);
    [[nodiscard]] bool stream(const platform::rtmp::SyncEvent::Change& entry);
    void animator(const platform::Value& value);
    [[nodiscard]] bool sharingApp(const platform::Value& value);
    void logQuality(std::uint32_t quality) const;
    void logResolution(std::uint32_t resolution) const;

    // The document the document events carry: the whiteboard's, the slots' document or the
    // splash page.
    [[nodiscard]] std::unique_ptr<module::documents::Document> getSODocument(bool getBoard = false) const;
    // Fires a document event with a fresh slot document, then "Board.Cleared"; false when a
    // listener unloaded or destroyed the object.
    [[nodiscard]] bool activate(const char* type, bool whiteboard);
    // False when a listener unloaded or destroyed the object.
    [[nodiscard]] bool send(platform::events::Event& e);
    // The channel of every instance.
    [[nodiscard]] static const base::log::ConsoleChannelORU& channel();
    // The warning of an entry whose decoding failed, from inside the catch block.
    static void skipped(const std::string& name);
    [[nodiscard]] static std::string nameFor(const sync::activity::Activity& activity);

    module::users::IUsers* _users;
    sync::activity::Activity* _activity;
    config::MediaProfileConfig* _mediaProfile;
    module::chat::Chat* _chat;
    bool _firstSync = true;
    bool _unloaded = false;
    std::size_t _maxAnnotationPoints = AnnotationSlots::kDefaultMaxPoints;
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::sharedObject::activity
