#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/console/ConsoleChannel.h"
#include "base/log/LogRedactor.h"
#include "platform/events/EventDispatcher.h"
#include "platform/runtime/Handle.h"
#include "platform/storage/SecretStore.h"
#include "platform/storage/SqliteStore.h"
#include "platform/value/Value.h"

namespace base::local {

// The values the application remembers from one run to the next, any value as its AMF3 bytes.
// It keeps them in the desktop's Secret Service when that passes a self-test, else in an SQLite
// file of the data folder. Secret entries never reach that file: without the Secret Service
// they live in memory for the run only. An entry is secret when the log redactor would mask a
// value of that name ("password", "userPassword", "ssoToken", in any letter case). A desktop without a Secret Service is
// told by one information line; a service that fails the self-test, by a warning.
//
// eraseAll() while secured clears every item filed under the store's name: the Secret Service
// is the desktop's, shared with other programs, so only this store's own items are touched.
//
// The Secret Service answers over D-Bus, so the self-test and the first reading of the stored
// entries take a moment: the store fires "LocalDataStore.Ready" (from the loop) once it knows
// where its values live and has them at hand. Until then a read answers only what this run
// wrote. Afterwards reads are answered from memory and writes go out at once (to the file
// synchronously, to the Secret Service in the order they were made).
//
// No operation raises an error to its caller: failures are logged on the store's channel.
class LocalDataStore : public platform::events::EventDispatcher {
public:
    static constexpr const char* READY = "LocalDataStore.Ready";
    static constexpr const char* kTestEntry = "__dataTest";

    struct Options {
        bool useSecretStore = true;
        std::string folder;  // of the SQLite file; empty = the application's data folder
        std::int64_t selfTestTimeoutMs = 10000;
    };

    explicit LocalDataStore(std::string storeName = "localData");
    LocalDataStore(std::string storeName, Options options);
    ~LocalDataStore() override;

    [[nodiscard]] platform::Value read(std::string_view property,
                                       const platform::Value& notFoundData = platform::Value::null());
    void write(std::string_view property, const platform::Value& value);
    void erase(std::string_view property);
    void eraseAll();
    // Closes the file; writes already sent to the Secret Service are finished first.
    void unload();

    [[nodiscard]] bool ready() const { return _ready; }
    [[nodiscard]] bool isSecured() const { return _isSecured; }
    [[nodiscard]] const std::string& name() const { return _name; }
    // The SQLite file, none while secured.
    [[nodiscard]] platform::storage::SqliteStore* so() { return _so.get(); }

    [[nodiscard]] static bool isSecret(std::string_view property) { return log::LogRedactor::isSecretKey(property); }

    // How a value travels as a secret: its AMF3 bytes (an item of an earlier run may also be a
    // kind letter, ":" and a text).
    [[nodiscard]] static std::optional<std::string> encode(const platform::Value& value, std::string* error = nullptr);
    [[nodiscard]] static std::optional<platform::Value> decode(std::string_view bytes);

private:
    // What was written before the store was ready, in order, to be replayed on the backing.
    struct Change {
        std::string property;
        std::optional<platform::Value> value;  // none: erased
        bool all = false;                       // eraseAll
    };

    void startSelfTest();
    void selfTestFailed(const std::string& message);
    void noSecretStore(const std::string& message);
    void useFile();
    void secured(std::map<std::string, std::string> items);
    void openPersistent();
    void becomeReady();
    [[nodiscard]] bool stale() const { return _ready || !_secret; }
    [[nodiscard]] platform::storage::SecretStore::Done logged(std::string operation);

    std::string _name;
    Options _options;
    console::ConsoleChannel _log;
    bool _ready = false;
    bool _isSecured = false;
    bool _unloaded = false;
    std::unique_ptr<platform::storage::SecretStore> _secret;
    std::unique_ptr<platform::storage::SqliteStore> _so;
    platform::runtime::Handle _deadline;
    // Secured: every entry. Not secured: the run-only values of secret entries. Not ready: what
    // this run wrote (an absent value marks an erased entry).
    std::map<std::string, std::optional<platform::Value>, std::less<>> _memory;
    std::vector<Change> _changes;
};

}  // namespace base::local
