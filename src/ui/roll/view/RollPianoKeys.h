#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/tuning/Tuning.h"

#include "ui/roll/view/RollRowSettings.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class RollViewport;

/**
    The keyboard strip along the roll's left edge: one key per visible row with its label, the scale and
    audition highlights, a glow on the keys that sound under the playhead (following pitch bends), and a
    one-pixel divider at the strip's right edge. A second pass marks pitches that sound between two rows.

    Per paint it keeps the row rectangles it drew so that tests and hit tests read where each key went.
*/
class RollPianoKeys
{
public:
    /** A sounding pitch: the note's pitch plus micro, and its pitch-curve offset at the play position. */
    struct SoundingPitch
    {
        double base = 0.0, offset = 0.0;
    };

    /** Clears list and fills it with the pitches sounding at beat among notes (not ghosted, pitch 0..127). */
    static void collectSoundingPitches (const std::vector<NoteData>& notes, double beat,
                                        std::vector<SoundingPitch>& list);

    /** The glow of each note number for a list of sounding pitches: a pitch between two keys lights both in
        proportion.
    */
    static std::array<float, 128> glowTable (const std::vector<SoundingPitch>& list) noexcept;

    struct Input
    {
        bool realistic = true;
        juce::Colour background, accent, divider;

        int keyRoot = -1; ///< 0..11; negative: no key
        bool scaleHighlight = false;
        std::bitset<12> scalePitchClasses; ///< pitch classes in the scale (absolute)

        /** Notes held by an audition, the key strip, a pitch-bend drag or the computer keyboard. */
        std::bitset<128> auditioned;
        std::vector<int> scrubNotes, chordNotes;
        std::bitset<128> midiInput;

        std::vector<SoundingPitch> sounding;
        std::function<juce::String (int)> rowLabel;

        /** The rows' own names and colours: such a row is always labelled, and an Auto Color row shows a dot of
            its colour near the key's right edge. Null: none.
        */
        const std::map<int, RowSetting>* rowSettings = nullptr;

        /** Interval mode (tuning snap on with a root-dependent tuning loaded; null: off): the chord root's rows are
            marked and every label carries the row's ratio above the root.
        */
        const TuningPreset* intervalTuning = nullptr;
        int chordRoot = 0; ///< the chord root's pitch class, 0..11
    };

    /** The ratio text of a row of note n against the chord root in interval mode: the tuning's own label of the
        degree when it names every degree, else the named just ratio within 3 cents of the degree; empty for a
        tuning without cent offsets.
    */
    static juce::String intervalRatioText (const TuningPreset& tuning, int chordRoot, int n);

    /** A label too wide for its box in interval mode: the note name without its octave, one space and the ratio. */
    static juce::String shortIntervalLabel (const juce::String& text);

    /** Paints the keys of the visible rows and the divider. */
    void paint (const RollViewport& view, juce::Graphics& g, const Input& in);

    /** Marks each sounding pitch that lies off the semitone grid with a tick at the strip's right edge. */
    void paintPitchTicks (const RollViewport& view, juce::Graphics& g, const Input& in, float noteAreaTop);

    /** The body colour of a key in the plain (not realistic) look. */
    static juce::Colour plainKeyColour (juce::Colour background, bool black) noexcept;

    static bool isBlackKey (int noteNumber) noexcept;

    /** The rows of the last paint: note number and the whole-pixel key rectangle. */
    struct Row
    {
        int note = 0;
        juce::Rectangle<int> key;
        juce::Rectangle<float> label; ///< empty when no label was drawn
        juce::String text; ///< the label drawn ("" when none)
    };
    const std::vector<Row>& getRows() const noexcept { return rows; }

    /** The tick rectangles of the last pitch-tick pass. */
    const std::vector<juce::Rectangle<float>>& getTicks() const noexcept { return ticks; }

private:
    std::vector<Row> rows;
    std::vector<juce::Rectangle<float>> ticks;
};

} // namespace velmora::ui
