#pragma once

#include "model/notes/types/ExprLayer.h"
#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

/** The Expression tool's groups as the roll plans them: which group the tool edits on a lane, and each
    note's part of the group's phrase. Plain functions over copies of notes.
*/

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One note the shape covers: its part (from, to) of the phrase, and whether it carries the group already. */
struct ExprPlanEntry
{
    int noteId = -1;
    double from = 0.0;
    double to = 1.0;
    bool member = false; ///< false: the note joins the group
};

/** What planExprGroup makes of the tool's notes for one lane. */
struct ExprGroupPlan
{
    int group = 0; ///< the group the tool edits on the lane; 0 none
    std::vector<ExprPlanEntry> entries;
    int memberCount = 0;
    int joiningCount = 0;
    int selectedMemberCount = 0; ///< members among the tool's own notes
    int distinctGroups = 0; ///< when the tool's notes carry different groups on the lane, how many
    double phraseStart = 0.0; ///< beats
    double phraseLength = 0.0;
};

/** The summary of the last shaping pass that the window and the Apply test read. */
struct ExprGroupInfo
{
    bool grouped = false;
    int count = 0;
    int joiningCount = 0;
    int group = 0;
    bool otherGroups = false;
};

/** What a shaping pass wrote into a note's layer of the edited group. */
struct ExprGroupBaseline
{
    int group = 0;
    double phraseStart = 0.0;
    double phraseLength = 0.0;
    double keyPitch = -1000.0;
    double from = 0.0;
    double to = 1.0;
};

/** The group plan of the notes (the tool's base copies) for a target lane (0 pressure, 1 slide, 2 pan,
    3 velocity). pinnedGroup > 0 takes that group; joiningIds (may be null) are notes added to the open tool;
    rephrase asks for a new phrase over all entries.
*/
ExprGroupPlan planExprGroup (const std::vector<NoteData>& notes, const std::set<int>& noteIds, int target,
                             int pinnedGroup, const std::set<int>* joiningIds, bool rephrase);

/** For a shape spread across pitch: each entry's part becomes its note's place among the notes sounding with it,
    unless the plan's members already carry such positions with the same options. Other shapes: unchanged.
*/
ExprGroupPlan applyPitchSpreadToPlan (ExprGroupPlan plan, const std::vector<NoteData>& notes, const ShapeSpec& spec);

/** The notes' phrase span (start, length in beats): earliest phrase position (the curve origin) to latest end;
    (0, 0) without notes.
*/
std::pair<double, double> exprNoteSpan (const std::vector<const NoteData*>& notes);

/** Lane numbers: the tool's targets (0 pressure .. 3 velocity) and the expression panel's tabs (0 velocity,
    1 pressure, 2 slide, 3 pan). A target below 0 maps to tab 1; a tab outside 0..3 to -1 (no lane).
*/
int exprLaneToPanelLane (int target) noexcept;
int panelLaneToExprLane (int panelLane) noexcept;

/** The lane colour of a target (pressure, slide, pan, velocity), through the colour hook when it answers. */
juce::uint32 exprLaneColour (int target);

} // namespace velmora::ui
