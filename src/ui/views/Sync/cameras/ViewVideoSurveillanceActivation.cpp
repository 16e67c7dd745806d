/*
 * Configures the shared session notice as a one-button message about video-surveillance mode.
 */
#include "ui/views/Sync/cameras/ViewVideoSurveillanceActivation.h"

#include "ui/views/Sync/ViewSessionNoticeStyle.h"
#include "ui/views/Sync/cameras/ModeNoticeArtwork.h"

namespace ui::views::Sync::cameras {

using Style = ViewSessionNoticeStyle;

// Names this class as the window's view, which ties the descriptor passed by open() to the
// constructor below.
const ViewSessionNotice::Window ViewVideoSurveillanceActivation::kWindow{
    "videoSurveillance", "views.viewCommunication.videoSurveillanceMode.title", Style::kNoticeWindowWidth,
    base::ui::GraphicClass::of<IconCamera>(), base::ui::views::ViewClass::of<ViewVideoSurveillanceActivation>()};

// The nullopt means the button closes the window without an answer, unlike a yes-or-no notice.
// okButton() reads index 0, so this entry must stay first.
ViewVideoSurveillanceActivation::ViewVideoSurveillanceActivation(base::ui::views::Views& manager,
                                                                 const std::string& id,
                                                                 base::ui::views::ViewSettingsPtr settings)
    : ViewSessionNotice(manager, id, std::move(settings),
                        {"views.viewCommunication.videoSurveillanceMode.prompt", false, Style::kNoticeText,
                         Style::kNoticeGap, Style::kNoticeGap,
                         {{"views.viewCommunication.videoSurveillanceMode.okBtn", false, std::nullopt}}}) {}

}  // namespace ui::views::Sync::cameras
