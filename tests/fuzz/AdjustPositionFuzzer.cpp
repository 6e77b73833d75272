// Feeds arbitrary text to the Adjust Timing panel's readers: the typed position in both formats, and the settings
// text kept in settings.json (which the user or another program may have edited). A position read is always at or
// after beat 0 and finite, and shows and reads back as bar.beat.tick; the stored settings load clamped to their
// ranges with a finite amount, and a computation on the loaded settings ends with notes or a message.

#include "fuzz/FuzzRequire.h"
#include "model/tools/timing/AdjustTiming.h"

#include <cmath>
#include <cstdint>
#include <string>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The field takes at most 24 characters, the settings text a few more; the first byte picks the metre
    if (size == 0 || size > 256)
        return 0;

    AdjustTimingMetre metre;
    metre.numerator = 1 + data[0] % 12;
    metre.denominator = 1 << (data[0] % 4);
    metre.rulerFirstBar = 1.0 + (data[0] >> 4) * 0.5;
    // Typed text and the settings file's strings reach the readers as valid UTF-8 (juce::String's own invariant)
    const auto* bytes = reinterpret_cast<const char*> (data + 1);

    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) size - 1))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size - 1);

    for (const int format : { 0, 1 })
    {
        AdjustTimingSettings settings;
        settings.positionFormat = format;
        settings.positionText = text;
        double beats = -1.0;

        if (parseAdjustPosition (settings, metre, beats))
        {
            require (std::isfinite (beats) && beats >= 0.0 && beats <= adjusttiming::maxBeats);

            // Shown and read back it moves by at most half a tick (a limit just reached may round past it)
            if (beats < adjusttiming::maxBeats - 1.0)
            {
                settings.positionFormat = 0;
                settings.positionText = formatBarBeatTick (beats, metre);
                double again = -1.0;
                require (parseAdjustPosition (settings, metre, again));
                require (std::abs (again - beats) <= 1.0 / 960.0);
            }
        }
    }

    AdjustTimingSettings stored;

    if (stored.loadStoredText (text))
    {
        require (stored.mode >= 0 && stored.mode <= 1 && stored.unit >= 0 && stored.unit <= 5);
        require (stored.whatMoves >= 0 && stored.whatMoves <= 2);
        require (stored.positionFormat >= 0 && stored.positionFormat <= 1 && std::isfinite (stored.amount));
    }

    AdjustTimingTarget target;
    NoteData note;
    note.id = 1;
    note.start = 2.0;
    note.length = 1.0;
    target.snapshot = { note };
    stored.positionText = text;
    std::vector<NoteData> notes;
    juce::String message;
    const bool done = computeAdjustedTiming (stored, target, metre, notes, message);
    require (done ? notes.size() == 1 && notes[0].start >= 0.0 : notes.empty() && message.isNotEmpty());
    return 0;
}
