#include "ui/roll/paint/RollNoteStrikes.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Sizes are logical pixels: the window applies the UI scale to the whole canvas as one transform
constexpr float strikeScale = 1.0f;
constexpr float strikeLabelWidth = 64.0f, strikeLabelHeight = 15.0f;

/** The pitch curve's offset at t (0 with no points). */
double strikeCurveOffset (const NoteData& note, double t)
{
    if (note.pitchPoints.empty())
        return 0.0;

    const double v = evalPitchCurve (note.pitchPoints, juce::jlimit (0.0, 1.0, t));
    return std::isfinite (v) ? v : 0.0;
}

juce::Rectangle<float> unionOfStrikeAreas (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    if (a.isEmpty())
        return b;

    return b.isEmpty() ? a : a.getUnion (b);
}
} // namespace

RollNoteStrikes::RollNoteStrikes (const RollContext& context) noexcept
    : ctx (context)
{
}

void RollNoteStrikes::updateNoteStrikes() { updateNoteStrikesAt (juce::Time::getMillisecondCounterHiRes()); }

void RollNoteStrikes::updateNoteStrikesAt (double now)
{
    const bool hadStrikes = ! noteStrikes.empty();
    const bool playing = ctx.playback.isRunning();

    // The playhead as the cursor shows it: the raw position mapped into a running loop. The release test uses it
    // too, so a loop wrap releases the notes the playhead left behind at the loop's end.
    const double c = ctx.playback.wrapIntoLoop (ctx.playback.getPlayheadBeat());
    juce::Rectangle<float> dirty;

    // 1. Release what the playhead left, everything when playback stopped, and what was held too long
    for (auto& strike : noteStrikes)
        if (strike.isHeld()
            && (! playing || c >= strike.endBeat || c < strike.startBeat - 1.0e-6
                || now - strike.strikeTime > holdLimitMs))
            strike.releaseTime = std::max (now, 1.0e-3);

    // 2. Expire what has faded
    noteStrikes.erase (std::remove_if (noteStrikes.begin(), noteStrikes.end(),
                                       [&] (const NoteStrike& strike)
                                       {
                                           const bool expired = ! strike.isHeld() && now - strike.releaseTime > fadeMs;

                                           if (expired)
                                               dirty = unionOfStrikeAreas (dirty, strike.lastBounds);

                                           return expired;
                                       }),
                       noteStrikes.end());

    // 3. Switched off: every label goes at once
    if (! getAppSettings().getBool ("noteStrikeAnim"))
    {
        for (const auto& strike : noteStrikes)
            dirty = unionOfStrikeAreas (dirty, strike.lastBounds);

        noteStrikes.clear();
        forgetKnownIds();
        strikeLastBeat = -1.0;

        if (hadStrikes && ! dirty.isEmpty())
            ctx.services.repaintCanvasArea (dirty.expanded (4.0f).getSmallestIntegerContainer());

        return;
    }

    // 4. Held labels follow their note's pitch curve, in the walk of step 7 (only a playing roll holds labels:
    // step 1 released every label of a stopped one)
    collectHeldStrikes();

    // 5. Stopped, or before the start: nothing is struck
    if (! playing || c < 0.0)
    {
        strikeLastBeat = -1.0;
        forgetKnownIds();

        if (hadStrikes)
            repaintNoteStrikes (now, dirty);

        return;
    }

    // 6. The step since the last update: a short forward step crosses what lies between; anything else is a jump,
    // which looks back one regular step. A playhead that has not moved crosses nothing (the timer may tick faster
    // than the playhead is fed).
    const double p = strikeLastBeat;
    strikeLastBeat = c;
    double from = c;
    bool jumped = false;

    if (p >= 0.0 && c > p && c - p < 2.0)
    {
        strikeWindow = juce::jlimit (0.01, 0.5, c - p);
        from = p;
    }
    else if (! (p >= 0.0 && c == p))
    {
        from = c - strikeWindow - 1.0e-6;
        jumped = true;
    }

    // 7. Strike what the playhead crossed, landed in or what appeared under it. The id set is taken again only
    // when the working copy changed: an unchanged copy has no note that appeared.
    const bool copyChanged = ctx.document.getVersion() != knownIdsVersion || strikeKnownNoteIds.empty();
    const bool selectedOnly = getAppSettings().getBool ("noteStrikeSelectedOnly");

    if (copyChanged)
        takeKnownIds();

    const bool someKnown = copyChanged ? ! strikeKnownNoteIds.empty() : false;

    for (const auto& note : ctx.document.notes)
    {
        if (! heldByNote.empty())
            followHeldCurve (note, c);

        if (selectedOnly && ! ctx.selection.isNoteSelected (note.id))
            continue;

        const double u = note.start;
        const bool crossed = from < u && u <= c;
        const bool landedIn = jumped && u <= c && c < u + note.length && c - u < 1.0;
        const bool appeared = someKnown && std::abs (u - c) < 0.5
                              && ! std::binary_search (strikeKnownNoteIds.begin(), strikeKnownNoteIds.end(), note.id);

        // A note already held is never struck twice
        if ((crossed || landedIn || appeared) && ! hasHeldStrikeOf (note.id))
            strikeNote (note, now);
    }

    // 9. The ids seen now are the ones the next update compares with
    if (copyChanged)
    {
        std::swap (strikeKnownNoteIds, scratchIds);
        knownIdsVersion = ctx.document.getVersion();
    }

    // 10. The oldest labels beyond the cap go at once, their areas repainted
    if (noteStrikes.size() > maxStrikes)
    {
        const auto excess = (std::ptrdiff_t) (noteStrikes.size() - maxStrikes);

        for (auto it = noteStrikes.begin(); it != noteStrikes.begin() + excess; ++it)
            dirty = unionOfStrikeAreas (dirty, it->lastBounds);

        noteStrikes.erase (noteStrikes.begin(), noteStrikes.begin() + excess);
    }

    // 11.
    repaintNoteStrikes (now, dirty);
}

// The held labels by note id: one walk over the working copy then serves all of them (at most 64), whether or
// not the copy is indexed
void RollNoteStrikes::collectHeldStrikes()
{
    heldByNote.clear();
    heldIdBits.reset();

    for (size_t i = 0; i < noteStrikes.size(); ++i)
        if (noteStrikes[i].isHeld())
        {
            heldByNote.emplace_back (noteStrikes[i].noteId, i);
            heldIdBits.set ((size_t) noteStrikes[i].noteId & (heldIdBits.size() - 1));
        }

    std::sort (heldByNote.begin(), heldByNote.end());
}

void RollNoteStrikes::followHeldCurve (const NoteData& note, double c)
{
    // Most notes hold no label: a bit of their id's low bits tells without a search
    if (! heldIdBits.test ((size_t) note.id & (heldIdBits.size() - 1)))
        return;

    auto it = std::lower_bound (heldByNote.begin(), heldByNote.end(), std::pair<int, size_t> (note.id, 0));

    for (; it != heldByNote.end() && it->first == note.id; ++it)
    {
        const double t = note.length > 1.0e-9 ? std::max (0.0, (c - note.start) / note.length) : 0.0;
        noteStrikes[it->second].currentPitch = note.pitch + strikeCurveOffset (note, t);
    }
}

bool RollNoteStrikes::hasHeldStrikeOf (int noteId) const noexcept
{
    for (const auto& strike : noteStrikes)
        if (strike.noteId == noteId && strike.isHeld())
            return true;

    return false;
}

void RollNoteStrikes::strikeNote (const NoteData& note, double now)
{
    NoteStrike strike;
    strike.noteId = note.id;
    strike.startBeat = note.start;
    strike.endBeat = note.start + note.length;
    strike.noteNumber = note.pitch;
    strike.name = ctx.keyScale.noteName (note.pitch);
    strike.strikeTime = now;
    strike.releaseTime = 0.0;
    strike.currentPitch = strike.initialPitch = note.pitch + strikeCurveOffset (note, 0.0);
    noteStrikes.push_back (std::move (strike));
}

// Collects the working copy's ids, sorted, into the scratch list; the previous set stays for the comparisons
void RollNoteStrikes::takeKnownIds()
{
    scratchIds.clear();
    scratchIds.reserve (ctx.document.notes.size());

    for (const auto& note : ctx.document.notes)
        scratchIds.push_back (note.id);

    std::sort (scratchIds.begin(), scratchIds.end());
}

void RollNoteStrikes::forgetKnownIds() noexcept
{
    strikeKnownNoteIds.clear();
    knownIdsVersion = -1;
}

//==============================================================================
juce::Rectangle<float> RollNoteStrikes::strikeLabelBounds (const NoteStrike& strike, double now, float& alpha) const
{
    const float s = strikeScale;
    const double age = std::max (now - strike.strikeTime, 0.0);
    const double popLeft = 1.0 - juce::jlimit (0.0, 1.0, age / popMs);
    const double pop = popLeft * popLeft * popLeft;
    double rise = age / 1000.0 * 9.0 * s;

    alpha = 1.0f;

    if (! strike.isHeld())
    {
        const double since = std::max (now - strike.releaseTime, 0.0);
        const double g = juce::jlimit (0.0, 1.0, since / fadeMs);
        alpha = (float) (1.0 - g * g);
        rise += since / 1000.0 * 22.0 * s;
    }

    const int row = juce::jlimit (0, 127, (int) std::lround (strike.initialPitch));
    const float x = ctx.viewport.beatToX (strike.startBeat) + 2.0f * s;
    const float y = ctx.viewport.noteNumberToY (row) - 3.0f * s - (float) (1.0 - pop) * 22.0f * s - (float) rise
                    - strikeLabelHeight * s;
    return { x, y, strikeLabelWidth * s, strikeLabelHeight * s };
}

void RollNoteStrikes::repaintNoteStrikes (double now, juce::Rectangle<float> dirty)
{
    for (auto& strike : noteStrikes)
    {
        float alpha = 0.0f;
        const auto bounds = strikeLabelBounds (strike, now, alpha);
        dirty = unionOfStrikeAreas (dirty, unionOfStrikeAreas (bounds, strike.lastBounds));
        strike.lastBounds = bounds;
    }

    if (! dirty.isEmpty())
        ctx.services.repaintCanvasArea (dirty.expanded (4.0f).getSmallestIntegerContainer());
}

//==============================================================================
RollNoteStrikes::LabelTexts RollNoteStrikes::strikeLabelTexts (const RollKeyScale& keyScale, double pitch)
{
    if (! std::isfinite (pitch))
        pitch = 60.0;

    const int n = juce::jlimit (0, 127, (int) std::lround (pitch));
    const int cents = (int) std::lround ((pitch - n) * 100.0);
    LabelTexts texts { keyScale.noteName (n), {} };

    if (cents != 0)
        texts.cents = (cents > 0 ? "+" : "") + juce::String (cents) + juce::String::charToString (0x00a2);

    return texts;
}

void RollNoteStrikes::drawNoteStrikes (juce::Graphics& g)
{
    if (! noteStrikes.empty())
        drawNoteStrikesAt (g, juce::Time::getMillisecondCounterHiRes());
}

void RollNoteStrikes::drawNoteStrikesAt (juce::Graphics& g, double now)
{
    if (noteStrikes.empty())
        return;

    const float s = strikeScale;
    const auto area = ctx.viewport.getNoteArea();
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (juce::Rectangle<float> (area.getX(), area.getY(), area.getWidth(),
                                                std::max (0.0f, (float) ctx.viewport.getCanvasHeight() - area.getY()))
                            .getSmallestIntegerContainer());

    const auto nameFont = makeUiFontSemiBold (12.0f * s);
    const auto centsFont = makeUiFont (8.5f * s);
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto shadow = juce::Colours::black;

    for (auto& strike : noteStrikes)
    {
        float a = 0.0f;
        const auto r = strikeLabelBounds (strike, now, a);

        if (a <= 0.0f || r.getX() < area.getX() - 80.0f || r.getX() > area.getRight() + 40.0f)
            continue;

        layOutLabel (strike, nameFont, centsFont);

        // Each text over its shadow one pixel down and right
        const auto at = juce::AffineTransform::translation (r.getX(), r.getY());
        const auto shadowAt = at.translated (1.0f, 1.0f);
        g.setColour (shadow.withAlpha (0.6f * a));
        strike.nameGlyphs.draw (g, shadowAt);
        g.setColour (accent.withAlpha (a));
        strike.nameGlyphs.draw (g, at);

        if (strike.centsGlyphs.getNumGlyphs() > 0)
        {
            g.setColour (shadow.withAlpha (0.6f * a));
            strike.centsGlyphs.draw (g, shadowAt);
            g.setColour (accent.withAlpha (0.85f * a));
            strike.centsGlyphs.draw (g, at);
        }
    }
}

// The name left-aligned and centred in a box as wide as it (and 2 px) and as high as the label; the cents 2 px right
// of it, a pixel lower, in a box of 34. Laid out again only when the semitone or the cents shown change.
void RollNoteStrikes::layOutLabel (NoteStrike& strike, const juce::Font& nameFont, const juce::Font& centsFont)
{
    const int n =
        juce::jlimit (0, 127, (int) std::lround (std::isfinite (strike.currentPitch) ? strike.currentPitch : 60.0));
    const int cents = (int) std::lround ((strike.currentPitch - n) * 100.0);

    if (n == strike.shownNote && cents == strike.shownCents)
        return;

    const float s = strikeScale;
    const float h = strikeLabelHeight * s;
    const auto texts = strikeLabelTexts (ctx.keyScale, strike.currentPitch);
    const float w = nameFont.getStringWidthFloat (texts.name) + 2.0f;

    strike.nameGlyphs.clear();
    strike.nameGlyphs.addCurtailedLineOfText (nameFont, texts.name, 0.0f, 0.0f, w, false);
    strike.nameGlyphs.justifyGlyphs (0, strike.nameGlyphs.getNumGlyphs(), 0.0f, 0.0f, w, h,
                                     juce::Justification::centredLeft);

    strike.centsGlyphs.clear();

    if (texts.cents.isNotEmpty())
    {
        const float boxX = w + 2.0f * s, boxWidth = 34.0f * s;
        strike.centsGlyphs.addCurtailedLineOfText (centsFont, texts.cents, 0.0f, 0.0f, boxWidth, false);
        strike.centsGlyphs.justifyGlyphs (0, strike.centsGlyphs.getNumGlyphs(), boxX, s, boxWidth, h,
                                          juce::Justification::centredLeft);
    }

    strike.shownNote = n;
    strike.shownCents = cents;
    strike.shownNameWidth = w;
}

} // namespace velmora::ui
