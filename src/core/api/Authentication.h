#pragma once

#include <cstdint>
#include <ctime>

#include "core/api/ClientDescription.h"
#include "serializer/Serializable.h"

namespace core::api {

using serializer::FieldVisitor;
using serializer::Text;

// The base of the sign-in requests: the client's description, fixed when the request is made
// (a request sent again for a renewal keeps the Time of its creation). No Token, no Result.
class Authentication : public serializer::Serializable {
    KEL_SERIALIZABLE(Authentication, "core::api")
public:
    explicit Authentication(const ClientDescription& client = {});

    [[nodiscard]] const Text& AppName() const { return _appName; }
    [[nodiscard]] const Text& Version() const { return _version; }
    [[nodiscard]] const Text& CoreVersion() const { return _coreVersion; }
    [[nodiscard]] const Text& Time() const { return _time; }
    [[nodiscard]] const Text& OS() const { return _os; }
    [[nodiscard]] const Text& Browser() const { return _browser; }
    [[nodiscard]] const Text& Language() const { return _language; }
    [[nodiscard]] std::int32_t GMT() const { return _gmt; }

    void fields(FieldVisitor& v) override;

    // "2014-02-03 09:05:07": the local date and time, two digits a part after the year.
    [[nodiscard]] static std::string timeText(const std::tm& local);
    // UTC minus local time in minutes: 300 five hours behind UTC, -60 one hour ahead.
    [[nodiscard]] static std::int32_t gmtOffsetMinutes(const std::tm& local);

protected:
    Text _appName;
    Text _version;
    Text _coreVersion;
    Text _time;
    Text _os;
    Text _browser;
    Text _language;
    std::int32_t _gmt = 0;
};

}  // namespace core::api
