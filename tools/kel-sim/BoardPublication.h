#pragma once

#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace kelsim {

// One thing the scripted presenter publishes, in the form the media server sends it on: a slot
// of the activity shared object changed or deleted, or a call to every client.
struct BoardPublication {
    enum class Kind { SlotChange, SlotDelete, Call };

    Kind kind = Kind::SlotChange;
    std::string name;                   // the slot's name, or the call's
    platform::Value value;              // SlotChange: the slot's new value
    std::vector<platform::Value> args;  // Call: its arguments
    std::string fault;                  // the fault applied, or empty
};

}  // namespace kelsim
