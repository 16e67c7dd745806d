/*
 * Keeps a scrolling list of an activity's participants, grouped by role, in step with the
 * activity. regroup() works out the wanted order of all rows into _order, while _rows records the
 * ids that really have a row; the other methods bring the second towards the first. fullBuild()
 * empties the list and lets buildFrame() add rows frame by frame, and the event handlers insert,
 * remove or move single rows, then call afterEvent() to realign a running build. Places are
 * computed from _order, so regroup() has to run before rows are touched. New rows queue their
 * pictures, which pumpPictures() starts within a fixed number of turns.
 */
#include "ui/views/activities/activity/ViewActivityParticipants.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <utility>

#include "base/log/Guard.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/views/ViewEvent.h"
#include "core/activities/Activity.h"
#include "core/activities/ActivityParticipant.h"
#include "core/activities/events/ActivityEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/GroupItemUI.h"
#include "ui/views/activities/activity/ListOrder.h"
#include "ui/views/activities/activity/ParticipantItemUI.h"

namespace ui::views::activities::activity {

using core::activities::ActivityParticipant;
using core::activities::events::ActivityEvent;

namespace {

// Indexed by the group number from groupOf(), in the same order as the ids in headerId(); the
// three must change together.
constexpr const char* kHeaderKeys[3] = {"views.viewActivityParticipants.presenterGroup",
                                        "views.viewActivityParticipants.animatorGroup",
                                        "views.viewActivityParticipants.participantGroup"};

}  // namespace

// Maps a participant type to its group from top to bottom: type 2 comes first, 3 second and 1
// last. Other types have no group, which keeps them out of the order and so out of the list.
std::optional<int> ViewActivityParticipants::groupOf(std::uint32_t type) {
    switch (type) {
        case 2:
            return 0;
        case 3:
            return 1;
        case 1:
            return 2;
        default:
            return std::nullopt;
    }
}

// The group must be 0, 1 or 2, as there is no range check.
const char* ViewActivityParticipants::headerId(int group) {
    static constexpr const char* ids[3] = {PRESENTERS, ANIMATORS, PARTICIPANTS};
    return ids[group];
}

ViewActivityParticipants::ViewActivityParticipants(base::ui::views::Views& manager, const std::string& id,
                                                   base::ui::views::ViewSettingsPtr settings)
    : ActivityTab(manager, id, std::move(settings), "ViewActivityParticipants") {
    try {
        UErrorCode status = U_ZERO_ERROR;
        _collator.reset(icu::Collator::createInstance(ActivityDates::locale(activitiesLocale()), status));
        // Without a collator the tab still works: regroup() then leaves each group in the
        // activity's own order.
        if (U_FAILURE(status)) _collator.reset();
        // Secondary strength: accents count, case does not.
        if (_collator) _collator->setStrength(icu::Collator::SECONDARY);

        auto watermark = std::make_unique<FiligraneParticipants>();
        watermark->setAlpha(kWatermarkAlpha);
        watermark->setMouseEnabled(false);
        _watermark = &addChild(std::move(watermark));
        _watermark->setX(width() - _watermark->width());
        _list = &addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(width(), height()));

        _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](base::ui::views::ViewEvent&) {
            base::log::guard(_log, "resized", [&] {
                _watermark->setX(width() - _watermark->width());
                _list->resize(width(), height());
                // The list mixes two kinds of row with separate resize methods, so each is tried
                // by its type.
                for (std::size_t i = 0; i < _list->length(); ++i) {
                    auto* row = _list->getListItemAt(i);
                    if (auto* header = dynamic_cast<GroupItemUI*>(row))
                        header->resize(width());
                    else if (auto* participant = dynamic_cast<ParticipantItemUI*>(row))
                        participant->resize(width());
                }
            });
        });
        follow();
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

ViewActivityParticipants::~ViewActivityParticipants() = default;

bool ViewActivityParticipants::awaitsDetails(const core::activities::Activity& activity) const {
    return activity.participants().empty();
}

// Events without participants are passed over, and so are those that come while the first details
// are awaited. The handlers use the event's list for what changed but read the order afresh from
// the activity.
void ViewActivityParticipants::listen(core::activities::Activity& activity) {
    _activityEvents += activity.subscribe(ActivityEvent::PARTICIPANTS_ADDED, [this](ActivityEvent& e) {
        base::log::guard(_log, "participantsAdded", [&] {
            if (e.participants() && !awaitingFirstDetails()) onAdded(*e.participants());
        });
    });
    _activityEvents += activity.subscribe(ActivityEvent::PARTICIPANTS_REMOVED, [this](ActivityEvent& e) {
        base::log::guard(_log, "participantsRemoved", [&] {
            if (e.participants() && !awaitingFirstDetails()) onRemoved(*e.participants());
        });
    });
    _activityEvents += activity.subscribe(ActivityEvent::PARTICIPANTS_UPDATED, [this](ActivityEvent& e) {
        base::log::guard(_log, "participantsUpdated", [&] {
            if (e.participants() && !awaitingFirstDetails()) onUpdated(*e.participants());
        });
    });
}

// Recomputes the wanted order and touches no row. One presenter A with participants B and C gives
// the ranks presentersGroup 0, A 1, participantsGroup 2, B 3, C 4. Without an activity both
// containers are left empty.
void ViewActivityParticipants::regroup() {
    _participantsList.clear();
    _order.clear();
    core::activities::Activity* activity = _activity.get();
    if (!activity) return;
    std::vector<ActivityParticipant*> groups[3];
    for (const auto& p : activity->participants())
        if (const auto g = groupOf(p->type())) groups[*g].push_back(p.get());
    for (int g = 0; g < 3; ++g) {
        auto& members = groups[g];
        if (_collator) {
            // Each last name's key once, so that a long group sorts without converting at each comparison.
            std::vector<std::pair<std::string, ActivityParticipant*>> keyed;
            keyed.reserve(members.size());
            for (ActivityParticipant* p : members) {
                const icu::UnicodeString name = icu::UnicodeString::fromUTF8(p->lastName());
                // A first guess that suits short names. getSortKey returns the full length needed
                // even when the key does not fit, so a key of 90 bytes is resized and fetched once
                // more.
                std::string key(64, '\0');
                int32_t length = _collator->getSortKey(name, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
                if (length > int32_t(key.size())) {
                    key.resize(std::size_t(length));
                    length = _collator->getSortKey(name, reinterpret_cast<uint8_t*>(key.data()), length);
                }
                // Cut to the reported length, so that unused bytes take no part in the comparison.
                // std::string compares bytes as unsigned, which is the order sort keys are made
                // for.
                key.resize(std::size_t(std::max(0, length)));
                keyed.emplace_back(std::move(key), p);
            }
            // Names that differ only in case, such as "Lee" and "LEE", have equal keys; the stable
            // sort keeps them in the activity's order, so they do not swap between two calls.
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < members.size(); ++i) members[i] = keyed[i].second;
        }
        if (members.empty()) continue;
        // The size before insertion is the next free rank. An empty group is skipped above and
        // gets no rank, which is how dropEmptyHeaders() recognises it.
        _order.emplace(headerId(g), _order.size());
        for (ActivityParticipant* p : members) {
            _order.emplace(p->id(), _order.size());
            _participantsList.push_back(p);
        }
    }
}

int ViewActivityParticipants::placeOf(const std::string& id) const { return placeIn(*_list, _order, id); }

// The group needs a rank in _order, so regroup() must have seen a member of it. A header already
// listed is left where it is.
void ViewActivityParticipants::ensureHeader(int group) {
    const std::string id = headerId(group);
    if (_rows.contains(id)) return;
    const int at = placeOf(id);
    auto header = std::make_unique<GroupItemUI>(activitiesText(kHeaderKeys[group]), width(), id, context());
    // A place at or past the end is passed as -1 instead of as an index.
    _list->addListItem(std::move(header), false, std::nullopt, false,
                       at >= int(_list->length()) ? -1 : at);
    _rows.insert(id);
}

void ViewActivityParticipants::insertParticipant(const ActivityParticipant& participant) {
    const auto group = groupOf(participant.type());
    // The test on _rows lets a build and an event ask for the same participant while only the
    // first makes the row.
    if (!group || _rows.contains(participant.id())) return;
    // The header goes in first, so that the participant's place counts it. With only
    // presentersGroup and A listed, the first participant B puts its header at 2 and its own row
    // at 3.
    ensureHeader(*group);
    const int at = placeOf(participant.id());
    auto row = std::make_unique<ParticipantItemUI>(participant.id(), width(), context());
    row->setData(ParticipantItemUI::record(participant.id(), participant.displayName(), participant.type(),
                                           participant.email(), participant.pictureURL()));
    // The list has taken the row over, so the returned reference is used from here on.
    ParticipantItemUI& added =
        _list->addListItem(std::move(row), false, std::nullopt, false, at >= int(_list->length()) ? -1 : at);
    _rows.insert(participant.id());
    queuePicture(added);
}

void ViewActivityParticipants::removeRow(const std::string& id) {
    // An id without a row ends here, so callers may pass participants that were not listed or not
    // yet built.
    if (!_rows.erase(id)) return;
    _list->removeListItemById(id);
}

void ViewActivityParticipants::dropEmptyHeaders() {
    // Reads the ranks of the latest regroup(): a header stays exactly as long as its group has a
    // member there, even one whose row is still to be made.
    for (int g = 0; g < 3; ++g)
        if (!_order.contains(headerId(g))) removeRow(headerId(g));
}

void ViewActivityParticipants::fullBuild() {
    _log.info("*********** _updateDetails");
    if (!_activity) return;
    _budget.hold();
    _firstSlice = true;
    // Stops a build still running before its rows and cursor are discarded. Clearing _loading
    // further down also drops the subscriptions to pictures of the old rows.
    _frames.reset();
    _list->removeListItems();
    _rows.clear();
    _pictureQueue.clear();
    _loading.clear();
    regroup();
    _nextParticipant = 0;
    // With nobody to list there is no frame subscription, so building() stays false.
    if (_participantsList.empty()) return;
    _frames = subscribe(platform::display::DisplayObject::ENTER_FRAME, [this](platform::events::Event&) {
        try {
            buildFrame();
        } catch (const std::exception& e) {
            // Ends the build after an error; otherwise the handler would run again on the next
            // frame.
            _frames.reset();
            _log.catchError("buildFrame", e);
        }
    });
}

void ViewActivityParticipants::buildFrame() {
    if (!_activity) {
        _frames.reset();
        return;
    }
    _budget.start();
    // The first slice of a full build comes in the frame that draws the new list: it makes the
    // rows that fill the view, and the next frames make the rest.
    const bool fillView = std::exchange(_firstSlice, false);
    // Each frame makes at least one new row even when the budget is already spent, so the build
    // keeps advancing: in the worst case 50 participants take 50 frames.
    bool first = true;
    while (_nextParticipant < _participantsList.size() && (first || _budget.left())) {
        const ActivityParticipant* p = _participantsList[_nextParticipant++];
        // A row that an event already made is skipped, and does not count as the frame's one.
        if (_rows.contains(p->id())) continue;
        insertParticipant(*p);
        first = false;
        // In a view 600 high, the first slice ends once the rows reach 600, even with time left,
        // or earlier if the budget runs out.
        if (fillView && _list->contentHeight() >= _list->listHeight()) break;
    }
    if (_nextParticipant >= _participantsList.size()) _frames.reset();
}

// After an event during a build, the cursor comes back to the first participant without a row,
// which the new order may have put before it.
void ViewActivityParticipants::afterEvent() {
    dropEmptyHeaders();
    // Without a running build there is no cursor to correct.
    if (!_frames) return;
    _nextParticipant = 0;
    // If the order is now A, B, C and only A and C have rows, the cursor stops at 1 for B;
    // buildFrame() later skips C by itself.
    while (_nextParticipant < _participantsList.size() && _rows.contains(_participantsList[_nextParticipant]->id()))
        ++_nextParticipant;
    if (_nextParticipant >= _participantsList.size()) _frames.reset();
}

void ViewActivityParticipants::onAdded(const std::vector<ActivityParticipant*>& participants) {
    _log.info("Un ou plusieurs utilisateurs ont été ajoutés... (" + std::to_string(participants.size()) + ")");
    regroup();
    dropEmptyHeaders();
    std::vector<ActivityParticipant*> sorted;
    // Participants of an unlisted type have no rank and are left out.
    for (ActivityParticipant* p : participants)
        if (_order.contains(p->id())) sorted.push_back(p);
    // Inserting by rank makes the rows from top to bottom, and their pictures join the queue in
    // that order.
    std::sort(sorted.begin(), sorted.end(),
              [this](const ActivityParticipant* a, const ActivityParticipant* b) { return rankIn(_order, a->id()) < rankIn(_order, b->id()); });
    for (const ActivityParticipant* p : sorted) insertParticipant(*p);
    afterEvent();
}

void ViewActivityParticipants::onRemoved(const std::vector<ActivityParticipant*>& participants) {
    _log.info("Un ou plusieurs utilisateurs ont été supprimés... (" + std::to_string(participants.size()) + ")");
    regroup();
    // Uses only the id, and a participant whose row was not built yet is simply ignored. Headers
    // that this leaves without members go in afterEvent().
    for (const ActivityParticipant* p : participants) removeRow(p->id());
    afterEvent();
}

void ViewActivityParticipants::onUpdated(const std::vector<ActivityParticipant*>& participants) {
    _log.info("Un ou plusieurs utilisateur ont été mis à jour... (" + std::to_string(participants.size()) + ")");
    regroup();
    dropEmptyHeaders();
    // Two passes: this one refreshes the rows of the updated participants, the next one puts rows
    // where the new order wants them. A participant not yet reached by a build has no row here;
    // its data is read when the row is made.
    for (const ActivityParticipant* p : participants) {
        auto* row = dynamic_cast<ParticipantItemUI*>(_list->getListItemById(p->id()));
        if (!row) continue;
        // A participant whose new type is not listed leaves the list.
        if (!_order.contains(p->id())) {
            removeRow(p->id());
            continue;
        }
        row->setData(ParticipantItemUI::record(p->id(), p->displayName(), p->type(), p->email(), p->pictureURL()));
        if (row->pictureWaiting()) queuePicture(*row);
    }
    // Goes through the whole grouped list, not just the updated participants, and creates the
    // header of a group that has just gained its first member.
    for (const ActivityParticipant* p : _participantsList) {
        if (!_rows.contains(p->id())) continue;
        if (const auto g = groupOf(p->type())) ensureHeader(*g);
        // Out of the list first, so that the place counts the other rows only.
        const int from = _list->getListItemIndex(p->id());
        const std::size_t want = rankIn(_order, p->id());
        // A row stays where it is when its neighbours' ranks lie on the right sides of its own; a
        // missing neighbour at either end counts as right. This spares the full count below for
        // rows already in order.
        const bool before = from <= 0 || rankIn(_order, std::string(_list->idAt(std::size_t(from - 1)))) < want;
        const bool after = std::size_t(from + 1) >= _list->length() ||
                           rankIn(_order, std::string(_list->idAt(std::size_t(from + 1)))) > want;
        if (before && after) continue;
        // The place among the other rows, which stay in the grouped order.
        int target = 0;
        // Say the list holds header, A, B and a rename makes the order header 0, B 1, A 2. B comes
        // first: A before it ranks 2, so it must move, and only the header ranks lower, which
        // gives target 1. A then follows B correctly and stays.
        for (std::size_t i = 0; i < _list->length(); ++i) {
            const std::string other(_list->idAt(i));
            if (other != p->id() && rankIn(_order, other) < want) ++target;
        }
        _list->setListItemAt(p->id(), target);
    }
    dropEmptyHeaders();
    afterEvent();
}

void ViewActivityParticipants::queuePicture(ParticipantItemUI& row) {
    if (!row.pictureWaiting()) return;
    // Queued as a weak reference, because the row may leave the list before its turn comes.
    _pictureQueue.emplace_back(&row);
    pumpPictures();
}

std::size_t ViewActivityParticipants::picturesLoading() {
    // Entries whose row has gone are dropped before counting, so that a row removed in mid-load
    // gives its turn back.
    std::erase_if(_loading, [](const Loading& l) { return !l.row; });
    return _loading.size();
}

void ViewActivityParticipants::pumpPictures() {
    while (picturesLoading() < kPictureTurns && !_pictureQueue.empty()) {
        platform::events::Weak<ParticipantItemUI> next = _pictureQueue.front();
        _pictureQueue.pop_front();
        ParticipantItemUI* row = next.get();
        // Passes over rows that have gone, have no picture, or no longer wait for one, for
        // instance because they were queued twice; none of these takes a turn.
        if (!row || !row->pictureWaiting() || !row->picture()) continue;
        Loading loading{next, {}};
        // The address serves only to find the entry again and is not dereferenced.
        const void* key = row;
        loading.done = row->picture()->subscribe(base::ui::PictureLoader::COMPLETE, [this, key](platform::events::Event&) {
            std::erase_if(_loading, [key](const Loading& l) { return l.row.address() == key; });
            // The next pictures are started from a posted task and not from inside the completion
            // handler.
            context().runtime().post(*this, [this] { pumpPictures(); });
        });
        // The entry is stored before the picture starts, so that a completion raised during
        // startPicture() finds it and frees the turn.
        _loading.push_back(std::move(loading));
        row->startPicture();
    }
}

std::vector<std::string> ViewActivityParticipants::rowIds() const {
    std::vector<std::string> ids;
    if (!_list) return ids;
    for (std::size_t i = 0; i < _list->length(); ++i) ids.emplace_back(_list->idAt(i));
    return ids;
}

void ViewActivityParticipants::unload() {
    if (unloaded()) return;
    // The build and the subscriptions end before the containers they work on are emptied.
    // _participantsList and _order are only a view of the activity, which keeps its participants.
    _frames.reset();
    _lifetime.release();
    _loading.clear();
    _pictureQueue.clear();
    _participantsList.clear();
    _order.clear();
    _rows.clear();
    ActivityTab::unload();
}

}  // namespace ui::views::activities::activity
