#include "base/xml/XMLLoader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/events/Events.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/xml/XMLLoaderEvent.h"
#include "platform/host/Host.h"
#include "platform/runtime/Runtime.h"

namespace base::xml {

namespace {

// Error numbers of the fetch, in the manner of the runtime's stream errors.
constexpr int kStreamError = 2032;
constexpr int kUnsupported = 2035;

// A path inside the package: relative, without "..", "." or empty steps, without a scheme.
bool isPackagePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find(':') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view step = path.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

XMLLoader::XMLLoader(std::optional<std::string> url, std::string method, bool useCache) {
    _request.url = std::move(url);
    _request.method = std::move(method);
    setUseCache(useCache);
}

XMLLoader::~XMLLoader() = default;

std::unique_ptr<pugi::xml_document> XMLLoader::parse(std::string_view text) {
    auto doc = std::make_unique<pugi::xml_document>();
    // The DOCTYPE node is kept only to refuse the document.
    const unsigned options = pugi::parse_default | pugi::parse_trim_pcdata | pugi::parse_doctype;
    pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!r || !doc->document_element()) return nullptr;
    for (pugi::xml_node n : doc->children())
        if (n.type() == pugi::node_doctype) return nullptr;
    return doc;
}

void XMLLoader::load(std::optional<std::string> url) {
    unloadLoader();
    _loaded = false;
    if (url) _request.url = std::move(url);
    _loading = true;
    _pending = platform::runtime::Runtime::get().setTimeout(0, [this] { fetch(); });
}

void XMLLoader::fetch() {
    const std::string url = _request.url.value_or("");
    if (!isPackagePath(url)) {
        handleLoadError("Error #" + std::to_string(kUnsupported) + ": cannot load '" + url + "'", kUnsupported);
        return;
    }
    const std::string path = platform::host::Host::get().packageDir() + "/" + url;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        const int err = errno;
        handleLoadError("Error #" + std::to_string(kStreamError) + ": " + url + ": " + std::strerror(err),
                        kStreamError);
        return;
    }
    onFileLoaded(text.str());
}

void XMLLoader::handleLoadError(const std::string& text, int errorID) {
    XMLLoaderEvent e(LOAD_ERROR, text, errorID);
    dispatchEvent(e);
}

void XMLLoader::onFileLoaded(const std::string& text) {
    // The load is over before anyone hears of it, so that a listener may start the next one.
    unloadLoader();
    if (auto doc = parse(text)) {
        _xml = std::move(doc);
        _loaded = true;
        XMLLoaderEvent e(LOADED);
        dispatchEvent(e);
    } else {
        XMLLoaderEvent e(PARSE_ERROR, PARSE_ERROR_TEXT);
        dispatchEvent(e);
    }
}

void XMLLoader::unloadLoader() {
    _pending.cancel();
    _loading = false;
}

void XMLLoader::unload() {
    try {
        unloadLoader();
        events::Events::removeAllListeners(this);
        _request = Request{};
        _xml.reset();
    } catch (...) {
        // Unloading never fails its caller.
        static const log::ConsoleChannelORU channel("XMLLoader");
        channel.catchError("unload");
    }
}

}  // namespace base::xml
