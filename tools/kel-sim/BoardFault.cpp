/*
 * Builds a fault through factories that fill only the fields its kind reads, and applies one by
 * editing a slot value in place. Applying doesn't test whether the fault is meant for that slot;
 * the caller asks matches first.
 */
#include "kel-sim/BoardFault.h"

namespace kelsim {

BoardFault BoardFault::dropMember(std::string on, std::string member) {
    BoardFault f;
    f.on = std::move(on);
    f.kind = Kind::DropMember;
    f.member = std::move(member);
    return f;
}

BoardFault BoardFault::setMember(std::string on, std::string member, platform::Value value) {
    BoardFault f;
    f.on = std::move(on);
    f.kind = Kind::SetMember;
    f.member = std::move(member);
    f.value = std::move(value);
    return f;
}

BoardFault BoardFault::kindWord(std::string on, std::string word) {
    BoardFault f;
    f.on = std::move(on);
    f.kind = Kind::KindWord;
    f.value = platform::Value(std::move(word));
    return f;
}

void BoardFault::apply(platform::Value& slot) const {
    switch (kind) {
        case Kind::DropMember: slot.erase(member); break;
        case Kind::SetMember: slot.set(member, value); break;
        // The kind is an ordinary member, so only the label changes: with the word "spiral", a
        // "rect" slot keeps its coordinates and colours but calls itself "spiral".
        case Kind::KindWord: slot.set("kind", value); break;
    }
}

const char* BoardFault::kindName(Kind kind) {
    switch (kind) {
        case Kind::DropMember: return "dropMember";
        case Kind::SetMember: return "setMember";
        case Kind::KindWord: return "kindWord";
    }
    return "";
}

}  // namespace kelsim
