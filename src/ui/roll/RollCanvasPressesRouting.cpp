/*
 * Reports what the canvas knows about one position and plays keys from the strip left of the
 * notes. For the paint probe, buildPaintProbeText gathers geometry, layer, note and scroll as
 * text, and writePaintProbe saves that text before it touches the clipboard. pressKeyStrip turns a
 * press into preview MIDI and shares previews.auditionNote with the other audition code, so the
 * number kept there must be the note that was last started.
 */
#include "ui/roll/RollCanvasPresses.h"

#include "engine/settings/AppFolders.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollBoxGestures.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollPreviews.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int probeMessageMs = 4000;
} // namespace

// namespace

//==============================================================================
juce::String RollCanvasPresses::buildPaintProbeText (juce::Point<float> p) const
{
    const auto area = ctx.viewport.getNoteArea();
    juce::StringArray lines;
    lines.add ("paint probe at " + juce::String (p.x, 1) + ", " + juce::String (p.y, 1));
    lines.add ("roll " + juce::String (canvas.getCanvasWidth()) + " x " + juce::String (canvas.getCanvasHeight())
               + ", note area " + area.toString());
    lines.add ("pixels per beat " + juce::String (ctx.viewport.getPixelsPerBeat(), 3) + ", row height "
               + juce::String (ctx.viewport.getRowHeight(), 3));
    lines.add ("beat " + juce::String (ctx.viewport.xToBeat (p.x), 4) + ", pitch "
               + juce::String (ctx.viewport.yToPitch (p.y), 3));

    // The tests run in order and the header wins: a position above the note area reads "header"
    // even over the key column. Left of the area and not above it stays "keys", also below the
    // last row.
    juce::String place = "keys";

    if (p.y < area.getY())
        place = "header";
    else if (p.x >= area.getX())
        place = area.contains (p) ? "notes" : "bottom bar";

    lines.add ("layer " + place + ", note " + juce::String (noteAt (p.x, p.y)));
    lines.add ("scroll " + juce::String (ctx.viewport.getScrollBeat(), 3) + " / "
               + juce::String (ctx.viewport.getScrollRow(), 3) + ", zoom " + juce::String (ctx.viewport.getZoomX(), 3)
               + " / " + juce::String (ctx.viewport.getZoomY(), 3));
    return lines.joinIntoString ("\r\n") + "\r\n";
}

void RollCanvasPresses::writePaintProbe (juce::Point<float> p)
{
    const auto text = buildPaintProbeText (p);
    const auto folder = getUserDocumentsFolder();
    const auto file = folder.getChildFile ("paint_probe.txt");

    // createDirectory succeeds for a folder that already exists. If either step fails, the return
    // comes before the copy, so the clipboard keeps what it held.
    if (! folder.createDirectory() || ! file.replaceWithText (text, false, false, "\r\n"))
    {
        ctx.services.showStatusMessage ("paint probe: could not write " + file.getFullPathName(), probeMessageMs);
        return;
    }

    juce::SystemClipboard::copyTextToClipboard (text);
    ctx.services.showStatusMessage ("Paint probe: copied to clipboard + " + file.getFullPathName(), probeMessageMs);
}

void RollCanvasPresses::pressKeyStrip (const juce::MouseEvent& e, float x, float y)
{
    const auto area = ctx.viewport.getNoteArea();

    if (! (x < area.getX() && y >= area.getY() && y < area.getBottom()) || e.mods.isRightButtonDown()
        || ctx.rollHost == nullptr)
        return;

    const int key = ctx.viewport.yToNoteNumber (y);

    if (key < 0 || key > 127)
        return;

    // The old key's note-off has to go out before auditionNote is overwritten, since that field is
    // the one record here of which note to end.
    if (previews.auditionNote >= 0 && previews.auditionNote != key)
        previews.sendPreviewMidi (0x8f, (std::uint8_t) previews.auditionNote, 0);

    // Centres the pitch bend on channel 16 before the note-on: 0x40 * 128 + 0 = 8192, the middle
    // of 0 to 16383. A bend left by an earlier preview would otherwise detune this key.
    previews.sendPreviewMidi (0xef, 0x00, 0x40);

    if (previews.previewAllowedFor (4))
    {
        previews.sendPreviewMidi (0x9f, (std::uint8_t) key, 100);
        previews.auditionNote = key;
    }
}

} // namespace velmora::ui
