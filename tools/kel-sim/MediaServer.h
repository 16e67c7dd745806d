#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kel-sim/Admission.h"
#include "kel-sim/Seed.h"
#include "kel-sim/SimChat.h"
#include "kel-sim/SimPoll.h"
#include "kel-sim/SimShare.h"
#include "kel-sim/SimStreams.h"
#include "kel-sim/SimUser.h"
#include "kel-sim/WaitingRoom.h"
#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/Server.h"
#include "platform/runtime/Handle.h"
#include "platform/value/Value.h"

namespace kelsim {

class LiveScript;
class RecordedStreams;
class ScreenSharing;
class SlidePresenter;
class TestStream;
struct BoardPublication;

// The simulated media server of the live sessions, on the transport's server role and the
// runtime's loop: the waiting room, the refusals of session connects, the handshake, the users of
// each room (real clients and scripted participants) told to every client, the clients' calls,
// the shared objects "slideSO" and "chatSO", the polls, the presenters who show documents and draw
// in the activity objects, break-out rooms, and the relay of streams between clients.
//
// A room is the application path a client connects to ("kel/sessions/1001"). Both sides speak
// through the single method "onCall", the call's name first. Every call a client makes is kept in
// the journal. The shared objects are kept by name, so rooms open at the same time share them;
// the chat object is SimChat's, the stream slots of the activity object SimStreams'.
//
// Everything here runs on the loop thread: the HTTP controls post their work to it.
class MediaServer final : public platform::events::Trackable {
public:
    // A call a client made, as it arrived.
    struct Call {
        std::uint32_t user = 0;
        std::string name;
        std::vector<platform::Value> args;
    };

    explicit MediaServer(Seed seed);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // Listens on the address (port 0: a free one); the port, or none.
    std::optional<std::uint16_t> listen(const std::string& host = "127.0.0.1", std::uint16_t port = 0);
    void stop();
    [[nodiscard]] std::uint16_t port() const { return _port; }

    [[nodiscard]] WaitingRoom& waitingRoom() { return _waitingRoom; }
    [[nodiscard]] Admission& admission() { return _admission; }
    // Whether "initConnection" and "initAllUsers" are answered (off: a client's handshake stalls).
    void setAnswerHandshake(bool on) { _answerHandshake = on; }
    // Whether the seed's scripts start when a room's first client enters (on by default).
    void setScripts(bool on) { _scripts = on; }
    // Off: the server journals the clients' rights requests and grants nothing.
    void setAnswerRightsRequests(bool on) { _answerRights = on; }
    // The microphone and camera rights that a connecting client is given (both by default).
    void setEntryRights(bool micro, bool camera) { _entryRights = {micro, camera}; }
    // A connecting client's telephone line (off by default): on it, and whether muted.
    void setEntryPhone(bool usingPhone, bool muted) { _entryPhone = {usingPhone, muted}; }
    // How long after a client's "publishStream" its slots are written.
    void setSlotDelay(std::int64_t ms) { _streams.setSlotDelay(ms); }

    // The room of an activity.
    [[nodiscard]] std::string roomOf(const std::string& activityId) const;

    // Scripted participants. False when the user is already in a room, or unknown.
    bool join(const std::string& room, SimUser user);
    bool joinAccount(const std::string& activityId, const std::string& accountId);
    bool leave(std::uint32_t user);
    bool setState(std::uint32_t user, const std::string& state);
    bool raiseHand(std::uint32_t user, bool up);
    // The user's type ("participant", "presentateur", "animateur"), told as "changeParticipantRole".
    bool setRole(std::uint32_t user, const std::string& type);
    // A right ("annotations", "micro", "camera") of one user, or of every user of a room but its
    // presenters, told as "updateUserRight". False for another right name.
    bool setRight(std::uint32_t user, const std::string& right, bool flag);
    bool setRightOfAll(const std::string& room, const std::string& right, bool flag);
    // Telephone use ("updateUserPhoneUsage"), its mute ("updatePhoneMute") and speech
    // ("receivePhoneActivity"), told to the user's room.
    bool setPhone(std::uint32_t user, bool usingPhone, bool muted);
    bool setMuted(std::uint32_t user, bool muted);
    bool setTalking(std::uint32_t user, bool talking);
    // The user's connection statistics; a connected user is told them at once ("updateMyStats").
    bool setStats(std::uint32_t user, double bwIn, double bwOut, double pingRtt);
    // "updateUsersStats" with the statistics of everyone in the room, to the room.
    void sendUsersStats(const std::string& room);
    // Every `ms` (0: never, the default), sendUsersStats for each room with a client in it.
    void setStatsInterval(std::int64_t ms);
    // A message of the user filed in "chatSO": to everybody else in the room (group 1 or 3), to
    // its other presenters and animators (2), or to the peer `to` (4).
    bool chat(std::uint32_t user, const std::string& text, unsigned group = 1,
              std::optional<std::uint32_t> to = std::nullopt);
    [[nodiscard]] SimChat& chatObject() { return _chat; }
    // The chat permissions of an activity object ("slideSO", or a break-out room's): its slots
    // "publicChatPermitted" and "privateChatPermitted"; what is not given stays.
    void setChatPermitted(const std::string& object, std::optional<bool> publicChat, std::optional<bool> privateChat);
    // The active animator in the activity object's slot "activeAnimateur" ({uID}); none takes the
    // slot away.
    void setActiveAnimator(std::optional<std::uint32_t> user, const std::string& object = "slideSO");
    // Publishes the poll and asks the room's clients to open it ("connectToSurveySO"). Without
    // voters, everyone in the room but the author may vote. False for an id that may not name a poll.
    bool openPoll(const std::string& room, SimPoll poll);
    // surveyOn 0: the poll is over.
    bool closePoll(const std::string& id);
    // A scripted participant opens or closes its camera (the synthetic one) or its microphone (a
    // tone): the open tracks are published as the stream "sim_" and its id, and each announced in
    // its slot "nsv_" or "nsa_" of the activity object of the user's room, deleted when it closes.
    // False for a client's user, an unknown one, or a track already so.
    bool openCamera(std::uint32_t user, bool open = true);
    bool openMicrophone(std::uint32_t user, bool open = true);
    // Both tracks at once; false when neither changes.
    bool publishTestStream(std::uint32_t user);
    bool unpublishTestStream(std::uint32_t user);
    // The participant's microphone, and its camera too when asked, published as an intercom call:
    // its slots say "intercomMode" until both tracks close. False when a stream of the user is
    // already published, or for what openMicrophone refuses.
    bool publishIntercom(std::uint32_t user, bool withCamera);
    // The size that the user's next camera announcement writes in its "nsv_" slot (the pictures
    // stay the synthetic camera's 160 × 120), so that a participant can announce 16:9; 0 by 0
    // goes back to the camera's own size.
    void setAnnouncedVideoSize(std::uint32_t user, std::uint32_t width, std::uint32_t height);
    // Adds `count` participants numbered from `firstId` without telling anyone (a crowded room).
    void populate(const std::string& room, std::uint32_t firstId, std::uint32_t count);

    // Server calls, sent as "onCall" with the name first: to the connected client of one user,
    // to every client of a room, or to every client.
    bool callUser(std::uint32_t user, const std::string& name, std::vector<platform::Value> args = {});
    void callRoom(const std::string& room, const std::string& name, std::vector<platform::Value> args = {});
    void callAll(const std::string& name, std::vector<platform::Value> args = {});
    // Cuts the user's connection as a network fault would; the room's script plays on.
    bool drop(std::uint32_t user);

    // A user's screen share in "slideSO" (SimShare), and the sharer's cursor and laser pointer
    // told to the clients of a room, or of every room.
    [[nodiscard]] SimShare& share() { return _share; }
    void shareCursor(const std::optional<std::string>& room, std::uint32_t action, std::uint32_t x, std::uint32_t y,
                     const std::string& id = SimShare::kArrow);
    void shareLaser(const std::optional<std::string>& room, std::uint32_t x, std::uint32_t y);
    // The screen-sharing service that relays an applet share's cursor and laser to its viewers.
    void setScreenSharing(ScreenSharing* service);

    // The room's state that the handshake reports and its calls change.
    void setRecording(const std::string& room, bool active);
    void setBreakOut(const std::string& room, std::optional<platform::Value> myRoom);
    // Sends the listed users of the room into break-out room `number` ("activateBO"), whose
    // activity object is "breakSO_" and the number; the handshake reports it from then on.
    void openBreakOut(const std::string& room, std::uint32_t number, const std::vector<std::uint32_t>& users);
    // Brings every client of the room back from its break-out room.
    void closeBreakOut(const std::string& room);

    // The presenter of an activity object ("slideSO", or a break-out room's), made at its first
    // use: what it shows and draws goes to the object, its calls to the object's subscribers.
    [[nodiscard]] SlidePresenter& presenter(const std::string& object = "slideSO");

    // The clips played as recorded streams ("mp4:NAME", "mp3:NAME").
    [[nodiscard]] RecordedStreams& recordedStreams() { return *_recorded; }
    // What each "requestMediaDocInfos" is answered with from now on ("receiveMediaDocEvent"):
    // whether the media document plays, and its time in seconds. (false, 0) at first.
    void setMediaDocInfo(bool playing, double time) { _mediaDoc = {playing, time}; }
    [[nodiscard]] std::pair<bool, double> mediaDocInfo() const { return _mediaDoc; }

    [[nodiscard]] std::vector<SimUser> members(const std::string& room) const;
    // The three lists of "initAllUsers" (presenters, animators, participants) for one entering
    // client: the room's scripted participants and entered clients, and that client.
    [[nodiscard]] std::vector<platform::Value> userLists(const std::string& room,
                                                         std::optional<std::uint32_t> entering = std::nullopt) const;
    [[nodiscard]] const SimUser* member(std::uint32_t user) const;
    // Users whose client is connected and has entered (asked for the users).
    [[nodiscard]] std::vector<std::uint32_t> present(const std::string& room) const;
    [[nodiscard]] const std::vector<Call>& journal() const { return _journal; }
    [[nodiscard]] std::vector<Call> journalOf(const std::string& name) const;
    void clearJournal() { _journal.clear(); }
    [[nodiscard]] platform::rtmp::Server& server() { return _server; }
    [[nodiscard]] platform::rtmp::ServerSharedObject& sharedObject(const std::string& name);

private:
    struct Member {
        SimUser user;
        // The user's record as the calls carry it, made again after a change of `user`.
        mutable std::optional<platform::Value> record;
        std::string room;
        platform::events::Weak<platform::rtmp::ServerClient> client;
        bool entered = false;
        // Cut by drop(): its room's script goes on for its return.
        bool dropped = false;
        std::unique_ptr<TestStream> stream;
    };
    struct Room {
        bool recording = false;
        std::uint32_t openedCameras = 0;
        std::uint32_t openedMicrophones = 0;
        std::optional<platform::Value> breakOut;
        std::unique_ptr<LiveScript> script;
    };

    platform::rtmp::Server::Decision decide(platform::rtmp::ServerClient& client, const platform::Value& object,
                                            const std::vector<platform::Value>& params);
    void disconnected(platform::rtmp::ServerClient& client);
    platform::Value onCall(platform::rtmp::ServerClient& client, const std::vector<platform::Value>& args);
    void handshake(Member& m, const std::string& name);
    void entered(Member& m);
    void clientCall(Member& m, const std::string& name, const std::vector<platform::Value>& args);
    void sendCounts(const std::string& room);
    void sendAllStats();
    // Every client of the room but one.
    void tellOthers(const Member& m, const std::string& name, std::vector<platform::Value> args);
    void sendTo(const Member& m, const std::string& name, std::vector<platform::Value> args);
    void removeMember(std::uint32_t user);
    bool setTracks(std::uint32_t user, std::optional<bool> camera, std::optional<bool> microphone);
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> _announcedVideoSize;
    // The participants whose stream is an intercom call.
    std::set<std::uint32_t> _intercom;
    // "breakSO_" and the number of the break-out room the user is in, or "slideSO".
    [[nodiscard]] std::string objectOf(std::uint32_t user) const;
    // Every user of the room's slots into the object of its room, after a break-out change.
    void relocateStreams(const std::string& room);
    [[nodiscard]] static const platform::Value& recordOf(const Member& m);
    [[nodiscard]] Member* find(std::uint32_t user);
    [[nodiscard]] Member* ofClient(const platform::rtmp::ServerClient& client);
    // The room of that name, made when it is new.
    Room& room(const std::string& name);
    [[nodiscard]] std::string activityOf(const std::string& room) const;
    // A presenter's changes, in order: slot changes in one message, calls to the subscribers.
    void publish(const std::string& object, const std::vector<BoardPublication>& changes);

    Seed _seed;
    platform::rtmp::Server _server;
    SimChat _chat{_server};
    SimStreams _streams{_server, [this](std::uint32_t user) { return objectOf(user); }};
    SimShare _share{_server};
    std::uint16_t _port = 0;
    WaitingRoom _waitingRoom;
    Admission _admission;
    bool _answerHandshake = true;
    bool _scripts = true;
    bool _answerRights = true;
    std::pair<bool, bool> _entryRights{true, true};
    std::pair<bool, bool> _entryPhone{false, true};
    // The secret that lets this process's own test streams publish.
    std::string _publisherToken;
    std::map<std::uint32_t, Member> _members;
    std::map<std::string, Room> _rooms;
    std::map<std::string, std::unique_ptr<SlidePresenter>> _presenters;
    std::vector<Call> _journal;
    platform::runtime::Handle _statsTimer;
    platform::events::Weak<ScreenSharing> _screenSharing;
    std::pair<bool, double> _mediaDoc{false, 0};
    // Goes before the server it answers for.
    std::unique_ptr<RecordedStreams> _recorded;
};

}  // namespace kelsim
