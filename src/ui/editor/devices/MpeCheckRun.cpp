/*
 * Checks how the hosted synth answers MPE by starting a run on a hidden copy, and turns the
 * measurements into a card of findings and buttons. checkHostedSynth opens the card and starts the
 * run; finishRun takes the result and hands it on to be described, logged and shown. The buttons
 * come back through pressed, which may change the output setup and start another run. One flag
 * keeps runs from overlapping, and the callbacks hold this object weakly because the window may go
 * before they are called.
 */
#include "ui/editor/devices/MpeCheckRun.h"

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/notes/MidiOutputSetup.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int statusMs = 3000;
} // namespace

MpeCheckRun::MpeCheckRun (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
{
}

// A check still rendering its hidden copy finishes before the window goes (the copy is the synth's own code)
MpeCheckRun::~MpeCheckRun() { processor::MpeCheckCopy::waitForRunningChecks(); }

// The slot holds a plain component, so the cast gives null both for an empty slot and for another
// kind of component.
MpeCheckDialog* MpeCheckRun::getDialog() const noexcept
{
    return dynamic_cast<MpeCheckDialog*> (editor.getDialogs().mpeCheckDialog.get());
}

//==============================================================================
void MpeCheckRun::checkHostedSynth()
{
    auto& side = editor.getSide();
    auto& host = side.getSoundSources().getSynthHost();
    const auto name = host.getPluginName();

    // Needs a loaded plug-in with a name; a request during a run is dropped, not queued.
    if (host.getPluginInstance() == nullptr || name.isEmpty() || mpeCheckRunning)
        return;

    // Set before anything is started; it is cleared by finishRun, or below when the start fails.
    mpeCheckRunning = true;
    showMpeCheckDialog();

    if (auto* dialog = getDialog())
    {
        // Drops the handler of an earlier result, so its buttons can't act on old findings while
        // the new run is going.
        dialog->onButton = nullptr;
        dialog->setContent ("Checking " + name + "...",
                            { { MpeCheckLine::running,
                                "Listening to a hidden copy of " + name + " (the one you play is not touched)." } },
                            {});
    }

    const auto rate = side.getAudioProcessor().getSampleRate();
    // The processor's rate can be zero before it has been prepared; the check then runs at 48000.
    const auto sampleRate = rate > 0.0 ? rate : 48000.0;
    const auto bendRange = side.getSettings().mpePitchBendRange.load();
    juce::WeakReference<MpeCheckRun> self (this);

    // The first callback reports whether this object still exists, the second delivers the result.
    // The name is captured by value, so the verdict carries the name of the synth that was checked
    // even if another is loaded meanwhile.
    const auto started = processor::MpeCheckCopy::start (
        host, sampleRate, bendRange, [self] { return self != nullptr; },
        [self, name] (const processor::MpeCheckResult& result, bool threadFailed)
        {
            if (auto* run = self.get())
                run->finishRun (result, threadFailed, name);
        },
        startThread);

    // Without a run the flag must drop here, or later checks would be refused.
    if (! started)
        mpeCheckRunning = false;
}

// A failed thread is announced in the status line and still goes on to the card, where a non-empty
// error becomes the single finding.
void MpeCheckRun::finishRun (const processor::MpeCheckResult& result, bool threadFailed, const juce::String& synthName)
{
    mpeCheckRunning = false;

    if (threadFailed)
        showStatus ("MPE check: " + result.error);

    showMpeCheckResults (result, synthName);
}

//==============================================================================
void MpeCheckRun::showMpeCheckDialog()
{
    // An open card already has the wrapped close handler; going on would wrap it a second time.
    if (getDialog() != nullptr)
        return;

    // The one dialog slot: the opener hides the synth's own window and puts the card over the whole window
    editor.getMidiSettings().openMpeCheckDialog();
    auto* dialog = getDialog();

    if (dialog == nullptr)
        return;

    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    // The handler that removes the card is kept and runs first, then the plug-in's window returns
    // if the sound page is showing.
    dialog->onClose = [safeEditor, removeCard = std::move (dialog->onClose)]
    {
        if (removeCard)
            removeCard();

        if (safeEditor != nullptr && safeEditor->getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound)
            safeEditor->getSoundPage().hostedPluginEditor.showPluginEditor();
    };
}

// Builds the card from its arguments alone. An error or a silent synth gives one row and ends the
// findings; otherwise a measurement adds a row only if its test was made.
MpeCheckRun::Content MpeCheckRun::describe (const processor::MpeCheckResult& r, const juce::String& name,
                                            const juce::String& synthNote, int midiOutputMode)
{
    Content content;
    content.title = "MPE check: " + name;
    auto& rows = content.rows;
    const auto add = [&rows] (int state, const juce::String& text) { rows.push_back ({ state, text }); };
    bool offersMatch = false;

    if (r.error.isNotEmpty())
    {
        add (MpeCheckLine::problem, "The check could not run: " + r.error);
    }
    else if (! r.madeSound)
    {
        add (MpeCheckLine::problem,
             name + " made no sound for a plain note (A3). Try a simple patch, then check again.");
    }
    else
    {
        if (r.heardChannel == 1)
        {
            add (MpeCheckLine::problem, name
                                            + " made no sound for a plain note (A3) on an MPE note channel, only on "
                                              "channel 1: it takes no MPE.");
            // The range is named only when it was measured and is at least 1: a synth that bends 2
            // gets "with bends at the 2 semitones it bends", otherwise the sentence just ends.
            add (MpeCheckLine::information,
                 "Velmora plays it on channel 1"
                     + (r.rangeTested && r.synthRange >= 1
                            ? ", with bends at the " + juce::String (r.synthRange) + " semitones it bends."
                            : juce::String (".")));
        }

        if (! r.hasPitch)
            add (MpeCheckLine::information, "This patch has no clear pitch (a pad or noise?), so bends can't be "
                                            "measured. Try a simple patch.");

        if (r.isolationTested && r.mpeOn)
            add (MpeCheckLine::passed, "MPE is on: each note bends on its own.");

        if (r.isolationTested && ! r.mpeOn)
        {
            add (MpeCheckLine::problem, "MPE is off: a bend on one note moves every note.");

            // The note may hold several parts divided by the character 0x1f; two parts A and B are
            // shown as "A; B".
            if (synthNote.isNotEmpty())
                add (MpeCheckLine::information,
                     juce::StringArray::fromTokens (synthNote, juce::String::charToString ((juce::juce_wchar) 0x1f), "")
                         .joinIntoString ("; "));
        }

        if (r.rangeTested && r.mpeOn && r.rangeMatches)
            add (MpeCheckLine::passed,
                 "Bend range matches: Velmora's " + juce::String (r.sentRange) + " semitones land exactly.");

        // Ranges are judged only with MPE on. A synth that bends 2 where 48 is sent is reported as
        // narrower, and the button offers 2; a measured range below 1 gives neither row nor
        // button.
        if (r.rangeTested && r.mpeOn && ! r.rangeMatches && r.synthRange >= 1)
        {
            offersMatch = true;
            add (MpeCheckLine::problem, name + " bends " + juce::String (r.synthRange)
                                            + " semitones where Velmora sends " + juce::String (r.sentRange)
                                            + ", so your bends come out "
                                            + (r.synthRange < r.sentRange ? "narrower" : "wider") + " than drawn.");
        }

        if (r.pressureTested)
        {
            if (r.pressureChanges)
                add (MpeCheckLine::passed, "Pressure changes the sound.");
            else
                add (MpeCheckLine::information, "Pressure doesn't change this patch (map it in the synth to use it).");
        }

        if (r.slideTested)
        {
            if (r.slideChanges)
                add (MpeCheckLine::passed, "Slide (CC74) changes the sound.");
            else
                add (MpeCheckLine::information,
                     "Slide (CC74) doesn't change this patch (map it in the synth to use it).");
        }

        if (midiOutputMode != 0)
            add (MpeCheckLine::information, "Velmora is sending Pitch Wheel right now, not MPE.");
    }

    // This button comes first when it is offered, which shifts the others: "Check again" is then
    // at index 1 instead of 0. That is why pressed goes by the label and not by a fixed index.
    if (offersMatch)
    {
        content.buttons.add ("Match bend range (" + juce::String (r.synthRange) + ")");
        content.matchRange = r.synthRange;
    }

    content.buttons.add ("Check again");

    // Pitch Wheel is offered only after a run that heard the synth and found MPE off, or heard it
    // on channel 1 alone.
    if (r.error.isEmpty() && r.madeSound && ((r.isolationTested && ! r.mpeOn) || r.heardChannel == 1))
        content.buttons.add ("Use Pitch Wheel instead");

    return content;
}

void MpeCheckRun::showMpeCheckResults (const processor::MpeCheckResult& result, const juce::String& synthName)
{
    showMpeCheckDialog(); // a dialog closed during the run opens again

    auto* dialog = getDialog();

    if (dialog == nullptr)
        return;

    // A synth heard on channel 1 alone is played there, at the bend range it showed.
    if (result.error.isEmpty() && result.heardChannel == 1)
    {
        // The current profile is copied, changed and set again, so its other fields are kept, as
        // is its bend range when none was measured.
        auto& sources = editor.getSide().getSoundSources();
        auto profile = sources.getHostedMidiRouting().getProfile();
        profile.takesMpe = false;
        profile.channel = 1;

        if (result.rangeTested && result.synthRange >= 1)
            profile.bendRange = result.synthRange;

        sources.setHostedMidiProfile (profile);
    }

    // The note comes from an optional callback; without one the row for it is left out.
    const auto note = hostedSynthNote != nullptr ? hostedSynthNote() : juce::String();
    auto content = describe (result, synthName, note, editor.getSide().getSettings().midiOutputMode.load());

    // The verdict goes into the hosted plug-ins' log too, for a report of what the synth did
    juce::StringArray logged;

    // Logged before setContent, because the rows are moved into the dialog there.
    for (const auto& row : content.rows)
        logged.add (juce::String (row.kind) + " " + row.text);

    processor::writeHostBreadcrumb ("[mpe-check] " + content.title + " | " + logged.joinIntoString (" | "));

    juce::WeakReference<MpeCheckRun> self (this);
    // The handler keeps the same list of labels the dialog gets, so an index from the dialog finds
    // the matching label.
    dialog->onButton = [self, labels = content.buttons, match = content.matchRange] (int index)
    {
        if (auto* run = self.get())
            run->pressed (labels, match, index);
    };
    dialog->setContent (content.title, std::move (content.rows), content.buttons);
}

// The labels come by value because a new check clears the handler that holds the originals while
// this call is still running.
void MpeCheckRun::pressed (juce::StringArray labels, int matchRange, int index)
{
    if (! juce::isPositiveAndBelow (index, labels.size()))
        return;

    const auto label = labels[index]; // a copy: checking again replaces the handler that called here

    // The choice rests on the first word, so describe must keep its labels beginning with "Match"
    // and "Check"; any other label switches to Pitch Wheel.
    if (label.startsWith ("Match"))
    {
        {
            // The block ends the write before the next check starts, since that check reads the
            // range just stored: after "Match bend range (2)" it runs with 2.
            const engine::MidiOutputSetupWrite change (editor.getSide().getSettings());
            editor.getSide().getSettings().mpePitchBendRange.store (matchRange);
        }
        showStatus ("MPE bend range set to " + juce::String (matchRange) + " to match the synth");
        checkHostedSynth();
    }
    else if (label.startsWith ("Check"))
    {
        checkHostedSynth();
    }
    else
    {
        if (auto* dialog = getDialog())
            dialog->dismiss();

        editor.usePitchWheelOutput();
    }
}

void MpeCheckRun::usePitchWheelOutput()
{
    auto& side = editor.getSide();
    {
        const engine::MidiOutputSetupWrite change (side.getSettings());
        side.getSettings().midiOutputMode.store (1);
    }

    // Only a plug-in that is ready is told; the output setting itself changes either way.
    if (auto& host = side.getSoundSources().getSynthHost(); host.isPluginReady())
        host.setPendingMpeConfiguration (0); // no MPE zone: one bend for all notes

    // Raised after the write above has ended, so the new mode is already in place when the flag is
    // seen.
    side.getOutputCopies().outputSetupChanged.store (true);
    showStatus ("MIDI out: Pitch Wheel (one bend for all notes)");
}

void MpeCheckRun::showStatus (const juce::String& text)
{
    editor.getServices().showStatus (text, statusMs); // the roll's status line
}

} // namespace velmora::ui
