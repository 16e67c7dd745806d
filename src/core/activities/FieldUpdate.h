#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/date/DateHelper.h"
#include "base/utils/URLHelper.h"
#include "serializer/FieldVisitor.h"

namespace core::activities {

// The field rule of the merges: a new value replaces a field's value only when it differs, and
// only then counts as a change. Numbers that are not numbers (a date text without numbers) equal
// each other, so merging the same record twice changes nothing.
class FieldUpdate {
public:
    template <class T, class V>
    static bool set(T& field, V&& value) {
        if (field == value) return false;
        field = std::forward<V>(value);
        return true;
    }
    static bool set(double& field, double value) {
        if (same(field, value)) return false;
        field = value;
        return true;
    }
    // The first date stored is a change.
    static bool set(std::optional<double>& field, double value) {
        if (field && same(*field, value)) return false;
        field = value;
        return true;
    }

    // A text taken as it came (absent reads empty), copied only when it differs.
    static bool setPlain(std::string& field, const serializer::Text& text) {
        const std::string_view v = text ? std::string_view(*text) : std::string_view();
        if (field == v) return false;
        field.assign(v);
        return true;
    }

    // An escaped text into `field`, decoded only when it is not the text decoded there last
    // (`last`, none before the first).
    static bool setUnescaped(std::string& field, std::optional<serializer::Text>& last, const serializer::Text& text) {
        if (last && *last == text) return false;
        last = text;
        return set(field, unescaped(text));
    }

    // A date text into `field`, read only when it is not the text read there last (`last`).
    static bool setDate(std::optional<double>& field, std::optional<serializer::Text>& last, const serializer::Text& text) {
        if (last && *last == text && field) return false;
        last = text;
        return set(field, date(text));
    }

    // An escaped text of an answer: "+" as a space, percent escapes as UTF-8. A text that cannot
    // be decoded is kept as it came: it spoils its own field and nothing else.
    [[nodiscard]] static std::string unescaped(const serializer::Text& text) {
        return base::utils::URLHelper::unescapeText(text.value_or(""));
    }
    [[nodiscard]] static std::string plain(const serializer::Text& text) { return text.value_or(""); }
    [[nodiscard]] static double date(const serializer::Text& text) {
        return base::date::DateHelper::extractDate(text.value_or(""));
    }

private:
    static bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

}  // namespace core::activities
