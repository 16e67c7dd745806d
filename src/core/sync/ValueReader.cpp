/*
 * Turns loosely typed server values into C++ ones without throwing on a wrong kind: each reader
 * tests the kind first, then converts, or warns and returns a default.
 */
#include "core/sync/ValueReader.h"

#include <cmath>

#include "core/sync/module/users/User.h"

namespace core::sync {

using platform::Value;

// The fallback is static because a reference to it is returned and must outlive the call.
const Value& ValueReader::record(const Value& v, std::string_view what) const {
    static const Value kEmpty = Value::object();
    if (v.isObject() || v.isArray()) return v;
    if (!v.isNullish()) warn(what, v);
    return kEmpty;
}

std::uint32_t ValueReader::uint(const Value& v, std::string_view what) const {
    if (v.isNumber() || v.isBool() || v.isNullish()) return v.toUint32();
    // "12" reads as 12, while "abc" converts to NaN and falls through to the warning and 0.
    if (v.isString() && !std::isnan(v.toNumber())) return v.toUint32();
    warn(what, v);
    return 0;
}

double ValueReader::real(const Value& v, std::string_view what, double def) const {
    // NaN marks whatever cannot be read. Flags are refused here, though uint accepts them, and a
    // number that is itself NaN also gives the default.
    const double d = v.isNumber() || v.isString() ? v.toNumber() : std::nan("");
    if (!std::isnan(d)) return d;
    if (!v.isNullish()) warn(what, v);
    return def;
}

std::string ValueReader::text(const Value& v, std::string_view what) const {
    if (v.isString()) return std::string(v.asString());
    if (v.isNumber() || v.isBool()) return v.toString();
    if (!v.isNullish()) warn(what, v);
    return {};
}

// Only an absent value gives nullopt; an unreadable one gives an empty text, after a warning.
std::optional<std::string> ValueReader::optionalText(const Value& v, std::string_view what) const {
    if (v.isNullish()) return std::nullopt;
    return text(v, what);
}

// The span borrows the storage of `v`, so it must not outlive that value or a change to it.
std::span<const Value> ValueReader::items(const Value& v, std::string_view what) const {
    if (v.isArray()) return v.asArray().dense;
    if (v.isVector()) return v.asVector().items;
    if (!v.isNullish()) warn(what, v);
    return {};
}

// Order and duplicates are kept.
std::vector<std::uint32_t> ValueReader::ids(const Value& v, std::string_view what) const {
    std::vector<std::uint32_t> out;
    for (const Value& item : items(v, what)) {
        if (const auto id = module::users::User::readID(item)) out.push_back(*id);
        else warn(what, item);
    }
    return out;
}

void ValueReader::warn(std::string_view what, const Value& v) const {
    _log.warn(std::string(_source) + ": valeur illisible pour '" + std::string(what) + "' (" + v.debugString(2) +
              "), valeur par défaut.");
}

}  // namespace core::sync
