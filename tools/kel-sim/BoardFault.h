#pragma once

#include <string>

#include "platform/value/Value.h"

namespace kelsim {

// A fault that the scripted presenter puts into the next annotation slots it writes, so that a
// client's reading of bad slots can be tested: a member left out, a member of another value (a
// text for a number, not-a-number, a list of another length), or a kind word that no client knows.
struct BoardFault {
    enum class Kind {
        DropMember,  // the slot lacks `member`
        SetMember,   // `member` holds `value`
        KindWord,    // the slot's kind is `value` (a text)
    };

    // The kind word of the slots it hits ("crayon", "rect") or "*" for every annotation slot.
    std::string on = "*";
    Kind kind = Kind::DropMember;
    std::string member;
    platform::Value value;
    int count = 1;  // slots it hits; 0 for every slot until cleared

    [[nodiscard]] static BoardFault dropMember(std::string on, std::string member);
    [[nodiscard]] static BoardFault setMember(std::string on, std::string member, platform::Value value);
    [[nodiscard]] static BoardFault kindWord(std::string on, std::string word);
    // The same fault for the next `n` matching slots (0: all of them).
    [[nodiscard]] BoardFault times(int n) const {
        BoardFault f = *this;
        f.count = n;
        return f;
    }

    [[nodiscard]] bool matches(const std::string& kindWord) const { return on == "*" || on == kindWord; }
    // Applies the fault to a slot value.
    void apply(platform::Value& slot) const;
    [[nodiscard]] static const char* kindName(Kind kind);
};

}  // namespace kelsim
