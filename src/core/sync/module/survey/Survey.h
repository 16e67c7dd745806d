#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/net/SharedObjectManager.h"
#include "core/sync/module/survey/ISurvey.h"
#include "core/sync/module/users/IUser.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Subscription.h"

namespace base::net {
class RTMPConnection;
}

namespace platform::rtmp {
class SyncEvent;
}

namespace core::sync::module::survey {

// The poll module. The server keeps each poll in a shared object of its own and asks the
// clients to open it ("connectToSurveySO"). The module reads the poll once, at the first
// synchronisation in which surveyOn is 1 (question, kind, answers, whether the local user may
// vote), sends the local user's one vote with "sendSurveyVote", and closes the poll when it is
// opened again, replaced, or when surveyOn leaves 1. Dropping the module unloads it, releasing
// the poll object.
class Survey : public platform::events::EventDispatcher, public ISurvey {
public:
    enum class AnswerResult {
        Sent,
        // No poll read lets the local user vote.
        VoteClosed,
        // The vote of this poll was sent already.
        AlreadyAnswered,
        // The main connection is down: nothing was sent.
        ConnectionDown,
        // The call could not be made.
        Failed,
    };

    // Over the main connection; `myUser` is the local user, whose "v_" slot opens the vote.
    Survey(base::net::RTMPConnection* connection, const users::IUser& myUser);
    ~Survey() override;
    Survey(const Survey&) = delete;
    Survey& operator=(const Survey&) = delete;

    // Closes a poll that was read, then opens the poll object of that name at the connection's
    // address (persistent, not secure). An empty id, or the name of the session's chat or
    // activity object, is refused with an error line.
    void open(const std::string& surveyId) override;
    // Sends the 1-based answer and the whole seconds the vote took; refused with an error line
    // unless the vote is open, not answered yet and the main connection is up.
    [[nodiscard]] AnswerResult answer(std::uint32_t vote, std::uint32_t timeElapsed = 0);
    // When a poll was read: clears its object (local copy and subscription), resets the fields
    // and fires "SurveyEvent.Closed". Otherwise nothing.
    void close();
    // Unloads and drops the shared-object manager, resets the fields, drops every listener.
    void unload() override;

    [[nodiscard]] base::net::SharedObjectManager* so() const { return _so.get(); }
    [[nodiscard]] bool opened() const { return _opened; }
    [[nodiscard]] bool voteOpened() const { return _voteOpened; }
    [[nodiscard]] bool answered() const { return _answered; }
    [[nodiscard]] const std::optional<std::string>& id() const { return _id; }
    [[nodiscard]] std::uint32_t ownerID() const { return _ownerID; }
    [[nodiscard]] bool ready() const { return _ready; }
    [[nodiscard]] const std::string& question() const { return _question; }
    // An ESurveyType value; 0 while no poll was read.
    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] const std::optional<std::vector<std::string>>& choices() const { return _choices; }

    // Names that a poll may not take: the session's own shared objects.
    [[nodiscard]] static bool isReservedName(const std::string& name);

private:
    void onSync(platform::rtmp::SyncEvent& event);
    void readPoll();
    void resetFields();

    base::net::RTMPConnection* _connection;
    const users::IUser& _myUser;
    std::unique_ptr<base::net::SharedObjectManager> _so;
    bool _opened = false;
    bool _voteOpened = false;
    bool _answered = false;
    std::optional<std::string> _id;
    std::uint32_t _ownerID = 0;
    bool _ready = false;
    std::string _question;
    std::uint32_t _type = 0;
    std::optional<std::vector<std::string>> _choices;
    bool _unloaded = false;
    base::log::ConsoleChannelORU _log{"Survey"};
    // The subscription to the poll object of the moment.
    platform::events::Subscription _sync;
};

}  // namespace core::sync::module::survey
