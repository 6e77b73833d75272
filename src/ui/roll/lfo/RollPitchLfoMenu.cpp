/*
 * Builds the popup menu of one pitch LFO and carries out the entry picked. Showing the menu keeps
 * only the note id and LFO index for the callback, so the note is looked up again once a result
 * arrives. Editing works out which pitch points the LFO covers and hands that range to the pitch
 * LFO binding, while baking and deleting go straight to the note commands.
 */
#include "ui/roll/lfo/RollPitchLfoMenu.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
namespace pitchlfomenu
{
// These ids come back as the menu result; a result matching none of them, such as 0, does nothing
// in handlePitchLfoMenuResult.
enum : int
{
    edit = 1,
    bake = 2,
    remove = 3
};
} // namespace pitchlfomenu
} // namespace

//==============================================================================
RollMenu RollPitchLfoMenu::buildPitchLfoMenu()
{
    RollMenu menu;
    menu.addItem (pitchlfomenu::edit, "Edit LFO")
        .addItem (pitchlfomenu::bake, "Bake LFO to Points")
        .addSeparator()
        .addItem (pitchlfomenu::remove, "Delete LFO");
    return menu;
}

void RollPitchLfoMenu::showPitchLfoMenu (int noteId, int lfoIndex, juce::Point<float> position)
{
    // The menu belongs to the surface's owner: while the surface lives, so does this part
    juce::Component::SafePointer<juce::Component> safe (&surface);
    const auto menu = buildPitchLfoMenu();
    menu.show (RollMenu::optionsAt (surface, position),
               [this, safe, noteId, lfoIndex] (int result)
               {
                   if (safe != nullptr)
                       handlePitchLfoMenuResult (noteId, lfoIndex, result);
               });
}

void RollPitchLfoMenu::editLfo (int noteId, int lfoIndex)
{
    // The indices below are taken from the working note, so it is brought up to date with the
    // store first.
    ctx.document.syncNotesFromStore();

    // The window opens over the pitch points the LFO spans
    if (const auto* note = ctx.document.findWorkingNote (noteId);
        note != nullptr && lfoIndex >= 0 && lfoIndex < (int) note->lfos.size())
    {
        const auto& lfo = note->lfos[(size_t) lfoIndex];
        const auto& points = note->pitchPoints;
        // The whole point list is the starting range, kept on a side where no point passes the
        // test below.
        int start = 0, end = (int) points.size() - 1;

        // With points at 0, 0.25, 0.5 and 1, an LFO from 0.25 to 0.5 gives start 1 and end 2. One
        // from 0.3 to 0.4 gives start 2 and end 1, and that crossing is how an LFO between points
        // is recognised.
        for (int i = 0; i < (int) points.size(); ++i)
            if (points[(size_t) i].t >= lfo.t0 - 0.001)
            {
                start = i;
                break;
            }

        for (int i = (int) points.size() - 1; i >= 0; --i)
            if (points[(size_t) i].t <= lfo.t1 + 0.001)
            {
                end = i;
                break;
            }

        // An LFO that does not sit on points: its anchors, else the points around it
        if (start >= end && lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1 && lfo.ai1 < (int) points.size())
        {
            start = lfo.ai0;
            end = lfo.ai1;
        }
        else if (start >= end)
        {
            start = 0;
            end = (int) points.size() - 1;
        }

        pitchLfo.editPitchLfo (noteId, lfoIndex, start, end);
    }

    ctx.services.repaintCanvas();
}

void RollPitchLfoMenu::handlePitchLfoMenuResult (int noteId, int lfoIndex, int result)
{
    switch (result)
    {
        case pitchlfomenu::edit:
            editLfo (noteId, lfoIndex);
            break;
        case pitchlfomenu::bake:
            RollNoteCommands::bakeLfo (ctx, noteId, lfoIndex);
            break;
        case pitchlfomenu::remove:
            RollNoteCommands::deleteLfo (ctx, noteId, lfoIndex);
            break;
        default:
            break;
    }
}

} // namespace velmora::ui
