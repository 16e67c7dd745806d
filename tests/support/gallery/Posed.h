#pragma once

#include <cstdint>

namespace kel::gallery {

// A button held in one pointer state (an EButtonState value), for showing and for tests.
template <class B>
class Posed : public B {
public:
    using B::B;
    void pose(std::uint32_t state) { this->_setState(state); }
};

}  // namespace kel::gallery
