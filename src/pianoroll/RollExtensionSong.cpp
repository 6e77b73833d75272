/*
 * Applies the changes a script asks for in its result to the playhead, loop, scale and clipboard,
 * and turns down tempo requests under a DAW. Each key is handled on its own, so one refusal does
 * not hold back the others. Outcomes collect in two lists, which are joined into a single status
 * message at the end.
 */
#include "pianoroll/RollExtensionState.h"

#include "extensions/ScriptNotes.h"
#include "pianoroll/RollHost.h"
#include "tuning/ScaleType.h"

#include <cmath>

namespace
{
constexpr double farthestBeat = 1000000.0;
constexpr int maxClipboardChars = 1048576;
constexpr int songStatusMs = 3500;
} // namespace

void applySongChanges (PianoRollEditor& roll, const juce::String& extensionName, const juce::var& result)
{
    const auto offset = roll.getPatternOffset();
    const auto& playback = roll.getPlayback();
    const auto* rollHost = roll.getRollHost();
    const auto has = [&result] (const char* key) { return extensions::scriptHasKey (result, key); };
    juce::StringArray changed, refused;

    if (has ("playhead"))
    {
        const auto beat = (double) result["playhead"];

        // The limits apply to the script's own beat, before the offset is added. A value outside
        // them is skipped without being listed as refused.
        if (std::isfinite (beat) && beat >= 0.0 && beat < farthestBeat)
        {
            roll.setPlayCursor (beat + offset);
            changed.add ("playhead");
            roll.repaint();
        }
    }

    if (has ("tempo") && (rollHost == nullptr || rollHost->isRunningInHost()))
        refused.add ("tempo (the DAW sets it)");
    // The application's own tempo is set from its transport bar: a script cannot set it from the roll yet

    if (has ("loop"))
    {
        const auto& value = result["loop"];
        const bool hasOn = extensions::scriptHasKey (value, "on");
        // Script beats count from the pattern's start: with an offset of 8, start 4 becomes 12.
        // The -1 marks a bound that was not given, to be filled in below.
        auto start = extensions::scriptHasKey (value, "start") ? (double) value["start"] + offset : -1.0;
        auto end = extensions::scriptHasKey (value, "end") ? (double) value["end"] + offset : -1.0;
        const bool on = hasOn ? (bool) value["on"] : true;
        bool refuse = rollHost != nullptr && rollHost->isRunningInHost() && playback.isRunning();

        if (! refuse && (start >= 0.0 || end > 0.0))
        {
            if (start < 0.0)
                start = playback.getLoopStart();

            // A missing end reaches to the end of the song, whereas a missing start keeps the
            // current loop start.
            if (end <= 0.0)
                end = roll.getSongLengthBeats();

            // The loop must last at least one beat, with a tiny tolerance for rounding: 4 to 5
            // passes, 4 to 4.5 is refused.
            refuse = ! std::isfinite (start) || ! std::isfinite (end) || end <= start + 1.0 - 1.0e-9;

            // Keeps the current on/off state; the script's own switch is applied separately below.
            if (! refuse)
                roll.setLoopRange (playback.isLoopOn(), start, end);
        }

        // Runs after the new range is set, so the range is read back and only the switch changes.
        // A refused range leaves the switch alone too.
        if (! refuse && hasOn)
            roll.setLoopRange (on, playback.getLoopStart(), playback.getLoopEnd());

        if (refuse)
            refused.add ("loop (the DAW's loop is in charge, or it's under a beat)");
        else
            changed.add ("loop");

        roll.repaint();
    }

    if (has ("scale"))
    {
        const auto& value = result["scale"];
        auto& keyScale = roll.getKeyScale();
        // Starts from the current mode and root, so a missing or unknown scale name, or a missing
        // root, keeps what is set. Names must match exactly, including case.
        int index = keyScale.getMode();
        int root = keyScale.getRoot();
        const auto name = value.getProperty ("name", {}).toString().trim();

        if (name.isNotEmpty())
            for (int i = 0; i < ScaleType::numScales; ++i)
                if (name == ScaleType::get (i).name)
                {
                    index = i;
                    break;
                }

        if (extensions::scriptHasKey (value, "root"))
        {
            const auto wanted = (double) value["root"];
            // Reduced while still a double, so a huge number cannot overflow the conversion to
            // int: 14.7 becomes 14, then 2. A non-finite root counts as 0.
            root = reducePitchClass (std::isfinite (wanted) ? (int) std::fmod (std::trunc (wanted), 12.0) : 0);
        }

        // Giving a scale without an on key switches it on.
        const bool on = extensions::scriptHasKey (value, "on") ? (bool) value["on"] : true;
        roll.setKeyAndScale (on, root, index, keyScale.getFlatsChoice());
        keyScale.setKeyChosen (true);
        changed.add ("key");
    }

    if (has ("clipboard"))
    {
        juce::SystemClipboard::copyTextToClipboard (result["clipboard"].toString().substring (0, maxClipboardChars));
        changed.add ("copied to the clipboard");
    }

    // Stays silent when nothing was applied or refused, as when the only request was a playhead
    // out of range.
    if (changed.isEmpty() && refused.isEmpty())
        return;

    auto text = extensionName + ": " + changed.joinIntoString (", ");

    // The separator appears only when something precedes it, as in "playhead; not changed: tempo
    // (the DAW sets it)".
    if (! refused.isEmpty())
        text << (changed.isEmpty() ? "" : "; ") << "not changed: " << refused.joinIntoString (", ");

    roll.showStatusMessage (text, songStatusMs);
}
