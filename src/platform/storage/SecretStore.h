#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Deadline.h"
#include "platform/runtime/Runtime.h"

namespace platform::storage {

// Secrets (byte strings) in the desktop's Secret Service, filed under a store name and an entry
// name.
//
// The service is reached over D-Bus, which can take its time (a keyring being unlocked, a
// service being started). So that the loop never waits, every call is queued to one worker
// thread that owns all the libsecret calls; their answers come back on the loop through
// Runtime::postFromThread, in the order the calls were made, and never from inside the call.
// While a call is out the store holds a busy token, so the tests' virtual clock gives the
// service real time.
//
// A service may never answer (a keyring that waits on a prompt nobody sees): every call has a
// deadline, past which it answers with an error and the worker's call is cancelled. Destroying
// the store finishes the calls already queued (writes are not lost) for at most kQuitWaitMs,
// then gives up on them; a worker still stuck in the service then is left behind, detached, and
// touches nothing of the store again.
class SecretStore : public events::Trackable {
public:
    static constexpr std::int64_t kCallTimeoutMs = 20000;
    static constexpr std::int64_t kQuitWaitMs = 2000;

    struct Result {
        bool ok = false;
        std::string error;
        // The failure says there is no Secret Service at all: no session bus, or nothing on it
        // provides the service.
        bool unavailable = false;
        std::optional<std::string> secret;         // lookup: the bytes when the entry exists
        std::map<std::string, std::string> items;  // loadAll: entry name to bytes
    };
    using Done = std::function<void(Result)>;

    explicit SecretStore(std::int64_t callTimeoutMs = kCallTimeoutMs);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    void store(const std::string& storeName, const std::string& entry, const std::string& secret, Done done = {});
    void lookup(const std::string& storeName, const std::string& entry, Done done);
    void clear(const std::string& storeName, const std::string& entry, Done done = {});
    void loadAll(const std::string& storeName, Done done);
    void clearAll(const std::string& storeName, Done done = {});

    // Gives up every call still queued or running: each answers with an error.
    void cancelAll();
    [[nodiscard]] std::size_t pending() const { return _pending.size(); }

private:
    enum class Op { Store, Lookup, Clear, LoadAll, ClearAll };
    struct Job {
        std::uint64_t id;
        Op op;
        std::string storeName;
        std::string entry;
        std::string secret;
    };
    struct Waiting {
        Done done;
        runtime::Deadline deadline;  // holds the busy token while the call is out
    };
    // What the worker uses: it outlives the store when the worker is left behind.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<Job> queue;
        bool stopping = false;
        bool working = false;
        bool abandoned = false;
        void* cancellable = nullptr;  // GCancellable*, replaced whenever it is cancelled
        ~Shared();
        // Cancels what runs now; later calls get a fresh cancellable. Under the mutex.
        void cancelRunning();
    };

    void enqueue(Op op, const std::string& storeName, const std::string& entry, const std::string& secret, Done done);
    static void work(const std::shared_ptr<Shared>& shared, const events::Guard& guard, SecretStore* store);
    static Result perform(const Job& job, void* cancellable);
    void finished(std::uint64_t id, Result result);
    void timedOut(std::uint64_t id);

    // Loop side.
    std::int64_t _callTimeoutMs;
    std::uint64_t _nextId = 0;
    std::map<std::uint64_t, Waiting> _pending;

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    // Made on the loop thread; the worker posts its answers back through it.
    const events::Guard _guard{this};
    std::thread _thread;
};

}  // namespace platform::storage
