#include "platform/storage/SecretStore.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <chrono>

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

SecretStore::Shared::~Shared() { g_object_unref(static_cast<GCancellable*>(cancellable)); }

void SecretStore::Shared::cancelRunning() {
    auto* old = static_cast<GCancellable*>(cancellable);
    g_cancellable_cancel(old);
    g_object_unref(old);
    cancellable = g_cancellable_new();
}

SecretStore::SecretStore(std::int64_t callTimeoutMs) : _callTimeoutMs(callTimeoutMs) {
    _shared->cancellable = g_cancellable_new();
    _thread = std::thread([shared = _shared, guard = _guard, this] { work(shared, guard, this); });
}

SecretStore::~SecretStore() {
    const auto shared = _shared;
    std::unique_lock lock(shared->mutex);
    shared->stopping = true;
    shared->wake.notify_all();
    const auto quiet = [&] { return shared->queue.empty() && !shared->working; };
    if (!shared->idle.wait_for(lock, std::chrono::milliseconds(kQuitWaitMs), quiet)) {
        shared->queue.clear();
        shared->cancelRunning();
        // A call stuck past its cancellation is left to the worker, which will not come back here.
        if (!shared->idle.wait_for(lock, std::chrono::milliseconds(200), [&] { return !shared->working; }))
            shared->abandoned = true;
    }
    const bool abandoned = shared->abandoned;
    lock.unlock();
    if (abandoned)
        _thread.detach();
    else
        _thread.join();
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
    auto& waiting = _pending[id];
    waiting.done = std::move(done);
    waiting.deadline.start(_callTimeoutMs, [this, id] { timedOut(id); });
    {
        std::lock_guard lock(_shared->mutex);
        _shared->queue.push_back(Job{id, op, storeName, entry, secret});
    }
    _shared->wake.notify_one();
}

void SecretStore::timedOut(std::uint64_t id) {
    {
        std::lock_guard lock(_shared->mutex);
        auto& q = _shared->queue;
        const auto queued = std::find_if(q.begin(), q.end(), [id](const Job& j) { return j.id == id; });
        // Calls are answered in order: the one out of time is the one running, unless still queued.
        if (queued != q.end())
            q.erase(queued);
        else
            _shared->cancelRunning();
    }
    finished(id, Result{false, "the Secret Service did not answer within " + std::to_string(_callTimeoutMs) + " ms",
                        false, {}, {}});
}

void SecretStore::cancelAll() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(_shared->mutex);
        dropped.swap(_shared->queue);
        _shared->cancelRunning();
    }
    for (const auto& job : dropped)
        runtime::Runtime::get().postFromThread(_guard, [this, id = job.id] {
            finished(id, Result{false, "cancelled", false, {}, {}});
        });
}

void SecretStore::work(const std::shared_ptr<Shared>& shared, const events::Guard& guard, SecretStore* store) {
    while (true) {
        Job job;
        GCancellable* cancellable = nullptr;
        {
            std::unique_lock lock(shared->mutex);
            shared->working = false;
            shared->idle.notify_all();
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->queue.empty()) return;  // stopping with nothing left to do
            job = std::move(shared->queue.front());
            shared->queue.pop_front();
            shared->working = true;
            cancellable = static_cast<GCancellable*>(g_object_ref(static_cast<GCancellable*>(shared->cancellable)));
        }
        Result result = perform(job, cancellable);
        g_object_unref(cancellable);
        {
            std::lock_guard lock(shared->mutex);
            if (shared->abandoned) return;  // the store is gone, and maybe the loop with it
        }
        runtime::Runtime::get().postFromThread(guard, [store, id = job.id, result = std::move(result)]() mutable {
            store->finished(id, std::move(result));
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
