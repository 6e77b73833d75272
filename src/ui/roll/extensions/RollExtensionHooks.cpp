/*
 * Builds the callbacks through which extension scripts read the roll, its processor and the hosted
 * synth. Callbacks that need the roll keep a RollExtensionTarget by value and ask it again on
 * every call, because a script can outlive the canvas. When the roll, its store or the synth is
 * missing they answer with a neutral value such as 0, an empty text or an empty list, so scripts
 * need no separate error path. The synth queries are added last by a helper, and those that read a
 * parameter's texts or options run behind the plug-in guard.
 */
#include "ui/roll/extensions/RollExtensionState.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ScriptNotes.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/ScaleType.h"
#include "model/tuning/ScaleTypeChords.h"
#include "model/tuning/ScaleTypeKeys.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/extensions/ExtensionSynthParams.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollKeyScale.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The live note with that id in the roll's store, when the roll is still there. */
std::optional<NoteData> liveNote (const RollExtensionTarget& roll, int noteId)
{
    // Looked up anew on each call, so a script sees the note as it is now and not as it was when
    // the script started.
    if (auto* target = roll.get(); target != nullptr && target->ctx.document.getStore() != nullptr)
        return NoteEdits::findNote (*target->ctx.document.getStore(), noteId);

    return std::nullopt;
}
} // namespace

namespace
{
/** The processor side of the roll, while the roll is there and has one. */
RollHost* rollHostOf (const RollExtensionTarget& roll)
{
    auto* target = roll.get();
    return target != nullptr ? target->ctx.rollHost : nullptr;
}

/** A pinned macro as scripts read it: name, value, extension id and binds ({param, name, from, to, curve}). */
juce::var macroToScript (const RollExtensionStore::PinnedMacro& macro)
{
    // Builds plain script values, so later changes a script makes to them don't reach the pinned
    // macro itself.
    juce::Array<juce::var> binds;

    for (const auto& bind : macro.binds)
    {
        auto* object = new juce::DynamicObject();
        // A bind without a stored parameter id is named by its parameter name, so param is filled
        // whenever either one is known.
        object->setProperty ("param", bind.parameterId.isNotEmpty() ? bind.parameterId : bind.parameterName);
        object->setProperty ("name", bind.parameterName);
        object->setProperty ("from", (double) bind.from);
        object->setProperty ("to", (double) bind.to);
        // Curve names other than these three, an empty one included, are reported as linear.
        object->setProperty ("curve", bind.curve == "in" || bind.curve == "out" || bind.curve == "s"
                                          ? bind.curve
                                          : juce::String ("linear"));
        binds.add (juce::var (object));
    }

    auto* object = new juce::DynamicObject();
    object->setProperty ("name", macro.name);
    object->setProperty ("value", (double) macro.value);
    object->setProperty ("ext", macro.extensionId);
    object->setProperty ("bind", binds);
    return juce::var (object);
}

/** The hosted synth of the roll's processor, while it is loaded and ready. */
juce::AudioProcessor* hostedSynthInstance (const RollExtensionTarget& roll)
{
    auto* target = roll.get();
    return target != nullptr && target->ctx.rollHost != nullptr ? target->ctx.rollHost->lanes().getHostedSynthInstance()
                                                                : nullptr;
}

/** What fn answers of the parameter a reference names on the hosted synth, behind the synth's guard (its texts come
    from the plug-in); fallback when there is none or the synth is refused. */
template <typename Result, typename Fn>
Result askSynthParameter (const RollExtensionTarget& roll, const juce::String& reference, Result fallback, Fn&& fn)
{
    // The reference is resolved on every call, since the hosted synth may have changed in between.
    // A missing synth and an unknown parameter both give -1 and so the same fallback.
    auto* instance = hostedSynthInstance (roll);
    const int index = instance != nullptr ? extensions::findSynthParameter (*instance, reference) : -1;

    if (index < 0)
        return fallback;

    auto& parameter = *instance->getParameters()[index];
    return pluginguard::callOr (*instance, "getText", fallback, [&] { return fn (parameter); });
}

// Fills in the synth callbacks. Each closure gets its own copy of safe, so they stay usable after
// this function has returned.
void addSynthQueries (HostCallbacks& callbacks, RollExtensionTarget safe)
{
    callbacks.synthParams = [safe] (const juce::var& options) -> juce::var
    {
        // With no synth loaded the script gets an empty list and can loop over the answer without
        // checking it.
        auto* instance = hostedSynthInstance (safe);
        return instance != nullptr ? extensions::listSynthParameters (*instance, options)
                                   : juce::var (juce::Array<juce::var>());
    };
    callbacks.synthGet = [safe] (const juce::String& reference) -> juce::var
    {
        auto* instance = hostedSynthInstance (safe);
        const int index = instance != nullptr ? extensions::findSynthParameter (*instance, reference) : -1;
        // An empty var tells the script that no parameter matched, as opposed to a parameter with
        // empty fields.
        return index >= 0 ? extensions::describeSynthParameter (*instance, index) : juce::var();
    };
    callbacks.synthText = [safe] (const juce::String& reference, double value)
    {
        // The limit of 128 is given to the plug-in and then enforced with substring, because a
        // plug-in may return more text than it was asked for.
        return askSynthParameter (safe, reference, juce::String(),
                                  [value] (juce::AudioProcessorParameter& parameter)
                                  { return parameter.getText ((float) value, 128).substring (0, 128); });
    };
    callbacks.synthValueFor = [safe] (const juce::String& reference, const juce::String& text)
    {
        // -1.0 marks a failed lookup. It lies outside the 0 to 1 range of JUCE parameter values,
        // so it can't be taken for a real one.
        return askSynthParameter (safe, reference, -1.0,
                                  [&text] (juce::AudioProcessorParameter& parameter)
                                  { return extensions::synthValueForText (parameter, text); });
    };
    callbacks.synthOptions = [safe] (const juce::String& reference) -> juce::var
    {
        return askSynthParameter (safe, reference, juce::var (juce::Array<juce::var>()),
                                  [] (juce::AudioProcessorParameter& parameter)
                                  { return extensions::synthParameterOptions (parameter); });
    };
    callbacks.synthRecipes = [safe]
    {
        // The roll is checked before canvas is used, and an answer that isn't an array is turned
        // into an empty one.
        const auto answer = safe.get() != nullptr ? safe.canvas->callRecipeApi ("recipes", {}) : juce::var();
        return answer.isArray() ? answer : juce::var (juce::Array<juce::var>());
    };
    callbacks.synthMacros = [safe]
    {
        juce::Array<juce::var> list;
        // The check on safe.get() has to come before ctx is read, since the context is only valid
        // while the roll is there.
        const auto* rollHost = safe.get() != nullptr ? safe.ctx.rollHost : nullptr;

        if (rollHost != nullptr)
            for (const auto& macro : rollHost->extensions().getPinnedMacros())
                list.add (macroToScript (macro));

        return juce::var (list);
    };
}
} // namespace

// The returned callbacks may be kept longer than ctx and canvas live, as long as they reach both
// through the target made here.
HostCallbacks makeRollHostCallbacks (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    RollExtensionTarget safe (ctx, canvas);
    HostCallbacks callbacks;

    callbacks.pitchAt = [safe] (int noteId, double beat)
    {
        const auto note = liveNote (safe, noteId);

        if (! note.has_value())
            return 0.0;

        // Turns the beat into a position from 0 to 1 along the note. For a note at beat 4 with
        // length 2, beat 5 gives 0.5, while beat 3 is held at 0 and beat 9 at 1. A note without
        // length uses 0, which avoids the division.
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

        // Lane names other than slide and pan read as pressure, misspelt ones included.
        return note->pressureAt (beat);
    };

    callbacks.ccAt = [safe] (int laneId, double beat)
    {
        auto* target = safe.get();

        if (target == nullptr || target->ctx.document.getStore() == nullptr)
            return 0.0;

        CCAutomationLane lane;
        // Two defaults are in play: 0.0 when the roll or its store is gone, but the middle value
        // 0.5 when the store has no lane with this id.
        return target->ctx.document.getStore()->getCCLanes().getLane (laneId, lane) ? lane.valueAt (beat) : 0.5;
    };

    callbacks.toast = [safe] (const juce::String& title, const juce::String& text)
    {
        if (auto* target = safe.get())
            target->ctx.services.showToast (title, text, 0.0f);
    };

    // Captures nothing, so scripts can still write to the log after the roll has closed.
    callbacks.log = [] (const juce::String& line) { extensions::appendExtensionLog (line); };

    callbacks.patternNotes = [safe] (int patternId)
    {
        juce::Array<juce::var> list;
        NoteSequence::NoteList notes;
        auto* host = rollHostOf (safe);

        // The notes are copied into a local list first and converted afterwards, so no reference
        // into the pattern is held. A failed copy gives the script an empty list.
        if (host != nullptr && host->patterns().copyPatternNotes (patternId, notes))
            for (const auto& note : notes)
                list.add (extensions::noteToScript (note, false));

        return juce::var (list);
    };

    callbacks.readScrivetData = [safe] (const juce::String& extensionId)
    {
        auto* host = rollHostOf (safe);
        return host != nullptr ? host->extensions().readExtensionData (extensionId) : juce::String();
    };

    callbacks.writeScrivetData = [safe] (const juce::String& extensionId, const juce::String& json)
    {
        auto* host = rollHostOf (safe);
        // Answers false when there is no processor to write to, so the script can tell that its
        // data wasn't stored.
        return host != nullptr && host->extensions().writeExtensionData (extensionId, json);
    };

    callbacks.readClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };

    callbacks.noteName = [safe] (int pitch)
    {
        auto* target = safe.get();
        // Pitches beyond the MIDI range take the label of the nearest end: 130 reads as 127.
        return target != nullptr ? target->ctx.services.getRowLabel (juce::jlimit (0, 127, pitch)) : juce::String();
    };

    callbacks.chordName = [safe] (const juce::Array<int>& pitches)
    {
        if (pitches.isEmpty())
            return juce::String();

        std::set<int> classes;
        // The lowest pitch is tracked before reduction, because the pitch classes alone no longer
        // tell which note is the bass.
        int lowest = pitches.getFirst();

        for (const int pitch : pitches)
        {
            classes.insert (reducePitchClass (pitch));
            lowest = juce::jmin (lowest, pitch);
        }

        auto* target = safe.get();
        // A default-built spelling stands in when the roll, and with it the key's own spelling, is
        // gone.
        const PublishedKeySpelling sharps;
        const auto& names = target != nullptr ? target->ctx.keyScale.getPublishedSpelling() : sharps;
        int root = -1;
        auto name = nameChord (classes, names, &root);
        const int bass = reducePitchClass (lowest);

        // Adds the bass to a chord that isn't in root position. Pitches 64, 67 and 72 have the
        // classes 4, 7 and 0 with 64 lowest; if the root is 0, the bass 4 follows after a slash.
        // Without a recognised root, or with a single class, nothing is added.
        if (root >= 0 && classes.size() > 1 && bass != root)
            name << "/" << names.pitchClassName (bass);

        return name;
    };

    callbacks.keyOf = [safe] (const juce::Array<int>& pitches) -> juce::var
    {
        // Counts how often each pitch class occurs, so repeated notes weigh more: 60, 64 and 72
        // give a count of 2 for class 0 and 1 for class 4.
        std::array<int, 12> bins {};

        for (const int pitch : pitches)
            ++bins[(size_t) reducePitchClass (pitch)];

        auto* target = safe.get();
        const PublishedKeySpelling sharps;
        const auto keys =
            keyCandidates (bins, 1, target != nullptr ? target->ctx.keyScale.getPublishedSpelling() : sharps);

        // Without pitches all the bins are 0, so any candidate would mean nothing and the script
        // gets an empty var.
        if (pitches.isEmpty() || keys.empty())
            return {};

        const auto& key = keys.front();
        const auto rootName = target != nullptr ? target->ctx.keyScale.pitchClassName (key.root)
                                                : PublishedKeySpelling().pitchClassName (key.root);
        auto* object = new juce::DynamicObject();
        object->setProperty ("root", key.root);
        object->setProperty ("mode", key.isMinor() ? "minor" : "major");
        object->setProperty ("name", rootName + (key.isMinor() ? " minor" : " major"));
        // Scripts get a fraction, so 85 percent becomes 0.85.
        object->setProperty ("confidence", (double) key.percent / 100.0);
        return juce::var (object);
    };

    addSynthQueries (callbacks, safe);
    return callbacks;
}

} // namespace velmora::ui
