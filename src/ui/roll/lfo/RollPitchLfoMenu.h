#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPitchLfoBinding;

/**
    The menu of one pitch LFO on the canvas: Edit LFO (the LFO window over the pitch points the LFO spans),
    Bake LFO to Points and Delete LFO (each one undo step, through the note commands).

    Message thread only.
*/
class RollPitchLfoMenu
{
public:
    /** The menu opens over the surface; the pitch LFO binding opens the window. Both must outlive it. */
    RollPitchLfoMenu (const RollContext& context, RollPitchLfoBinding& pitchLfoBinding,
                      juce::Component& menuSurface) noexcept
        : ctx (context)
        , pitchLfo (pitchLfoBinding)
        , surface (menuSurface)
    {
    }

    /** The menu of one pitch LFO (1 Edit LFO, 2 Bake LFO to Points, 3 Delete LFO), shown at a roll position. */
    static RollMenu buildPitchLfoMenu();
    void showPitchLfoMenu (int noteId, int lfoIndex, juce::Point<float> position);
    void handlePitchLfoMenuResult (int noteId, int lfoIndex, int result);

    /** Opens the LFO window on one of the note's pitch LFOs, over the pitch points it spans (nothing for a
        missing note or LFO).
    */
    void editLfo (int noteId, int lfoIndex);

private:
    RollContext ctx;
    RollPitchLfoBinding& pitchLfo;
    juce::Component& surface;

    JUCE_DECLARE_NON_COPYABLE (RollPitchLfoMenu)
};

} // namespace velmora::ui
