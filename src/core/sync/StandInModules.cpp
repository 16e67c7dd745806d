/*
 * Supplies session modules with minimal behaviour, so that the controller can run its whole
 * sequence of makers. The chat and activity shared objects are real ones on the main connection,
 * whose content is not read here. The streams module keeps its switches and announces audio
 * changes without publishing anything. The remaining modules hold no state, and a request to open
 * a poll only leaves a warning.
 */
#include "core/sync/StandInModules.h"

#include "base/log/ConsoleChannelORU.h"
#include "base/net/SharedObjectManager.h"
#include "core/sync/KelSync.h"

namespace core::sync {

namespace {

// Built on first use and shared by the classes below, which avoids depending on the initialisation
// order of globals.
const base::log::ConsoleChannelORU& channel() {
    static const base::log::ConsoleChannelORU c("StandInModules");
    return c;
}

// A shared object of the main connection that is connected and cleared as asked, and not read.
template <class Interface>
class SharedObject final : public base::net::SharedObjectManager, public Interface {
public:
    // The URI is read once, at construction; a null connection gives an empty one instead of being
    // dereferenced.
    SharedObject(net::KelNetConnection* connection, const std::string& name)
        : SharedObjectManager(connection, name, connection ? connection->uri() : std::string()) {}

    // The qualified name matters in these forwarders: a plain call would come back to the override
    // and recurse without end.
    void connect() override { SharedObjectManager::connect(); }
    void close(bool forRemoval = false) override { SharedObjectManager::close(forRemoval); }
    void unload() override { SharedObjectManager::unload(); }
    platform::events::EventDispatcher& events() override { return *this; }
};

// Device queries answer false whatever was asked before, so KelSyncMobile finds nothing to close
// when the application leaves the foreground and later reopens nothing.
class Streams final : public module::streams::IStreams {
public:
    explicit Streams(bool audioEnabled) : _audioEnabled(audioEnabled) {}

    bool mayPublishCamera() const override { return _mayPublishCamera; }
    void setMayPublishCamera(bool may) override { _mayPublishCamera = may; }
    bool mayPublishMicrophone() const override { return _mayPublishMicrophone; }
    void setMayPublishMicrophone(bool may) override { _mayPublishMicrophone = may; }
    bool audioEnabled() const override { return _audioEnabled; }
    void setAudioEnabled(bool enabled) override {
        // Setting the current value again fires nothing. On a change the field is written before
        // the dispatch, so a listener that reads audioEnabled() sees the new value.
        if (enabled == _audioEnabled) return;
        _audioEnabled = enabled;
        platform::events::Event e(enabled ? AUDIO_ENABLED : AUDIO_DISABLED);
        dispatchEvent(e);
    }
    void publishMicrophone() override { channel().warn("publishMicrophone: pas encore de publication."); }
    // Publishing never starts here, so stopping it has nothing to undo and stays silent, unlike
    // the request to publish.
    void unpublishMicrophone() override {}
    void publishCamera() override { channel().warn("publishCamera: pas encore de publication."); }
    void unpublishCamera() override {}
    bool publishingMicrophone() const override { return false; }
    bool microphoneIsActive() const override { return false; }
    bool cameraIsActive() const override { return false; }
    // Listeners are dropped so that later changes of the audio switch reach nobody.
    void unload() override { removeAllEventListeners(); }

private:
    bool _mayPublishCamera = true;
    bool _mayPublishMicrophone = true;
    bool _audioEnabled;
};

class Survey final : public module::survey::ISurvey {
public:
    void open(const std::string& surveyId) override {
        channel().warn("Sondage '" + surveyId + "' demandé: pas encore de module de sondage.");
    }
    void unload() override {}
};

class Chat final : public module::chat::IChat {
public:
    void unload() override {}
};

class Documents final : public module::documents::IDocuments {
public:
    void unload() override {}
};

class AppSharing final : public module::appSharing::IAppSharing {
public:
    void unload() override {}
};

}  // namespace

std::unique_ptr<module::survey::ISurvey> StandInModules::survey(KelSync&) { return std::make_unique<Survey>(); }

// The shared object gets the controller's current connection as a plain pointer; the controller
// keeps ownership.
std::unique_ptr<sharedObject::chat::IChatSO> StandInModules::chatSO(KelSync& sync) {
    return std::make_unique<SharedObject<sharedObject::chat::IChatSO>>(sync.ncKEL(), "chatSO");
}

std::unique_ptr<module::chat::IChat> StandInModules::chat(KelSync&) { return std::make_unique<Chat>(); }

// The shared object is named "slideSO", which does not follow from the interface's name.
std::unique_ptr<sharedObject::activity::IActivitySO> StandInModules::activitySO(KelSync& sync) {
    return std::make_unique<SharedObject<sharedObject::activity::IActivitySO>>(sync.ncKEL(), "slideSO");
}

std::unique_ptr<module::streams::IStreams> StandInModules::streams(KelSync&, bool audioEnabled) {
    return std::make_unique<Streams>(audioEnabled);
}

std::unique_ptr<module::documents::IDocuments> StandInModules::documents(KelSync&) {
    return std::make_unique<Documents>();
}

// The instance path is accepted to satisfy the interface and has no effect here.
std::unique_ptr<module::appSharing::IAppSharing> StandInModules::appSharing(KelSync&, const std::string&) {
    return std::make_unique<AppSharing>();
}

}  // namespace core::sync
