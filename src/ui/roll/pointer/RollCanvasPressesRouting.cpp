#include "ui/roll/pointer/RollCanvasPresses.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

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
void RollCanvasPresses::writePaintProbe (const juce::String& report)
{
    const auto folder = getUserDocumentsFolder();
    const auto file = folder.getChildFile ("paint_probe.txt");
    const bool written = folder.createDirectory() && replaceFileWithTextSafely (file, report, "\r\n");

    // The clipboard gets the report even when the file could not be written
    juce::SystemClipboard::copyTextToClipboard (report);

    if (! written)
    {
        ctx.services.showStatusMessage ("Paint probe: could not write " + file.getFullPathName()
                                            + " (the report is on the clipboard)",
                                        probeMessageMs);
        return;
    }

    ctx.services.showStatusMessage ("Paint probe: copied to clipboard + " + file.getFullPathName(), probeMessageMs);
}

void RollCanvasPresses::pressKeyStrip (const juce::MouseEvent& e, float x, float y)
{
    const auto area = ctx.viewport.getNoteArea();

    if (! (x < area.getX() && y >= area.getY() && y < area.getBottom()) || e.mods.isRightButtonDown()
        || ctx.rollHost == nullptr)
        return;

    auto& keys = stripPress.keyColumn;
    keys = {};

    // The column's right edge: a double press gives the keys their automatic width back, a single one resizes them
    if (RollCursors::keyStripEdgeAt (ctx.viewport, {}, x, y))
    {
        if (e.getNumberOfClicks() >= 2)
        {
            getAppSettings().setInt ("pianoKeyUserWidth", 0, true);
            canvas.keyStripWidthChanged();
            return;
        }

        keys.armed = keys.edgeResize = true;
        gesture.setDragMode (RollGesture::DragMode::panelResize);
        return;
    }

    // The drag that follows plays the keys it passes over, or scrolls the rows
    keys.armed = true;
    keys.pressY = y;
    keys.startRow = ctx.viewport.getScrollRow();

    const int key = ctx.viewport.yToNoteNumber (y);

    if (key < 0 || key > 127)
        return;

    if (previews.auditionNote >= 0 && previews.auditionNote != key)
        previews.sendPreviewMidi (0x8f, (std::uint8_t) previews.auditionNote, 0);

    // The key sounds at its tuned pitch: its bend goes out on channel 16 before the note-on
    const int bend = std::clamp (tuningCommands.keyboardTuningBend (key), 0, 16383);
    previews.sendPreviewMidi (0xef, (std::uint8_t) (bend & 0x7f), (std::uint8_t) ((bend >> 7) & 0x7f));

    if (previews.previewAllowedFor (4))
    {
        previews.sendPreviewMidi (0x9f, (std::uint8_t) key, 100);
        previews.auditionNote = key;
    }
}

bool RollCanvasPresses::dragKeyStrip (const juce::MouseEvent& e)
{
    auto& keys = stripPress.keyColumn;

    if (! keys.armed)
        return false;

    const float x = e.position.x, y = e.position.y;

    if (! std::isfinite (x) || ! std::isfinite (y))
        return true;

    if (keys.edgeResize)
    {
        getAppSettings().setInt ("pianoKeyUserWidth", juce::jlimit (28, 240, (int) std::lround (x)), false);
        canvas.keyStripWidthChanged();
        ctx.services.setCanvasCursor (juce::MouseCursor::LeftRightResizeCursor);
        return true;
    }

    const float dy = y - keys.pressY;
    const bool overKeys = x < ctx.viewport.getNoteArea().getX();

    // A drag that plays no keys along the column becomes a scroll after 4 px; the key that sounds is released then
    if (! keys.scrolling && std::abs (dy) > 4.0f && (previews.auditionNote < 0 || ! overKeys))
    {
        keys.scrolling = true;
        previews.stopAuditionNote();
    }

    if (keys.scrolling)
    {
        const float rowHeight = std::max (1.0f, ctx.viewport.getRowHeight());
        canvas.scrollRowsTo (ctx.viewport.clampVerticalScroll (keys.startRow - dy / rowHeight));
        ctx.services.setCanvasCursor (juce::MouseCursor::UpDownResizeCursor);
        ctx.services.repaintCanvas();
        return true;
    }

    if (previews.auditionNote < 0 || ! overKeys || ctx.rollHost == nullptr)
        return true;

    // Glissando: each new key under the pointer sounds at its tuned pitch; the same key again sends nothing
    const int key = ctx.viewport.yToNoteNumber (y);

    if (key < 0 || key > 127 || key == previews.auditionNote)
        return true;

    previews.sendPreviewMidi (0x8f, (std::uint8_t) previews.auditionNote, 0);
    previews.auditionNote = -1;

    const int bend = std::clamp (tuningCommands.keyboardTuningBend (key), 0, 16383);
    previews.sendPreviewMidi (0xef, (std::uint8_t) (bend & 0x7f), (std::uint8_t) ((bend >> 7) & 0x7f));

    if (previews.previewAllowedFor (4))
    {
        previews.sendPreviewMidi (0x9f, (std::uint8_t) key, 100);
        previews.auditionNote = key;
    }

    return true;
}

} // namespace velmora::ui
