#pragma once

#include "platform/events/Event.h"

namespace ui::views::Sync::documents {

// What the document viewer shows, told by type alone: listeners read the viewer's properties.
class DocumentModuleEvent : public platform::events::Event {
public:
    static constexpr const char* SHOW = "Document.Shown";
    static constexpr const char* HIDE = "Document.Hidden";
    static constexpr const char* ANNOTABLE = "Document.Annotable";
    static constexpr const char* NOT_ANNOTABLE = "Document.NotAnnotable";
    static constexpr const char* ZOOMABLE = "Document.Zoomable";
    static constexpr const char* NOT_ZOOMABLE = "Document.NotZoomable";
    static constexpr const char* RESIZE = "Document.Resized";
    static constexpr const char* RESIZE_BEGIN = "Document.ResizeBegin";
    static constexpr const char* RESIZING = "Document.Resizing";
    static constexpr const char* MEDIAPLAYER_PLAY = "Documents.MediaPlayerPlay";
    static constexpr const char* MEDIAPLAYER_PAUSE = "Documents.MediaPlayerPause";
    static constexpr const char* MEDIAPLAYER_ACTIVE = "Documents.MediaPlayerActive";
    static constexpr const char* MEDIAPLAYER_INACTIVE = "Documents.MediaPlayerInactive";

    explicit DocumentModuleEvent(const char* type) : Event(type) {}
};

}  // namespace ui::views::Sync::documents
