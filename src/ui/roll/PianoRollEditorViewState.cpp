#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/TimeSignature.h"
#include "processor/plugin/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Zoom range accepted from a restored view: from four screens of rows down to a single row
constexpr float minVerticalZoom = 0.25f;
constexpr float maxVerticalZoom = 128.0f;
} // namespace

//==============================================================================
void PianoRollEditor::setViewport (const RollViewport& newViewport) noexcept
{
    viewport = newViewport;
    viewport.setCanvasSize (getWidth(), getHeight());
}

void PianoRollEditor::setView (float x, float y, float zx, float zy)
{
    document.syncNotesFromStore();
    viewport.setTimelineBeats (std::max (1, viewport.getTimelineBeats()));
    const float contentEnd = (float) viewport.getTimelineBeats();

    // Zoom factors divide the timeline and the keyboard: never zero, negative or not finite
    if (! std::isfinite (zx) || zx < 1.0f)
        viewport.setZoomX (1.0f);
    else
        viewport.setZoomX (std::min (zx, viewport.getMaxZoomX()));

    if (std::isfinite (zy))
        viewport.setZoomY (std::clamp (zy, minVerticalZoom, maxVerticalZoom));

    const float visibleRows = 128.0f / viewport.getZoomY();
    float lo = -visibleRows * 0.25f;
    float hi = (float) viewport.getRowCount() - visibleRows + visibleRows * 0.25f;

    if (lo > hi)
        lo = hi = (lo + hi) / 2.0f;

    float wanted = std::isfinite (y) ? y : lo;

    if (y == 55.0f && visibleRows > 1.0f)
        wanted = (float) viewport.pitchToRowPosition (72.0) - visibleRows / 2.0f + 0.5f;

    viewport.setScrollRow (wanted < lo ? lo : std::min (hi, wanted));

    const float maxX = contentEnd - contentEnd / viewport.getZoomX();
    const float margin = getHorizontalScrollMargin();
    const float wantedX = std::isfinite (x) ? x : 0.0f;

    viewport.setScrollBeat (wantedX < -margin ? -margin : std::min (std::max ({ maxX, 0.0f, -margin }), wantedX));
}

float PianoRollEditor::getHorizontalScrollMargin() const
{
    if (! getAppSettings().getBool ("viewBeforeBarOne"))
        return 0.0f;

    return (float) viewport.getTimelineBeats() / viewport.getZoomX() * 0.25f;
}

float PianoRollEditor::clampHorizontalScroll (float x, float maxScroll) const
{
    const float margin = getHorizontalScrollMargin();
    return x < -margin ? -margin : std::min (x, std::max (maxScroll, -margin));
}

//==============================================================================
void PianoRollEditor::setKeyAndScale (bool highlight, int root, int mode, bool flats)
{
    keyScale.setKeyAndScale (highlight, root, mode, flats);
    repaint();
}

void PianoRollEditor::setScaleFold (bool on)
{
    keyScale.setFolded (on);
    repaint();
}

//==============================================================================
void PianoRollEditor::setTimeSignature (int numerator, int denominator) noexcept
{
    snapping.setTimeSignature (numerator, denominator);
}

bool PianoRollEditor::setMeter (int numerator, int denominator)
{
    if (! isValidTimeSignature (numerator, denominator))
        return false;

    if (numerator == snapping.getTimeSigNumerator() && denominator == snapping.getTimeSigDenominator())
        return true;

    if (rollHost == nullptr)
        return false;

    if (playback.isRunning())
    {
        showStatusMessage ("Time signature applies when playback stops.", 4000);
        return false;
    }

    if (! rollHost->setTimeSignature (numerator, denominator))
        return false;

    setTimeSignature (numerator, denominator);
    repaint();
    return true;
}

void PianoRollEditor::setSongLength (bool isSet, double beats) noexcept
{
    hasSongLength = isSet;
    songLengthBeats = beats;
}

double PianoRollEditor::getBeatsPerBar() const noexcept { return snapping.getBeatsPerBar(); }

double PianoRollEditor::getBeatUnitLength() const noexcept { return snapping.getBeatUnitLength(); }

double PianoRollEditor::getSongLengthBeats() const noexcept
{
    if (hasSongLength && songLengthBeats > 0.0)
        return songLengthBeats;

    const double bar = getBeatsPerBar();

    if (document.notes.empty())
        return bar * 4.0;

    double latestEnd = 0.0;

    for (const auto& note : document.notes)
        latestEnd = std::max (latestEnd, note.start + note.length);

    return std::ceil (latestEnd / bar) * bar;
}

} // namespace velmora::ui
