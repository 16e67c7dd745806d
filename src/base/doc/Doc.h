#pragma once

#include <optional>
#include <string>

#include "base/app/App.h"
#include "base/console/ConsoleChannel.h"
#include "base/geom/Size.h"
#include "platform/runtime/Handle.h"

namespace base::doc {

// The top of the display: the main object's stage size and the logging of errors that nothing
// caught. The main class derives from it. On a stage, the stage size is the stage's; off it, the
// host's screen, or as set with setStageSize().
//
// An installed application is loaded whole at start, so the load completes at the first turn of
// the loop: "documentLoaded" is fired then.
class Doc : public app::App {
public:
    static constexpr const char* event_DOCUMENTLOADED = "documentLoaded";

    Doc();
    ~Doc() override;

    // The latest Doc constructed.
    [[nodiscard]] static Doc* top();

    [[nodiscard]] int stageWidth() const;
    [[nodiscard]] int stageHeight() const;
    [[nodiscard]] geom::Size stageSize() const { return geom::Size(stageWidth(), stageHeight()); }
    // The stage's own size, before the limits.
    void setStageSize(int width, int height);
    void setMinStageSize(std::optional<geom::Size> size) { _minStageSize = std::move(size); }
    void setMaxStageSize(std::optional<geom::Size> size) { _maxStageSize = std::move(size); }
    [[nodiscard]] double percentLoaded() const { return _percentLoaded; }

    [[nodiscard]] static const std::string& fullUrl();
    [[nodiscard]] static const std::string& baseUrl();
    [[nodiscard]] static const std::string& pageBaseUrl();
    // pageBaseUrl followed by relPath.
    [[nodiscard]] static std::string getFullUrlFor(const std::string& relPath = "");

    // An error that escaped every handler: logged on the channel "Doc", and no further.
    virtual void uncaughtErrorHandler(const std::string& error);

protected:
    virtual void initDocumentLoad();
    virtual void stopDocumentLoad();

private:
    platform::runtime::Handle _start;
    int _stageWidth = 0;
    int _stageHeight = 0;
    std::optional<geom::Size> _minStageSize;
    std::optional<geom::Size> _maxStageSize;
    double _percentLoaded = 0;
    console::ConsoleChannel _log{"Doc"};
};

}  // namespace base::doc
