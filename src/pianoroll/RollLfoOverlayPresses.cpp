/*
 * Answers presses on the widgets of the pitch LFO being edited: speed locks, phase button and
 * shape chip, tested in that order against the rectangles kept in edit.widgets. True means the
 * press was consumed.
 */
#include "RollLfoOverlay.h"

#include "PianoRollEditor.h"
#include "model/LfoRender.h"
#include "tools/LFODialog.h"

#include <algorithm>

bool RollLfoOverlay::pressLfoWidgets (const juce::MouseEvent& e, float x, float y)
{
    auto& edit = roll.lfoEdit;
    auto* store = roll.noteStore;

    if (! edit.isOpen() || store == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    const int noteId = edit.getNoteId(), index = edit.getIndex();
    const auto* note = roll.findWorkingNote (noteId);

    // The index is checked against the working note, whose LFO list may be shorter than when the
    // edit was opened.
    if (note == nullptr || index < 0 || index >= (int) note->lfos.size())
        return false;

    const auto& drawn = edit.widgets;
    const bool right = e.mods.isRightButtonDown();
    // An empty rectangle is refused first, since expanding it by 3 pixels would turn it into a
    // small target.
    const auto hits = [x, y] (juce::Rectangle<float> r) { return ! r.isEmpty() && r.expanded (3.0f).contains (x, y); };

    // The START and END speed locks
    for (int end = 0; end < 2; ++end)
        if (! right && hits (drawn.speedLocks[(size_t) end]))
        {
            roll.toggleLfoSpeedLock (end);
            return true;
        }

    // The phase button turns the wave upside down (an LFO without a shape of its own has the default sine)
    if (! right && hits (drawn.phaseButton))
    {
        auto shape = note->lfos[(size_t) index].shape;

        if (shape.empty())
            shape = makeDefaultSineShape();

        for (auto& p : shape)
        {
            // The handles are negated along with the value, so the curve between points is
            // mirrored too: value 0.8 with inY 0.1 becomes -0.8 with -0.1.
            p.value = std::clamp (-p.value, -1.0, 1.0);
            p.inY = -p.inY;
            p.outY = -p.outY;
        }

        // A shape that is its own mirror image, such as a flat line at 0, takes no undo state.
        if (shape != note->lfos[(size_t) index].shape)
        {
            store->pushUndoState();
            store->setPitchLfoShape (noteId, index, std::move (shape));
            roll.noteEdited (noteId);
            roll.syncNotesFromStore();
            roll.selectLfoDialogSpan (noteId, index);
        }

        roll.repaint();
        return true;
    }

    // The shape chip opens the LFO window on the LFO, between its anchors (else over the whole curve)
    if (hits (drawn.shapeChip))
    {
        const auto& lfo = note->lfos[(size_t) index];
        const int last = (int) note->pitchPoints.size() - 1;
        // Anchors count only when they are in order and within the points. With five points,
        // anchors 1 and 3 open that span, while 1 and 5 fall back to 0 to 4.
        const bool anchored = lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1 && lfo.ai1 <= last;
        roll.getToolLaunchers().getPitchLfo().editPitchLfo (noteId, index, anchored ? lfo.ai0 : 0,
                                                            anchored ? lfo.ai1 : last);

        if (roll.getToolWindows().lfoDialog != nullptr)
            roll.notifyTutorialAction ("shape");

        return true;
    }

    return false;
}
