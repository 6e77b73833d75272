/*
 * Decides who gets a mouse press on the roll. handlePress tries the takers in a fixed order, from
 * the paint probe and scrubbing through panels, buttons and lanes to the note area, ruler and key
 * strip, and returns at the first that takes the press, so moving a step changes who wins where
 * areas overlap. The gesture object carries what the press began, such as the note under it or an
 * armed drag-out, on to the later mouse events.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollTuningPanels.h"

#include "engine/settings/AppFolders.h"
#include "processor/plugin/RollHost.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int pressTimerMs = 33;
constexpr int probeMessageMs = 4000;
} // namespace

//==============================================================================
juce::String RollCanvasPresses::buildPaintProbeText (juce::Point<float> p) const
{
    const auto area = roll.getViewport().getNoteArea();
    juce::StringArray lines;
    lines.add ("paint probe at " + juce::String (p.x, 1) + ", " + juce::String (p.y, 1));
    lines.add ("roll " + juce::String (roll.getWidth()) + " x " + juce::String (roll.getHeight()) + ", note area "
               + area.toString());
    lines.add ("pixels per beat " + juce::String (roll.getViewport().getPixelsPerBeat(), 3) + ", row height "
               + juce::String (roll.getViewport().getRowHeight(), 3));
    lines.add ("beat " + juce::String (roll.getViewport().xToBeat (p.x), 4) + ", pitch "
               + juce::String (roll.getViewport().yToPitch (p.y), 3));

    // The header test comes first, so a point above the note area counts as header even over the
    // key column. Left of the area stays "keys"; from its left edge on, a point is "notes" inside
    // the area and "bottom bar" otherwise.
    juce::String place = "keys";

    if (p.y < area.getY())
        place = "header";
    else if (p.x >= area.getX())
        place = area.contains (p) ? "notes" : "bottom bar";

    lines.add ("layer " + place + ", note " + juce::String (roll.noteIndexAt (p.x, p.y)));
    lines.add ("scroll " + juce::String (roll.getViewport().getScrollBeat(), 3) + " / "
               + juce::String (roll.getViewport().getScrollRow(), 3) + ", zoom "
               + juce::String (roll.getViewport().getZoomX(), 3) + " / "
               + juce::String (roll.getViewport().getZoomY(), 3));
    return lines.joinIntoString ("\r\n") + "\r\n";
}

void RollCanvasPresses::writePaintProbe (juce::Point<float> p)
{
    const auto text = buildPaintProbeText (p);
    const auto folder = getUserDocumentsFolder();
    const auto file = folder.getChildFile ("paint_probe.txt");

    // The clipboard is filled only after the file is written, so a failure leaves its old content
    // in place.
    if (! folder.createDirectory() || ! file.replaceWithText (text, false, false, "\r\n"))
    {
        roll.showStatusMessage ("paint probe: could not write " + file.getFullPathName(), probeMessageMs);
        return;
    }

    juce::SystemClipboard::copyTextToClipboard (text);
    roll.showStatusMessage ("Paint probe: copied to clipboard + " + file.getFullPathName(), probeMessageMs);
}

//==============================================================================
void PianoRollEditor::handlePress (const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    const float x = (float) e.getPosition().x;
    const float y = (float) e.getPosition().y;
    const auto area = viewport.getNoteArea();

    gesture.beginPress ({ x, y });
    hideModifierTip();

    // Tested ahead of the panel guard, so the probe also works while a panel is open.
    if (mods.isLeftButtonDown() && mods.isCtrlDown() && mods.isShiftDown() && mods.isAltDown())
    {
        canvasPresses.writePaintProbe ({ x, y });
        repaint();
        return;
    }

    if (mods.isRightButtonDown() && mods.isAltDown() && ! isOverlayOpen() && x >= area.getX() && y >= area.getY())
    {
        gesture.scrub().active = true;
        gesture.scrub().startX = x;
        // A press left of beat 0 gives a negative beat, say -1.5, and scrubs to 0 instead.
        previews.scrubToBeat (std::max (0.0, viewport.xToBeat (x)));
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        repaint();
        return;
    }

    // Panel guard: the open panel's own step below takes the press
    if (isOverlayOpen())
    {
        // Passing true counts focus held by a child too, so a text field inside the roll does not
        // lose it to this press.
        if (! hasKeyboardFocus (true))
            grabKeyboardFocus();

        playback.startTimerIfStopped (pressTimerMs);

        // -1 stands for no note, so the rest of the gesture does not act on a note lying under the
        // panel.
        gesture.press().noteId = -1;
    }
    else if (repeatSpan.pressRepeatSpan (e) || pressQuickActionRail ({ x, y }) || pressModePills (e, { x, y })
             || navControls.navBarPress (x, y))
    {
        gesture.press().noteId = -1;
        return;
    }

    // Open panels, in the guard's order: each takes every press while it is open
    using P = InCanvasPanel;

    if (openPanels[(size_t) P::exportPanel])
    {
        exportPanel.press ({ x, y });
        return;
    }

    // Of these panels only tuningSnap is given the position here. For the others the press is just
    // kept from the roll beneath and a repaint follows.
    for (const auto panel : { P::adjustTiming, P::setPitch, P::stretchBpm, P::playbackSettings, P::tuningSnap,
                              P::mpeDefaults, P::mpeRecord, P::aiConnect, P::preferences })
    {
        if (openPanels[(size_t) panel])
        {
            if (panel == P::tuningSnap)
                getTuningPanels().pressPanel ({ x, y });

            repaint();
            return;
        }
    }

    // A press above the note area never looks for a note. onOtherNote is then true only for a note
    // that is not yet selected.
    gesture.press().noteId = y >= area.getY() ? noteIndexAt (x, y) : -1;
    gesture.press().onOtherNote = gesture.press().noteId >= 0 && ! selection.isNoteSelected (gesture.press().noteId);

    // Without a primary note the length from an earlier press stays in use.
    if (const auto* primary = document.findWorkingNote (selection.getPrimaryId()))
        stampPreviewLength = primary->length;

    if (dragOutButton.getBounds().contains (x, y))
    {
        // A right or popup click on the button is still taken, but does not arm a drag.
        if (! mods.isRightButtonDown() && ! mods.isPopupMenu())
        {
            gesture.dragOut().armed = true;
            dragOutButton.setPressed (true);
        }

        repaint (dragOutButton.getBounds().getSmallestIntegerContainer().expanded (2));
        return;
    }

    if (laneStrip.pressHeaderAndLanes (e))
        return;

    // The middle button always ends the press (on the edited pitch LFO it edits depth points)
    if (mods.isMiddleButtonDown())
    {
        if (x >= area.getX() && y >= area.getY() && lfoOverlay.pressLfoWidgets (e, x, y))
            return;

        canvasPresses.pressMiddleButton (x, y, mods.isShiftDown());
        return;
    }

    if (canvasPresses.pressGhostSweep (e, x, y) || canvasPresses.pressToolPill (x, y))
        return;

    // pressY may differ from y. It chooses between note area and ruler and is what the ruler
    // receives, while the note area and key strip handlers still get the real y.
    const float pressY = canvasPresses.moveSongEndStripPress (x, y);

    if (x >= area.getX() && pressY >= area.getY())
    {
        canvasPresses.handleNoteAreaPress (e, x, y);
        return;
    }

    if (canvasPresses.pressRuler (e, x, pressY))
        return;

    canvasPresses.pressKeyStrip (e, x, y);
}

// Sounds the key under the pointer through the preview MIDI path. It leaves at once for presses
// outside the key column, for the right button and when there is no roll host to play through.
void RollCanvasPresses::pressKeyStrip (const juce::MouseEvent& e, float x, float y)
{
    const auto area = roll.getViewport().getNoteArea();

    if (! (x < area.getX() && y >= area.getY() && y < area.getBottom()) || e.mods.isRightButtonDown()
        || roll.getRollHost() == nullptr)
        return;

    const int key = roll.getViewport().yToNoteNumber (y);

    // MIDI notes run from 0 to 127, and a value outside would be cut to a wrong byte by the casts
    // below.
    if (key < 0 || key > 127)
        return;

    // Ends the key still sounding before another starts. 0x8f is a note-off on channel 16, the
    // channel the messages below use as well.
    if (roll.previews.auditionNote >= 0 && roll.previews.auditionNote != key)
        roll.previews.sendPreviewMidi (0x8f, (std::uint8_t) roll.previews.auditionNote, 0);

    // Centres the pitch bend ahead of the note-on, so an earlier bend does not detune the key:
    // 0x40 as the high seven bits gives 64 * 128 = 8192, the middle value.
    roll.previews.sendPreviewMidi (0xef, 0x00, 0x40);

    if (roll.previews.previewAllowedFor (4))
    {
        roll.previews.sendPreviewMidi (0x9f, (std::uint8_t) key, 100);
        // Remembered so that the next key press or the mouse release can stop this note.
        roll.previews.auditionNote = key;
    }
}
