#include "core/sync/module/survey/Survey.h"

#include <algorithm>
#include <stdexcept>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "base/net/RTMPConnection.h"
#include "core/sync/ServerTexts.h"
#include "core/sync/module/survey/ESurveyType.h"
#include "core/sync/module/survey/SurveyEvent.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/SyncEvent.h"

namespace core::sync::module::survey {

using base::net::SharedObjectManager;
using platform::Value;
using platform::rtmp::SyncEvent;

namespace {

constexpr const char* kVoteUnavailable =
    "Impossible d'envoyer la réponse au sondage: le vote n'est pas disponible actuellement.";

// surveyOn: the number 1, the text "1" and true all count as open.
bool isOn(const Value& v) {
    return (v.isNumber() && v.asNumber() == 1) || (v.isString() && v.asString() == "1") || (v.isBool() && v.asBool());
}

std::string textOf(const Value& v) {
    if (v.isString()) return std::string(v.asString());
    return v.isNullish() ? std::string() : v.toString();
}

std::vector<std::string> choicesOf(std::uint32_t type, const Value& answers, ServerTexts& texts) {
    switch (type) {
        case ESurveyType::TRUE_FALSE: return {"True", "False"};
        case ESurveyType::CONFIRM: return {"Ok"};
        case ESurveyType::MULTIPLE: {
            std::vector<std::string> out;
            if (!answers.isArray()) return out;
            const auto& all = answers.asArray().dense;
            if (all.size() > ServerTexts::kMaxAnswers) texts.noteCut("answers", all.size(), ServerTexts::kMaxAnswers);
            for (std::size_t i = 0; i < std::min(all.size(), ServerTexts::kMaxAnswers); ++i)
                out.push_back(texts.capped(textOf(all[i]), ServerTexts::kMaxAnswerChars, "answer"));
            return out;
        }
        default: return {"Yes", "No"};
    }
}

}  // namespace

Survey::Survey(base::net::RTMPConnection* connection, const users::IUser& myUser)
    : _connection(connection), _myUser(myUser), _so(std::make_unique<SharedObjectManager>(connection)) {}

Survey::~Survey() { unload(); }

bool Survey::isReservedName(const std::string& name) {
    return name == "chatSO" || name == "slideSO" || name.rfind("breakSO_", 0) == 0;
}

void Survey::open(const std::string& surveyId) {
    if (_unloaded) return;
    _log.info("Connexion au SharedObject '" + surveyId + "'");
    if (surveyId.empty() || isReservedName(surveyId)) {
        _log.error("open", "identifiant de sondage refusé: '" + surveyId + "'");
        return;
    }
    if (_opened) {
        const platform::events::Weak<Survey> self(this);
        close();
        if (!self || _unloaded) return;
    }
    _sync.reset();
    _so->connectTo(surveyId, _connection ? _connection->uri() : std::string(), true, false);
    if (auto* object = _so->so()) _sync = object->subscribe(SyncEvent::kType, [this](SyncEvent& e) { onSync(e); });
}

void Survey::onSync(SyncEvent&) {
    base::log::guard(_log, "onSyncEvent", [&] {
        if (_opened) {
            // A poll that ends while its vote window is open must close it.
            if (!isOn(_so->get("surveyOn"))) close();
            return;
        }
        if (isOn(_so->get("surveyOn"))) readPoll();
    });
}

void Survey::readPoll() {
    _id = _so->name();
    _ownerID = _so->get("throwBy").toUint32();
    ServerTexts texts("readPoll", _log);
    _question = texts.capped(textOf(_so->get("question")), ServerTexts::kMaxQuestionChars, "question");
    _ready = true;
    const Value kind = _so->get("type");
    _type = ESurveyType::fromString(kind.isString() ? std::optional<std::string_view>(kind.asString()) : std::nullopt);
    _choices = choicesOf(_type, _so->get("answers"), texts);
    _voteOpened = _so->get("v_" + std::to_string(_myUser.id())).truthy();
    _opened = true;
    if (_voteOpened) {
        SurveyEvent e(SurveyEvent::VOTE_OPEN);
        (void)fire(e);
    }
}

Survey::AnswerResult Survey::answer(std::uint32_t vote, std::uint32_t timeElapsed) {
    if (!_voteOpened) {
        _log.catchError("answer", std::runtime_error(kVoteUnavailable));
        return AnswerResult::VoteClosed;
    }
    if (_answered) {
        _log.error("answer", "vote déjà envoyé pour le sondage '" + _id.value_or("") + "'");
        return AnswerResult::AlreadyAnswered;
    }
    if (!_connection || !_connection->connected()) {
        _log.error("answer", "connexion principale indisponible: vote non envoyé");
        return AnswerResult::ConnectionDown;
    }
    try {
        _connection->call("sendSurveyVote", {}, {Value(_id.value_or("")), Value(vote), Value(timeElapsed)});
    } catch (...) {
        _log.catchError("answer");
        return AnswerResult::Failed;
    }
    _answered = true;
    return AnswerResult::Sent;
}

void Survey::close() {
    if (!_opened) return;
    if (_so) _so->close(false);
    resetFields();
    SurveyEvent e(SurveyEvent::CLOSED);
    (void)fire(e);
}

void Survey::resetFields() {
    _opened = _voteOpened = _answered = false;
    _ownerID = 0;
    _id.reset();
    _question.clear();
    _type = 0;
    _choices.reset();
}

void Survey::unload() {
    if (_unloaded) return;
    _unloaded = true;
    _sync.reset();
    if (_so) _so->unload();
    _so.reset();
    resetFields();
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
}

}  // namespace core::sync::module::survey
