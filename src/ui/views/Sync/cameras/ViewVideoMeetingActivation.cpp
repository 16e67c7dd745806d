/*
 * Configures the shared session notice as a two-button question about video-meeting mode.
 */
#include "ui/views/Sync/cameras/ViewVideoMeetingActivation.h"

#include "ui/views/Sync/ViewSessionNoticeStyle.h"
#include "ui/views/Sync/cameras/ModeNoticeArtwork.h"

namespace ui::views::Sync::cameras {

using Style = ViewSessionNoticeStyle;

// Names this class as the window's view, which ties the descriptor passed by open() to the
// constructor below.
const ViewSessionNotice::Window ViewVideoMeetingActivation::kWindow{
    "videoMeeting", "views.viewCommunication.videoMeetingMode.activation.title", Style::kNoticeWindowWidth,
    base::ui::GraphicClass::of<IconCamera>(), base::ui::views::ViewClass::of<ViewVideoMeetingActivation>()};

// The order of the buttons matters: acceptButton() reads index 0 and declineButton() index 1. The
// last value of each entry is the answer the window closes with.
ViewVideoMeetingActivation::ViewVideoMeetingActivation(base::ui::views::Views& manager, const std::string& id,
                                                       base::ui::views::ViewSettingsPtr settings)
    : ViewSessionNotice(manager, id, std::move(settings),
                        {"views.viewCommunication.videoMeetingMode.activation.prompt", false, Style::kNoticeText,
                         Style::kNoticeGap, Style::kNoticeGap,
                         {{"views.viewCommunication.videoMeetingMode.activation.acceptBtn", true, true},
                          {"views.viewCommunication.videoMeetingMode.activation.declineBtn", false, false}}}) {}

}  // namespace ui::views::Sync::cameras
