#pragma once

#include "KelMobile.h"

// The main object of the package for high-density screens: design sizes are drawn for 132 DPI, so
// that they scale less (a 264 DPI screen gives 1.4 in place of 2.0667).
class KelMobileHD : public KelMobile {
public:
    static constexpr std::uint32_t kNativeDPI = 132;

    KelMobileHD(platform::display::Stage& stage, Options options) : KelMobile(stage, std::move(options), kNativeDPI) {}
};
