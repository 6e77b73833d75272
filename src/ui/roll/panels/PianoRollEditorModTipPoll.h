#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include <juce_events/juce_events.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The modifier tip's poll: a 33 ms timer that the canvas's pointer move starts. Each tick hides the tip and
    stops once the pointer has left the canvas (and its children) with no Cut press running, rebuilds the tip
    when Shift, Ctrl or Alt changed (repainting the whole canvas during a Cut press, whose line shows what the
    keys do), and repaints the tip's area once it is due.

    It keeps a plain pointer to the canvas that owns it. Message thread only.
*/
class PianoRollEditor::ModTipPoll : public juce::Timer
{
public:
    static constexpr int intervalMs = 33;

    explicit ModTipPoll (PianoRollEditor& canvas) noexcept
        : roll (&canvas)
    {
    }

    ~ModTipPoll() override { stopTimer(); }

    /** Starts the poll at 33 ms unless it runs already. */
    void startPolling()
    {
        if (! isTimerRunning())
            startTimer (intervalMs);
    }

    void timerCallback() override;

    /** Shift 1, Ctrl 2, Alt 4: from the installed key-state hook when one is set, else the framework's current
        modifier keys.
    */
    int readModifiers() const;

    /** Milliseconds of the high-resolution clock, or of the installed clock. */
    double now() const;

    /** Rebuilds the modifier tip beside the pointer from the tool, the held keys and what lies under the pointer. */
    void updateModifierTip();
    /** Hides the modifier tip shown next to the pointer. */
    void hideModifierTip();

    /** A key-state hook and a clock to read instead of the framework's (tests install their own). */
    std::function<int()> modifierSource;
    std::function<double()> clock;

private:
    PianoRollEditor* roll;

    JUCE_DECLARE_NON_COPYABLE (ModTipPoll)
};

} // namespace velmora::ui
