/*
 * Spells MIDI notes with an octave number that follows the user's middle-C setting or the host
 * default, and builds the tuning label on top of that spelling.
 */
#include "engine/tuning/NoteNames.h"

#include "model/tuning/KeySpelling.h"
#include "model/tuning/Tuning.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/types/NoteData.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

std::atomic<int> autoMiddleC { 5 };

int effectiveMiddleCOctave() noexcept
{
    const int setting = middleCSetting.load();
    // A setting outside 3 to 5 means no choice was made, so autoMiddleC decides.
    return setting >= 3 && setting <= 5 ? setting : autoMiddleC.load();
}

int middleCOctaveOffset() noexcept { return effectiveMiddleCOctave() - 5; }

// Integer division would round -1 / 12 to 0; floor gives -1. With middle C at 3, note 61 gives 5 -
// 2 = 3.
int octaveNumberOfNote (int note) noexcept { return (int) std::floor ((double) note / 12.0) + middleCOctaveOffset(); }

juce::String midiNoteName (int note, bool withOctave)
{
    const auto name = sharpPitchClassName (note);

    if (! withOctave)
        return name;

    return name + juce::String (octaveNumberOfNote (note));
}

juce::String noteNameWithOctave (int note) { return midiNoteName (note, true); }

juce::String tuningChangeLabel (const NoteData& note, const TuningPreset& preset, int rootPitchClass, double refHz,
                                int key)
{
    const auto k = key >= 0 ? key : note.pitch;
    const auto cents = Tuning::centsOffset (preset, k, rootPitchClass, refHz);
    const auto name = noteNameWithOctave (k);

    // The negated test also sends a NaN offset here, since a comparison with NaN is false.
    if (! (std::abs (cents) >= 0.01))
        return name + "   no change";

    return name + "   " + (cents > 0.0 ? "+" : "") + juce::String (cents, 1)
           + juce::String (juce::CharPointer_UTF8 ("\xc2\xa2")) + "  (" + (cents > 0.0 ? "sharper" : "flatter") + ")";
}

} // namespace velmora::engine
