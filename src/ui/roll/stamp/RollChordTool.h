#pragma once

#include "model/notes/types/CustomChords.h"
#include "model/tools/ChordEngine.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's chord tool choice: the family, the chord type within it and the inversion, the bass and arpeggio
    settings (ChordToolSettings), and the user's custom chords that make the "Custom" family (family 6), loaded from
    and saved to "custom_chords.json".

    The selection changes through the chips (chooseChordFamily, chooseChordType, chooseChordInversion), the compact
    bar's steps (stepChordToolSelection) and the wheel (stepChordSelectionByWheel), each with the clamps that keep
    the chord index and the inversion in range. Nothing of it is saved. Message thread only.
*/
class RollChordTool : public ChordToolSettings
{
public:
    static constexpr int customFamily = 6;

    /** What the selection steps change: the family, the chord type or the inversion. */
    enum class Step
    {
        family = 0,
        chord = 1,
        inversion = 2
    };

    /** The list of a family: built-in families 1 to 5, the custom chords for 6, "Single" (family 0) for any other
        number. */
    const std::vector<ChordType>& getChordFamilyList (int family) const noexcept;

    /** The chosen chord type: the family's entry at the chosen index clamped to its last entry (a negative index
        gives the first); the single note while the chosen family is empty. */
    const ChordType& getSelectedChordType() const noexcept;

    /** A copy of the chosen type's intervals (before the inversion), and its name. */
    std::vector<int> getSelectedChordIntervals() const { return getSelectedChordType().intervals; }
    juce::String getSelectedChordName() const { return getSelectedChordType().name; }

    /** Set by every chip press that changes the selection, by the bass mode chip and by the compact bar's steps; the
        chord audition reads and clears it. The wheel leaves it.
    */
    bool chordSettingsChanged = false;

    //==============================================================================
    // Chips
    /** The family chip: the family, the chord index clamped into its list (-1 for an empty Custom family, which
        reads as the single note), then the inversion clamp.
    */
    void chooseChordFamily (int family);
    /** The chord chip: the chord index, then the inversion clamp. */
    void chooseChordType (int index);
    /** The inversion chip. */
    void chooseChordInversion (int inversion);
    /** The bass mode chip: flips "Bass below" / "Root is bass". */
    void toggleChordBassBelow();

    /** Brings the inversion back to at most the chosen chord's interval count - 1. */
    void clampChordInversion() noexcept;

    //==============================================================================
    // Compact bar and wheel
    /** The compact bar's step of the family (skipping empty families), the chord (wrapping) or the inversion
        (wrapping over at most the root position and three inversions) by direction +1 or -1; sets
        chordSettingsChanged.
    */
    void stepChordToolSelection (int which, int direction);

    /** What a wheel event did to the selection. */
    enum class WheelResult
    {
        ignored, ///< a momentum event: nothing happens
        accumulating, ///< a smooth event below the step threshold: only a repaint
        stepped ///< the selection took a step (it may have changed nothing at a clamp)
    };

    /** The smooth (trackpad) delta that makes one step. */
    static constexpr float smoothWheelStep = 0.15f;

    /** The wheel's step: Ctrl steps the family (wrapping, an empty Custom family included), Shift the inversion
        (clamped, not wrapped), no modifier the chord (wrapping). Smooth deltas accumulate until their total reaches
        smoothWheelStep (a change of sign starts afresh); notched ones step at once. delta is the one used (the
        caller chooses it); a delta within 0.001 of 0 must not be passed.
    */
    WheelResult stepChordSelectionByWheel (float delta, bool smooth, bool inertial, Step which);

    /** Where the wheel over the side panel's Stamps tab goes first: true when it scrolled the stamp list there
        (the panel's owner sets it; unset, the wheel always steps the chord).
    */
    std::function<bool (juce::Point<float> position, float delta)> onStampPanelWheel;

    //==============================================================================
    // Builder inputs
    /** The settings, the chosen intervals and the scale snap as the chord builder takes them. */
    ChordBuildInputs makeBuildInputs (ChordPitchSnap snapPitch) const;

    /** Reads the custom chords from file (none when it is missing or unreadable) and rebuilds the Custom family. */
    void loadCustomChords (const juce::File& file);
    /** Writes the custom chords to the file they were loaded from (through a temporary file); false on failure. */
    bool saveCustomChords() const;
    /** Replaces the custom chords and rebuilds the Custom family (the caller saves). */
    void setCustomChords (std::vector<CustomChord> chords);
    const std::vector<CustomChord>& getCustomChords() const noexcept { return customChords; }
    juce::File getCustomChordsFile() const { return customChordsFile; }

private:
    void rebuildCustomChordTypes();

    float wheelAccumulator = 0.0f;

    juce::File customChordsFile;
    std::vector<CustomChord> customChords;
    std::vector<ChordType> customChordTypes;
};

} // namespace velmora::ui
