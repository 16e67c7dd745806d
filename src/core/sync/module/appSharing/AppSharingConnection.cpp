/*
 * Keeps two port sequences for one RTMP connection and hands the base class whichever is current,
 * so that the base's retry logic runs unchanged on either. A switch swaps both the list and the
 * remembered entry. Each attempt then passes through _tryConnection, which writes the chosen entry
 * into the connect parameters before the base connects. The object also subscribes to its own
 * connection events, solely to log them.
 */
#include "core/sync/module/appSharing/AppSharingConnection.h"

#include <exception>

#include "base/log/Guard.h"
#include "base/net/RTMPConnectionEvent.h"
#include "platform/value/Value.h"

namespace core::sync::module::appSharing {

using base::net::RTMPConnectionEvent;
using base::net::RTMPPort;
using platform::Value;

AppSharingConnection::AppSharingConnection(std::vector<RTMPPort> sequenceRTMP, std::vector<RTMPPort> sequenceRFB,
                                           std::unique_ptr<base::net::IRTMPTransport> transport)
    : RTMPConnection(std::move(transport)),
      _sequenceRTMP(std::move(sequenceRTMP)),
      _sequenceRFB(std::move(sequenceRFB)) {
    _sequence = _sequenceRTMP;
    _addClientMethod("receiveMyStats", [this](const std::vector<Value>& args) {
        // An argument that the server leaves out counts as 0, so a short call never reads past the
        // end of the list.
        auto number = [&](std::size_t i) { return i < args.size() ? args[i].toNumber() : 0.0; };
        receiveMyStats(number(0), number(1), number(2));
        return Value::undefined();
    });
    for (const char* type : {RTMPConnectionEvent::CONNECTION_CONNECTED, RTMPConnectionEvent::CONNECTION_LOST,
                             RTMPConnectionEvent::CONNECTION_TRY, RTMPConnectionEvent::CONNECTION_FAILED,
                             RTMPConnectionEvent::ENCODING_CHANGED})
        _lifetime += subscribe(type, [this](platform::events::Event& e) { onConnectionState(e); });
}

AppSharingConnection::~AppSharingConnection() = default;

void AppSharingConnection::useRFBSequence(bool useIt) {
    if (_unloading || useIt == _usingRFB) return;
    // The outgoing sequence's result must be saved before _usingRFB flips, since the flag picks
    // the slot. For example, if RTMP entry 2 answered, switching to RFB stores 2 and loads RFB's
    // own value, at first -1; switching back restores 2.
    remembered(_usingRFB) = _successfulTry;
    _usingRFB = useIt;
    _sequence = useIt ? _sequenceRFB : _sequenceRTMP;
    _successfulTry = remembered(useIt);
    // The old index belonged to the other list and may not exist in this one.
    _currentTry = minTry();
}

void AppSharingConnection::doConnect(const std::string& address, const std::string& application,
                                     const std::string& instance) {
    if (_unloading) return;
    _currentTry = minTry();
    RTMPConnection::doConnect(address, application, instance);
}

void AppSharingConnection::stopAttempts() {
    if (_unloading) return;
    _stopTimers();
    // Statuses, errors and decisions of the abandoned attempt carry its number: none matches now.
    _attempt = 0;
    close();
}

void AppSharingConnection::receiveMyStats(double, double, double) {}

void AppSharingConnection::_tryConnection(bool isFirstTry) {
    if (!_unloading && !_sequence.empty()) {
        // An index past the end returns to the first allowed entry, which keeps the access below
        // in range.
        if (_currentTry >= _sequence.size()) _currentTry = minTry();
        const RTMPPort& entry = _sequence[_currentTry];
        // Both places are overwritten only when the list holds at least six parameters; a shorter
        // list goes out unchanged.
        if (_connectionParams.size() > kPortPlace) {
            _connectionParams[kProtocolPlace] = Value(entry.protocol());
            _connectionParams[kPortPlace] = Value(entry.port());
        }
    }
    RTMPConnection::_tryConnection(isFirstTry);
}

void AppSharingConnection::_onConnectionError(const std::string& type, const std::string& text,
                                              std::uint64_t attempt) {
    // The base handles the error outside the try block: only a failure to build or write the log
    // line is caught here.
    RTMPConnection::_onConnectionError(type, text, attempt);
    try {
        _channel.fatal(errorLine(type, text));
    } catch (const std::exception& e) {
        _channel.fatal(std::string("Unknown error - ") + e.what());
    }
}

void AppSharingConnection::onConnectionState(platform::events::Event& event) {
    base::log::guard(_channel, "onConnectionState", [&] {
        const std::string& type = event.type();
        if (type == RTMPConnectionEvent::CONNECTION_TRY) {
            // The second try of a five-entry sequence ends in "(2/5)".
            _channel.info("Tentative de connexion: " + connectionString() + " (" + std::to_string(_tries) + "/" +
                          std::to_string(sequenceLength()) + ")");
        } else if (type == RTMPConnectionEvent::CONNECTION_CONNECTED) {
            _channel.info("Connecté.");
        } else if (type == RTMPConnectionEvent::CONNECTION_LOST) {
            _channel.info("Connexion perdue.");
        } else if (type == RTMPConnectionEvent::CONNECTION_FAILED) {
            _channel.info("Échec de connexion. Toutes les configurations ont été essayées: " + sequenceText());
        } else if (type == RTMPConnectionEvent::ENCODING_CHANGED) {
            _channel.warn(
                "Échec de connexion avec l'encodage actuel. L'encodage a été modifié pour une nouvelle tentative.");
        }
    });
}

}  // namespace core::sync::module::appSharing
