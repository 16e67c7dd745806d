#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/net/IRTMPConnection.h"
#include "base/net/IRTMPTransport.h"
#include "base/net/NetCallInfo.h"
#include "base/net/RTMPPort.h"
#include "platform/rtmp/CallTarget.h"
#include "platform/runtime/Deadline.h"
#include "platform/runtime/Handle.h"
#include "platform/value/Value.h"

namespace platform::events {
class Event;
}

namespace base::net {

class RTMPConnectionEvent;

// The client connection to an RTMP media server on which every live connection is built. It
// works through its sequence of (protocol, port) entries until one answers: each attempt has a
// time-out, a failed attempt is followed by a wait and the next entry, a server that refuses AMF3
// is asked again in AMF0 on the same entry. A rejection and the end of the sequence are told
// through cancelable events ("Connection.Rejected", "Connection.Failed"), so that the owner
// decides whether the machine gives up or starts again. Once connected it reports the loss of
// the connection ("Connection.Lost") and can reconnect on the entry that worked.
//
// Each attempt has a number: whatever an abandoned attempt still reports (the close of an
// attempt that timed out, of one that doConnect replaced) is dropped. What the machine does after
// a rejection or a failure that its listeners did not take over runs after the dispatch, from the
// loop, and only when no listener started other work meanwhile (doConnect, reconnect, unload).
//
// Server calls arrive as the method "onCall" with the call's name first and become NetCallEvents
// named after the call, for the listeners of that name; "onBWDone" and "onBWCheck" are answered
// with nothing. No other method can be reached by the server.
//
// The subclass assigns the sequence (_sequence) after construction. Destroy the connection from
// the loop (deleteLater), never from inside one of its own events.
class RTMPConnection : public IRTMPConnection {
public:
    // The four status codes of the runtime that the machine handles.
    static constexpr const char* STATUS_SUCCESS = "NetConnection.Connect.Success";
    static constexpr const char* STATUS_CLOSED = "NetConnection.Connect.Closed";
    static constexpr const char* STATUS_FAILED = "NetConnection.Connect.Failed";
    static constexpr const char* STATUS_REJECTED = "NetConnection.Connect.Rejected";

    static constexpr std::uint32_t kConnectionTimeoutDelay = 10000;
    static constexpr std::uint32_t kRetryConnectionDelay = 2000;
    static constexpr std::uint32_t kRetryRejectedConnectionDelay = 2000;
    static constexpr std::uint32_t kReconnectionTries = 10;
    // A released connection drops its last listeners this long after unload().
    static constexpr std::int64_t kDestroyDelay = 180000;

    // Over the runtime's RTMP client connection, or over the given transport (tests).
    explicit RTMPConnection(std::unique_ptr<IRTMPTransport> transport = nullptr);
    ~RTMPConnection() override;

    // Calls (both directions).
    void call(const std::string& callName, NetResponder handler = {}, std::vector<platform::Value> params = {}) override;
    // The server's entry: a NetCallEvent of type `callName` for its listeners; the value a
    // listener set (other than null) is the call's result, undefined is none.
    virtual platform::Value onCall(const std::string& callName, const std::vector<platform::Value>& params);
    void callWithCallback(const std::string& callName, std::vector<platform::Value> params = {}) override;
    // Sends exactly what it is given through the runtime, past any override of call().
    virtual void handlerCall(const std::string& callName, NetResponder handler, std::vector<platform::Value> params);

    // Starts a new series of attempts; an empty argument keeps the stored value.
    virtual void doConnect(const std::string& address = {}, const std::string& application = {},
                           const std::string& instance = {});
    // One attempt on the current entry in reconnection mode, after "Connection.Lost".
    virtual void reconnect();
    // Closes the runtime connection; starts nothing.
    virtual void close();
    // Shrinks the sequence to the entry that answered.
    virtual void filterSuccessfulSequence();
    // Releases the connection: nothing is started or reported afterwards.
    virtual void unload();

    // Bandwidth checks of a media server: nothing to do, nothing to answer.
    virtual void onBWDone(const platform::Value& obj = platform::Value::null());
    virtual void onBWCheck(const platform::Value& obj = platform::Value::null());

    [[nodiscard]] bool connected() const override;
    // The address of the last connect (the remote path of the shared objects).
    [[nodiscard]] std::string uri() const;
    // The requested encoding while not connected, the negotiated one while connected.
    [[nodiscard]] std::uint32_t objectEncoding() const;
    // The requested encoding (3 AMF3, 0 AMF0), applied by the next attempt.
    void setObjectEncoding(std::uint32_t encoding);

    [[nodiscard]] const std::string& instance() const { return _instance; }
    void setInstance(std::string instance) { _instance = std::move(instance); }
    [[nodiscard]] const std::string& serverAddress() const { return _serverAddress; }
    void setServerAddress(std::string address) { _serverAddress = std::move(address); }
    [[nodiscard]] const std::string& application() const { return _application; }
    void setApplication(std::string application) { _application = std::move(application); }

    [[nodiscard]] const std::vector<RTMPPort>& sequence() const { return _sequence; }
    [[nodiscard]] std::uint32_t sequenceLength() const { return static_cast<std::uint32_t>(_sequence.size()); }
    [[nodiscard]] std::uint32_t tries() const { return _tries; }
    [[nodiscard]] std::uint32_t currentTry() const { return _currentTry; }
    [[nodiscard]] std::int32_t successfulTry() const { return _successfulTry; }
    [[nodiscard]] bool limitTryToSuccessful() const { return _limitTryToSuccessful; }
    void setLimitTryToSuccessful(bool limit) { _limitTryToSuccessful = limit; }
    [[nodiscard]] bool hasFailed() const { return _hasFailed; }
    [[nodiscard]] bool reconnecting() const { return _reconnecting; }
    [[nodiscard]] std::uint32_t reconnectionTries() const { return _reconnectionTries; }
    void setReconnectionTries(std::uint32_t tries) { _reconnectionTries = tries; }
    [[nodiscard]] std::uint32_t reconnectionTry() const { return _reconnectionTry; }
    [[nodiscard]] std::uint32_t connectionTimeoutDelay() const { return _connectionTimeoutDelay; }
    void setConnectionTimeoutDelay(std::uint32_t ms);
    [[nodiscard]] std::uint32_t retryConnectionDelay() const { return _retryConnectionDelay; }
    void setRetryConnectionDelay(std::uint32_t ms);
    [[nodiscard]] std::uint32_t retryRejectedConnectionDelay() const { return _retryRejectedConnectionDelay; }
    // At once when the allowed range is a single entry, else from the next rejection on.
    void setRetryRejectedConnectionDelay(std::uint32_t ms);
    [[nodiscard]] bool unloading() const { return _unloading; }
    [[nodiscard]] const std::vector<platform::Value>& connectionParams() const { return _connectionParams; }
    void setConnectionParams(std::vector<platform::Value> params) { _connectionParams = std::move(params); }

    // The allowed range: the whole sequence, or only the entry that answered.
    [[nodiscard]] std::uint32_t minTry() const;
    [[nodiscard]] std::uint32_t maxTry() const;
    // protocol://serverAddress:port/application/instance of the current entry.
    [[nodiscard]] std::string connectionString() const;
    // The entry that answered last, or none.
    [[nodiscard]] const RTMPPort* successfulConfig() const;
    // The sequence as a log line: "rtmp:1935,rtmps:443".
    [[nodiscard]] std::string sequenceText() const;
    // An error event of the runtime connection as the derived connections log it:
    // "SecurityError - text", "AsyncError - text", "IOError -text", else the text alone.
    [[nodiscard]] static std::string errorLine(const std::string& type, const std::string& text);

    // The runtime's connection, for streams and shared objects (null over a fake transport).
    [[nodiscard]] platform::rtmp::Connection* netConnection() const { return _transport->netConnection(); }
    // Whether the timers run (for tests and logs).
    [[nodiscard]] bool timingOut() const { return _timeoutTimer.running(); }
    [[nodiscard]] bool waitingToRetry() const { return _retryTimer.active(); }
    [[nodiscard]] bool destroyPending() const { return _destroyTimer.active(); }

protected:
    // Answers of callWithCallback: a NetCallbackEvent "cb_" + the info's method, for its listeners.
    virtual void onCallBack(bool successFlag, const platform::Value& data, const NetCallInfo& info);
    // One attempt on the current entry.
    virtual void _tryConnection(bool isFirstTry = false);
    // The attempt after a failure, a wait or a time-out; or the end of the allowed range.
    virtual void _nextConnection();
    // Asks the listeners of "Connection.Failed" whether the machine gives up. Their answer is
    // acted on from the loop: onVetoed when one prevented it, else the machine gives up and
    // onStands runs; neither when a listener started other work meanwhile.
    virtual void _confirmConnectionFailed(const platform::Value& info, std::function<void()> onVetoed,
                                          std::function<void()> onStands = {});
    virtual void _netStatusHandler(const platform::Value& info, std::uint64_t attempt);
    virtual void _onNextConnection();
    virtual void _onConnectionTimedOut();
    // A security, asynchronous or input/output error of the runtime connection.
    virtual void _onConnectionError(const std::string& type, const std::string& text, std::uint64_t attempt);
    virtual void _onDestroy();
    // Ends an established connection that the owner found dead (a transport fault, a peer that
    // stopped answering): closes it and fires "Connection.Lost" with `info`; the close that
    // follows is not reported again. Nothing while not connected.
    void _connectionLost(platform::Value info);

    // Dispatches a state event. False when a listener destroyed or unloaded the connection or
    // started another attempt: the caller then leaves the machine alone.
    bool _fire(RTMPConnectionEvent& event);
    bool _fire(const char* type, platform::Value info = {});
    void _startRetryTimer();
    void _stopTimers();
    // Runs `step` from the loop unless the attempt under way changed or the connection unloaded.
    void _followUp(std::function<void()> step);
    // A further method that the server can call directly, beside "onCall".
    void _addClientMethod(const std::string& name, platform::rtmp::CallTarget::Method method);

    std::string _instance;
    std::string _serverAddress;
    std::string _application = "test";
    std::vector<RTMPPort> _sequence;
    std::uint32_t _tries = 0;
    std::uint32_t _currentTry = 0;
    std::int32_t _successfulTry = -1;
    bool _limitTryToSuccessful = true;
    bool _alreadyConnected = false;
    bool _hasFailed = false;
    bool _reconnecting = false;
    std::uint32_t _reconnectionTries = kReconnectionTries;
    std::uint32_t _reconnectionTry = 0;
    std::uint32_t _connectionTimeoutDelay = kConnectionTimeoutDelay;
    std::uint32_t _retryConnectionDelay = kRetryConnectionDelay;
    std::uint32_t _retryRejectedConnectionDelay = kRetryRejectedConnectionDelay;
    bool _unloading = false;
    std::uint32_t _objectEncoding = 3;
    std::vector<platform::Value> _connectionParams;
    // The number of the attempt under way; 0 once it was abandoned or none was made.
    std::uint64_t _attempt = 0;
    // The delay the retry timer runs with: it follows the answers.
    std::uint32_t _retryTimerDelay = kRetryConnectionDelay;

    base::log::ConsoleChannelORU _log{"RTMPConnection"};

private:
    void _writeDebug(const std::string& line) const;
    void _onRejected(const platform::Value& info);

    std::unique_ptr<IRTMPTransport> _transport;
    platform::rtmp::CallTarget _client;
    // Names of server calls that nobody listened to, logged once each.
    std::set<std::string> _unhandledCalls;
    // Last, so that they go first: none of their calls reaches a half-destroyed connection.
    // The attempt's wait on the server.
    platform::runtime::Deadline _timeoutTimer;
    // The pause before the next attempt.
    platform::runtime::Handle _retryTimer;
    platform::runtime::Handle _destroyTimer;
    platform::runtime::Handle _followUpCall;
};

}  // namespace base::net
