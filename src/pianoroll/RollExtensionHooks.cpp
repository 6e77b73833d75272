/*
 * Builds the set of callbacks through which an extension script reads the roll and talks to the
 * user. Callbacks that need the roll hold a safe pointer and look up the editor, and where needed
 * its store, on each call. They can therefore outlive the editor and see current notes, falling
 * back to a neutral value when the roll or the item is gone.
 */
#include "pianoroll/RollExtensionState.h"

#include "extensions/ExtensionFiles.h"
#include "extensions/ScriptNotes.h"
#include "tuning/KeySpelling.h"
#include "tuning/ScaleType.h"
#include "tuning/ScaleTypeKeys.h"

namespace
{
/** The live note with that id in the roll's store, when the roll is still there. */
std::optional<NoteData> liveNote (const juce::Component::SafePointer<PianoRollEditor>& roll, int noteId)
{
    if (auto* target = roll.getComponent(); target != nullptr && target->getNoteSequence() != nullptr)
        return target->getNoteSequence()->findNote (noteId);

    return std::nullopt;
}
} // namespace

HostCallbacks makeRollHostCallbacks (PianoRollEditor& roll)
{
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    HostCallbacks callbacks;

    callbacks.pitchAt = [safe] (int noteId, double beat)
    {
        const auto note = liveNote (safe, noteId);

        if (! note.has_value())
            return 0.0;

        // Turns the beat into a fraction of the note: for a note at beat 4 lasting 2, beat 5 gives
        // 0.5. Beats outside the note take the value at its nearer end, and a note without length
        // uses 0 instead of dividing by zero.
        const auto t = juce::jlimit (0.0, 1.0, note->length > 0.0 ? (beat - note->start) / note->length : 0.0);
        return note->exactPitch() + note->pitchOffsetAtT (t);
    };

    callbacks.laneAt = [safe] (int noteId, const juce::String& lane, double beat)
    {
        const auto note = liveNote (safe, noteId);

        if (! note.has_value())
            return 0.0;

        if (lane == "slide")
            return note->slideAt (beat);

        if (lane == "pan")
            return note->panAt (beat);

        // Any name other than slide or pan ends up here, not just a pressure lane's.
        return note->pressureAt (beat);
    };

    callbacks.ccAt = [safe] (int laneId, double beat)
    {
        auto* target = safe.getComponent();

        if (target == nullptr || target->getNoteSequence() == nullptr)
            return 0.0;

        CCAutomationLane lane;
        // An unknown lane reads as 0.5, while a missing roll or store reads as 0.
        return target->getNoteSequence()->getLane (laneId, lane) ? lane.valueAt (beat) : 0.5;
    };

    callbacks.toast = [safe] (const juce::String& title, const juce::String& text)
    {
        if (auto* target = safe.getComponent())
            target->showToast (title, text, 0.0f);
    };

    callbacks.log = [] (const juce::String& line) { extensions::appendExtensionLog (line); };

    // Other patterns are reached through the processor's arrangement, which the roll does not hold: none is found
    callbacks.patternNotes = [] (int) { return juce::var (juce::Array<juce::var>()); };

    callbacks.readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };

    callbacks.noteName = [safe] (int pitch)
    {
        auto* target = safe.getComponent();
        return target != nullptr ? target->getRowLabel (juce::jlimit (0, 127, pitch)) : juce::String();
    };

    callbacks.keyOf = [safe] (const juce::Array<int>& pitches) -> juce::var
    {
        // Counts how often each pitch class occurs, whatever the octave: 60, 64 and 72 give two at
        // class 0 and one at class 4.
        std::array<int, 12> bins {};

        for (const int pitch : pitches)
            ++bins[(size_t) reducePitchClass (pitch)];

        const auto keys = detectKeys (bins, 1);

        // Without pitches or a detected key the script gets an empty value; the check also guards
        // front() below.
        if (pitches.isEmpty() || keys.empty())
            return {};

        const auto& key = keys.front();
        auto* target = safe.getComponent();
        // Uses the roll's own spelling of the root while the editor exists, and the published
        // spelling after that.
        const auto rootName = target != nullptr ? target->getKeyScale().pitchClassName (key.root)
                                                : PublishedKeySpelling().pitchClassName (key.root);
        // The object is reference counted, and the var returned below takes ownership of it.
        auto* object = new juce::DynamicObject();
        object->setProperty ("root", key.root);
        object->setProperty ("mode", key.minor ? "minor" : "major");
        object->setProperty ("name", rootName + (key.minor ? " minor" : " major"));
        // Scaled down by a hundred, so 85 becomes 0.85.
        object->setProperty ("confidence", (double) key.confidence / 100.0);
        return juce::var (object);
    };

    return callbacks;
}
