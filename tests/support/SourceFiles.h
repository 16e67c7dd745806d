#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace kel::test {

// The sources' folder of the build under test (ctest sets KEL_SOURCE_DIR).
inline std::string sourceDir() {
    const char* d = std::getenv("KEL_SOURCE_DIR");
    return d && *d ? d : ".";
}

// A whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kel::test
