#pragma once

#include "model/tuning/KeySpelling.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's key, scale and pitch grid: the key and scale it highlights, how that key spells its notes, the
    scale switches mirrored into the saved state and the equal-division pitch grid.

    Each roll keeps its own key spelling, rebuilt whenever the key root, the scale, the flats choice or the
    highlight switch changes and published for the roll's read-outs at once, so two rolls in different keys
    never name each other's notes.

    Scale snapping applies while the scale is highlighted and locked. An equal-division grid is in use for
    2 or more divisions other than 12; its reference pitch is kept within 48..84 (60 when not a number).
*/
class RollKeyScale
{
public:
    //==============================================================================
    // Key and scale
    /** Sets the key; flats is the flats choice that spells the root (a natural root ignores it). */
    void setKeyAndScale (bool highlight, int root, int mode, bool flats) noexcept;
    bool isHighlighted() const noexcept { return highlightEnabled; }
    int getRoot() const noexcept { return keyRoot; }
    int getMode() const noexcept { return scaleIndex; }
    bool getFlatsChoice() const noexcept { return flatsChoice; }

    /** How the key spells the twelve pitch classes: nothing spelled and sharps while the highlight is off. */
    const KeySpelling& getSpelling() const noexcept { return spelling; }

    /** The key spelling made current: rebuilt (and handed to the spelling publisher) only when the highlight
        switch, the flats choice, the scale or the root changed since the last build. Valid until the next call.
    */
    const KeySpelling& getKeyScaleState();

    /** Where each rebuilt spelling goes besides the roll's read-outs (the processor's copy); empty: nowhere. */
    void setSpellingPublisher (std::function<void (const KeySpelling&)> publisher);

    /** The spelling this roll has published for its chord and key read-outs. */
    const PublishedKeySpelling& getPublishedSpelling() const noexcept { return published; }

    /** A note's name in the key with its octave number, middle C carrying the user's (or the host's) octave. */
    juce::String noteName (int note) const;

    /** A pitch class's name in the key, without an octave. */
    juce::String pitchClassName (int pitchClass) const;

    /** The key root's own name, spelled with the flats choice. */
    juce::String getRootName() const;

    bool isKeyChosen() const noexcept { return keyChosen; }
    void setKeyChosen (bool chosen) noexcept { keyChosen = chosen; }
    bool isLocked() const noexcept { return lockEnabled; }
    void setLocked (bool on) noexcept { lockEnabled = on; }
    bool isLiveLocked() const noexcept { return liveLock; }
    void setLiveLocked (bool on) noexcept { liveLock = on; }
    bool isFolded() const noexcept { return fold; }
    void setScaleFold (bool on) noexcept { fold = on; }
    bool isPredictorOn() const noexcept { return predictor; }
    void setPredictorOn (bool on) noexcept { predictor = on; }

    //==============================================================================
    // Fold to Scale
    /** What the fold reads besides the key, the scale, the switches and the pitch grid. */
    struct RowFoldInputs
    {
        std::array<std::uint64_t, 2> usedPitchRows {}; ///< the rows the notes touch, bit n of word n / 64
        bool imageOverlayShown = false;
        bool hasScanLayers = false;
        bool rowsFolded = false; ///< the roll shows folded rows now
        bool mouseButtonHeld = false;
    };

    /** True when Fold to Scale folds the rows: it is on, the scale is highlighted, the pitch grid has 12 steps
        (or fewer than 2), no image overlay shows and there is no scan layer.
    */
    bool wantsRowFold (const RowFoldInputs& in) const noexcept;

    /** The pitches that keep their rows, highest first: those in the scale on the root and those the notes use
        (empty when no fold is wanted).
    */
    std::vector<int> rowFoldPitches (const RowFoldInputs& in) const;

    /** Decides whether the roll's rows change. False (nothing to do) while a mouse button is held, when the
        inputs are those of the last decision, or when the roll stays unfolded; true when the roll folds to
        keptPitches (highest first) or, with keptPitches empty, unfolds. A fold of all 128 rows counts as none.
    */
    bool decideRowFold (const RowFoldInputs& in, std::vector<int>& keptPitches);

    /** True while pitches snap to the scale: it is highlighted and locked. */
    bool snapsToScale() const noexcept { return highlightEnabled && lockEnabled; }

    /** The scale's pitch classes, bit 0 = C. */
    std::uint16_t getScaleMask() const noexcept;

    /** True when the MIDI pitch's class lies in the scale on the current root. */
    bool isPitchInScale (int pitch) const noexcept;

    /** Semitones from the root up to the pitch's class (0..11). */
    int intervalAboveRoot (int pitch) const noexcept;

    /** The nearest pitch in the scale (0..127) while snapping to the scale, else the pitch unchanged; a tie
        goes to the root, then the fifth, then the third.
    */
    int snapPitchToScale (int pitch) const noexcept;

    //==============================================================================
    // Equal-division pitch grid
    void setEdoGrid (int divisions, double referencePitch) noexcept;
    int getEdoDivisions() const noexcept { return edoDivisions; }

    /** The reference pitch as it was set (not limited). */
    double getEdoReferenceSetting() const noexcept { return edoReferencePitch; }

    bool usesEdoGrid() const noexcept { return edoDivisions >= 2 && edoDivisions != 12; }
    double getEdoStepSemitones() const noexcept { return usesEdoGrid() ? 12.0 / edoDivisions : 1.0; }

    /** The reference pitch kept within 48..84 (60 when not a number). */
    double getEdoReferencePitch() const noexcept;

    /** The equal-division grid's reference as a pitch-class name, with its cents when not whole. */
    juce::String edoReferenceLabel() const;

    /** The nearest step of the grid (kept within 0..127), or the nearest whole pitch without one. */
    double snapPitchToEdo (double pitch) const noexcept;

    /** A pitch offset from basePitch moved so that basePitch + offset lies on the nearest step of the grid. */
    double snapPitchOffsetToEdo (double basePitch, double offset) const noexcept
    {
        return snapPitchToEdo (basePitch + offset) - basePitch;
    }

    /** A pitch relative to the grid's reference (0 for 12 divisions or fewer than 2). */
    double getEdoReferenceOffset (double pitch) const noexcept;

private:
    int keyRoot = 0;
    int scaleIndex = 0;
    bool highlightEnabled = false;
    bool lockEnabled = false;
    bool flatsChoice = false;
    bool keyChosen = false;
    bool liveLock = false;
    bool fold = false;
    bool predictor = false;

    int edoDivisions = 12;
    double edoReferencePitch = 60.0;

    KeySpelling spelling;
    PublishedKeySpelling published;
    int keySpellingSignature = -1; ///< the packed inputs of the last built spelling
    std::function<void (const KeySpelling&)> spellingPublisher;

    std::uint64_t rowFoldKey = 0; ///< the inputs of the last fold decision
    bool rowFoldKeySet = false;

    std::uint64_t makeRowFoldKey (const RowFoldInputs& in) const noexcept;
};

} // namespace velmora::ui
