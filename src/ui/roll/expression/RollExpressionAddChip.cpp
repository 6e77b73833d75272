/*
 * Keeps a chip beside the notes that are selected but not yet in the expression tool's plan,
 * offering to add them. updateExprAddChip is made to be called often: it refreshes the window's
 * group information only when the selection hash changes, and rebuilds the chip only when a key
 * over the notes, target, group and view changes. A click posts the note ids back to the tool
 * through a weak reference. The chip is a child of windowParent but owned here, so
 * deleteExprAddChip detaches it before destroying it.
 */
#include "ui/roll/expression/RollExpressionTool.h"

#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/ExprShapeChips.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/sequence/NoteSequence.h"
#include "ui/tools/ExpressionToolDialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint64_t keyStart = 0x14650fb0739d0383ull;
constexpr std::uint64_t keyMultiplier = 0x100000001b3ull;

// Each value is folded into the result of the ones before, so their order matters as well as the
// values themselves.
void mixKey (std::uint64_t& key, std::int64_t value) noexcept { key = (key ^ (std::uint64_t) value) * keyMultiplier; }

// Rounds to a fixed step so that tiny differences leave the key alone: at factor 960 a start of
// 1.5 becomes 1440, and 1.5001 gives 1440 too.
std::int64_t scaled (double value, double factor) noexcept { return (std::int64_t) std::llround (value * factor); }
} // namespace

void RollExpressionTool::deleteExprAddChip()
{
    if (exprAddChip != nullptr)
        if (auto* parent = exprAddChip->getParentComponent())
            parent->removeChildComponent (exprAddChip.get());

    exprAddChip.reset();
}

void RollExpressionTool::updateExprAddChip()
{
    // Comes first because the steps below rely on the tool's members and plan, which would belong
    // to the replaced store.
    if (closeExpressionToolIfStoreReplaced())
        return;

    auto* window = getWindow();

    if (window == nullptr || ! window->isVisible())
    {
        deleteExprAddChip();
        // Forgetting the key makes the chip be built anew when the window is next shown, even if
        // notes and view are the same.
        exprAddChipKey = 0;
        return;
    }

    // A drag or a box in progress changes the selection on every move: the chip waits for the release
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    foldRollUndoSteps();

    const auto chosen = effectiveExprSelection();
    int hash = 17;

    // Unsigned arithmetic, since overflow in a signed int would be undefined. chosen yields the
    // ids in its own order, so an unchanged set gives the same hash.
    for (const int id : chosen)
        hash = (int) ((juce::uint32) hash * 31u + (juce::uint32) id);

    if (hash != exprSelectionHash)
    {
        exprSelectionHash = hash;
        const auto selectedMembers = (int) std::count_if (exprMemberIds.begin(), exprMemberIds.end(),
                                                          [&chosen] (int id) { return chosen.count (id) > 0; });
        window->setGroupInfo (exprInfo.grouped, exprInfo.count, selectedMembers, exprInfo.joiningCount, exprInfo.group,
                              exprInfo.otherGroups);
    }

    std::vector<const NoteData*> candidates;

    // Notes already in the plan are left out: the chip only offers what a click would newly add.
    // The pointers lead into the document's notes and are used only within this call.
    for (const auto& note : ctx.document.notes)
        if (chosen.count (note.id) > 0 && exprPlanIds.count (note.id) == 0)
            candidates.push_back (&note);

    const int target = window->getSettings().target;
    const int group = candidates.empty() ? 0 : planFor (target, false).group;

    std::uint64_t key = keyStart;

    for (const auto* note : candidates)
    {
        mixKey (key, note->id);
        mixKey (key, note->pitch);
        mixKey (key, scaled (note->start, 960.0));
    }

    mixKey (key, group);
    mixKey (key, target);
    // The screen positions of beat 0 and pitch 60 stand in for the scroll position, so scrolling
    // moves the chip although no note has changed. The factor 4 gives quarter-pixel steps.
    mixKey (key, scaled (viewport.beatToX (0.0), 4.0));
    mixKey (key, scaled (viewport.pitchToY (60.0), 4.0));
    mixKey (key, scaled (viewport.getRowHeight(), 16.0));

    if (key == exprAddChipKey)
        return;

    // Stored before the early returns below, so a result of "no chip" is remembered too and not
    // worked out again until something in the key changes.
    exprAddChipKey = key;
    deleteExprAddChip();

    if (candidates.empty())
        return;

    // The label says "Move" when some candidate already has a layer of another group on this lane.
    // With group 2 as the goal, a layer of group 3 gives "Move", while a note without a grouped
    // layer there gives "Add".
    const bool moving = std::any_of (candidates.begin(), candidates.end(),
                                     [target, group] (const NoteData* note)
                                     {
                                         return std::any_of (note->exprLayers.begin(), note->exprLayers.end(),
                                                             [target, group] (const ExprLayer& layer) {
                                                                 return layer.target == target && layer.group > 0
                                                                        && layer.group != group;
                                                             });
                                     });

    juce::String text (moving ? "Move " : "Add ");

    if (candidates.size() >= 2)
        text << (int) candidates.size() << " notes ";

    text << "to " << (group >= 1 ? "Group " + juce::String (group) : juce::String ("this shape"));

    juce::Rectangle<float> box;

    for (const auto* note : candidates)
    {
        const float x = viewport.beatToX (note->start);
        const juce::Rectangle<float> r (x, viewport.noteNumberToY (note->pitch),
                                        viewport.beatToX (note->start + note->length) - x, viewport.getRowHeight());

        // A note with no width on screen must not start or stretch the box the chip is placed by.
        if (r.isEmpty())
            continue;

        box = box.isEmpty() ? r : box.getUnion (r);
    }

    const auto area = viewport.getNoteArea();

    if (box.isEmpty() || area.isEmpty() || ! box.intersects (area))
        return;

    std::vector<int> ids;

    for (const auto* note : candidates)
        ids.push_back (note->id);

    auto chip = std::make_unique<ExprAddChip> (text, exprLaneColour (target), 1.0f);
    // The click carries ids rather than note pointers, which may no longer be valid by the time it
    // runs. The work is posted because adding notes can rebuild the chip, and a chip must not be
    // destroyed inside its own callback.
    chip->onClick = [this, weak = juce::WeakReference<RollExpressionTool> (this), ids]
    {
        RollToolLaunchers::postAfterCallback (windowParent,
                                              [weak, ids]
                                              {
                                                  if (auto* tool = weak.get())
                                                      tool->addNotesToExpressionTool (ids, true);
                                              });
    };

    const float width = (float) chip->getWidth(), height = (float) chip->getHeight();
    // With a note area at 60..800 and a chip 120 wide, a box starting at 750 puts the chip at 676;
    // a box that starts left of the area puts it at 64.
    const float x = box.getX() < area.getX()
                        ? area.getX() + 4.0f
                        : std::min (box.getX(), std::max (area.getRight() - width - 4.0f, area.getX() + 4.0f));
    float y = box.getY() - height - 6.0f;

    // Without room above the notes the chip goes below them: with the area's top at 40, a box at
    // 60 and a chip 24 high, y would be 30, under the limit of 44.
    if (y < area.getY() + 4.0f)
        y = box.getBottom() + 6.0f;

    chip->setTopLeftPosition ((int) std::lround (x), (int) std::lround (y));
    windowParent.addAndMakeVisible (*chip);
    exprAddChip = std::move (chip);
}

} // namespace velmora::ui
