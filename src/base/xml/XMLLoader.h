#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/events/EventDispatcher.h"
#include "platform/runtime/Handle.h"

namespace base::xml {

// Fetches one XML document and reports the outcome by one of three events, always from the
// loop, never from inside load(). The document is parsed without comments, processing
// instructions or white-space-only text, with every text trimmed; a document that declares a
// DTD is refused (no entity of its own is ever expanded, no outside file ever read).
//
// A path inside the application package ("assets/mobile_en-CA.xml") is read from the package
// folder; it may not climb out of it. Addresses with a scheme are not fetched here.
class XMLLoader : public platform::events::EventDispatcher {
public:
    static constexpr const char* LOADED = "XMLLoader.Loaded";
    static constexpr const char* LOAD_ERROR = "XMLLoader.Error";
    static constexpr const char* PARSE_ERROR = "XMLLoader.ParseError";
    static constexpr const char* PARSE_ERROR_TEXT = "Error parsing loaded XML data.";

    struct Request {
        std::optional<std::string> url;
        std::string method = "POST";
        std::string data;
        bool useCache = true;  // use cached answers
        bool cacheResponse = true;  // store answers
    };

    explicit XMLLoader(std::optional<std::string> url = std::nullopt, std::string method = "POST",
                       bool useCache = true);
    ~XMLLoader() override;

    // The last document parsed successfully; none before the first.
    [[nodiscard]] const pugi::xml_document* xml() const { return _xml.get(); }
    [[nodiscard]] const std::optional<std::string>& url() const { return _request.url; }
    void setUrl(std::optional<std::string> url) { _request.url = std::move(url); }
    [[nodiscard]] bool useCache() const { return _request.useCache; }
    void setUseCache(bool use) { _request.useCache = _request.cacheResponse = use; }
    [[nodiscard]] const Request& request() const { return _request; }
    // A load is running (or failed and was not yet replaced).
    [[nodiscard]] bool loader() const { return _loading; }
    [[nodiscard]] bool loaded() const { return _loaded; }
    void setData(std::string data) { _request.data = std::move(data); }

    // Stops a load in progress (its outcome never arrives) and starts a new one.
    virtual void load(std::optional<std::string> url = std::nullopt);
    // Stops a load, removes every listener of the object and drops the request and the document.
    virtual void unload();

    // Parses a text under the rules above; none on failure.
    [[nodiscard]] static std::unique_ptr<pugi::xml_document> parse(std::string_view text);

protected:
    virtual void unloadLoader();
    virtual void handleLoadError(const std::string& text, int errorID);
    virtual void onFileLoaded(const std::string& text);
    // Replaces the document without any event.
    void setXml(std::unique_ptr<pugi::xml_document> doc) { _xml = std::move(doc); }

private:
    void fetch();

    Request _request;
    std::unique_ptr<pugi::xml_document> _xml;
    platform::runtime::Handle _pending;
    bool _loading = false;
    bool _loaded = false;
};

}  // namespace base::xml
