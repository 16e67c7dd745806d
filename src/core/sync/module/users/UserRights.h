#pragma once

namespace core::sync::module::users {

// What a user may do in the session. A record's rights change only through User::updateRights.
struct UserRights {
    explicit UserRights(bool annotations = false, bool microphone = false, bool camera = false)
        : annotations(annotations), microphone(microphone), camera(camera) {}

    bool annotations;  // may annotate documents
    bool microphone;   // may speak
    bool camera;       // may publish a camera

    bool operator==(const UserRights&) const = default;
};

}  // namespace core::sync::module::users
