#include "platform/storage/SecretStore.h"

#include <libsecret/secret.h>

namespace platform::storage {

namespace {

const SecretSchema* schema() {
    static const SecretSchema s = {"kel-mobile.LocalData",
                                   SECRET_SCHEMA_NONE,
                                   {
                                       {"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"entry", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   },
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// No bus to reach, or no service on it; a call that was cancelled or timed out is no proof.
bool serviceMissing(const GError* error) {
    if (error->domain == G_IO_ERROR) return error->code != G_IO_ERROR_CANCELLED && error->code != G_IO_ERROR_TIMED_OUT;
    if (error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_FILE_INVALID:
            return true;
        default:
            return false;
    }
}

// Moves a GError's message into the result and frees it.
bool failed(GError* error, SecretStore::Result& r) {
    if (!error) return false;
    r.ok = false;
    r.error = error->message ? error->message : "Secret Service error";
    r.unavailable = serviceMissing(error);
    g_error_free(error);
    return true;
}

constexpr const char* kContentType = "application/octet-stream";

}  // namespace

SecretStore::SecretStore() : _cancellable(g_cancellable_new()), _thread([this] { work(); }) {}

SecretStore::~SecretStore() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    g_object_unref(static_cast<GCancellable*>(_cancellable));
}

void SecretStore::store(const std::string& storeName, const std::string& entry, const std::string& secret, Done done) {
    enqueue(Op::Store, storeName, entry, secret, std::move(done));
}

void SecretStore::lookup(const std::string& storeName, const std::string& entry, Done done) {
    enqueue(Op::Lookup, storeName, entry, {}, std::move(done));
}

void SecretStore::clear(const std::string& storeName, const std::string& entry, Done done) {
    enqueue(Op::Clear, storeName, entry, {}, std::move(done));
}

void SecretStore::loadAll(const std::string& storeName, Done done) {
    enqueue(Op::LoadAll, storeName, {}, {}, std::move(done));
}

void SecretStore::clearAll(const std::string& storeName, Done done) {
    enqueue(Op::ClearAll, storeName, {}, {}, std::move(done));
}

void SecretStore::enqueue(Op op, const std::string& storeName, const std::string& entry, const std::string& secret,
                          Done done) {
    const std::uint64_t id = ++_nextId;
    _pending.emplace(id, Waiting{std::move(done), runtime::Runtime::get().busy()});
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(Job{id, op, storeName, entry, secret});
    }
    _wake.notify_one();
}

void SecretStore::cancelAll() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_queue);
        auto* old = static_cast<GCancellable*>(_cancellable);
        g_cancellable_cancel(old);
        g_object_unref(old);
        _cancellable = g_cancellable_new();
    }
    for (const auto& job : dropped)
        runtime::Runtime::get().postFromThread(_guard, [this, id = job.id] {
            finished(id, Result{false, "cancelled", false, {}, {}});
        });
}

void SecretStore::work() {
    while (true) {
        Job job;
        GCancellable* cancellable = nullptr;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) return;  // stopping with nothing left to do
            job = std::move(_queue.front());
            _queue.pop_front();
            cancellable = static_cast<GCancellable*>(g_object_ref(static_cast<GCancellable*>(_cancellable)));
        }
        Result result = perform(job, cancellable);
        g_object_unref(cancellable);
        runtime::Runtime::get().postFromThread(_guard, [this, id = job.id, result = std::move(result)]() mutable {
            finished(id, std::move(result));
        });
    }
}

SecretStore::Result SecretStore::perform(const Job& job, void* c) {
    auto* cancellable = static_cast<GCancellable*>(c);
    Result r;
    r.ok = true;
    GError* error = nullptr;
    const char* store = job.storeName.c_str();
    const char* entry = job.entry.c_str();
    switch (job.op) {
        case Op::Store: {
            const std::string label = std::string("kel-mobile: ") + job.entry;
            SecretValue* value =
                secret_value_new(job.secret.data(), static_cast<gssize>(job.secret.size()), kContentType);
            secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, cancellable,
                                              &error, "store", store, "entry", entry, nullptr);
            secret_value_unref(value);
            failed(error, r);
            break;
        }
        case Op::Lookup: {
            SecretValue* value = secret_password_lookup_binary_sync(schema(), cancellable, &error, "store", store,
                                                                    "entry", entry, nullptr);
            if (!failed(error, r) && value) {
                gsize n = 0;
                const gchar* bytes = secret_value_get(value, &n);
                r.secret = std::string(bytes, n);
            }
            if (value) secret_value_unref(value);
            break;
        }
        case Op::Clear:
            secret_password_clear_sync(schema(), cancellable, &error, "store", store, "entry", entry, nullptr);
            failed(error, r);
            break;
        case Op::ClearAll:
            secret_password_clear_sync(schema(), cancellable, &error, "store", store, nullptr);
            failed(error, r);
            break;
        case Op::LoadAll: {
            GList* found = secret_password_search_sync(
                schema(), static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), cancellable,
                &error, "store", store, nullptr);
            if (failed(error, r)) break;
            for (GList* l = found; l; l = l->next) {
                auto* item = static_cast<SecretRetrievable*>(l->data);
                GHashTable* attrs = secret_retrievable_get_attributes(item);
                const auto* name = attrs ? static_cast<const char*>(g_hash_table_lookup(attrs, "entry")) : nullptr;
                GError* e = nullptr;
                SecretValue* value = secret_retrievable_retrieve_secret_sync(item, cancellable, &e);
                if (e) {
                    failed(e, r);
                } else if (name && value) {
                    gsize n = 0;
                    const gchar* bytes = secret_value_get(value, &n);
                    r.items[name] = std::string(bytes, n);
                }
                if (value) secret_value_unref(value);
                if (attrs) g_hash_table_unref(attrs);
                if (!r.ok) break;
            }
            g_list_free_full(found, g_object_unref);
            break;
        }
    }
    return r;
}

void SecretStore::finished(std::uint64_t id, Result result) {
    auto it = _pending.find(id);
    if (it == _pending.end()) return;
    Done done = std::move(it->second.done);
    _pending.erase(it);
    if (done) done(std::move(result));
}

}  // namespace platform::storage
