// libFuzzer target for the language file reader: any file, path and language code give a text
// or nothing, never a crash. The input is the path, a line feed, the code, a line feed, and the
// file, parsed with the loader's options.
#include <cstdint>
#include <string_view>

#include "base/xml/TextPath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t pathEnd = input.find('\n');
    if (pathEnd == std::string_view::npos) return 0;
    const std::size_t codeEnd = input.find('\n', pathEnd + 1);
    if (codeEnd == std::string_view::npos) return 0;
    const std::string_view path = input.substr(0, pathEnd);
    const std::string_view code = input.substr(pathEnd + 1, codeEnd - pathEnd - 1);
    const std::string_view file = input.substr(codeEnd + 1);
    pugi::xml_document doc;
    const unsigned options = pugi::parse_default | pugi::parse_trim_pcdata | pugi::parse_doctype;
    if (!doc.load_buffer(file.data(), file.size(), options, pugi::encoding_utf8)) return 0;
    (void)base::xml::TextPath::find(doc, path, code);
    return 0;
}
