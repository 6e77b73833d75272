#pragma once

#include "ui/roll/canvas/RollContext.h"

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPitchLfoBinding;
class RollSpanLfoBinding;
struct RollToolWindows;

/**
    What follows an edit of a note, of its expression curves or of a CC lane that a part made in the store: the
    working copy is re-read, the note's LFOs are refitted to the edited curve (a lane's LFO regions rebaked), and
    an open LFO window on what changed follows it.

    Message thread only.
*/
class RollEditHooks
{
public:
    /** The tool windows and both LFO bindings must outlive it. */
    RollEditHooks (const RollContext& context, const RollToolWindows& toolWindows, RollPitchLfoBinding& pitchLfoBinding,
                   RollSpanLfoBinding& spanLfoBinding) noexcept
        : ctx (context)
        , windows (toolWindows)
        , pitchLfo (pitchLfoBinding)
        , spanLfo (spanLfoBinding)
    {
    }

    /** A note's pitch curve changed in the store. */
    void noteEdited (int noteId);

    /** A note's pressure, slide or pan curve changed in the store. */
    void expressionEdited (int noteId);

    /** A CC lane changed in the store. */
    void laneEdited (int laneId);

private:
    RollContext ctx;
    const RollToolWindows& windows;
    RollPitchLfoBinding& pitchLfo;
    RollSpanLfoBinding& spanLfo;

    JUCE_DECLARE_NON_COPYABLE (RollEditHooks)
};

} // namespace velmora::ui
