#pragma once

#include "serializer/Serializable.h"

namespace core::api {

using serializer::FieldVisitor;
using serializer::Text;

// The outcome of every call: Status "SUCCESS" on success, else the server's code in Message.
class APIResult : public serializer::Serializable {
    KEL_SERIALIZABLE(APIResult, "core::api")
public:
    Text Status;
    Text Message;
    // Set by the client when the call got no answer at all (a network failure); never on the wire.
    bool networkFailure = false;

    // True exactly when Status is "SUCCESS" (case counts).
    [[nodiscard]] bool getState() const { return Status && *Status == "SUCCESS"; }

    void fields(FieldVisitor& v) override {
        v.text("Status", Status);
        v.text("Message", Message);
    }
};

}  // namespace core::api
