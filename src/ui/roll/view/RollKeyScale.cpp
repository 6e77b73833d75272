/*
 * Keeps the roll's key, scale and equal-division grid, and from them names notes, picks the rows a
 * scale fold keeps and snaps pitches. A change to the key rebuilds the spelling, publishes it and
 * hands it to the optional publisher. Names read that last built spelling, while scale membership
 * is worked out from the current root and scale index on each call. Fold decisions remember a key
 * of their inputs, so an unchanged request does nothing.
 */
#include "ui/roll/view/RollKeyScale.h"

#include "engine/tuning/NoteNames.h"
#include "model/tuning/ScaleType.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Tie-break rank of an interval above the root: root, then fifth, then third, then the rest. */
int intervalRank (int interval) noexcept
{
    if (interval == 0)
        return 7;
    if (interval == 7)
        return 6;
    if (interval == 3 || interval == 4)
        return 5;
    return 3;
}
} // namespace

//==============================================================================
void RollKeyScale::setKeyAndScale (bool highlight, int root, int mode, bool flats) noexcept
{
    const bool changed = highlight != highlightEnabled || root != keyRoot || mode != scaleIndex || flats != flatsChoice;
    highlightEnabled = highlight;
    keyRoot = root;
    scaleIndex = mode;
    flatsChoice = flats;

    if (changed || ! published.isPublished())
        getKeyScaleState();
}

const KeySpelling& RollKeyScale::getKeyScaleState()
{
    // Root and scale get four bits each, so only 0..15 stay distinct. Highlight on, flats, scale 2
    // and root 5 pack to 805; the result is never negative, so the initial -1 matches nothing.
    const int signature =
        (((highlightEnabled ? 32 : 0) | (flatsChoice ? 16 : 0) | (scaleIndex & 15)) << 4) | (keyRoot & 15);

    if (signature == keySpellingSignature && published.isPublished())
        return spelling;

    keySpellingSignature = signature;
    spelling = KeySpelling::build (keyRoot, flatsChoice, getScaleMask(), highlightEnabled);
    published.publish (spelling);

    if (spellingPublisher)
        spellingPublisher (spelling);

    return spelling;
}

void RollKeyScale::setSpellingPublisher (std::function<void (const KeySpelling&)> publisher)
{
    spellingPublisher = std::move (publisher);

    // A publisher set late gets the current spelling at once instead of waiting for the next
    // change.
    if (spellingPublisher && published.isPublished())
        spellingPublisher (spelling);
}

//==============================================================================
bool RollKeyScale::wantsRowFold (const RowFoldInputs& in) const noexcept
{
    const bool twelveSteps = edoDivisions <= 1 || edoDivisions == 12;
    return fold && highlightEnabled && twelveSteps && ! in.imageOverlayShown && ! in.hasScanLayers;
}

std::uint64_t RollKeyScale::makeRowFoldKey (const RowFoldInputs& in) const noexcept
{
    // The one key of "no fold" differs from every hash of a wanted fold
    constexpr std::uint64_t noFoldKey = 0;

    // While no fold is wanted, changes of key, scale or notes all give the same key, so they cause
    // no new decision.
    if (! wantsRowFold (in))
        return noFoldKey;

    std::uint64_t h = 14695981039346656037ull;

    for (const auto value : { (std::uint64_t) (std::uint32_t) keyRoot, (std::uint64_t) (std::uint32_t) scaleIndex,
                              in.usedPitchRows[0], in.usedPitchRows[1] })
    {
        h ^= value;
        h *= 1099511628211ull;
    }

    return h == noFoldKey ? 1 : h;
}

std::vector<int> RollKeyScale::rowFoldPitches (const RowFoldInputs& in) const
{
    std::vector<int> kept;

    if (! wantsRowFold (in))
        return kept;

    const auto& degrees = ScaleType::get (scaleIndex).inScale;
    kept.reserve (128);

    for (int n = 127; n >= 0; --n)
    {
        // Pitch 72 is bit 8 of word 1. A used pitch keeps its row even outside the scale, so
        // folding hides no note's row.
        const bool used = ((in.usedPitchRows[(size_t) (n / 64)] >> (n % 64)) & 1u) != 0;

        if (used || degrees[(size_t) intervalAboveRoot (n)])
            kept.push_back (n);
    }

    return kept;
}

bool RollKeyScale::decideRowFold (const RowFoldInputs& in, std::vector<int>& keptPitches)
{
    keptPitches.clear();
    const auto key = makeRowFoldKey (in);

    // A held button returns before the key is stored, so the change is not lost: the first call
    // after the release still sees a different key.
    if (in.mouseButtonHeld || (rowFoldKeySet && key == rowFoldKey))
        return false;

    rowFoldKey = key;
    rowFoldKeySet = true;
    keptPitches = rowFoldPitches (in);

    if (keptPitches.size() >= 128)
        keptPitches.clear();

    // Unfolded and staying so: nothing changes
    return ! keptPitches.empty() || in.rowsFolded;
}

juce::String RollKeyScale::noteName (int note) const
{
    return spellNoteName (spelling, note, effectiveMiddleCOctave() - 5);
}

juce::String RollKeyScale::pitchClassName (int pitchClass) const { return spellPitchClassName (spelling, pitchClass); }

juce::String RollKeyScale::getRootName() const
{
    return juce::String (letterName (spelling.rootLetter)) + accidentalText (spelling.rootAccidental);
}

std::uint16_t RollKeyScale::getScaleMask() const noexcept { return ScaleType::get (scaleIndex).getPitchClassMask(); }

// The remainder of a negative number is negative or zero in C++, hence the added 12: pitch 60 with
// root 7 gives -7, then 5.
int RollKeyScale::intervalAboveRoot (int pitch) const noexcept { return (((pitch % 12) - keyRoot) % 12 + 12) % 12; }

bool RollKeyScale::isPitchInScale (int pitch) const noexcept
{
    return ScaleType::get (scaleIndex).inScale[(size_t) intervalAboveRoot (pitch)];
}

int RollKeyScale::snapPitchToScale (int p) const noexcept
{
    if (! snapsToScale() || isPitchInScale (p))
        return p;

    int lo = -1;
    for (int q = std::min (p - 1, 127); q >= 0; --q)
        if (isPitchInScale (q))
        {
            lo = q;
            break;
        }

    int hi = 128;
    for (int q = std::max (p + 1, 0); q <= 127; ++q)
        if (isPitchInScale (q))
        {
            hi = q;
            break;
        }

    if (lo < 0)
        return hi <= 127 ? hi : p;

    if (hi > 127)
        return lo;

    if (p - lo < hi - p)
        return lo;

    if (p - lo > hi - p)
        return hi;

    // On a tie the higher rank wins and equal ranks go down. In C major, 66 lies between 65 and 67
    // and goes to 67, the fifth; 70 goes to 69, as 69 and 71 rank alike.
    return intervalRank (intervalAboveRoot (lo)) < intervalRank (intervalAboveRoot (hi)) ? hi : lo;
}

//==============================================================================
void RollKeyScale::setEdoGrid (int divisions, double referencePitch) noexcept
{
    edoDivisions = divisions;
    edoReferencePitch = referencePitch;
}

double RollKeyScale::getEdoReferencePitch() const noexcept
{
    // std::clamp passes a NaN through, so it is caught first; an infinity also becomes 60.
    if (! std::isfinite (edoReferencePitch))
        return 60.0;

    return std::clamp (edoReferencePitch, 48.0, 84.0);
}

double RollKeyScale::snapPitchToEdo (double pitch) const noexcept
{
    if (! usesEdoGrid())
        return std::round (pitch);

    const double ref = getEdoReferencePitch();
    const double step = 12.0 / edoDivisions;
    // 24 divisions from 60 have a step of 0.5, so 60.3 becomes 60.5. The limits apply after
    // rounding, so a result at 0 or 127 can lie between steps.
    return std::clamp (ref + std::round ((pitch - ref) / step) * step, 0.0, 127.0);
}

double RollKeyScale::getEdoReferenceOffset (double pitch) const noexcept
{
    if (edoDivisions == 12 || edoDivisions < 2)
        return 0.0;

    return pitch - getEdoReferencePitch();
}

juce::String RollKeyScale::edoReferenceLabel() const
{
    const double reference = getEdoReferencePitch();
    const int nearest = (int) std::lround (reference);
    juce::String label = pitchClassName (nearest);
    const double cents = (reference - nearest) * 100.0;

    // 60.5 rounds up to 61 and reads as that name with -50.00; a whole reference shows no cents.
    if (std::abs (cents) > 1.0e-6)
        label << " " << (cents > 0.0 ? "+" : "-") << juce::String (std::abs (cents), 2)
              << juce::String::charToString ((juce::juce_wchar) 0x00a2);

    return label;
}

} // namespace velmora::ui
