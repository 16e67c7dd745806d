#include "base/local/LocalDataStore.h"

#include "platform/amf/Amf.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/AppFolders.h"

namespace base::local {

using platform::Value;
using platform::storage::SecretStore;

namespace {
constexpr const char* kSelfTestWarning =
    "Le gestionnaire de données locales n'a pas passé le test d'accès sécurisé. La fonction sécurisée a été "
    "désactivée: ";

// The value without its members of secret names, at any depth; null when it holds none.
std::optional<Value> withoutSecrets(const Value& v) {
    const auto strippedAll = [](std::vector<Value>& items) {
        bool any = false;
        for (Value& item : items)
            if (auto s = withoutSecrets(item)) {
                item = std::move(*s);
                any = true;
            }
        return any;
    };
    const auto strippedMembers = [](Value::Properties& members) {
        bool any = std::erase_if(members, [](const Value::Property& p) { return LocalDataStore::isSecret(p.first); }) > 0;
        for (auto& [name, member] : members)
            if (auto s = withoutSecrets(member)) {
                member = std::move(*s);
                any = true;
            }
        return any;
    };
    Value out = v;
    bool any = false;
    switch (v.type()) {
        case Value::Type::Object: any = strippedMembers(out.mutableObject().properties); break;
        case Value::Type::Array: {
            auto& a = out.mutableArray();
            any = strippedMembers(a.associative);
            any = strippedAll(a.dense) || any;
            break;
        }
        case Value::Type::Vector: any = strippedAll(out.mutableVector().items); break;
        case Value::Type::Dictionary: {
            auto& entries = out.mutableDictionary().entries;
            any = std::erase_if(entries, [](const auto& e) {
                      return e.first.isString() && LocalDataStore::isSecret(e.first.asString());
                  }) > 0;
            for (auto& e : entries)
                if (auto s = withoutSecrets(e.second)) {
                    e.second = std::move(*s);
                    any = true;
                }
            break;
        }
        default: break;
    }
    if (!any) return std::nullopt;
    return out;
}
}

LocalDataStore::LocalDataStore(std::string storeName) : LocalDataStore(std::move(storeName), Options{}) {}

LocalDataStore::LocalDataStore(std::string storeName, Options options)
    : _name(std::move(storeName)), _options(std::move(options)), _log("LocalData-" + _name) {
    if (_options.useSecretStore) {
        _secret = std::make_unique<SecretStore>();
        startSelfTest();
    } else {
        openPersistent();
        becomeReady();
    }
}

LocalDataStore::~LocalDataStore() = default;

std::optional<std::string> LocalDataStore::encode(const Value& value, std::string* error) {
    auto bytes = platform::amf::encodeOne(value, platform::amf::Encoding::Amf3);
    if (!bytes) {
        if (error) *error = bytes.error().message;
        return std::nullopt;
    }
    return std::string(bytes.value().begin(), bytes.value().end());
}

std::optional<Value> LocalDataStore::decode(std::string_view bytes) {
    // Items of earlier runs: a kind letter, ":" and the text. No AMF3 value starts with a letter.
    if (bytes.size() >= 2 && bytes[1] == ':') {
        const std::string_view body = bytes.substr(2);
        switch (bytes[0]) {
            case 'z': return Value::null();
            case 'b': return Value(body == "1");
            case 'n': return Value(platform::parseNumber(body));
            case 's': return Value(body);
            default: break;
        }
    }
    auto value = platform::amf::decodeOne(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, platform::amf::Encoding::Amf3);
    if (!value) return std::nullopt;
    return std::move(value).value();
}

// Write, read back and remove one entry; then take every stored entry of this store.
void LocalDataStore::startSelfTest() {
    _deadline = platform::runtime::Runtime::get().setTimeout(_options.selfTestTimeoutMs, [this] {
        if (stale()) return;
        _secret->cancelAll();
        selfTestFailed("le service ne répond pas");
    });
    _secret->store(_name, kTestEntry, *encode(Value("1")), [this](SecretStore::Result r) {
        if (stale()) return;
        if (!r.ok && r.unavailable) return noSecretStore(r.error);
        if (!r.ok) return selfTestFailed(r.error);
        _secret->lookup(_name, kTestEntry, [this](SecretStore::Result r) {
            if (stale()) return;
            if (!r.ok) return selfTestFailed(r.error);
            std::optional<Value> back = r.secret ? decode(*r.secret) : std::nullopt;
            _secret->clear(_name, kTestEntry, [this, back](SecretStore::Result r) {
                if (stale()) return;
                if (!r.ok) return selfTestFailed(r.error);
                if (!back || *back != Value("1")) return selfTestFailed("Test de lecture échoué.");
                _secret->loadAll(_name, [this](SecretStore::Result r) {
                    if (stale()) return;
                    if (!r.ok) return selfTestFailed(r.error);
                    secured(std::move(r.items));
                });
            });
        });
    });
}

void LocalDataStore::selfTestFailed(const std::string& message) {
    _log.warn(kSelfTestWarning + message);
    useFile();
}

// A desktop without a Secret Service is an ordinary setting, not a failure.
void LocalDataStore::noSecretStore(const std::string& message) {
    _log.info("Pas de stockage chiffré sur ce bureau (" + message + "): les valeurs vont dans le fichier local.");
    useFile();
}

void LocalDataStore::useFile() {
    _deadline.cancel();
    // The secret store goes once its answer has unwound.
    platform::runtime::Runtime::get().post(*this, [this] { _secret.reset(); });
    openPersistent();
    becomeReady();
}

void LocalDataStore::secured(std::map<std::string, std::string> items) {
    _deadline.cancel();
    _isSecured = true;
    _memory.clear();
    for (auto& [entry, text] : items) {
        if (entry == kTestEntry) continue;
        if (auto v = decode(text))
            _memory[entry] = std::move(*v);
        else
            _log.error("Erreur à la lecture de " + entry + " dans l'objet de données " + _name +
                       ": valeur illisible");
    }
    becomeReady();
}

void LocalDataStore::openPersistent() {
    _memory.clear();
    const std::string folder = _options.folder.empty() ? platform::storage::AppFolders::dataDir() : _options.folder;
    const std::string failure = "Erreur à l'initialisation du gestionnaire de données locales " + _name + ": ";
    std::string why;
    if (!platform::storage::AppFolders::ensurePrivateDir(folder, &why)) {
        _log.error(failure + why);
        return;
    }
    auto so = std::make_unique<platform::storage::SqliteStore>();
    if (!so->open(folder + "/" + _name + ".sqlite", &why)) {
        _log.error(failure + why);
        return;
    }
    if (so->replacedCorrupt())
        _log.error(failure + "le fichier endommagé a été mis de côté (" + so->path() + ".corrupt) et remplacé: " +
                   why);
    // Secrets that an earlier version kept in the clear are never read from the file: they go.
    for (const std::string& name : so->names()) {
        if (isSecret(name)) {
            if (!so->erase(name, &why)) _log.error(failure + why);
            continue;
        }
        const auto value = so->get(name, &why);
        if (const auto stripped = value ? withoutSecrets(*value) : std::nullopt)
            if (!so->set(name, *stripped, &why)) _log.error(failure + why);
    }
    _so = std::move(so);
}

void LocalDataStore::becomeReady() {
    _ready = true;
    if (!_isSecured) _memory.clear();
    // What was written while the test ran goes to the backing now, in order.
    std::vector<Change> changes;
    changes.swap(_changes);
    for (const auto& c : changes) {
        if (c.all)
            eraseAll();
        else if (c.value)
            write(c.property, *c.value);
        else
            erase(c.property);
    }
    platform::runtime::Runtime::get().post(*this, [this] {
        platform::events::Event e(READY);
        dispatchEvent(e);
    });
}

SecretStore::Done LocalDataStore::logged(std::string operation) {
    return [this, operation = std::move(operation)](SecretStore::Result r) {
        if (!r.ok) _log.error(operation + r.error);
    };
}

Value LocalDataStore::read(std::string_view property, const Value& notFoundData) {
    try {
        // A value holding secrets is read whole from memory in the run that wrote it.
        if (!_ready || _isSecured || isSecret(property) || _memory.contains(property)) {
            auto it = _memory.find(property);
            return it != _memory.end() && it->second ? *it->second : notFoundData;
        }
        if (!_so) return notFoundData;
        std::string why;
        if (auto v = _so->get(property, &why)) return *v;
        if (!why.empty())
            _log.error("Erreur à la lecture de " + std::string(property) + " dans l'objet de données " + _name +
                       ": " + why);
    } catch (const std::exception& e) {
        _log.error("Erreur à la lecture de " + std::string(property) + " dans l'objet de données " + _name + ": " +
                   e.what());
    }
    return notFoundData;
}

void LocalDataStore::write(std::string_view property, const Value& value) {
    const std::string failure =
        "Erreur à l'écriture de " + std::string(property) + " dans l'objet de données " + _name + ": ";
    try {
        if (!_ready) {
            _memory[std::string(property)] = value;
            _changes.push_back(Change{std::string(property), value, false});
            return;
        }
        if (_isSecured) {
            std::string why;
            auto text = encode(value, &why);
            if (!text) {
                _log.error(failure + why);
                return;
            }
            _memory[std::string(property)] = value;
            if (_secret) _secret->store(_name, std::string(property), *text, logged(failure));
            return;
        }
        std::string why;
        if (isSecret(property)) {
            // Kept for this run only; any copy in the file goes.
            if (value.isNullish())
                _memory.erase(std::string(property));
            else
                _memory[std::string(property)] = value;
            if (_so && !_so->erase(property, &why)) _log.error(failure + why);
            return;
        }
        // Members of secret names, at any depth, are kept for this run only as well: the file
        // gets the rest.
        const auto stripped = withoutSecrets(value);
        if (stripped)
            _memory[std::string(property)] = value;
        else
            _memory.erase(std::string(property));
        if (!_so) return;
        const bool ok = value.isNullish() ? _so->erase(property, &why) : _so->set(property, stripped.value_or(value), &why);
        if (!ok) _log.error(failure + why);
    } catch (const std::exception& e) {
        _log.error(failure + e.what());
    }
}

void LocalDataStore::erase(std::string_view property) {
    const std::string failure = "erase(" + std::string(property) + "): ";
    try {
        if (!_ready) {
            _memory[std::string(property)] = std::nullopt;
            _changes.push_back(Change{std::string(property), std::nullopt, false});
            return;
        }
        _memory.erase(std::string(property));
        if (_isSecured) {
            if (_secret) _secret->clear(_name, std::string(property), logged(failure));
            return;
        }
        std::string why;
        if (_so && !_so->erase(property, &why)) _log.error(failure + why);
    } catch (const std::exception& e) {
        _log.error(failure + e.what());
    }
}

void LocalDataStore::eraseAll() {
    const std::string failure = "Erreur à l'effacement complet du gestionnaire de données " + _name + ": ";
    try {
        _memory.clear();
        if (!_ready) {
            _changes.push_back(Change{{}, std::nullopt, true});
            return;
        }
        if (_isSecured) {
            if (_secret) _secret->clearAll(_name, logged(failure));
            return;
        }
        std::string why;
        if (_so && !_so->clear(&why)) _log.error(failure + why);
    } catch (const std::exception& e) {
        _log.error(failure + e.what());
    }
}

void LocalDataStore::unload() {
    if (_unloaded) return;
    _unloaded = true;
    _deadline.cancel();
    _secret.reset();
    if (_so) _so->close();
    _so.reset();
    _ready = true;
    _isSecured = false;
    _memory.clear();
    _changes.clear();
}

}  // namespace base::local
