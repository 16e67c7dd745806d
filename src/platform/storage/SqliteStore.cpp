#include "platform/storage/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/amf/Amf.h"

namespace platform::storage {

namespace {

// How a value is kept. Rows written before values went as AMF3 name their own kind, since
// SQLite alone cannot tell a boolean from a number.
enum Kind : int { kNull = 0, kBoolean = 1, kNumber = 2, kText = 3, kAmf3 = 4 };

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return Statement();
    return Statement(s);
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool isCorruption(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

}  // namespace

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() {
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

std::string SqliteStore::lastError() const { return _db ? sqlite3_errmsg(_db) : "database not open"; }

bool SqliteStore::exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        setError(error, msg ? msg : sqlite3_errstr(rc));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool SqliteStore::openFile(std::string* error) {
    // The file is the user's alone: made 0600 before SQLite opens it (its journal takes the same
    // mode), and narrowed to that when an earlier run made it wider.
    const int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        struct stat st {};
        const bool wide = ::fstat(fd, &st) != 0 || (st.st_mode & 0077) != 0;
        const bool narrowed = !wide || ::fchmod(fd, 0600) == 0;
        ::close(fd);
        if (!narrowed) {
            setError(error, "cannot make the file private to its user");
            return false;
        }
    }
    int rc = sqlite3_open_v2(_path.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        close();
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 200);
    return true;
}

// True when the file is a sound database with our table.
bool SqliteStore::prepareSchema(std::string* error) {
    // The first read of the file tells whether it is a database at all.
    auto check = prepare(_db, "PRAGMA quick_check");
    if (!check) {
        setError(error, lastError());
        return false;
    }
    int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
        setError(error, lastError());
        return false;
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!verdict || std::string_view(verdict) != "ok") {
        setError(error, std::string("integrity check: ") + (verdict ? verdict : "no answer"));
        return false;
    }
    check.reset();
    return exec("PRAGMA synchronous=FULL;"
                "CREATE TABLE IF NOT EXISTS entries("
                " name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;",
                error);
}

bool SqliteStore::open(const std::string& path, std::string* error) {
    close();
    _path = path;
    _replaced = false;
    if (!openFile(error)) return false;
    std::string why;
    if (prepareSchema(&why)) return true;
    const int code = sqlite3_extended_errcode(_db);
    const bool corrupt = isCorruption(code) || why.starts_with("integrity check");
    close();
    if (!corrupt) {
        setError(error, why);
        return false;
    }
    // Keep the damaged file beside the new one rather than destroying it.
    const std::string aside = _path + ".corrupt";
    if (std::rename(_path.c_str(), aside.c_str()) != 0) {
        setError(error, why + "; cannot move the file aside");
        return false;
    }
    std::remove((_path + "-journal").c_str());
    _replaced = true;
    if (!openFile(error)) return false;
    if (!prepareSchema(error)) {
        close();
        return false;
    }
    setError(error, why);
    return true;
}

std::optional<Value> SqliteStore::get(std::string_view name, std::string* error) {
    if (!_db) return std::nullopt;
    auto s = prepare(_db, "SELECT kind, value FROM entries WHERE name = ?1");
    if (!s) {
        setError(error, lastError());
        return std::nullopt;
    }
    sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        setError(error, lastError());
        return std::nullopt;
    }
    switch (sqlite3_column_int(s.get(), 0)) {
        case kNull:
            return Value::null();
        case kBoolean:
            return Value(sqlite3_column_int(s.get(), 1) != 0);
        case kNumber:
            return Value(sqlite3_column_double(s.get(), 1));
        case kText: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
            int n = sqlite3_column_bytes(s.get(), 1);
            return Value(std::string(t ? t : "", static_cast<std::size_t>(n)));
        }
        case kAmf3: {
            const auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(s.get(), 1));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1));
            auto value = amf::decodeOne({b, b ? n : 0}, amf::Encoding::Amf3);
            if (!value) {
                setError(error, value.error().message);
                return std::nullopt;
            }
            return std::move(value).value();
        }
        default:
            setError(error, "unknown kind of value");
            return std::nullopt;
    }
}

bool SqliteStore::set(std::string_view name, const Value& value, std::string* error) {
    if (!_db) {
        setError(error, "database not open");
        return false;
    }
    auto s = prepare(_db, "INSERT INTO entries(name, kind, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(name) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!s) {
        setError(error, lastError());
        return false;
    }
    auto bytes = amf::encodeOne(value, amf::Encoding::Amf3);
    if (!bytes) {
        setError(error, bytes.error().message);
        return false;
    }
    sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.get(), 2, kAmf3);
    sqlite3_bind_blob(s.get(), 3, bytes.value().data(), static_cast<int>(bytes.value().size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        setError(error, lastError());
        return false;
    }
    return true;
}

bool SqliteStore::erase(std::string_view name, std::string* error) {
    if (!_db) {
        setError(error, "database not open");
        return false;
    }
    auto s = prepare(_db, "DELETE FROM entries WHERE name = ?1");
    if (!s) {
        setError(error, lastError());
        return false;
    }
    sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        setError(error, lastError());
        return false;
    }
    return true;
}

bool SqliteStore::clear(std::string* error) {
    if (!_db) {
        setError(error, "database not open");
        return false;
    }
    return exec("DELETE FROM entries", error);
}

std::vector<std::string> SqliteStore::names() {
    std::vector<std::string> out;
    if (!_db) return out;
    auto s = prepare(_db, "SELECT name FROM entries ORDER BY name");
    while (s && sqlite3_step(s.get()) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return out;
}

}  // namespace platform::storage
