#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unicode/uversion.h>

#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "platform/events/Weak.h"
#include "ui/views/activities/activity/ActivityTab.h"
#include "ui/views/activities/activity/FrameBudget.h"
#include "ui/views/activities/activity/ListOrder.h"

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace core::activities {
class Activities;
class Activity;
class ActivityParticipant;
}  // namespace core::activities

namespace ui::views::activities::activity {

class ParticipantItemUI;

// The Participants tab: the shown activity's users grouped by role under header rows (the
// presenter, the animators, then the participants), each group by last name under the collator of
// the application's language. A full list is built over several frames within a time budget;
// afterwards the participant events insert, move and remove rows by id. The list always holds
// its rows in the grouped order, a header directly before each non-empty group, each participant
// once, also when events arrive during a build (the build skips those they listed). Pictures load
// a few at a time, in the order the rows are made.
class ViewActivityParticipants : public ActivityTab {
public:
    static constexpr std::size_t kPictureTurns = 4;
    static constexpr double kWatermarkAlpha = 0.08;
    static constexpr const char* PRESENTERS = "presentersGroup";
    static constexpr const char* ANIMATORS = "animatorsGroup";
    static constexpr const char* PARTICIPANTS = "participantsGroup";

    ViewActivityParticipants(base::ui::views::Views& manager, const std::string& id,
                             base::ui::views::ViewSettingsPtr settings);
    ~ViewActivityParticipants() override;

    [[nodiscard]] base::ui::mobile::lists::ScrollList* list() const { return _list; }
    [[nodiscard]] bool building() const { return static_cast<bool>(_frames); }
    // The row ids in list order.
    [[nodiscard]] std::vector<std::string> rowIds() const;
    // The number of pictures loading.
    [[nodiscard]] std::size_t picturesLoading();

    void unload() override;

private:
    struct Loading {
        platform::events::Weak<ParticipantItemUI> row;
        platform::events::Subscription done;
    };

    void listen(core::activities::Activity& activity) override;
    void fullBuild() override;
    [[nodiscard]] bool awaitsDetails(const core::activities::Activity& activity) const override;
    void buildFrame();
    void regroup();
    // The position in the list for a row id of the grouped order: the rows before it there.
    [[nodiscard]] int placeOf(const std::string& id) const;
    void ensureHeader(int group);
    void insertParticipant(const core::activities::ActivityParticipant& participant);
    void removeRow(const std::string& id);
    void dropEmptyHeaders();
    void afterEvent();
    void onAdded(const std::vector<core::activities::ActivityParticipant*>& participants);
    void onRemoved(const std::vector<core::activities::ActivityParticipant*>& participants);
    void onUpdated(const std::vector<core::activities::ActivityParticipant*>& participants);
    void queuePicture(ParticipantItemUI& row);
    void pumpPictures();
    [[nodiscard]] static std::optional<int> groupOf(std::uint32_t type);
    [[nodiscard]] static const char* headerId(int group);

    std::unique_ptr<icu::Collator> _collator;
    // The grouped list, the grouped order of every row id (headers included) and the ids listed.
    std::vector<core::activities::ActivityParticipant*> _participantsList;
    ListOrder _order;
    std::unordered_set<std::string> _rows;
    std::size_t _nextParticipant = 0;
    FrameBudget _budget;
    bool _firstSlice = false;  // the next slice is the first of a full build
    base::ui::UISprite* _watermark = nullptr;
    base::ui::mobile::lists::ScrollList* _list = nullptr;
    std::deque<platform::events::Weak<ParticipantItemUI>> _pictureQueue;
    std::vector<Loading> _loading;
    platform::events::Subscription _frames;
};

}  // namespace ui::views::activities::activity
