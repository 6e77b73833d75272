#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "model/tools/RampEngine.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollToolLaunchers;
struct RollToolWindows;

/**
    The roll's side of Ramp: opens the Ramp window on the selected notes, re-ramps every kept note from its launch
    copy on each preview step (one store batch per step), and applies or takes the ramp back. Quick ramp repeats
    the last applied settings at once. A run adds at most one undo step, at Apply or the quick command, holding
    the notes as they were before; a run that changed nothing gives it back.
*/
class RollRampLauncher
{
public:
    RollRampLauncher (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                      RollToolLaunchers& owner);
    ~RollRampLauncher();

    /** The Ramp window on the selected notes (refused with a toast while another tool is open). */
    void showRampDialog();

    /** The last applied ramp on every selected note of at least 0.001 beat, one undo step (none when nothing
        changed); random depth keyed by each note's id.
    */
    void quickRamp();

    /** The open window's settings on every kept note, from its launch copy. */
    void previewRamp();
    void applyRamp();
    void cancelRamp();

    /** The settings quick ramp uses: those of the last Apply (7 semitones, 0.25 beat, into the start before any). */
    RampSettings lastRampSettings() const;

    /** The ids of the notes the open window works on, in working-copy order. */
    std::vector<int> sourceIds() const;

private:
    struct RampSource
    {
        int id = 0;
        CurvePointList pitchPoints;
        double start = 0.0, length = 1.0;
    };

    /** The depth factor of item key under the settings: 1 without random depth. */
    static double depthFactorFor (const RampSettings& settings, std::uint32_t key, std::uint32_t seed) noexcept;

    void rampOneNote (NoteSequence& store, const RampSource& source, const RampSettings& settings, double factor);
    void restoreSources (NoteSequence& store);
    void rampSourcesFromWindow (NoteSequence& store);
    void closeRampWindow();
    void refresh();

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollToolLaunchers& launchers;

    std::vector<RampSource> rampSources;

    // The last applied settings (quick ramp reads them); they live as long as the roll
    double lastRampDepth = 7.0;
    double lastRampTime = 0.25;
    bool lastRampExtend = false;
    bool lastRampAtEnd = false;
    bool lastRampRandomDepth = false;
    CurvePointList lastRampShape;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollRampLauncher)
    JUCE_DECLARE_NON_COPYABLE (RollRampLauncher)
};

} // namespace velmora::ui
