#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{
class PianoRollEditor;

/**
    The scripted view run the performance trace drives through the roll while it measures: a scenario (chosen by
    the environment variable "VELMORA_PERF_SCENARIO" when F10 starts the trace; none without it) becomes one of
    the roll's scripted step kinds, and every tick of the trace runs one step (PianoRollEditor::runScriptedViewStep)
    with a frame counter counting up from 0. Scenarios 6, 7 and 9 post their steps as messages instead, two a
    frame (steps 2n and 2n + 1). Stopping the trace ends the run (RollScriptedRun::finishScriptedViewStep) and
    hands back the stale-paint check's log, which the trace writes under the key "stale". Message thread only.
*/
class EditorTraceScenario
{
public:
    /** The step kind of a scenario: 2 -> 0, 3 -> 1, 4 -> 2, 5 -> 3, 6 -> 4, 7 -> 6, 8 -> 5, 9 -> 0, 10 and 11
        -> 7; -1 for any other scenario.
    */
    static int kindOfScenario (int scenario) noexcept;

    /** Whether the scenario posts its steps as messages, two a frame (6, 7 and 9). */
    static bool postsTwoAFrame (int scenario) noexcept;

    /** The scenario the environment asks for ("VELMORA_PERF_SCENARIO"), 0 when none or not a number. */
    static int scenarioFromEnvironment();

    /** Starts a run of the scenario (a scenario without a kind runs nothing). */
    void begin (int scenario) noexcept;

    /** One frame of the run, on the roll. */
    void tick (PianoRollEditor& roll);

    /** Ends the run on the roll; the trace's "stale" line ("stale: " and the check's records as JSON) when the
        run checked stale paint or logged anything, else empty.
    */
    juce::String end (PianoRollEditor& roll);

    bool isRunning() const noexcept { return kind >= 0; }
    int getKind() const noexcept { return kind; }
    int getFrame() const noexcept { return frame; }

private:
    int scenario = 0;
    int kind = -1;
    int frame = 0;
    std::shared_ptr<bool> live; ///< cleared when the run ends: steps still posted then run nothing
};

} // namespace velmora::ui
