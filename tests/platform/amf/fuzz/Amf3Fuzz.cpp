#include "FuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kel::test::fuzzDecode({data, size}, platform::amf::Encoding::Amf3);
    return 0;
}
