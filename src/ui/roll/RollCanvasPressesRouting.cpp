#include "engine/settings/AppFolders.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollTuningPanels.h"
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
    const auto area = roll.getViewport().getNoteArea();
    juce::StringArray lines;
    lines.add ("paint probe at " + juce::String (p.x, 1) + ", " + juce::String (p.y, 1));
    lines.add ("roll " + juce::String (roll.getWidth()) + " x " + juce::String (roll.getHeight()) + ", note area "
               + area.toString());
    lines.add ("pixels per beat " + juce::String (roll.getViewport().getPixelsPerBeat(), 3) + ", row height "
               + juce::String (roll.getViewport().getRowHeight(), 3));
    lines.add ("beat " + juce::String (roll.getViewport().xToBeat (p.x), 4) + ", pitch "
               + juce::String (roll.getViewport().yToPitch (p.y), 3));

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

    if (! folder.createDirectory() || ! file.replaceWithText (text, false, false, "\r\n"))
    {
        roll.showStatusMessage ("paint probe: could not write " + file.getFullPathName(), probeMessageMs);
        return;
    }

    juce::SystemClipboard::copyTextToClipboard (text);
    roll.showStatusMessage ("Paint probe: copied to clipboard + " + file.getFullPathName(), probeMessageMs);
}

void RollCanvasPresses::pressKeyStrip (const juce::MouseEvent& e, float x, float y)
{
    const auto area = roll.getViewport().getNoteArea();

    if (! (x < area.getX() && y >= area.getY() && y < area.getBottom()) || e.mods.isRightButtonDown()
        || roll.getRollHost() == nullptr)
        return;

    const int key = roll.getViewport().yToNoteNumber (y);

    if (key < 0 || key > 127)
        return;

    if (roll.previews.auditionNote >= 0 && roll.previews.auditionNote != key)
        roll.previews.sendPreviewMidi (0x8f, (std::uint8_t) roll.previews.auditionNote, 0);

    roll.previews.sendPreviewMidi (0xef, 0x00, 0x40);

    if (roll.previews.previewAllowedFor (4))
    {
        roll.previews.sendPreviewMidi (0x9f, (std::uint8_t) key, 100);
        roll.previews.auditionNote = key;
    }
}

} // namespace velmora::ui
