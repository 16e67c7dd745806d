#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::documents {

// The kinds of what fills the content area. Views compare the bare numbers of MULTIMEDIA and
// BOARD.
class EDocumentType : public base::data::EnumOf<EDocumentType> {
public:
    static constexpr std::uint32_t PRESENTATION = 1, STATIC = 2, IMAGE = 3, MULTIMEDIA = 4, BOARD = 5;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 5> kKeys{"presentation", "static", "image", "multimedia", "board"};
    static constexpr std::uint32_t kDefault = PRESENTATION;
};

}  // namespace core::sync::module::documents
