#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::module::survey {

// The kind of a poll; the keys are the words of the poll object's slot "type".
class ESurveyType : public base::data::EnumOf<ESurveyType> {
public:
    static constexpr std::uint32_t YES_NO = 1, TRUE_FALSE = 2, CONFIRM = 3, MULTIPLE = 4;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 4> kKeys{"YesNo", "TrueFalse", "Confirmation", "MultipleChoices"};
    static constexpr std::uint32_t kDefault = YES_NO;
};

}  // namespace core::sync::module::survey
