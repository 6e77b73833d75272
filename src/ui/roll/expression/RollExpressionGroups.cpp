/*
 * Works out which notes share an expression shape and which stretch of it belongs to each.
 * planExprGroup finds the group, recovers its phrase (a start and length in beats), lists the
 * members and then the joining notes, and gives each entry its from and to as fractions of the
 * phrase. applyPitchSpreadToPlan can afterwards replace those fractions with places taken from
 * groupNotesByOnset. Nothing here changes a note; callers get a plan back. The last functions
 * translate lane numbers and look up lane colours.
 */
#include "ui/roll/expression/RollExpressionGroups.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/types/NoteOnsetGroups.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double noPhrase = 1.0e-9;

double phrasePosition (const NoteData& note) noexcept { return note.curveOrigin(); }

/** The note's part of a phrase; 0..1 for a phrase shorter than 1e-9 beat. */
std::pair<double, double> partIn (const NoteData& note, double start, double length) noexcept
{
    // Written as a negated comparison so that a length that is not a number also gets the full
    // range, as does a zero length, which would otherwise divide by zero.
    if (! (length >= noPhrase))
        return { 0.0, 1.0 };

    const double position = phrasePosition (note);
    // In a phrase at 4..8, a note at 5 with length 1 gets 0.25..0.5. The values are not clamped,
    // so a note outside the phrase gets values outside 0..1.
    return { (position - start) / length, (position + note.length - start) / length };
}

const ExprLayer* firstLayerOfGroup (const NoteData& note, int group) noexcept
{
    for (const auto& layer : note.exprLayers)
        if (layer.group == group)
            return &layer;

    return nullptr;
}

bool contains (const std::set<int>* ids, int id) { return ids != nullptr && ids->count (id) > 0; }
} // namespace

//==============================================================================
ExprGroupPlan planExprGroup (const std::vector<NoteData>& notes, const std::set<int>& noteIds, int target,
                             int pinnedGroup, const std::set<int>* joiningIds, bool rephrase)
{
    // A pinned group matches on its number alone, whatever lane the layer is on; without one, a
    // grouped layer on the target lane matches.
    const auto matches = [target, pinnedGroup] (const ExprLayer& layer)
    { return pinnedGroup > 0 ? layer.group == pinnedGroup : (layer.target == target && layer.group > 0); };

    const auto firstMatching = [&matches] (const NoteData& note) -> const ExprLayer*
    {
        for (const auto& layer : note.exprLayers)
            if (matches (layer))
                return &layer;

        return nullptr;
    };

    ExprGroupPlan plan;

    // The group: the pinned one, or the one every tool note (joining notes aside) carries on the lane
    int group = pinnedGroup > 0 ? pinnedGroup : 0;
    bool mixed = false;
    std::set<int> groupsSeen;

    if (pinnedGroup <= 0)
    {
        for (const auto& note : notes)
        {
            if (noteIds.count (note.id) == 0 || contains (joiningIds, note.id))
                continue;

            // Collects every matching group, not just the first of each note, because a mixed plan
            // reports how many distinct ones there are.
            for (const auto& layer : note.exprLayers)
                if (matches (layer))
                    groupsSeen.insert (layer.group);

            if (const auto* layer = firstMatching (note))
            {
                // The first group met sets the candidate and a different one later marks the
                // selection as mixed. Notes without a matching layer do not count against it; they
                // become joining notes below.
                if (group == 0)
                    group = layer->group;
                else if (layer->group != group)
                    mixed = true;
            }
        }
    }

    if (mixed)
    {
        // Notes in groups 2 and 3 give distinctGroups 2 and fall through to the "no group" plan.
        plan.distinctGroups = (int) groupsSeen.size();
        group = 0;
    }

    if (group <= 0)
    {
        // No group: one new entry per tool note over the span of the tool's notes
        std::vector<const NoteData*> covered;

        for (const auto& note : notes)
            if (noteIds.count (note.id) > 0)
                covered.push_back (&note);

        std::tie (plan.phraseStart, plan.phraseLength) = exprNoteSpan (covered);

        for (const auto* note : covered)
        {
            const auto [from, to] = partIn (*note, plan.phraseStart, plan.phraseLength);
            plan.entries.push_back ({ note->id, from, to, false });
        }

        return plan;
    }

    plan.group = group;

    // Free members: some member layer is neither locked nor spread across pitch
    bool freeMembers = false;
    const ExprLayer* phraseSource = nullptr;
    const NoteData* partSourceNote = nullptr;
    const ExprLayer* partSource = nullptr;

    for (const auto& note : notes)
    {
        if (contains (joiningIds, note.id))
            continue;

        if (const auto* layer = firstLayerOfGroup (note, group))
        {
            freeMembers = freeMembers || (! layer->lockToNote && layer->spread != 2);

            // The first member with a usable stored phrase supplies it, so the order of notes
            // decides if members should disagree.
            if (phraseSource == nullptr && layer->phraseLength > noPhrase)
                phraseSource = layer;

            if (partSource == nullptr && layer->to - layer->from > noPhrase)
            {
                partSource = layer;
                partSourceNote = &note;
            }
        }
    }

    if (phraseSource != nullptr)
    {
        plan.phraseStart = phraseSource->phraseStart;
        plan.phraseLength = phraseSource->phraseLength;
    }
    else if (partSource != nullptr)
    {
        // Without a stored phrase it is worked back from one member's part: a note at 6 with
        // length 1 and part 0.5..0.75 gives a length of 1 / 0.25 = 4 and a start of 6 - 0.5 * 4 =
        // 4.
        plan.phraseLength = partSourceNote->length / (partSource->to - partSource->from);
        plan.phraseStart = phrasePosition (*partSourceNote) - partSource->from * plan.phraseLength;
    }

    const bool hasPhrase = plan.phraseLength > noPhrase;
    std::vector<const NoteData*> covered;

    for (const auto& note : notes)
    {
        if (contains (joiningIds, note.id))
            continue;

        // Members are listed whether or not the tool has them selected, since they all share the
        // shape; selectedMemberCount keeps the selected ones apart.
        const auto* layer = firstLayerOfGroup (note, group);

        if (layer == nullptr)
            continue;

        ExprPlanEntry entry { note.id, layer->from, layer->to, true };

        // Unlocked members are measured again from where they now lie, so a moved note gets the
        // part under its new position. Locked ones keep their stored part.
        if (freeMembers && hasPhrase && ! layer->lockToNote)
            std::tie (entry.from, entry.to) = partIn (note, plan.phraseStart, plan.phraseLength);

        plan.entries.push_back (entry);
        // covered must grow in step with plan.entries, because the re-phrasing at the end pairs
        // the two by index.
        covered.push_back (&note);
        ++plan.memberCount;

        if (noteIds.count (note.id) > 0)
            ++plan.selectedMemberCount;
    }

    for (const auto& note : notes)
    {
        if (noteIds.count (note.id) == 0)
            continue;

        // A note named in joiningIds counts as joining even if it already carries a layer of the
        // group; the member pass left it out.
        if (! contains (joiningIds, note.id) && firstMatching (note) != nullptr)
            continue;

        const auto [from, to] = partIn (note, plan.phraseStart, hasPhrase ? plan.phraseLength : 0.0);
        plan.entries.push_back ({ note.id, from, to, false });
        covered.push_back (&note);
        ++plan.joiningCount;
    }

    // Joining notes can stretch the phrase, so every part is measured again, locked members
    // included. A member at 4..6 joined by a note at 6..8 makes the phrase 4..8, and the two get
    // 0..0.5 and 0.5..1.
    if (plan.joiningCount > 0 || rephrase)
    {
        std::tie (plan.phraseStart, plan.phraseLength) = exprNoteSpan (covered);

        for (size_t i = 0; i < plan.entries.size(); ++i)
            std::tie (plan.entries[i].from, plan.entries[i].to) =
                partIn (*covered[i], plan.phraseStart, plan.phraseLength);
    }

    return plan;
}

ExprGroupPlan applyPitchSpreadToPlan (ExprGroupPlan plan, const std::vector<NoteData>& notes, const ShapeSpec& spec)
{
    if (spec.spread != 2 || plan.entries.empty())
        return plan;

    std::map<int, const NoteData*> byId;

    for (const auto& note : notes)
        byId.emplace (note.id, &note);

    // Stored places stand only if every entry is a member already spread across pitch with the
    // same byOrder and perStack. One joining note or one changed setting means all places are
    // worked out anew.
    const auto keepsStoredPlaces = [&]
    {
        if (plan.group <= 0 || plan.joiningCount > 0)
            return false;

        for (const auto& entry : plan.entries)
        {
            const auto found = byId.find (entry.noteId);
            const auto* layer = found != byId.end() ? firstLayerOfGroup (*found->second, plan.group) : nullptr;

            if (! entry.member || layer == nullptr || layer->spread != 2 || layer->byOrder != spec.byOrder
                || layer->perStack != spec.perStack)
                return false;
        }

        return true;
    };

    if (keepsStoredPlaces())
        return plan;

    // Only the plan's notes are grouped, so other notes sounding at the same time do not affect
    // the places.
    std::vector<NoteData> covered;

    for (const auto& entry : plan.entries)
        if (const auto found = byId.find (entry.noteId); found != byId.end())
            covered.push_back (*found->second);

    const auto places = groupNotesByOnset (covered, spec.byOrder, spec.perStack);

    for (auto& entry : plan.entries)
        if (const auto found = places.find (entry.noteId); found != places.end())
            entry.from = entry.to = found->second;

    return plan;
}

std::pair<double, double> exprNoteSpan (const std::vector<const NoteData*>& notes)
{
    bool any = false;
    double first = 0.0, last = 0.0;

    for (const NoteData* note : notes)
    {
        // Measured from curveOrigin(), the same position partIn uses; a different origin here
        // would shift every part within the phrase.
        const double position = phrasePosition (*note);
        first = any ? std::min (first, position) : position;
        last = any ? std::max (last, position + note->length) : position + note->length;
        any = true;
    }

    // The first note sets both ends, so a span that begins after beat 0 is not stretched back to
    // 0. An empty list gives a start and length of 0, which partIn turns into the full range.
    return any ? std::make_pair (first, last - first) : std::make_pair (0.0, 0.0);
}

//==============================================================================
int exprLaneToPanelLane (int target) noexcept
{
    if (target == 3)
        return 0;

    // Lane 3 comes first on the panel and the others move down by one: 0, 1 and 2 become 1, 2 and
    // 3. Targets outside the range are clamped, so 7 ends up at 3 and -1 at 1.
    return std::clamp (target, 0, 2) + 1;
}

int panelLaneToExprLane (int panelLane) noexcept
{
    if (panelLane == 0)
        return 3;

    // The inverse of exprLaneToPanelLane for 0..3; other panel lanes give -1 rather than being
    // clamped.
    return panelLane >= 1 && panelLane <= 3 ? panelLane - 1 : -1;
}

juce::uint32 exprLaneColour (int target)
{
    static constexpr juce::uint32 defaults[] = { 0xffffc93c, 0xff3ff0a0, 0xff5fe0ff, 0xffff4d3a };
    // The clamp keeps the index inside the four defaults for any target.
    const int slot = std::clamp (target, 0, 3);
    return resolveUiColour (2 + slot, defaults[slot]);
}

} // namespace velmora::ui
