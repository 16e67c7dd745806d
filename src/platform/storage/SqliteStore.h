#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

struct sqlite3;

namespace platform::storage {

// Named values in an SQLite file, each kept as its AMF3 bytes, so that any value reads back
// equal (rows of earlier runs that hold a null, boolean, number or text in its own column still
// read). Every change is one transaction with bound parameters, so a crash loses nothing that
// was already stored. A file that is not a sound database is moved aside (to the same name with
// ".corrupt") and replaced by an empty one; replacedCorrupt() tells that it happened.
//
// Calls are synchronous and meant for a handful of small values.
class SqliteStore {
public:
    SqliteStore() = default;
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Opens or creates the file, readable and writable by its user alone (0600). The file must
    // not be a link.
    [[nodiscard]] bool open(const std::string& path, std::string* error = nullptr);
    void close();
    [[nodiscard]] bool isOpen() const { return _db != nullptr; }
    [[nodiscard]] bool replacedCorrupt() const { return _replaced; }
    [[nodiscard]] const std::string& path() const { return _path; }

    // The value, or nothing when the name is not stored or cannot be read.
    [[nodiscard]] std::optional<Value> get(std::string_view name, std::string* error = nullptr);
    // Stores any value that AMF3 can carry; refused (false, `error` set) otherwise.
    [[nodiscard]] bool set(std::string_view name, const Value& value, std::string* error = nullptr);
    [[nodiscard]] bool erase(std::string_view name, std::string* error = nullptr);
    [[nodiscard]] bool clear(std::string* error = nullptr);
    [[nodiscard]] std::vector<std::string> names();

private:
    bool openFile(std::string* error);
    bool prepareSchema(std::string* error);
    bool exec(const char* sql, std::string* error);
    std::string lastError() const;

    sqlite3* _db = nullptr;
    std::string _path;
    bool _replaced = false;
};

}  // namespace platform::storage
