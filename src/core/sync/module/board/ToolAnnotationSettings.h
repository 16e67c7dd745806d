#pragma once

#include <cstdint>
#include <vector>

#include "core/sync/module/board/ToolSettings.h"

namespace core::sync::module::board {

// The settings of a tool that makes annotations: the values a new annotation of its kind takes.
// Of the kinds only the pencil reads the general alpha. The derived records share the palette
// and the rules that pick a colour and store a weight.
class ToolAnnotationSettings : public ToolSettings {
public:
    explicit ToolAnnotationSettings(std::uint32_t type, double alpha = 1) : ToolSettings(type), _alpha(alpha) {}

    [[nodiscard]] double alpha() const { return _alpha; }
    void setAlpha(double alpha) { _alpha = alpha; }

    // The 216 colours whose red, green and blue each take one of six levels: a half with the
    // three darker reds, then one with the lighter; within a half blue changes slowest, then red,
    // and green fastest.
    [[nodiscard]] static std::vector<std::uint32_t> palette();

protected:
    // The colour at the index, kept within the list; −1 asks for one at random, where the first
    // and the last colour are half as likely and one and a half times as likely as any other.
    [[nodiscard]] static std::uint32_t pickColor(const std::vector<std::uint32_t>& colors, int index);
    // A weight given as a real, its fraction cut (nothing below 0).
    [[nodiscard]] static std::uint32_t wholeWeight(double weight);

private:
    double _alpha;
};

}  // namespace core::sync::module::board
