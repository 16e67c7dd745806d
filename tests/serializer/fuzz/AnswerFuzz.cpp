// libFuzzer target for the web API's answer reader: any body reads as a record or fails with a
// reason, and what a log may quote of it stays within its cap. The first byte picks the kind of
// answer, the rest is the body.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIActivities.h"
#include "core/api/APIAuthenticationObject.h"
#include "core/api/APIMoodleAuthentication.h"
#include "core/api/APIServerInfoObject.h"
#include "core/api/APIServerVersion.h"
#include "core/api/APIUserInfoObject.h"
#include "serializer/Serializer.h"

using serializer::Serializer;

namespace {

constexpr std::size_t kLogCap = 200;

template <class T>
void read(std::string_view body, const serializer::ClassMap& classes = {}) {
    auto r = Serializer::deserializeText<T>(body, classes);
    if (!r && r.error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
        case 0: read<core::api::APIAuthenticationObject>(body); break;
        case 1: read<core::api::APIServerVersion>(body); break;
        case 2: read<core::api::APIUserInfoObject>(body); break;
        case 3: read<core::api::APIServerInfoObject>(body); break;
        case 4: read<core::api::APIActivities>(body, core::api::APIActivities::classMap()); break;
        case 5: read<core::api::APIAccessInfoObject>(body); break;
        default: read<core::api::APIMoodleAuthentication>(body); break;
    }
    // Masks ("***") may lengthen a cut body, never beyond three times the cap.
    if (Serializer::bodyForLog(body, kLogCap).size() > 3 * kLogCap + 32) std::abort();
    return 0;
}
