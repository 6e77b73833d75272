#pragma once

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteLfo.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the LFO window computes from its settings, apart from any control: the LFO it renders, its read-outs, how
    it reads typed values, the depth rule for the wave's grid and labels, and its own undo history of settings.
*/
namespace lfowindow
{
/** The window's settings. */
struct Settings
{
    double t0 = 0.0, t1 = 1.0; ///< span across the note, 0..1
    double p0 = 0.0, p1 = 0.0; ///< curve values at the span's ends
    double cycles = 4.0;
    double depth = 2.0;
    CurvePointList shape, depthEnv, speedEnv;
    bool tied = true;
    bool followAllowed = true;
    bool follow = false;
    int speedAnchor = 0; ///< 0 START, 1 END, 2 BOTH
    bool keepFixedShown = true;
    bool perp = false;
    double noteBeats = 4.0;
    double tempoBpm = 120.0;
    double engineCapHz = 0.0; ///< 0: unknown
};

/** The LFO a preview renders: span, cycles, depth, modes and the three curves; everything else at its default. */
NoteLfo buildLfo (const Settings& s);

/** The cycles at full speed and the cycles played after the SPEED curve. */
struct CyclePlan
{
    double base = 0.0;
    double effective = 0.0;
};
CyclePlan planCycles (const Settings& s);

/** "About N cycles after the SPEED curve. ..." when the curve changes the count by more than 0.01, else the
    plain help text.
*/
juce::String cyclesTooltip (const Settings& s);

/** "· N.NN / beat": the cycles per beat every target gets with SAME SPEED. */
juce::String sameSpeedRateLabel (const Settings& s);

/** The rate read-out at the speed multiplier: "H.HH Hz  (B.BB cy/beat)", with the engine cap note when over it. A
    tempo under 1 BPM counts as 1.
*/
juce::String rateText (const Settings& s, double multiplier);

/** The engine's LFO cap from its sample rate and block size (0 when either is not positive). */
double engineCapHz (double sampleRate, int blockSize);

/** A typed cycle count or rate ("5hz", case and blanks ignored): the cycles 0.1..1000 it gives, or nothing. */
std::optional<double> parseCyclesEntry (const juce::String& text, const Settings& s);

/** A typed depth 0..48, or nothing. */
std::optional<double> parseDepthEntry (const juce::String& text);

/** The depth rule: the wave canvas's horizontal grid lines, and its top and bottom labels. */
int gridLinesForDepth (double depth);
juce::String topLabelForDepth (double depth);
juce::String bottomLabelForDepth (double depth);

/** The end badge's tooltips: LAND, FOLLOW, STEP. */
struct EndModeTexts
{
    juce::String land, follow, step;
};
EndModeTexts endModeTexts (bool followAllowed);

/** The grid table 2, 3, 4, 6, 8, 12, 16, 24, 32: one step up or down from the entry nearest the value (the
    smaller on a tie).
*/
int stepGridDivision (int value, bool up);

/** Window sizes at the UI scale. */
int scaledWidth (int uiScalePercent);
int scaledHeight (int uiScalePercent, bool multiTarget);

/** The nudge step for the held modifiers: 1/8 cycle, 1/64 with Shift, 1/4 with Ctrl or Cmd; Shift wins. */
double nudgeStep (bool shift, bool command);

//==============================================================================
/** One card of the preset view: the presets box's item id (from 100), the file's name, a subtitle and the
    thumbnail, the preset's wave over one span as 97 samples at x = i / 96 in -1..1.
*/
struct LfoPresetCard
{
    int id = 0;
    juce::String name, subtitle;
    std::vector<float> thumbnail;
};

/** The card of one ".vllfop" file. A file that can't be read as an object still gives a card with the defaults
    (4 cycles, depth 2, no curves).
*/
LfoPresetCard makeLfoPresetCard (const juce::File& file, int id);

/** The 97 thumbnail samples of a wave: shape over the speed plan, times the depth envelope. */
std::vector<float> presetThumbnail (double cycles, int speedAnchor, const CurvePointList& shape,
                                    const CurvePointList& depthEnv, const CurvePointList& speedEnv);

//==============================================================================
/** One state of the settings history. */
struct HistSnap
{
    double cycles = 0.0, depth = 0.0;
    CurvePointList shape, depthEnv, speedEnv;
    bool tied = true, follow = false, perp = false, lfoMatchSpeed = false;
    int speedAnchor = 0;

    /** Equal settings: numbers exactly equal, curves point by point on t, value and handles (flags not compared). */
    bool sameAs (const HistSnap& o) const;
};

/** The window's undo and redo of its settings: a commit every 100 ms records what changed since the last one. */
class SettingsHistory
{
public:
    static constexpr size_t maxUndo = 200;

    /** Records snap when it differs from the current state (the first commit only takes it as current). */
    void commit (const HistSnap& snap);

    /** Undo (undo = true) or redo after committing snap: the state to apply, or nothing when there is none. */
    std::optional<HistSnap> step (const HistSnap& snap, bool undo);

    size_t undoCount() const noexcept { return undoList.size(); }
    size_t redoCount() const noexcept { return redoList.size(); }

private:
    std::deque<HistSnap> undoList, redoList;
    HistSnap current;
    bool taken = false;
};
} // namespace lfowindow

} // namespace velmora::ui
