/*
 * Plays the media server: it accepts or refuses RTMP connections, keeps the members of each room
 * and sends them the calls of a session. A connecting client becomes a member in decide(), but
 * gets room calls only once its initAllUsers has passed through onCall(), handshake() and
 * entered(). Scripted members sit in the same map without a client, so most setters treat both
 * alike and sendTo() skips those without one. Counts, recording and break-out are kept per room,
 * for clients that arrive later. listen() must succeed before a test stream can be opened.
 */
#include "kel-sim/MediaServer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "kel-sim/BoardPublication.h"
#include "kel-sim/LiveScript.h"
#include "kel-sim/RecordedStreams.h"
#include "kel-sim/ScreenSharing.h"
#include "kel-sim/SimCrypto.h"
#include "kel-sim/SlidePresenter.h"
#include "kel-sim/TestStream.h"
#include "platform/rtmp/ServerClient.h"
#include "platform/runtime/Runtime.h"

namespace kelsim {

using platform::Value;
using platform::rtmp::Server;
using platform::rtmp::ServerClient;

namespace {

// Calls in both directions go through this one method; the first argument names the operation and
// the rest are its parameters.
constexpr const char* kMethod = "onCall";
// The application a test stream connects to, under the server's own.
constexpr const char* kPublisherInstance = "_sim";

// Gives an empty value for a missing argument, so callers can read a short list without checking
// its size: arg({a}, 2) is the static kAbsent. The reference otherwise points into args and lives
// no longer than it.
const Value& arg(const std::vector<Value>& args, std::size_t i) {
    static const Value kAbsent;
    return i < args.size() ? args[i] : kAbsent;
}

}  // namespace

// The random token is made anew for each server and passed to its own test streams, which is how
// decide() tells them from clients. The handlers capture this, so the server must not run them
// after destruction.
MediaServer::MediaServer(Seed seed) : _seed(std::move(seed)), _publisherToken(SimCrypto::randomToken(24)) {
    _server.setOnConnect([this](ServerClient& c, const Value& object, const std::vector<Value>& params) {
        return decide(c, object, params);
    });
    _server.setOnDisconnect([this](ServerClient& c) { disconnected(c); });
    _server.addMethod(kMethod, [this](ServerClient& c, const std::vector<Value>& args) { return onCall(c, args); });
    // Only the server writes the shared objects, but for the first counter of a new chat.
    _server.setOnChange([this](ServerClient&, const std::string& object, const std::string& slot, const Value& value) {
        return object == SimChat::kName && _chat.acceptsChange(slot, value);
    });
    _recorded = std::make_unique<RecordedStreams>(_server, KEL_SIM_CLIPS);
}

// What calls back into this object or uses the server goes first, while the members, rooms and
// server still exist: the timer, the presenters, the scripts, the test streams. The server itself
// stops last.
MediaServer::~MediaServer() {
    _statsTimer.cancel();
    _presenters.clear();
    for (auto& [name, r] : _rooms) r.script.reset();
    for (auto& [id, m] : _members) m.stream.reset();
    stop();
}

// Keeps the port really bound, as test streams connect back to it; setTracks() refuses to open any
// while there is none.
std::optional<std::uint16_t> MediaServer::listen(const std::string& host, std::uint16_t port) {
    auto bound = _server.listen(port, nullptr, host);
    if (bound) _port = *bound;
    return bound;
}

void MediaServer::stop() { _server.stop(); }

std::string MediaServer::roomOf(const std::string& activityId) const {
    return _seed.server.mediaApplication + "/" + Seed::sessionPath(activityId);
}

// The reverse of roomOf(): strips the application and the session path's fixed start, leaving the
// activity id. A room of another form gives an empty string.
std::string MediaServer::activityOf(const std::string& room) const {
    const std::string prefix = _seed.server.mediaApplication + "/" + Seed::sessionPath("");
    return room.rfind(prefix, 0) == 0 ? room.substr(prefix.size()) : std::string();
}

platform::rtmp::ServerSharedObject& MediaServer::sharedObject(const std::string& name) {
    return _server.sharedObject(name, true);
}

// Connects

Server::Decision MediaServer::decide(ServerClient& client, const Value& object, const std::vector<Value>& params) {
    const std::string app = object.getString("app");
    const Value& first = arg(params, 0);
    // One of the server's own test streams. It is accepted without becoming a member, so
    // ofClient() finds nobody for it and its calls to onCall() are ignored.
    if (SimCrypto::sameSecret(first.getString("simPublisher"), _publisherToken) &&
        app == _seed.server.mediaApplication + "/" + kPublisherInstance)
        return Server::Decision::accept();
    const std::uint32_t id = first["uID"].toUint32();
    // A waiting room question is always answered by a rejection that carries the answer, whatever
    // the decision. No member is made, and the client has to connect again to enter.
    if (first.getString("appMode") == "accessValidation") {
        _journal.push_back({id, "connect:waitingRoom", params});
        return Server::Decision::reject(_waitingRoom.answer(id), "Waiting room.");
    }
    _journal.push_back({id, "connect", params});
    // Refusals are journaled too, since the entry is written before this test. The code goes back
    // as the id of the rejection's object.
    if (auto code = _admission.refusal())
        return Server::Decision::reject(Value::object({{"id", Value(*code)}}), "Connection refused: " + *code);

    if (Member* previous = find(id)) {
        ServerClient* other = previous->client.get();
        if (other && other != &client) {
            // The same user signed in again: the older connection goes.
            other->call(kMethod, nullptr,
                        {Value("forceDisconnect"), Value("Connexion depuis un autre poste."), Value("alreadyConnected")});
            other->close();
        }
        // Removes the member by id, not through the pointer found above, because closing the
        // connection may already have removed it; removeMember() then does nothing.
        removeMember(id);
    }
    Member m;
    m.user = SimUser::fromConnect(first);
    // The entry settings override the rights and, when a phone is asked for, the phone state that
    // the connect parameters gave.
    m.user.micro = _entryRights.first;
    m.user.camera = _entryRights.second;
    if (_entryPhone.first) {
        m.user.usingPhone = true;
        m.user.muted = _entryPhone.second;
    }
    m.room = app;
    m.client = platform::events::Weak<ServerClient>(&client);
    // The member is not entered yet: the others hear of it, and it gets room calls, only after
    // initAllUsers.
    _members[id] = std::move(m);
    room(app);
    return Server::Decision::accept();
}

// Runs for test streams too, which have no member and stop after the forget() call. When the last
// entered client leaves a room, its script is discarded and the next client to enter starts a
// fresh one; after drop() the script stays, so that the client can come back to it.
void MediaServer::disconnected(ServerClient& client) {
    _recorded->forget(client);
    Member* m = ofClient(client);
    if (!m) return;
    // Copied before the removal, which ends the life of what m points to.
    const std::string roomName = m->room;
    const bool dropped = m->dropped;
    removeMember(m->user.id);
    if (!dropped && present(roomName).empty()) {
        auto it = _rooms.find(roomName);
        if (it != _rooms.end() && it->second.script) it->second.script.reset();
    }
}

// Order matters here: the test stream is closed while the member is still in the map, because
// setTracks() looks it up by id. The member is then moved out and erased, so that the others get
// removeUser when it is already gone from the lists.
void MediaServer::removeMember(std::uint32_t id) {
    auto it = _members.find(id);
    if (it == _members.end()) return;
    Member& m = it->second;
    // A client that never finished its handshake was not announced with addUser, so its going is
    // not announced either.
    const bool told = m.entered || !m.client;
    if (m.stream) unpublishTestStream(id);
    _streams.withdrawAll(id);
    Member gone = std::move(m);
    _members.erase(it);
    if (told) tellOthers(gone, "removeUser", {Value(id)});
}

// Calls of the clients

Value MediaServer::onCall(ServerClient& client, const std::vector<Value>& args) {
    // Calls from connections without a member, or without a name as first argument, are dropped
    // before the journal. The others are journaled even when nothing answers them.
    Member* m = ofClient(client);
    if (!m || args.empty() || !args[0].isString()) return Value::undefined();
    const std::string name(args[0].asString());
    const std::vector<Value> rest(args.begin() + 1, args.end());
    _journal.push_back({m->user.id, name, rest});
    // The one call answered by a return value; other answers are sent as separate calls to the
    // client.
    if (name == "isAlive") return Value(true);
    if (name == "initConnection" || name == "initAllUsers") {
        handshake(*m, name);
        return Value::undefined();
    }
    clientCall(*m, name, rest);
    return Value::undefined();
}

// With answers switched off the client gets nothing and never counts as entered, so it stays
// outside the room's calls.
void MediaServer::handshake(Member& m, const std::string& name) {
    if (!_answerHandshake) return;
    Room& r = room(m.room);
    if (name == "initConnection") {
        Value info = Value::object({{"recStatus", Value::object({{"active", Value(r.recording)}})},
                                    {"openedCameras", Value(r.openedCameras)},
                                    {"openedMicrophones", Value(r.openedMicrophones)}});
        sendTo(m, "initConnection", {Value::object({{"rights", m.user.rights()}}), std::move(info)});
        return;
    }
    // The lists include the asking member itself, though it has not entered yet. A break-out in
    // progress is added as a fourth element.
    std::vector<Value> lists = userLists(m.room, m.user.id);
    if (r.breakOut) lists.push_back(Value::object({{"myRoom", *r.breakOut}}));
    sendTo(m, "initAllUsers", std::move(lists));
    // The others are told after the client has its lists, and just once: a repeated initAllUsers
    // gets new lists but causes no second addUser.
    if (!m.entered) entered(m);
}

// Marks the end of a client's handshake. The first client to enter a room also starts the room's
// script, if scripts are on and the seed has a live part for the activity; later ones find it
// running.
void MediaServer::entered(Member& m) {
    m.entered = true;
    tellOthers(m, "addUser", {recordOf(m)});
    Room& r = room(m.room);
    if (r.script || !_scripts) return;
    if (const Seed::Live* live = _seed.live(activityOf(m.room))) {
        r.script = std::make_unique<LiveScript>(*this, *live);
        r.script->start();
    }
}

// Applies what a client asks for. Most branches change the state and tell the whole room, the
// sender included, so a client sees its own request come back as a server call. Names that match
// no branch have no effect beyond the journal entry.
void MediaServer::clientCall(Member& m, const std::string& name, const std::vector<Value>& args) {
    const std::uint32_t id = m.user.id;
    if (name == "changeUserState") {
        m.user.state = arg(args, 0).toString();
        m.record.reset();
        callRoom(m.room, "changeUserState", {Value(id), Value(m.user.state)});
    } else if (name == "muteUser" || name == "unmuteUser") {
        // A user mutes its own line; those who lead the session, anyone's.
        const Member* target = find(arg(args, 0).toUint32());
        if (target && (target == &m || m.user.leads())) (void)setMuted(target->user.id, name == "muteUser");
    } else if (name == "updateUserRight") {
        // The server decides: those who lead the session may change rights.
        if (!m.user.leads() || !_answerRights) return;
        const std::string right = arg(args, 1).toString();
        const bool flag = arg(args, 2).truthy();
        if (arg(args, 0) == Value("all")) {
            (void)setRightOfAll(m.room, right, flag);
        } else if (const Member* target = find(arg(args, 0).toUint32()); target && target->room == m.room) {
            (void)setRight(target->user.id, right, flag);
        }
    } else if (name == "writeChatEntry") {
        (void)_chat.write(m.user, arg(args, 0).isString() ? std::string(arg(args, 0).asString()) : std::string(), arg(args, 1));
    } else if (name == "publishStream") {
        // The arguments are passed on whole, under the id of the calling member, so a client can
        // publish only in its own name.
        _streams.publishStream(id, args);
    } else if (name == "sendVoiceIpLogin" || name == "sendVoiceIpLogout") {
        Room& r = room(m.room);
        if (name == "sendVoiceIpLogin") ++r.openedMicrophones;
        else if (r.openedMicrophones) --r.openedMicrophones;
        sendCounts(m.room);
    } else if (name == "sendWebcamLogin" || name == "sendWebcamLogout") {
        Room& r = room(m.room);
        if (name == "sendWebcamLogin") ++r.openedCameras;
        else if (r.openedCameras) --r.openedCameras;
        sendCounts(m.room);
    } else if (name == "requestMediaDocInfos") {
        // Answers the asking client alone, with the values last given to setMediaDocInfo().
        sendTo(m, "receiveMediaDocEvent", {Value(_mediaDoc.first), Value(_mediaDoc.second)});
    }
    // "sendNewUser", "changeAudioMode", "writeToLog", "sendSurveyVote", "writeAppSharingLog": the
    // journal keeps them.
}

// Sends both totals, not the change, so a client can simply replace what it shows.
void MediaServer::sendCounts(const std::string& name) {
    const Room& r = room(name);
    callRoom(name, "receiveTotalCamAndMicOpened",
             {Value::object({{"camera", Value(r.openedCameras)}, {"microphone", Value(r.openedMicrophones)}})});
}

// Scripted participants

bool MediaServer::join(const std::string& roomName, SimUser user) {
    if (find(user.id)) return false;
    Member m;
    m.user = std::move(user);
    m.room = roomName;
    m.entered = true;
    const std::uint32_t id = m.user.id;
    _members[id] = std::move(m);
    room(roomName);
    tellOthers(_members[id], "addUser", {recordOf(_members[id])});
    return true;
}

bool MediaServer::joinAccount(const std::string& activityId, const std::string& accountId) {
    const Seed::Account* account = _seed.account(accountId);
    const Seed::Activity* activity = _seed.activity(activityId);
    if (!account || !activity) return false;
    // An account that is not among the activity's participants joins with type 1.
    unsigned type = 1;
    for (const auto& p : activity->participants)
        if (p.accountId == accountId) type = p.type;
    return join(roomOf(activityId), SimUser::fromAccount(*account, type));
}

// Only for scripted participants; a member with a live client is refused here and is disconnected
// with drop().
bool MediaServer::leave(std::uint32_t id) {
    Member* m = find(id);
    if (!m || m->client) return false;
    removeMember(id);
    return true;
}

bool MediaServer::setState(std::uint32_t id, const std::string& state) {
    Member* m = find(id);
    if (!m) return false;
    m->user.state = state;
    // The cached record shows the state, so it is discarded and recordOf() builds a new one when
    // next needed.
    m->record.reset();
    callRoom(m->room, "changeUserState", {Value(id), Value(state)});
    return true;
}

bool MediaServer::raiseHand(std::uint32_t id, bool up) { return setState(id, up ? "hand" : "normal"); }

// An unknown type is refused before anything changes. The type also decides in which of the three
// lists of userLists() the member appears.
bool MediaServer::setRole(std::uint32_t id, const std::string& type) {
    Member* m = find(id);
    if (!m || !SimUser::isType(type)) return false;
    m->user.type = type;
    m->record.reset();
    callRoom(m->room, "changeParticipantRole", {Value(id), Value(type)});
    return true;
}

bool MediaServer::setRight(std::uint32_t id, const std::string& right, bool flag) {
    Member* m = find(id);
    if (!m || !m->user.setRight(right, flag)) return false;
    m->record.reset();
    callRoom(m->room, "updateUserRight", {Value(id), Value(right), Value(flag)});
    return true;
}

// Members of type presentateur keep their own rights, yet the room gets a single call for "all"
// rather than one for each member. An unknown right is refused first, so the loop can ignore the
// result of each change.
bool MediaServer::setRightOfAll(const std::string& roomName, const std::string& right, bool flag) {
    if (!SimUser::isRight(right)) return false;
    for (auto& [id, m] : _members) {
        if (m.room != roomName || m.user.type == "presentateur") continue;
        m.user.setRight(right, flag);
        m.record.reset();
    }
    callRoom(roomName, "updateUserRight", {Value("all"), Value(right), Value(flag)});
    return true;
}

bool MediaServer::setPhone(std::uint32_t id, bool usingPhone, bool muted) {
    Member* m = find(id);
    if (!m) return false;
    m->user.usingPhone = usingPhone;
    // Without a phone the member is always muted and not talking: setPhone(7, false, false) sends
    // muted as true.
    m->user.muted = usingPhone ? muted : true;
    if (!usingPhone) m->user.talking = false;
    m->record.reset();
    callRoom(m->room, "updateUserPhoneUsage", {Value(id), Value(usingPhone), Value(m->user.muted)});
    return true;
}

bool MediaServer::setMuted(std::uint32_t id, bool muted) {
    Member* m = find(id);
    if (!m) return false;
    m->user.muted = muted;
    callRoom(m->room, "updatePhoneMute", {Value(id), Value(muted)});
    return true;
}

bool MediaServer::setTalking(std::uint32_t id, bool talking) {
    Member* m = find(id);
    if (!m) return false;
    m->user.talking = talking;
    callRoom(m->room, "receivePhoneActivity", {Value(id), Value(talking)});
    return true;
}

// Tells only the member itself, and only once it has entered. The others get the figures from
// sendUsersStats(), by hand or by timer.
bool MediaServer::setStats(std::uint32_t id, double bwIn, double bwOut, double pingRtt) {
    Member* m = find(id);
    if (!m) return false;
    m->user.bwIn = bwIn;
    m->user.bwOut = bwOut;
    m->user.pingRtt = pingRtt;
    m->record.reset();
    if (m->entered) sendTo(*m, "updateMyStats", {m->user.stats()});
    return true;
}

void MediaServer::sendUsersStats(const std::string& roomName) {
    Value list = Value::array();
    for (const auto& [id, m] : _members)
        if (m.room == roomName && m.entered)
            list.push(Value::object({{"uID", Value(id)}, {"stats", m.user.stats()}}));
    callRoom(roomName, "updateUsersStats", {std::move(list)});
}

// Rooms holding only scripted members are passed over, as nobody there would receive the list.
void MediaServer::sendAllStats() {
    for (const auto& [name, r] : _rooms)
        if (!present(name).empty()) sendUsersStats(name);
}

// The running timer is cancelled first, so a new interval replaces the old one; 0 or less just
// stops it.
void MediaServer::setStatsInterval(std::int64_t ms) {
    _statsTimer.cancel();
    if (ms > 0) _statsTimer = platform::runtime::Runtime::get().setInterval(ms, [this] { sendAllStats(); });
}

// Group 4 is a private line to one other member of the same room, and needs to. Group 2 reaches
// only those who lead the session; groups 1 and 3 reach everyone else in the room. With any group
// but 4, to is ignored.
bool MediaServer::chat(std::uint32_t id, const std::string& text, unsigned group, std::optional<std::uint32_t> to) {
    const Member* m = find(id);
    if (!m || group < 1 || group > 4) return false;
    std::vector<SimUser> receivers;
    if (group == 4) {
        const Member* peer = to ? find(*to) : nullptr;
        if (!peer || peer == m || peer->room != m->room) return false;
        receivers.push_back(peer->user);
    } else {
        for (const auto& [other, o] : _members)
            if (&o != m && o.room == m->room && (group != 2 || o.user.leads())) receivers.push_back(o.user);
    }
    _chat.say(m->user, text, group, receivers);
    return true;
}

// Without named voters, all members of the room except the author may vote. The poll is published
// before the room is told, so that its object exists when clients connect to it.
bool MediaServer::openPoll(const std::string& roomName, SimPoll poll) {
    if (poll.voters.empty())
        for (const auto& [id, m] : _members)
            if (m.room == roomName && id != poll.author) poll.voters.push_back(id);
    if (!poll.publish(_server)) return false;
    callRoom(roomName, "connectToSurveySO", {Value(poll.id)});
    return true;
}

bool MediaServer::closePoll(const std::string& id) { return SimPoll::close(_server, id); }

bool MediaServer::openCamera(std::uint32_t id, bool open) { return setTracks(id, open, std::nullopt); }

bool MediaServer::openMicrophone(std::uint32_t id, bool open) { return setTracks(id, std::nullopt, open); }

bool MediaServer::publishTestStream(std::uint32_t id) { return setTracks(id, true, true); }

bool MediaServer::unpublishTestStream(std::uint32_t id) { return setTracks(id, false, false); }

// The mark must be set before the tracks are opened, because setTracks() reads it to announce
// them, and it is taken back if opening fails. A member that already has a stream is refused,
// since its tracks were announced without the mark.
bool MediaServer::publishIntercom(std::uint32_t id, bool withCamera) {
    const Member* m = find(id);
    if (!m || m->stream) return false;
    _intercom.insert(id);
    const bool done = withCamera ? publishTestStream(id) : openMicrophone(id);
    if (!done) _intercom.erase(id);
    return done;
}

// A zero in either dimension goes back to the test stream's own size. The setting is read when the
// camera opens, so a camera already open keeps the size it was announced with.
void MediaServer::setAnnouncedVideoSize(std::uint32_t id, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0)
        _announcedVideoSize.erase(id);
    else
        _announcedVideoSize[id] = {width, height};
}

// The one place where scripted tracks open and close. An absent value leaves that track as it is:
// with the camera open, openMicrophone(7, true) gives video and audio both true, keeps the stream
// and announces only the microphone. It returns false if nothing would change, if the member has a
// client or if the server is not listening.
bool MediaServer::setTracks(std::uint32_t id, std::optional<bool> camera, std::optional<bool> microphone) {
    Member* m = find(id);
    if (!m || m->client || !_port) return false;
    const bool hadCamera = m->stream && m->stream->camera(), hadMicrophone = m->stream && m->stream->microphone();
    const bool video = camera.value_or(hadCamera), audio = microphone.value_or(hadMicrophone);
    if (video == hadCamera && audio == hadMicrophone) return false;
    const std::string name = "sim_" + std::to_string(id);
    // Read before the mark may be erased below, as the announcements need it.
    const bool intercom = _intercom.count(id) > 0;
    if (!video && !audio) {
        m->stream.reset();
        _intercom.erase(id);
    } else if (m->stream) {
        m->stream->setTracks(video, audio);
    } else {
        // The stream connects to this same server over loopback, under the publisher application
        // and with the token, which decide() accepts.
        m->stream = std::make_unique<TestStream>(
            "rtmp://127.0.0.1:" + std::to_string(_port) + "/" + _seed.server.mediaApplication + "/" + kPublisherInstance,
            Value::object({{"simPublisher", Value(_publisherToken)}}), name, video, audio);
    }
    // The camera's slot first, so that a stream opened with both tracks takes its size.
    if (video != hadCamera) {
        if (video) {
            const auto size = _announcedVideoSize.find(id);
            const bool own = size == _announcedVideoSize.end();
            _streams.announce(id, true, name, own ? TestStream::kWidth : size->second.first,
                              own ? TestStream::kHeight : size->second.second, intercom);
        } else {
            _streams.withdraw(id, true);
        }
    }
    if (audio != hadMicrophone) {
        if (audio) _streams.announce(id, false, name, 0, 0, intercom);
        else _streams.withdraw(id, false);
    }
    // A scripted participant's tracks count against the room's maxima as a client's do.
    Room& r = room(m->room);
    // Each counter moves only if its own track changed, and never goes below 0.
    if (video != hadCamera) r.openedCameras = video ? r.openedCameras + 1 : (r.openedCameras ? r.openedCameras - 1 : 0);
    if (audio != hadMicrophone)
        r.openedMicrophones = audio ? r.openedMicrophones + 1 : (r.openedMicrophones ? r.openedMicrophones - 1 : 0);
    sendCounts(m->room);
    return true;
}

// Fills a room in one go without addUser calls; clients see these members in the lists they ask
// for afterwards.
void MediaServer::populate(const std::string& roomName, std::uint32_t firstId, std::uint32_t count) {
    room(roomName);
    for (std::uint32_t i = 0; i < count; ++i) {
        SimUser u;
        u.id = firstId + i;
        u.firstName = "Participant";
        u.lastName = std::to_string(u.id);
        // The test for 50 comes first: i = 0, 50 and 100 give an animateur, i = 20 and 40 a
        // presentateur. So 100 is an animateur although 20 divides it too.
        u.type = i % 50 == 0 ? "animateur" : i % 20 == 0 ? "presentateur" : "participant";
        Member m;
        m.user = std::move(u);
        m.room = roomName;
        m.entered = true;
        _members[firstId + i] = std::move(m);
    }
}

// Server calls

void MediaServer::sendTo(const Member& m, const std::string& name, std::vector<Value> args) {
    ServerClient* c = m.client.get();
    if (!c) return;
    args.insert(args.begin(), Value(name));
    c->call(kMethod, nullptr, std::move(args));
}

// Leaves out the member itself by address, so a member already moved out of the map can be passed
// as well, as removeMember() does.
void MediaServer::tellOthers(const Member& m, const std::string& name, std::vector<Value> args) {
    for (auto& [id, other] : _members)
        if (&other != &m && other.room == m.room && other.entered) sendTo(other, name, args);
}

bool MediaServer::callUser(std::uint32_t id, const std::string& name, std::vector<Value> args) {
    Member* m = find(id);
    if (!m || !m->client) return false;
    sendTo(*m, name, std::move(args));
    return true;
}

// Reaches only entered members, unlike callAll(), which also reaches clients still in their
// handshake.
void MediaServer::callRoom(const std::string& roomName, const std::string& name, std::vector<Value> args) {
    for (auto& [id, m] : _members)
        if (m.room == roomName && m.entered) sendTo(m, name, args);
}

// Without a room the position goes to all clients. An applet's share takes the other path, where
// the room and the image id are not used.
void MediaServer::shareCursor(const std::optional<std::string>& roomName, std::uint32_t action, std::uint32_t x,
                              std::uint32_t y, const std::string& id) {
    // An applet's positions come from the screen-sharing service, without images.
    if (const auto& running = _share.current(); running && running->applet && _screenSharing) {
        _screenSharing->sendMouse(action, x, y);
        return;
    }
    auto args = _share.cursor(action, x, y, id);
    if (roomName) callRoom(*roomName, "receiveAppSharingMouseEvent", std::move(args));
    else callAll("receiveAppSharingMouseEvent", std::move(args));
}

void MediaServer::shareLaser(const std::optional<std::string>& roomName, std::uint32_t x, std::uint32_t y) {
    if (const auto& running = _share.current(); running && running->applet && _screenSharing) {
        _screenSharing->sendLaser(x, y);
        return;
    }
    std::vector<Value> args{Value::object({{"x", Value(x)}, {"y", Value(y)}})};
    if (roomName) callRoom(*roomName, "receiveRDCLaserMouseEvent", std::move(args));
    else callAll("receiveRDCLaserMouseEvent", std::move(args));
}

void MediaServer::setScreenSharing(ScreenSharing* service) { _screenSharing = service; }

void MediaServer::callAll(const std::string& name, std::vector<Value> args) {
    for (auto& [id, m] : _members) sendTo(m, name, args);
}

bool MediaServer::drop(std::uint32_t id) {
    Member* m = find(id);
    ServerClient* c = m ? m->client.get() : nullptr;
    if (!c) return false;
    // Set before closing, because disconnected() reads it to decide whether the room's script goes
    // on.
    m->dropped = true;
    c->close();
    return true;
}

// The status is kept as well as sent, since initConnection reports it to clients that connect
// later.
void MediaServer::setRecording(const std::string& roomName, bool active) {
    room(roomName).recording = active;
    callRoom(roomName, "recordStatusUpdate", {Value::object({{"active", Value(active)}})});
}

// An absent value leaves its slot alone. Both slots go out in one update, and none is sent when
// neither is given.
void MediaServer::setChatPermitted(const std::string& object, std::optional<bool> publicChat,
                                   std::optional<bool> privateChat) {
    std::vector<platform::rtmp::ServerSharedObject::Update> slots;
    if (publicChat) slots.push_back({"publicChatPermitted", Value(*publicChat)});
    if (privateChat) slots.push_back({"privateChatPermitted", Value(*privateChat)});
    if (!slots.empty()) sharedObject(object).update(slots);
}

void MediaServer::setBreakOut(const std::string& roomName, std::optional<Value> myRoom) {
    room(roomName).breakOut = std::move(myRoom);
}

// Stores the break-out first, so that objectOf() already gives the new object when the streams are
// moved. Only the listed users who have entered this room are told; the others notice nothing.
void MediaServer::openBreakOut(const std::string& roomName, std::uint32_t number,
                               const std::vector<std::uint32_t>& users) {
    std::vector<Value> parts;
    for (const std::uint32_t id : users) parts.emplace_back(id);
    const Value myRoom = Value::object({{"id", Value(number)}, {"parts", Value::array(parts)}});
    setBreakOut(roomName, myRoom);
    relocateStreams(roomName);
    for (const std::uint32_t id : users)
        if (const Member* m = find(id); m && m->room == roomName && m->entered) sendTo(*m, "activateBO", {Value(true), myRoom});
}

// As in openBreakOut(), the state changes before the streams move. Here the whole room is told,
// with an empty list of parts and all three rights false.
void MediaServer::closeBreakOut(const std::string& roomName) {
    setBreakOut(roomName, std::nullopt);
    relocateStreams(roomName);
    callRoom(roomName, "activateBO",
             {Value(false), Value::object({{"parts", Value::array()},
                                           {"cameraRight", Value(false)},
                                           {"microRight", Value(false)},
                                           {"annoRight", Value(false)}})});
}

// Finds the shared object a user's streams belong to. With break-out 3 and parts 7 and 9, user 7
// gets "breakSO_3" and user 12 the common object. An unknown user, a room without break-out and
// the number 0 also give the common one.
std::string MediaServer::objectOf(std::uint32_t id) const {
    const auto it = _members.find(id);
    if (it == _members.end()) return SimStreams::kName;
    const auto r = _rooms.find(it->second.room);
    if (r == _rooms.end() || !r->second.breakOut) return SimStreams::kName;
    const Value& breakOut = *r->second.breakOut;
    const std::uint32_t number = breakOut["id"].toUint32();
    const Value& parts = breakOut["parts"];
    for (std::size_t i = 0; number > 0 && parts.isArray() && i < parts.size(); ++i)
        if (parts[i].toUint32() == id) return "breakSO_" + std::to_string(number);
    return SimStreams::kName;
}

void MediaServer::relocateStreams(const std::string& roomName) {
    for (const auto& [id, m] : _members)
        if (m.room == roomName) _streams.relocate(id);
}

// Without a user the slot is removed, not set to an empty value.
void MediaServer::setActiveAnimator(std::optional<std::uint32_t> user, const std::string& object) {
    auto& so = sharedObject(object);
    if (user) so.set("activeAnimateur", Value::object({{"uID", Value(*user)}}));
    else so.remove("activeAnimateur");
}

// Presenters

SlidePresenter& MediaServer::presenter(const std::string& object) {
    auto& p = _presenters[object];
    if (!p)
        p = std::make_unique<SlidePresenter>(
            [this, object](const std::vector<BoardPublication>& changes) { publish(object, changes); });
    return *p;
}

// Sends changes in their given order while joining neighbouring slot changes into one update. Slot
// A, slot B, a call and slot C become an update of A and B, the call, then an update of C.
void MediaServer::publish(const std::string& object, const std::vector<BoardPublication>& changes) {
    auto& so = sharedObject(object);
    std::vector<platform::rtmp::ServerSharedObject::Update> slots;
    auto flush = [&] {
        if (!slots.empty()) so.update(std::exchange(slots, {}));
    };
    for (const auto& c : changes) {
        if (c.kind == BoardPublication::Kind::Call) {
            // Slots gathered so far go out first, so that subscribers have them when the call
            // arrives.
            flush();
            std::vector<Value> args{Value(c.name)};
            args.insert(args.end(), c.args.begin(), c.args.end());
            // Loops over a copy of the subscribers, so that a change to the list during the calls
            // does not disturb the loop.
            for (ServerClient* client : std::vector(so.subscribers())) client->call(kMethod, nullptr, args);
        } else {
            // An absent value in the update stands for the removal of the slot.
            slots.push_back({c.name, c.kind == BoardPublication::Kind::SlotChange ? std::optional(c.value) : std::nullopt});
        }
    }
    flush();
}

// Lookups

std::vector<SimUser> MediaServer::members(const std::string& roomName) const {
    std::vector<SimUser> out;
    for (const auto& [id, m] : _members)
        if (m.room == roomName) out.push_back(m.user);
    return out;
}

const SimUser* MediaServer::member(std::uint32_t id) const {
    auto it = _members.find(id);
    return it == _members.end() ? nullptr : &it->second.user;
}

// Sorts the room's members into presenters, animators and participants, in that order; any other
// type falls among the participants. Clients still in their handshake are left out, except the one
// named by entering, while scripted members are always listed.
std::vector<Value> MediaServer::userLists(const std::string& roomName, std::optional<std::uint32_t> entering) const {
    std::vector<Value> presenters, animators, participants;
    for (const auto& [id, other] : _members) {
        if (other.room != roomName || (other.client && !other.entered && id != entering)) continue;
        auto& list = other.user.type == "presentateur" ? presenters
                     : other.user.type == "animateur"  ? animators
                                                       : participants;
        list.push_back(recordOf(other));
    }
    return {Value::array(std::move(presenters)), Value::array(std::move(animators)),
            Value::array(std::move(participants))};
}

// Counts only members with a live client that has entered, unlike members(), which takes in
// scripted ones and those still connecting.
std::vector<std::uint32_t> MediaServer::present(const std::string& roomName) const {
    std::vector<std::uint32_t> out;
    for (const auto& [id, m] : _members)
        if (m.room == roomName && m.client && m.entered) out.push_back(id);
    return out;
}

std::vector<MediaServer::Call> MediaServer::journalOf(const std::string& name) const {
    std::vector<Call> out;
    for (const auto& c : _journal)
        if (c.name == name) out.push_back(c);
    return out;
}

// Creates the room on first use, so callers never have to check for it.
MediaServer::Room& MediaServer::room(const std::string& name) { return _rooms[name]; }

// Builds the record once and keeps it until a setter resets it. Code that changes something the
// record shows must reset it too, or clients that enter later get the old values.
const Value& MediaServer::recordOf(const Member& m) {
    if (!m.record) m.record = m.user.record();
    return *m.record;
}

// The pointer leads into the map and must not be used once the member has been removed.
MediaServer::Member* MediaServer::find(std::uint32_t id) {
    auto it = _members.find(id);
    return it == _members.end() ? nullptr : &it->second;
}

// Compares addresses, so scripted members, whose client is null, never match.
MediaServer::Member* MediaServer::ofClient(const ServerClient& client) {
    for (auto& [id, m] : _members)
        if (m.client.get() == &client) return &m;
    return nullptr;
}

}  // namespace kelsim
