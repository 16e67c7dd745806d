/*
 * Describes the headset notice for the shared ViewSessionNotice base: a window record for opening
 * it and a constructor that hands over text keys, style values and one button.
 */
#include "ui/views/Sync/ViewHeadsetWarning.h"

#include "ui/views/HomeArtwork.h"
#include "ui/views/Sync/ViewSessionNoticeStyle.h"

namespace ui::views::Sync {

using Style = ViewSessionNoticeStyle;

const ViewSessionNotice::Window ViewHeadsetWarning::kWindow{
    "headsetWarning", "views.viewCommunication.headsetWarning.title", Style::kHeadsetWindowWidth,
    base::ui::GraphicClass::of<IconWarning>(), base::ui::views::ViewClass::of<ViewHeadsetWarning>()};

// The list holds a single button because okButton() in the header reads index 0, so keep that one
// first.
ViewHeadsetWarning::ViewHeadsetWarning(base::ui::views::Views& manager, const std::string& id,
                                       base::ui::views::ViewSettingsPtr settings)
    : ViewSessionNotice(manager, id, std::move(settings),
                        {"views.viewCommunication.headsetWarning.info", true, Style::kWarningText,
                         Style::kWarningGap, 0,
                         {{"views.viewCommunication.headsetWarning.okBtn", true, std::nullopt}}}) {}

}  // namespace ui::views::Sync
