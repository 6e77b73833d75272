#pragma once

#include "model/notes/types/ExprLayer.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the Expression tool window does to its settings, apart from any control: the target switch with its
    velocity memory, typed and slid amounts, the value texts, the button presets, and its own settings history.
*/
namespace exprwindow
{
/** The window's settings and what it remembers besides. */
struct State
{
    ShapeSpec settings;
    int shapePreset = 2; ///< the chosen shape button, -1 drawn or loaded
    int depthPreset = 0;
    int speedPreset = 0;
    double tempoBpm = 120.0;
    bool lengthSetByUser = false;

    // What switching to velocity replaced.
    bool spreadWasForced = false;
    bool comboWasSwapped = false;
    int savedCombine = 2;
    double savedDepth = 1.0;
    int savedDirection = 0;
};

/** A new window's state: the swell with flat envelopes. */
State makeInitialState();

/** True when the cycles control shows a cycle length: spread each note with time fit. */
bool isTimeMode (const ShapeSpec& s);

/** Switches the target; velocity has no each-note spread and starts from a gentle scale, which switching back undoes
    when the user left it alone.
*/
void setTarget (State& state, int target);

/** which 0: the depth 0..1; otherwise the cycles on quarters 0.25..128, or in time mode a 1-based index into the
    cycle lengths.
*/
void setAmount (State& state, int which, double value);

/** The cycle length in beats, clamped to 1/64..64; marks it chosen by the user. */
void setCycleLength (State& state, double beats);

/** Chooses shape button i (0..8): its points, looping and centred for the periodic waves (5..8). */
void chooseShape (State& state, int index);

/** Loads settings from a group: presets become -1, the velocity memory is cleared. */
void loadSettings (State& state, const ShapeSpec& settings);

/** "1×", "1.25×", or in time mode the cycle length as "125ms", "1.5s", "12.0s". A tempo under 1 BPM counts as 1. */
juce::String cyclesFieldText (const State& state);

/** The depth as a whole percentage followed by "%". */
juce::String depthFieldText (const State& state);

/** Applies typed text; false (nothing changed) when it reads as empty or not positive. */
bool typeCycles (State& state, const juce::String& text);
bool typeDepth (State& state, const juce::String& text);

/** The shape canvas's top and bottom labels for the combine mode and direction. */
std::pair<juce::String, juce::String> shapeLabels (const ShapeSpec& s);

/** The layout key: 16 for velocity, + 2 for replace, + 4 x spread, + 1 in time mode. */
int layoutKey (const ShapeSpec& s);

/** The shape loops when it has more than one point and its ends meet within 1e-6. */
bool shapeLoops (const CurvePointList& shape);

//==============================================================================
// The chip rows the window draws itself.

/** A spread card: unless the target is velocity and the card is "Each note"; false when nothing changed. */
bool chooseSpread (State& state, int spread);

/** "Fit to the note" (0) or "Every set time" (1). Switching to time fit before the user chose a length derives one
    from the notes: the median of the positive lengths (the upper of two middles) over the cycles (at least 0.25),
    clamped to 1/64..64, and loops when there is more than one cycle.
*/
void chooseFit (State& state, int fit, const std::vector<double>& noteLengths);

/** The cycle chips 1x 2x 4x 8x 16x and the length chips 1/16 1/8 1/4 1/2 1 beat 2 beats. */
constexpr double cycleChipValues[] = { 1.0, 2.0, 4.0, 8.0, 16.0 };
constexpr double lengthChipValues[] = { 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0 };

/** The chip that shows the current value (within 1e-9), or -1. */
int selectedCycleChip (const ShapeSpec& s);
int selectedLengthChip (const ShapeSpec& s);

/** The group header's status: groups selected, the unlink case, or the note count with the notes joining. */
juce::String groupStatusText (int groupsSelected, bool unlinkCase, int selectedInGroup, int groupNoteCount,
                              int noteCount, int joiningCount);

/** The one-line summary beside the Advanced toggle, and its colour. */
struct AdvancedSummary
{
    juce::String text;
    juce::uint32 colour = 0xff64748b;
};
AdvancedSummary advancedSummary (const ShapeSpec& s, bool notesHaveOwnCurves, bool notesAreChopped);

//==============================================================================
/** One history entry: the settings and the three preset indexes. */
struct Snap
{
    ShapeSpec settings;
    int shapePreset = 2, depthPreset = 0, speedPreset = 0;
};

Snap capture (const State& state);

/** The window's undo and redo of its settings (at most 200 undo entries). */
class SnapHistory
{
public:
    static constexpr size_t maxUndo = 200;

    void markDirty() noexcept { dirty = true; }

    /** The first call records the base; later ones push the base when dirty (and forced, or no button is held). */
    bool commit (const Snap& now, bool force, bool mouseButtonHeld);

    /** Undo or redo after committing now: the entry to restore, or nothing. */
    std::optional<Snap> step (const Snap& now, bool undo, bool mouseButtonHeld);

    /** After a restore: the restored state is the new base. */
    void rebase (const Snap& now);

    size_t undoCount() const noexcept { return undoList.size(); }
    size_t redoCount() const noexcept { return redoList.size(); }

private:
    std::deque<Snap> undoList, redoList;
    Snap base;
    bool hasBase = false;
    bool dirty = false;
};
} // namespace exprwindow

} // namespace velmora::ui
