/*
 * Keeps the roll's loop range and switch, and draws them. The loop itself lives in the playback
 * object: a pattern record holds the hand-set end and its flags, and a live loop holds the switch
 * and bounds, so this class stores little beyond hover marks and one kept copy for undoing a
 * press. Edits copy the pattern record, change some fields and write it back. The button, its
 * tooltip, the menu and the painting share the same end calculations, in which a hand-set end wins
 * over the end of the notes in whole bars.
 */
#include "ui/roll/RollLoop.h"

#include "processor/plugin/RollHost.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Stands for "no end" while the loop is off. Code that turns the end into a screen position uses
// shownEndBeats instead, as this value would land far outside the canvas.
constexpr double endlessSongBeats = 999999.0;
// In beats. A selection has to be longer than this to count as one, and loop edges closer than
// this to the selection's edges count as equal.
constexpr double loopSelectionEpsilon = 1.0e-6;
constexpr int loopRangeMessageMs = 4000, loopButtonMessageMs = 1500;
constexpr int maxLoopMenuTriggerCues = 16;
constexpr float loopFlagWidth = 13.0f, loopFlagHeight = 14.0f, placeholderFlagOffset = 16.0f;

// Numbering starts at 1 because a popup menu reports 0 when it is dismissed without a choice.
enum LoopMenuItem
{
    loopToSelection = 1,
    loopOnBar = 2,
    loopBarToEnd = 3,
    loopSwitch = 4,
    loopClear = 5,
    loopTrigger = 6
};

juce::String loopBeats1 (double beats) { return juce::String (beats, 1); }
} // namespace

RollLoop::RollLoop (const RollContext& context, RollPlayback& playbackToUse, RollLoopCanvas& canvasSide) noexcept
    : ctx (context)
    , playback (playbackToUse)
    , canvas (canvasSide)
{
}

//==============================================================================
bool RollLoop::isLoopOff() const noexcept { return ! playback.isLoopOn(); }

// Independent of the switch: markers can be set while the loop is off, which is how a loop can be
// turned off and on again without losing its range.
bool RollLoop::areLoopMarkersSet() const noexcept { return playback.getPatternLoop().endSetByHand; }

double RollLoop::getLoopStartBeats() const noexcept { return playback.getLoopStart(); }

// Gives -1 without hand-set markers, so callers test for a value above 0 before using it as an
// end.
double RollLoop::getLoopEndBeats() const noexcept
{
    return areLoopMarkersSet() ? playback.getPatternLoop().handSetEnd : -1.0;
}

// Takes unchecked values: a negative or non-finite start becomes 0, and the end is lifted to at
// least one beat after the start. A range of 3 to 3.25 is stored as 3 to 4, and a non-finite end
// gives a one-beat loop.
void RollLoop::setLoopRange (double start, double end)
{
    const double s = std::isfinite (start) ? std::max (start, 0.0) : 0.0;
    const double e = std::isfinite (end) ? std::max (end, s + 1.0) : s + 1.0;

    // Starts from the current record, so fields that are not assigned here keep their values.
    auto loop = playback.getPatternLoop();
    loop.start = s;
    loop.handSetEnd = e;
    loop.endSetByHand = true;
    loop.off = false;
    playback.setPatternLoop (loop);

    ctx.services.showStatusMessage ("Loop " + juce::String (s, 2) + " - " + juce::String (e, 2) + " b",
                                    loopRangeMessageMs);
    ctx.services.repaintCanvas();
}

// The quiet variant for a running drag: no status message, and no one-beat minimum, so an end
// dragged before the start gives an empty loop at the start (4 and 3 become 4 to 4). Non-finite
// input leaves the loop as it was.
void RollLoop::setDraggedLoop (double start, double end)
{
    if (! (std::isfinite (start) && std::isfinite (end)))
        return;

    auto loop = playback.getPatternLoop();
    loop.start = std::max (start, 0.0);
    loop.handSetEnd = std::max (end, loop.start);
    loop.endSetByHand = true;
    loop.off = false;
    playback.setPatternLoop (loop);
    ctx.services.repaintCanvas();
}

void RollLoop::clearLoopMarkers()
{
    auto loop = playback.getPatternLoop();
    loop.start = 0.0;
    loop.handSetEnd = -1.0;
    loop.endSetByHand = false;
    loop.off = true;
    playback.setPatternLoop (loop);
    // The live loop is reset as well as the pattern record. Its end falls back to the notes' end,
    // since the hand-set one has just been dropped.
    playback.setLoop (false, 0.0, getContentEndBeats());

    ctx.services.showStatusMessage ("Loop markers cleared", loopRangeMessageMs);
    ctx.services.repaintCanvas();
}

// Flips the switch and keeps the start. It neither repaints nor reports, so each caller has to do
// that itself.
void RollLoop::invertLoopSwitch()
{
    const bool on = ! playback.isLoopOn();
    // Without markers the loop spans the notes, so a loop turned on plays to their end
    const double end = areLoopMarkersSet() ? getLoopEndBeats() : getContentEndBeats();
    playback.setLoop (on, playback.getLoopStart(), end);
}

//==============================================================================
double RollLoop::getBeatsPerBar() const noexcept
{
    // Other methods divide by this value, so a zero, negative or non-finite bar length is replaced
    // by 4 beats.
    const double bar = ctx.snapping.getBeatsPerBar();
    return std::isfinite (bar) && bar > 0.0 ? bar : 4.0;
}

// Rounds the latest note end up to a whole bar: with 4-beat bars, 9.5 gives ceil (2.375) * 4 = 12,
// while exactly 8 stays 8. A roll without notes counts as four bars. Notes with a non-finite end
// are skipped, so the result can be 0 when no note ends after beat 0.
double RollLoop::notesEndInBars() const noexcept
{
    const double bar = getBeatsPerBar();

    if (ctx.document.notes.empty())
        return 4.0 * bar;

    double latestEnd = 0.0;

    for (const auto& note : ctx.document.notes)
        if (const double end = note.start + note.length; std::isfinite (end))
            latestEnd = std::max (latestEnd, end);

    return std::ceil (latestEnd / bar) * bar;
}

// Lifts the result to at least one bar, which covers notes that give no usable end.
double RollLoop::getContentEndBeats() const noexcept { return std::max (notesEndInBars(), getBeatsPerBar()); }

// The end that applies to the loop as switched: endless when off, else the hand-set end, else the
// notes' end in whole bars.
double RollLoop::getEffectiveSongLengthBeats() const noexcept
{
    if (isLoopOff())
        return endlessSongBeats;

    if (areLoopMarkersSet() && getLoopEndBeats() > 0.0)
        return getLoopEndBeats();

    return notesEndInBars();
}

// Differs from getEffectiveSongLengthBeats just while the loop is off: it still gives a real
// position, so the end flag of a switched-off loop and the song strip can be drawn.
double RollLoop::shownEndBeats() const noexcept
{
    if (! isLoopOff())
        return getEffectiveSongLengthBeats();

    if (areLoopMarkersSet() && getLoopEndBeats() > 0.0)
        return getLoopEndBeats();

    return notesEndInBars();
}

// Decides whether the loop button takes over the selection or flips the switch. With the loop off,
// a usable selection counts as different even when it matches the markers. With a loop of 4 to 8
// on, selecting 4 to 8 gives false, so a click turns the loop off, while 4 to 8.5 gives true and
// moves the loop.
bool RollLoop::selectionDiffersFromLoop() const noexcept
{
    const auto selection = canvas.loopTimeSelection();

    if (! (selection.on && selection.end > selection.start + loopSelectionEpsilon))
        return false;

    return isLoopOff() || std::abs (getLoopStartBeats() - selection.start) >= loopSelectionEpsilon
           || std::abs (getEffectiveSongLengthBeats() - selection.end) >= loopSelectionEpsilon;
}

bool RollLoop::isHostPlaying() const
{
    const auto* host = ctx.rollHost;
    return host != nullptr && host->isRunningInHost() && host->isHostTransportPlaying();
}

//==============================================================================
RollMenu RollLoop::buildLoopMenu (double beat, LoopMenuFacts& facts) const
{
    const double bar = getBeatsPerBar();
    const double at = std::isfinite (beat) ? std::max (beat, 0.0) : 0.0;
    // Zero-based bar index under the position; the menu text shows it plus one. Beat 9.3 with
    // 4-beat bars gives k = 2, a bar start of 8 and the text "bar 3".
    const double k = std::floor (at / bar);
    facts.barStart = k * bar;
    facts.barLength = bar;
    // Stays -1 unless a free key is found below, and handleLoopMenuResult adds no trigger for a
    // negative key.
    facts.triggerKey = -1;

    const auto selection = canvas.loopTimeSelection();
    const bool hasSelection = selection.on && selection.end > selection.start + loopSelectionEpsilon;
    const auto barText = juce::String ((int) k + 1);
    const bool anyLoop = areLoopMarkersSet() || ! isLoopOff();

    RollMenu menu;

    if (hasSelection)
        menu.addItem (loopToSelection, "Set loop markers to the selection (" + loopBeats1 (selection.start) + " - "
                                           + loopBeats1 (selection.end) + " b)");

    menu.addItem (loopOnBar, "Set loop markers on bar " + barText);
    menu.addItem (loopBarToEnd, "Loop from bar " + barText + " to the end");
    menu.addSeparator();
    menu.addItem (loopSwitch, isLoopOff() ? "Enable loop" : "Disable loop", anyLoop);
    menu.addItem (loopClear, "Clear loop markers", anyLoop);

    if (hasSelection && ctx.rollHost != nullptr)
    {
        menu.addSeparator();
        const int key = canvas.loopFreeTriggerKey();

        if (key >= 0 && canvas.loopTriggerCueCount() < maxLoopMenuTriggerCues)
        {
            facts.triggerKey = key;
            menu.addItem (loopTrigger, "Make MIDI trigger from the selection (" + ctx.keyScale.noteName (key) + ")");
        }
        else
        {
            menu.addItem (loopTrigger, "Make MIDI trigger (all " + juce::String (maxLoopMenuTriggerCues) + " in use)",
                          false);
        }
    }

    return menu;
}

// Runs after the menu has closed, so the selection and the cue count are read again instead of
// being taken from when the menu was built. The clicked bar and the trigger key come from facts,
// so they match the texts that were shown.
void RollLoop::handleLoopMenuResult (int result, const LoopMenuFacts& facts)
{
    switch (result)
    {
        case loopToSelection:
            if (const auto selection = canvas.loopTimeSelection(); selection.on)
                setLoopRange (selection.start, selection.end);
            break;
        case loopOnBar:
            setLoopRange (facts.barStart, facts.barStart + facts.barLength);
            break;
        case loopBarToEnd:
            // To the song's end: the hand-set end, else the notes' end in whole bars
            setLoopRange (facts.barStart,
                          areLoopMarkersSet() && getLoopEndBeats() > 0.0 ? getLoopEndBeats() : notesEndInBars());
            break;
        case loopSwitch:
            invertLoopSwitch();
            ctx.services.repaintCanvas();
            break;
        case loopClear:
            clearLoopMarkers();
            break;
        case loopTrigger:
        {
            const auto selection = canvas.loopTimeSelection();

            if (facts.triggerKey >= 0 && selection.on && selection.end > selection.start + loopSelectionEpsilon
                && canvas.loopTriggerCueCount() < maxLoopMenuTriggerCues)
                canvas.loopAddRegionTrigger (facts.triggerKey);
            break;
        }
        default:
            break;
    }
}

void RollLoop::showLoopMenu (float x, float y)
{
    LoopMenuFacts facts;
    const auto menu = buildLoopMenu (ctx.viewport.xToBeat (x), facts);
    auto& owner = canvas.loopMenuOwner();
    // The menu answers later, when the canvas may be gone. The callback tests this pointer before
    // it touches this object, which relies on the object living as long as the canvas. The facts
    // are captured by value because the local is gone by then.
    juce::Component::SafePointer<juce::Component> safe (&owner);

    menu.toPopupMenu().showMenuAsync (RollMenu::optionsAt (owner, { x, y }),
                                      [safe, this, facts] (int result)
                                      {
                                          if (safe != nullptr && result != 0)
                                              handleLoopMenuResult (result, facts);
                                      });
}

// Remembers the live loop and the pattern record together, since a range press can change either.
// A second call replaces the first copy.
void RollLoop::keepLoopBeforeRangePress() noexcept
{
    keptLoop.kept = true;
    keptLoop.on = playback.isLoopOn();
    keptLoop.start = playback.getLoopStart();
    keptLoop.end = playback.getLoopEnd();
    keptLoop.pattern = playback.getPatternLoop();
}

void RollLoop::restoreKeptLoop()
{
    if (! keptLoop.kept)
        return;

    // The copy is used once, so a second restore without a new press does nothing.
    keptLoop.kept = false;
    playback.setPatternLoop (keptLoop.pattern);
    // Written after the pattern record, so the kept switch and bounds are the last values playback
    // receives.
    playback.setLoop (keptLoop.on, keptLoop.start, keptLoop.end);
    ctx.services.repaintCanvas();
}

//==============================================================================
juce::String RollLoop::getLoopButtonTooltip() const
{
    if (isHostPlaying())
        return "Loop: your DAW's loop is in charge while it plays";

    if (selectionDiffersFromLoop())
    {
        const auto selection = canvas.loopTimeSelection();
        return "Loop the selection (" + loopBeats1 (selection.start) + " - " + loopBeats1 (selection.end) + " b)";
    }

    if (! areLoopMarkersSet() && isLoopOff())
        return "Make a loop (to the last bar - then drag the ruler flags)";

    if (isLoopOff())
        return "Loop on";

    return "Loop off  (" + loopBeats1 (getLoopStartBeats()) + " - " + loopBeats1 (getEffectiveSongLengthBeats())
           + " b)";
}

void RollLoop::toggleLoopFromButton()
{
    if (selectionDiffersFromLoop())
    {
        const auto selection = canvas.loopTimeSelection();
        setLoopRange (selection.start, selection.end);
        return;
    }

    if (areLoopMarkersSet() || ! isLoopOff())
    {
        invertLoopSwitch();
        // Read after the flip, so the message names the new state.
        ctx.services.showStatusMessage (isLoopOff() ? juce::String ("Loop off")
                                                    : "Loop on  " + loopBeats1 (getLoopStartBeats()) + " - "
                                                          + loopBeats1 (getEffectiveSongLengthBeats()) + " b",
                                        loopButtonMessageMs);
        ctx.services.repaintCanvas();
        return;
    }

    // Neither markers nor a running loop: markers are set from the current start to the notes'
    // last bar. An empty roll with 4-beat bars and a start of 0 gets 0 to 16.
    setLoopRange (getLoopStartBeats(), getContentEndBeats());
}

//==============================================================================
juce::RectangleList<float> RollLoop::getLoopDimRegion() const
{
    juce::RectangleList<float> region;

    if (isLoopOff())
        return region;

    const auto area = ctx.viewport.getNoteArea();
    const float left = area.getX(), top = area.getY();
    const float width = (float) canvas.loopMenuOwner().getWidth();
    const float height = (float) canvas.loopMenuOwner().getHeight() - top;

    if (height <= 0.0f)
        return region;

    // Held at the note area's left edge, so that a loop end scrolled out to the left does not dim
    // what lies beside the notes.
    const float xEnd = std::max (left, ctx.viewport.beatToX (getEffectiveSongLengthBeats()));

    if (width > xEnd)
        region.addWithoutMerging ({ xEnd, top, width - xEnd, height });

    if (getLoopStartBeats() > 0.001)
    {
        // The upper limit is raised to left because jlimit needs ordered limits, which a very
        // narrow canvas would otherwise break.
        const float xStart = juce::jlimit (left, std::max (left, width), ctx.viewport.beatToX (getLoopStartBeats()));

        // Unlike addWithoutMerging, add keeps the rectangles from overlapping, so the translucent
        // fill does not darken a place twice.
        if (xStart > left)
            region.add ({ left, top, xStart - left, height });
    }

    return region;
}

// A triangle whose upright edge stands on x and whose tip points into the loop. The alpha scales
// the shadow, fill and edge lines but not the outline, so callers fade outlineColour themselves. A
// thickness of 0 leaves the outline out.
void RollLoop::drawLoopFlag (juce::Graphics& g, float x, bool pointsRight, float alpha, bool hovered,
                             juce::Colour fillColour, juce::Colour outlineColour, float outlineThickness) const
{
    const float y0 = ctx.viewport.getNoteArea().getY();
    const float s = pointsRight ? 1.0f : -1.0f;
    const juce::Point<float> top (x, y0), tip (x + loopFlagWidth * s, y0 + loopFlagHeight * 0.5f),
        bottom (x, y0 + loopFlagHeight);

    juce::Path flag;
    flag.addTriangle (top, tip, bottom);

    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    g.fillPath (flag, juce::AffineTransform::translation (1.0f, 1.5f));

    g.setColour (fillColour.withAlpha ((hovered ? 1.0f : 0.9f) * alpha));
    g.fillPath (flag);

    g.setColour (juce::Colours::white.withAlpha (0.55f * alpha));
    g.drawLine ({ top, tip }, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.45f * alpha));
    g.drawLine ({ tip, bottom }, 1.2f);

    if (outlineThickness > 0.0f)
    {
        g.setColour (outlineColour);
        g.strokePath (flag, juce::PathStrokeType (outlineThickness));
    }
}

// Paints from back to front: the dimming, the start line and flag, then either the placeholder
// flag or the end line and flag. The start is drawn just while the loop is on; a switched-off loop
// with markers shows a faint end.
void RollLoop::drawLoopMarker (juce::Graphics& g) const
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const auto accent = juce::Colour (theme.accent);
    const auto area = ctx.viewport.getNoteArea();
    const float left = area.getX(), y0 = area.getY();
    const float width = (float) canvas.loopMenuOwner().getWidth();
    const float bottom = (float) canvas.loopMenuOwner().getHeight();
    const bool markers = areLoopMarkersSet(), off = isLoopOff();
    const double endBeat = shownEndBeats();
    const float xb = ctx.viewport.beatToX (endBeat);

    if (! canvas.loopDimmingSuppressed())
    {
        const bool darkPlayable =
            juce::Colour (theme.bg).getBrightness() < 0.5f && getAppSettings().getBool ("darkPlayable");
        g.setColour (juce::Colour (darkPlayable ? 0x2b7a808cu : 0x50000000u));

        for (const auto& r : getLoopDimRegion())
            g.fillRect (r);
    }

    const float xs = ctx.viewport.beatToX (getLoopStartBeats());

    if (! off && xs >= left - 1.0f && xs <= width)
    {
        g.setColour (accent.withAlpha (flagHover.start ? 0.8f : 0.5f));
        g.fillRect (juce::Rectangle<float> (xs, y0, 1.0f, bottom - y0));
        drawLoopFlag (g, xs, true, 1.0f, flagHover.start, accent, {}, 0.0f);
    }

    if (! markers && off)
    {
        // Only a placeholder flag to drag out a loop
        const float xp = xs + placeholderFlagOffset;

        if (xp >= left && xp <= width)
        {
            const float t = flagHover.placeholder ? 1.0f : 0.62f;
            drawLoopFlag (g, xp, false, t, flagHover.placeholder, accent,
                          juce::Colour (0xff64748bu).withAlpha (0.5f * t), 1.0f);
        }

        return;
    }

    // An end scrolled out of view also skips the HOST label, which is placed beside it.
    if (xb < left || xb > width)
        return;

    const float l = off ? 0.2f : 1.0f;
    g.setColour (accent.withAlpha ((flagHover.end ? 0.8f : 0.5f) * l));
    g.fillRect (juce::Rectangle<float> (xb, y0, 1.0f, bottom - y0));

    // An end that merely follows the notes is drawn at half strength until a flag is hovered, to
    // set it apart from a hand-set one. Its white outline then has an alpha of 0.85 * 0.5 = 0.425.
    // A switched-off end has b = 1 and l = 0.2, so its flag gets 0.2.
    const float b = (markers || off || flagHover.start || flagHover.end) ? 1.0f : 0.5f;

    if (off)
        drawLoopFlag (g, xb, false, b * l, flagHover.end, accent, juce::Colour (0x5964748bu), 1.0f);
    else if (markers)
        drawLoopFlag (g, xb, false, b * l, flagHover.end, accent, {}, 0.0f);
    else
        drawLoopFlag (g, xb, false, b * l, flagHover.end, accent,
                      juce::Colours::white.withAlpha ((flagHover.end ? 1.0f : 0.85f) * b), 1.6f);

    if (isHostPlaying())
    {
        const float rulerHeight = canvas.loopRulerHeight();
        g.setColour (juce::Colour (0xe694a3b8u));
        g.setFont (makeLabelFontSemiBold (8.0f));
        g.drawText ("HOST", juce::Rectangle<float> (xb + 4.0f, y0 - rulerHeight, 34.0f, rulerHeight),
                    juce::Justification::centredLeft, false);
    }
}

// A 5 px strip directly above the note area from the loop start to the shown end, cut to the
// visible width. It is drawn with the loop off too, in a muted tone from the background instead of
// the accent.
void RollLoop::drawSongSpan (juce::Graphics& g) const
{
    const auto area = ctx.viewport.getNoteArea();
    const float endX = std::min (ctx.viewport.beatToX (shownEndBeats()), (float) canvas.loopMenuOwner().getWidth());
    const float startX = std::max (ctx.viewport.beatToX (getLoopStartBeats()), area.getX());

    // Written as a negated comparison so that a NaN position also ends here, as does a span of 1
    // px or less.
    if (! (endX > startX + 1.0f))
        return;

    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const bool on = ! isLoopOff();
    const juce::Rectangle<float> strip (startX, area.getY() - 5.0f, endX - startX, 5.0f);

    g.setColour (on ? juce::Colour (theme.accent).withAlpha (0.9f)
                    : juce::Colour (theme.bg).contrasting (0.35f).withAlpha (0.45f));
    g.fillRect (strip);
    g.setColour (juce::Colour (themes.getHighlightLineColour (0xffffffffu)).withAlpha (on ? 0.22f : 0.08f));
    g.fillRect (strip.withHeight (1.0f));
}

} // namespace velmora::ui
