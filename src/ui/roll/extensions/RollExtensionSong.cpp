/*
 * Applies the song-level keys of a script's result to the roll. applySongChanges takes the keys in
 * a fixed order, checks or clamps each value, writes it through the canvas, the context or the
 * host, and notes a phrase in one of two lists, which end up as a single status message. The keys
 * are independent, so one refused value does not stop the later ones. Script beats count from the
 * start of the shown pattern and are moved onto the song timeline here. New patterns and row edits
 * are worked out by the helpers first, which enforce the size caps.
 */
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollPatternSwitch.h"

#include "engine/extensions/ScriptNotes.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NumberText.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Exclusive upper limit for a script's playhead and range end, tested before the pattern's offset
// is added.
constexpr double farthestBeat = 1000000.0;
constexpr int maxClipboardChars = 1048576;
constexpr int songStatusMs = 3500;
constexpr int maxNewPatterns = 64;
constexpr int maxNotesPerPattern = 20000;
constexpr int maxNewPatternNotes = 100000;
constexpr int maxPatternNameChars = 60;
constexpr int maxRowNameChars = 40;

// Clamps before the cast because converting a double outside int's range is undefined behaviour.
// Fractions are cut towards zero, so 36.9 gives 36. The fallback serves only infinities and NaN: a
// void value or text without a number converts to 0.
int wholeNumberOf (const juce::var& value, int fallback)
{
    const auto d = (double) value;
    return std::isfinite (d) ? (int) juce::jlimit (-2147483648.0, 2147483647.0, d) : fallback;
}

/** "120 BPM", "97.5 BPM": one decimal place without a trailing zero or point. */
juce::String tempoText (double bpm)
{
    auto text = juce::String (bpm, 1);

    // The test for a point protects whole numbers: "120.0" loses one zero and stops at "120.",
    // whereas without the test a text of "120" would shrink to "12".
    while (text.containsChar ('.') && text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);

    return text + " BPM";
}

/** The notes of one new pattern's entry: copies of the open pattern's notes ("from") or new ones, with the entry's
    fields written in; stops at the pattern's cap or once the notes placed in all would pass the overall cap.
*/
NoteSequence::NoteList newPatternNotes (const NoteSequence* store, const juce::var& entry, int placedBefore)
{
    NoteSequence::NoteList notes;
    // An entry without a notes array gives an empty list, and its pattern is still made, just
    // without notes.
    const auto* list = entry["notes"].getArray();

    if (list == nullptr)
        return notes;

    for (const auto& item : *list)
    {
        // With 99,990 notes placed before, ten more fit: the tenth is tested as 99,990 + 9 =
        // 99,999 and passes, the next as 100,000 and ends the list.
        if ((int) notes.size() >= maxNotesPerPattern || placedBefore + (int) notes.size() > maxNewPatternNotes - 1)
            break;

        NoteData note;
        // An id that is not in the open pattern is no error: the note is then built from the
        // defaults below, as if it had no "from".
        const auto live = store != nullptr && extensions::scriptHasKey (item, "from")
                              ? NoteEdits::findNote (*store, wholeNumberOf (item["from"], -1))
                              : std::nullopt;

        if (live.has_value())
        {
            // The store is const here, so the open pattern keeps its own note. The copy leaves its
            // stack group behind, as that number belongs to the pattern it came from.
            note = NoteEdits::takeNote (*store, *live);
            note.stackGroup = 0;
        }
        else
        {
            note.pitch = 60;
            note.start = 0.0;
            note.length = 1.0;
            note.velocity = 100;
            note.designDefault = true;
        }

        // Must come after both branches, so that the script's fields win over the copied note's
        // values as well as over the defaults.
        extensions::applyScriptNoteFields (note, item);
        notes.push_back (note);
    }

    return notes;
}

/** A new pattern's length: its own when above 0, else 4 beats or the smallest multiple of 4 reaching every end. */
double newPatternLength (const juce::var& entry, const NoteSequence::NoteList& notes)
{
    // A missing, unreadable, non-finite, zero or negative length all lead to the computed length
    // below.
    auto length = extensions::scriptHasKey (entry, "length") ? readVarNumber (entry["length"]).value_or (0.0) : 0.0;

    if (! std::isfinite (length) || length <= 0.0)
    {
        double end = 0.0;

        for (const auto& note : notes)
            end = std::max (end, note.start + note.length);

        // A last end of 9.5 gives ceil (2.375) * 4 = 12, an end of exactly 8 stays 8, and no notes
        // give 4. An infinite end also falls back to 4.
        length = std::isfinite (end) ? std::max (4.0, std::ceil (end / 4.0) * 4.0) : 4.0;
    }

    // The limits hold for a given length too: 0.1 becomes 0.25. Notes beyond the upper limit are
    // not trimmed here.
    return juce::jlimit (0.25, 100000.0, length);
}

/** Makes the patterns of a "patterns" list; the count made. openId takes the first one asked to open. */
int addNewPatterns (const RollContext& ctx, RollHost& rollHost, const juce::Array<juce::var>& entries, int& openId)
{
    int made = 0, placed = 0;

    for (const auto& entry : entries)
    {
        // Once the overall note cap is reached the remaining entries are dropped, rather than made
        // as empty patterns.
        if (made >= maxNewPatterns || placed >= maxNewPatternNotes)
            break;

        const auto notes = newPatternNotes (ctx.document.getStore(), entry, placed);
        const auto name = entry.getProperty ("name", {}).toString().trim().substring (0, maxPatternNameChars);
        const int id = rollHost.patterns().addPatternWithNotes (name, newPatternLength (entry, notes), notes);

        // An id of 0 means no pattern was added. The patterns made before it stay and are counted.
        if (id == 0)
            break;

        ++made;
        placed += (int) notes.size();

        // Later entries that ask to open are still made, but the first id is kept.
        if (openId == 0 && (bool) entry.getProperty ("open", false))
            openId = id;
    }

    return made;
}

/** Writes a "rows" object into the roll's row table; the count of rows handled. recolour collects the rows whose
    colour a member set.
*/
int applyRowMembers (std::map<int, RowSetting>& rows, juce::DynamicObject& members,
                     std::map<int, std::uint32_t>& recolour)
{
    int handled = 0;

    for (const auto& member : members.getProperties())
    {
        const auto key = member.name.toString().trim();

        // Keys such as "-1", "60.5" or "kick" are skipped and not counted.
        if (key.isEmpty() || ! key.containsOnly ("0123456789"))
            continue;

        // Leading zeros name the same row ("036" is 36)
        const auto digits = key.trimCharactersAtStart ("0");

        // The length is tested first so that a long run of digits never reaches the int
        // conversion. A key of only zeros trims to nothing, which reads as 0 and so names row 0.
        if (digits.length() > 3 || digits.getIntValue() > 127)
            continue;

        const int note = digits.getIntValue();
        const auto& value = member.value;

        // A void value removes the row's setting; it counts as handled only if there was one to
        // remove.
        if (value.isVoid())
        {
            handled += (int) rows.erase (note);
            continue;
        }

        const auto* fields = value.getDynamicObject();

        if (fields == nullptr)
            continue;

        // Starts from the row's present setting, so a member that gives only a name keeps the
        // colour, and the other way round.
        auto row = rows.count (note) != 0 ? rows[note] : RowSetting();

        if (fields->hasProperty ("name"))
        {
            const auto& name = fields->getProperty ("name");
            row.customName = name.isVoid() ? juce::String() : name.toString().trim().substring (0, maxRowNameChars);
        }

        if (fields->hasProperty ("color"))
        {
            const auto& colourValue = fields->getProperty ("color");
            std::uint32_t colour = 0;

            // A void colour switches the row's colour off without touching its notes, since
            // nothing goes into recolour. Text that does not parse leaves the colour as it was.
            if (colourValue.isVoid())
            {
                row.autoColour = false;
            }
            else if (colourValue.isString() && extensions::parseColourText (colourValue, colour))
            {
                row.autoColour = true;
                row.colour = colour;
                recolour[note] = colour;
            }
        }

        // The table keeps only rows with a name or a colour; clearing the last of the two removes
        // the entry.
        if (row.customName.isNotEmpty() || row.autoColour)
            rows[note] = row;
        else
            rows.erase (note);

        ++handled;
    }

    return handled;
}
} // namespace

// Looks at the result alone and changes nothing, so it can be asked before the result is applied.
// One colour text that parses is enough; neither the row keys nor the notes present are
// considered.
bool resultRecoloursRows (const juce::var& result)
{
    auto* rows = extensions::scriptHasKey (result, "rows") ? result["rows"].getDynamicObject() : nullptr;

    if (rows == nullptr)
        return false;

    for (const auto& member : rows->getProperties())
        if (const auto colour = member.value.getProperty ("color", {}); colour.isString())
            if (std::uint32_t parsed = 0; extensions::parseColourText (colour, parsed))
                return true;

    return false;
}

void applySongChanges (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                       const juce::var& result, bool undoStepOpen)
{
    // Added to each beat that comes from the script: with a pattern starting at beat 16, a
    // playhead of 2 lands on beat 18.
    const auto offset = canvas.getPatternOffset();
    const auto& playback = ctx.playback;
    auto* rollHost = ctx.rollHost;
    const auto has = [&result] (const char* key) { return extensions::scriptHasKey (result, key); };
    juce::StringArray changed, refused;

    if (has ("playhead"))
    {
        // An unreadable value becomes -1 and fails the test below, so the playhead stays and
        // nothing is reported.
        const auto beat = readVarNumber (result["playhead"]).value_or (-1.0);

        if (std::isfinite (beat) && beat >= 0.0 && beat < farthestBeat)
        {
            canvas.getPlayback().setCursor (beat + offset);
            changed.add ("playhead");
            canvas.getComponent().repaint();
        }
    }

    if (has ("range"))
    {
        const auto& value = result["range"];

        // An object sets the range; a value present in any other form clears it.
        if (value.isObject())
        {
            const auto start = (double) value.getProperty ("start", 0.0);
            const auto end = (double) value.getProperty ("end", 0.0);

            if (std::isfinite (start) && std::isfinite (end) && end > start && start >= 0.0 && end < farthestBeat)
            {
                canvas.getHeaderChrome().getTimeSelection().on = true;
                canvas.getHeaderChrome().getTimeSelection().startBeat = start + offset;
                canvas.getHeaderChrome().getTimeSelection().endBeat = end + offset;
                changed.add ("red range");
            }
            else
            {
                refused.add ("red range (its end must come after its start)");
            }
        }
        else
        {
            canvas.getHeaderChrome().getTimeSelection().on = false;
            changed.add ("red range cleared");
        }

        canvas.getComponent().repaint();
    }

    if (has ("tempo"))
    {
        const auto bpm = readVarNumber (result["tempo"]).value_or (0.0);

        // Without a host object there is no transport to set, so that case is refused in the same
        // way as a running DAW.
        if (rollHost == nullptr || rollHost->transport().isRunningInHost())
            refused.add ("tempo (the DAW sets it)");
        else if (std::isfinite (bpm) && bpm >= 20.0 && bpm <= 999.0 && rollHost->transport().setStandaloneTempo (bpm))
            changed.add (tempoText (bpm));
    }

    if (has ("meter"))
    {
        const auto& value = result["meter"];
        // A missing part counts as 4. The numerator is clamped, while a denominator outside the
        // list below becomes 4: 40/6 turns into 32/4.
        const int numerator = juce::jlimit (1, 32, wholeNumberOf (value.getProperty ("num", 4), 4));
        int denominator = wholeNumberOf (value.getProperty ("den", 4), 4);

        if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8 && denominator != 16
            && denominator != 32)
            denominator = 4;

        if (ctx.setMeter (numerator, denominator))
            changed.add (juce::String (numerator) + "/" + juce::String (denominator));
        else
            refused.add ("meter (not while playing)");
    }

    if (has ("loop"))
    {
        const auto& value = result["loop"];
        const bool hasOn = extensions::scriptHasKey (value, "on");
        // A negative value marks an edge the script did not give; it is filled in further down.
        auto start =
            extensions::scriptHasKey (value, "start") ? readVarNumber (value["start"]).value_or (0.0) + offset : -1.0;
        auto end =
            extensions::scriptHasKey (value, "end") ? readVarNumber (value["end"]).value_or (0.0) + offset : -1.0;
        const bool on = hasOn ? (bool) value["on"] : true;
        // While the DAW is playing, neither the span nor the switch may change.
        bool refuse = rollHost != nullptr && rollHost->transport().isRunningInHost() && playback.isRunning();
        const auto patternLoop = playback.getPatternLoop();
        const bool explicitEnd = patternLoop.endSetByHand && patternLoop.handSetEnd >= 0.0;
        const auto lastNoteEnd = [&ctx]
        {
            double latest = 0.0;

            if (const auto* store = ctx.document.getStore())
                for (const auto& note : store->copyNotes())
                    latest = std::max (latest, note.start + note.length);

            return latest;
        };

        bool rangeSet = false; // a range set here is the loop's own end

        // With neither edge given the span is left alone and only "on" can take effect.
        if (! refuse && (start >= 0.0 || end > 0.0))
        {
            if (start < 0.0)
                start = playback.getLoopStart();

            // A missing end takes the one set by hand, else the end of the latest note, which is 0
            // in an empty pattern.
            if (end <= 0.0)
                end = explicitEnd ? patternLoop.handSetEnd : lastNoteEnd();

            // The loop must span at least one beat; the tiny tolerance lets a beat that rounding
            // made slightly short pass. Start 4 with end 5 is accepted, with end 4.5 refused.
            refuse = ! std::isfinite (start) || ! std::isfinite (end) || end <= start + 1.0 - 1.0e-9;

            if (! refuse)
            {
                // Passes the present on state, so a script that gives only edges moves the loop
                // without switching it.
                canvas.getPlayback().setLoop (playback.isLoopOn(), start, end);
                rangeSet = true;
            }
        }

        if (! refuse && hasOn)
        {
            // Switching on a loop that has no end of its own spans it to the last note's end first
            if (on && ! explicitEnd && ! rangeSet && ! playback.isLoopOn())
                canvas.getPlayback().setLoop (false, playback.getLoopStart(), lastNoteEnd());

            // Reads the span back from the playback, so the switch keeps whatever was set just
            // above.
            canvas.getPlayback().setLoop (on, playback.getLoopStart(), playback.getLoopEnd());
        }

        if (refuse)
            refused.add ("loop (the DAW's loop is in charge, or it's under a beat)");
        else
            changed.add ("loop");

        canvas.getComponent().repaint();
    }

    if (has ("scale"))
    {
        const auto& value = result["scale"];
        auto& keyScale = canvas.getKeyScale();
        // Begins with the current scale and root, so a missing field or a name that matches no
        // scale exactly keeps what is set.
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
            const auto wanted = readVarNumber (value["root"]).value_or (0.0);
            // The remainder is taken while the value is still a double, so a huge number cannot
            // overflow the cast. -13.7 is cut to -13, leaves -1, and reducePitchClass does the
            // rest.
            root = reducePitchClass (std::isfinite (wanted) ? (int) std::fmod (std::trunc (wanted), 12.0) : 0);
        }

        const bool on = extensions::scriptHasKey (value, "on") ? (bool) value["on"] : true;
        keyScale.setKeyAndScale (on, root, index, keyScale.getFlatsChoice());
        canvas.getComponent().repaint();
        keyScale.setKeyChosen (true);
        changed.add ("key");
    }

    if (const auto* entries = has ("patterns") ? result["patterns"].getArray() : nullptr;
        entries != nullptr && rollHost != nullptr)
    {
        int openId = 0;

        if (const int made = addNewPatterns (ctx, *ctx.rollHost, *entries, openId); made > 0)
        {
            canvas.arrangementChanged();
            changed.add (juce::String (made) + (made == 1 ? " new pattern" : " new patterns"));

            // Opening waits for the message loop, so the rows below still recolour the notes of
            // the pattern shown now. The target is checked again then, as the canvas may have gone
            // meanwhile.
            if (openId != 0)
                juce::MessageManager::callAsync (
                    [target = RollExtensionTarget (ctx, canvas), openId]
                    {
                        if (target.get() != nullptr)
                            target.canvas->selectPattern (openId);
                    });
        }
    }

    if (auto* members = has ("rows") ? result["rows"].getDynamicObject() : nullptr)
    {
        std::map<int, std::uint32_t> recolour;

        if (const int handled = applyRowMembers (canvas.getHeaderChrome().getRowSettings(), *members, recolour);
            handled > 0)
        {
            canvas.getTuningCommands().rebuildRowLabels();
            canvas.getTuningCommands().syncRowTableToProcessor();

            // Rows that only changed their name leave the notes and the undo history alone.
            if (auto* store = ctx.document.getStore(); store != nullptr && ! recolour.empty())
            {
                // The state has to be saved before the notes are replaced, so that undo brings
                // back the old colours.
                if (! undoStepOpen)
                    store->pushUndoState();

                NoteSequence::NoteList recoloured;

                // Works on copies and collects just the notes whose pitch is a recoloured row; the
                // replacement by id leaves the others as they are.
                for (auto note : store->copyNotes())
                    if (const auto row = recolour.find (note.pitch); row != recolour.end())
                    {
                        takeRowColour (note, row->second);
                        recoloured.push_back (note);
                    }

                store->replaceNotesById (recoloured);
                ctx.document.syncNotesFromStore();
            }

            changed.add (juce::String (handled) + (handled == 1 ? " row" : " rows"));
            canvas.getComponent().repaint();
        }
    }

    if (has ("clipboard"))
    {
        juce::SystemClipboard::copyTextToClipboard (result["clipboard"].toString().substring (0, maxClipboardChars));
        changed.add ("copied to the clipboard");
    }

    // Values that were dropped without a refusal, such as a tempo of 5, can leave both lists
    // empty; no message is shown then.
    if (changed.isEmpty() && refused.isEmpty())
        return;

    auto text = extensionName + ": " + changed.joinIntoString (", ");

    // Gives, for example, "Name: playhead, 97.5 BPM; not changed: meter (not while playing)". With
    // refusals alone the separator is left out.
    if (! refused.isEmpty())
        text << (changed.isEmpty() ? "" : "; ") << "not changed: " << refused.joinIntoString (", ");

    ctx.services.showStatusMessage (text, songStatusMs);
}

} // namespace velmora::ui
