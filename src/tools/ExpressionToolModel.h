#pragma once

#include "model/ExprLayer.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <optional>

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
