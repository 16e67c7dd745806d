#include "core/sync/sharedObject/activity/ActivitySO.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <map>
#include <string_view>
#include <utility>

#include "base/log/Guard.h"
#include "base/net/RTMPConnection.h"
#include "core/sync/ValueReader.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/appSharing/AppSharingDataEvent.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/documents/BoardDocument.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentViewZone.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "core/sync/module/documents/EDocumentType.h"
#include "core/sync/module/streams/StreamData.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/users/IUsers.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/StatusEvent.h"

namespace core::sync::sharedObject::activity {

using module::appSharing::AppSharingDataEvent;
using module::board::BoardDataEvent;
using module::documents::Document;
using module::documents::DocumentsDataEvent;
using module::documents::DocumentViewZone;
using module::streams::StreamData;
using module::streams::StreamsDataEvent;
using module::streams::StreamUserData;
using platform::Value;
using platform::rtmp::StatusEvent;
using platform::rtmp::SyncEvent;

namespace {

constexpr std::string_view kDocumentSlots = "s_";
constexpr std::string_view kAudioStream = "nsa_";
constexpr std::string_view kVideoStream = "nsv_";

// The splash page shown while no document is: data that the document view recognises.
constexpr const char* kSplashId = "-1";
constexpr const char* kSplashExtension = "swf";
constexpr const char* kSplashFile = "documents/splash.swf";
constexpr std::uint32_t kSplashWidth = 744, kSplashHeight = 558;

// The number after an annotation slot's prefix; names without one sort last.
std::uint64_t slotNumber(std::string_view name) {
    const auto at = name.find('_');
    std::uint64_t n = UINT64_MAX;
    if (at == std::string_view::npos) return n;
    const char* first = name.data() + at + 1;
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    return ec == std::errc() && end == last ? n : UINT64_MAX;
}

// The message of the error being handled.
std::string errorOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return base::log::ConsoleChannelORU::errorText(e);
    } catch (...) {
        return "erreur inconnue";
    }
}

}  // namespace

// What one synchronisation has read so far.
struct ActivitySO::Pass {
    explicit Pass(ActivitySO& so, Changes received) : self(&so), changes(std::move(received)) {}

    // False once a listener unloaded or destroyed the object.
    [[nodiscard]] bool alive() const { return self && !self->_unloaded; }
    // The change code of a document slot, when it is not empty.
    [[nodiscard]] bool recorded(std::string_view name) const {
        const auto it = codes.find(name);
        return it != codes.end() && !it->second.empty();
    }

    platform::events::Weak<ActivitySO> self;
    Changes changes;
    // "activeBoard" after this synchronisation names the whiteboard.
    bool whiteboard = false;
    std::map<std::string, std::string, std::less<>> codes;
    std::optional<Value> viewZone;
    std::optional<std::string> newBoard;
    std::optional<std::uint32_t> newWhiteboard;
    std::optional<std::uint32_t> quality, resolution, h264;
};

const base::log::ConsoleChannelORU& ActivitySO::channel() {
    static const base::log::ConsoleChannelORU c("ActivitySO");
    return c;
}

void ActivitySO::skipped(const std::string& name) {
    channel().warn("onSyncEvent: emplacement illisible ignoré: " + name + " (" + errorOf(std::current_exception()) +
                   ")");
}

std::string ActivitySO::nameFor(const sync::activity::Activity& activity) {
    if (activity.breakOutActive() && activity.activeRoom() > 0)
        return kBreakOutPrefix + std::to_string(activity.activeRoom());
    return kName;
}

ActivitySO::ActivitySO(base::net::RTMPConnection* connection, module::users::IUsers& users,
                       sync::activity::Activity& activity, config::MediaProfileConfig& mediaProfile,
                       module::chat::Chat* chat)
    : SharedObjectManager(connection, nameFor(activity), connection ? connection->uri() : std::string()),
      _users(&users),
      _activity(&activity),
      _mediaProfile(&mediaProfile),
      _chat(chat) {
    channel().info("Connexion au SharedObject " + _name + "...");
    _lifetime += activity.subscribe(sync::activity::events::ActivityEvent::BREAKOUT, [this] { _activityHandler(); });
}

ActivitySO::~ActivitySO() { unload(); }

void ActivitySO::unload() {
    _unloaded = true;
    _lifetime.release();
    _users = nullptr;
    _activity = nullptr;
    _mediaProfile = nullptr;
    _chat = nullptr;
    SharedObjectManager::unload();
}

std::string ActivitySO::_getSOName() const { return _activity ? nameFor(*_activity) : _name; }

bool ActivitySO::send(platform::events::Event& e) { return fire(e) && !_unloaded; }

// Break-out rooms

void ActivitySO::_activityHandler() {
    base::log::guard(channel(), "_activityHandler", [&] {
        const std::string name = _getSOName();
        if (name == _name) return;
        channel().info("Connexion au SharedObject " + name + "...");
        if (!_firstSync) {
            StreamsDataEvent gone(StreamsDataEvent::STREAM_ALLREMOVED);
            if (!send(gone)) return;
            _firstSync = true;
        }
        connectTo(name, _connection ? _connection->uri() : _remotePath, true);
    });
}

void ActivitySO::_netStatusHandler(StatusEvent& event) {
    std::string line = "$$ onNetStatus $$: " + event.type();
    if (event.info().isObject()) line += " / " + event.code();
    channel().info(line);
}

// Synchronisations

void ActivitySO::_syncHandler(SyncEvent& event) {
    base::log::guard(channel(), "onSyncEvent", [&] {
        onSync(event.changeList());
    });
}

void ActivitySO::onSync(const Changes& received) {
    if (!_so || _unloaded) return;
    channel().info("slideSO.onSync(" + std::to_string(received.size()) + ")");
    SyncEvent before(BEFORE_SYNC, received);
    if (!send(before)) return;
    Pass pass(*this, received);
    try {
        if (_firstSync) {
            const Value& data = _so->data();
            if (data.has("videoMeetingMode")) _activity->setVideoMeetingMode(data["videoMeetingMode"].truthy());
            if (pass.alive() && data.has("videoSurveillanceMode"))
                _activity->setVideoSurveillanceMode(data["videoSurveillanceMode"].truthy());
            if (!pass.alive()) return;
        }
        pass.whiteboard = ValueReader("activeBoard", channel()).text(get("activeBoard"), "activeBoard") == BOARD_WHITEBOARD;
        firstPass(pass);
        if (!pass.alive() || !documentStep(pass)) return;
        mediaProfileStep(pass);
        if (!pass.alive() || !viewStep(pass)) return;
        replay(pass);
        if (!secondPass(pass)) return;
    } catch (...) {
        if (!pass.alive()) return;
        channel().catchError("onSyncEvent");
    }
    if (_firstSync && !pass.whiteboard && !pass.recorded("s_id")) {
        DocumentsDataEvent splash(DocumentsDataEvent::DOCUMENT_ACTIVATED, getSODocument());
        if (!send(splash)) return;
    }
    _firstSync = false;
    SyncEvent after(AFTER_SYNC, std::move(pass.changes));
    (void)send(after);
}

void ActivitySO::firstPass(Pass& pass) {
    Changes rest;
    rest.reserve(pass.changes.size());
    for (auto& entry : pass.changes) {
        if (!pass.alive()) return;
        const std::string& name = entry.name;
        const ValueReader read(name, channel());
        try {
            if (name == "activeBoard") {
                const Value v = get(name);
                if (!v.isNullish()) pass.newBoard = read.text(v, "activeBoard");
            } else if (name == "activeWhiteBoard") {
                const Value v = get(name);
                if (!v.isNullish()) pass.newWhiteboard = read.uint(v, "activeWhiteBoard");
            } else if (name.starts_with(kDocumentSlots)) {
                pass.codes[name] = entry.code;
            } else if ((name == "docView" && !pass.whiteboard) || (name == "boardView" && pass.whiteboard)) {
                const Value v = get(name);
                if (v.isObject() || v.isArray()) pass.viewZone = v;
                else if (!v.isNullish()) read.warn("zone", v);
            } else if (name == "multiCamLayout") {
                _mediaProfile->setVideoLayout(read.uint(get(name), "multiCamLayout"));
            } else if (name == "mediaProfileQuality") {
                const std::uint32_t quality = read.uint(get(name), "mediaProfileQuality");
                logQuality(quality);
                pass.quality = quality;
            } else if (name == "mediaProfileResolution") {
                const std::uint32_t resolution = read.uint(get(name), "mediaProfileResolution");
                logResolution(resolution);
                pass.resolution = resolution;
            } else if (name == "mediaProfileUseH264") {
                const Value v = get(name);
                channel().info("Nouvelle utilisation de la vidéo HD: " + v.toString());
                pass.h264 = read.uint(v, "mediaProfileUseH264");
            } else {
                rest.push_back(std::move(entry));
            }
        } catch (...) {
            if (!pass.alive()) return;
            skipped(name);
        }
    }
    pass.changes = std::move(rest);
}

void ActivitySO::logQuality(std::uint32_t quality) const {
    const auto& rates = _mediaProfile->audioRates();
    const auto& bandwidths = _mediaProfile->videoBandwidths();
    const bool rate = quality > 0 && quality <= rates.size();
    const bool bandwidth = quality > 0 && quality <= bandwidths.size();
    channel().info("Nouvelle qualité multimédia:  " + std::to_string(quality) + " (audio: " +
                   (rate ? std::to_string(rates[quality - 1]) + " KHz" : std::string("?")) + ", video: " +
                   (bandwidth ? std::to_string(bandwidths[quality - 1]) : std::string("?")) + ")");
}

void ActivitySO::logResolution(std::uint32_t resolution) const {
    const auto& list = _mediaProfile->videoResolutions();
    const bool known = resolution > 0 && resolution <= list.size();
    channel().info("Nouvelle résolution multimédia: " + std::to_string(resolution) + " (" +
                   (known ? list[resolution - 1].toString() : std::string("?")) + ")");
}

bool ActivitySO::activate(const char* type, bool whiteboard) {
    DocumentsDataEvent shown(type, getSODocument(whiteboard));
    if (!send(shown)) return false;
    BoardDataEvent cleared(BoardDataEvent::BOARD_CLEARED);
    return send(cleared);
}

bool ActivitySO::documentStep(const Pass& pass) {
    if (!pass.whiteboard) {
        if (pass.recorded("s_id")) return activate(DocumentsDataEvent::DOCUMENT_ACTIVATED, false);
        if (pass.recorded("s_page") && pass.recorded("s_action"))
            return activate(DocumentsDataEvent::DOCUMENT_PAGE, false);
        if (pass.newBoard == BOARD_DOCUMENT) return activate(DocumentsDataEvent::DOCUMENT_ACTIVATED, false);
        return true;
    }
    if (pass.newBoard == BOARD_WHITEBOARD || pass.newWhiteboard)
        return activate(DocumentsDataEvent::DOCUMENT_ACTIVATED, true);
    return true;
}

void ActivitySO::mediaProfileStep(const Pass& pass) {
    if (!pass.quality && !pass.resolution && !pass.h264) return;
    _mediaProfile->updateProfileSettings(pass.quality.value_or(_mediaProfile->activeQuality()),
                                         pass.resolution.value_or(_mediaProfile->activeVideoResolution()),
                                         pass.h264 ? *pass.h264 != 0 : _mediaProfile->useHDVideo());
}

bool ActivitySO::viewStep(const Pass& pass) {
    if (!pass.viewZone || !hasEventListener(DocumentsDataEvent::DOCUMENT_VIEWCHANGED)) return true;
    const Value& zone = *pass.viewZone;
    const ValueReader read(pass.whiteboard ? "boardView" : "docView", channel());
    DocumentViewZone viewable(read.text(zone["mode"], "mode"), read.real(zone["x"], "x"), read.real(zone["y"], "y"),
                              read.real(zone["width"], "width"), read.real(zone["height"], "height"),
                              read.real(zone["scale"], "scale", 1));
    DocumentsDataEvent changed(DocumentsDataEvent::DOCUMENT_VIEWCHANGED, getSODocument(), std::move(viewable));
    return send(changed);
}

void ActivitySO::replay(Pass& pass) const {
    if (!pass.newBoard) return;
    const bool whiteboard = *pass.newBoard == BOARD_WHITEBOARD;
    for (const auto& entry : pass.changes)
        if (AnnotationSlots::isAnnotationSlot(entry.name, whiteboard)) return;
    std::vector<std::string> names;
    for (const auto& [name, value] : _so->data().asObject().properties)
        if (AnnotationSlots::isAnnotationSlot(name, whiteboard)) names.push_back(name);
    // In the order they were drawn.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return slotNumber(a) < slotNumber(b); });
    for (auto& name : names) pass.changes.push_back({"change", std::move(name), {}});
}

bool ActivitySO::secondPass(Pass& pass) {
    for (const auto& entry : pass.changes) {
        try {
            if (!decodeEntry(pass, entry)) return false;
        } catch (...) {
            if (!pass.alive()) return false;
            skipped(entry.name);
        }
    }
    return true;
}

bool ActivitySO::decodeEntry(const Pass& pass, const SyncEvent::Change& entry) {
    const std::string& name = entry.name;
    if (AnnotationSlots::isAnnotationSlot(name, pass.whiteboard)) {
        auto e = AnnotationSlots::decode(name, entry.code, get(name), _maxAnnotationPoints, channel());
        return !e || send(*e);
    }
    if (name == "videoMeetingMode") {
        _activity->setVideoMeetingMode(get(name).truthy());
    } else if (name == "videoSurveillanceMode") {
        _activity->setVideoSurveillanceMode(get(name).truthy());
    } else if (name.starts_with(kAudioStream) || name.starts_with(kVideoStream)) {
        return stream(entry);
    } else if (name == "activeAnimateur") {
        animator(get(name));
    } else if (name == "publicChatPermitted") {
        if (_chat) _chat->setPublicChatPermitted(get(name).truthy());
    } else if (name == "privateChatPermitted") {
        if (_chat) _chat->setPrivateChatPermitted(get(name).truthy());
    } else if (name == "sharingApp") {
        return sharingApp(get(name));
    }
    return pass.alive();
}

bool ActivitySO::stream(const SyncEvent::Change& entry) {
    const std::string& name = entry.name;
    const bool audio = name.starts_with(kAudioStream);
    // The audio and the video slot of a user name the same stream.
    const std::string id = "ns_" + name.substr(name.find('_') + 1);
    const auto active = _mediaProfile->videoResolution();
    std::uint32_t width = active ? platform::wrapUint32(active->width()) : 0;
    std::uint32_t height = active ? platform::wrapUint32(active->height()) : 0;
    if (entry.code == "delete") {
        StreamsDataEvent removed(StreamsDataEvent::STREAM_REMOVED,
                                 std::make_unique<StreamData>(id, std::nullopt, audio, !audio, width, height));
        return send(removed);
    }
    const ValueReader read(name, channel());
    const Value slot = get(name);
    const Value& value = read.record(slot, "valeur");
    const Value& ownWidth = value["width"];
    if (ownWidth.isNumber() && ownWidth.asNumber() > 0) {
        width = read.uint(ownWidth, "width");
        height = read.uint(value["height"], "height");
    }
    auto* user = _users->get(read.uint(value["userID"], "userID"), false);
    StreamsDataEvent added(StreamsDataEvent::STREAM_ADDED,
                           std::make_unique<StreamUserData>(id, read.optionalText(value["source"], "source"), audio,
                                                            !audio, width, height, true, false, user,
                                                            value["intercomMode"].truthy()));
    return send(added);
}

void ActivitySO::animator(const Value& value) {
    const ValueReader read("activeAnimateur", channel());
    const std::uint32_t id = value.isNullish() ? 0 : read.uint(read.record(value, "valeur")["uID"], "uID");
    if (id == 0) {
        _activity->setAnimatorID(-1);
        return;
    }
    if (_users->get(id)) {
        _activity->setAnimatorID(static_cast<std::int32_t>(id));
        return;
    }
    channel().error("activeAnimateur: l'utilisateur #" + std::to_string(id) +
                    " n'a pu être trouvé dans la liste des utilisateurs. On retire l'animateur actif.");
    _activity->setAnimatorID(-1);
}

bool ActivitySO::sharingApp(const Value& value) {
    auto share = AppSharingDataEvent::fromSlot(value);
    return !hasEventListener(share->type()) || send(*share);
}

// The document of the document events

std::unique_ptr<Document> ActivitySO::getSODocument(bool getBoard) const {
    const ValueReader read("getSODocument", channel());
    if (getBoard) return std::make_unique<module::documents::BoardDocument>(read.uint(get("activeWhiteBoard"), "activeWhiteBoard"));
    const std::string id = read.text(get("s_id"), "s_id");
    if (id.empty())
        return Document::get(kSplashId, kSplashExtension, "", kSplashFile, kSplashWidth, kSplashHeight, 1, 1, "", 0, 0,
                             0);
    const std::string extension = read.text(get("s_type"), "s_type"), title = read.text(get("s_label"), "s_label"),
                      file = read.text(get("s_action"), "s_action");
    const std::uint32_t width = read.uint(get("s_width"), "s_width"), height = read.uint(get("s_height"), "s_height"),
                        page = read.uint(get("s_page"), "s_page"), pages = read.uint(get("s_pages"), "s_pages");
    try {
        return Document::get(id, extension, title, file, width, height, page, pages, "", 0, 0,
                             read.uint(get("s_duration"), "s_duration"));
    } catch (const std::exception& e) {
        channel().error(std::string("getSODocument: ") + e.what());
        return std::make_unique<Document>(id, module::documents::EDocumentType::STATIC, extension, title, file, width,
                                          height, page, pages);
    }
}

}  // namespace core::sync::sharedObject::activity
