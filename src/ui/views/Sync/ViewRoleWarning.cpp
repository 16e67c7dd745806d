/*
 * Supplies the texts, sizes and icon of the role warning; building, opening and closing the window
 * are left to ViewSessionNotice.
 */
#include "ui/views/Sync/ViewRoleWarning.h"

#include "ui/views/HomeArtwork.h"
#include "ui/views/Sync/ViewSessionNoticeStyle.h"

namespace ui::views::Sync {

using Style = ViewSessionNoticeStyle;

const ViewSessionNotice::Window ViewRoleWarning::kWindow{
    "roleWarning", "views.viewCommunication.roleWarning.title", Style::kWarningWindowWidth,
    base::ui::GraphicClass::of<IconWarning>(), base::ui::views::ViewClass::of<ViewRoleWarning>()};

// The single button carries std::nullopt, so the window closes with an empty value and whoever
// listens gets neither true nor false.
ViewRoleWarning::ViewRoleWarning(base::ui::views::Views& manager, const std::string& id,
                                 base::ui::views::ViewSettingsPtr settings)
    : ViewSessionNotice(manager, id, std::move(settings),
                        {"views.viewCommunication.roleWarning.info", false, Style::kWarningText, Style::kWarningGap, 0,
                         {{"views.viewCommunication.roleWarning.okBtn", true, std::nullopt}}}) {}

}  // namespace ui::views::Sync
