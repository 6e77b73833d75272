/*
 * Connects the MIDI settings dialog to the processor and the application settings, and puts the
 * two MPE cards over the window. Values are first copied into the dialog's public fields; after
 * that its callbacks write changes back as they happen, so there is no separate apply step. Port
 * changes pass through a selection object that is copied out of the dialog and back in. Dialog and
 * cards live in slots owned by the editor, and their close callbacks check that the slot still
 * holds the one that is closing.
 */
#include "VelmoraAudioProcessorEditor.h"

#include "app/AppSettings.h"
#include "editor/WindowChrome.h"
#include "midi/MpeCheckDialog.h"
#include "midi/MpeGuideDialog.h"
#include "model/BaseNoteRule.h"
#include "processor/MidiBridgeOut.h"
#include "processor/MidiPortChoices.h"
#include "processor/ScrivetSettings.h"
#include "processor/VelmoraAudioProcessor.h"

namespace
{
// The braces fill the selection by position, so this order must match the order of its members.
MidiPortSelection selectionOf (const RoutingDialog& dialog)
{
    return { dialog.enabledInputs, dialog.inputsInUse, dialog.outputPortName, dialog.outputPortFailed };
}

// The reverse of selectionOf; the selection's failedInputs are what the dialog calls inputsInUse.
// A field added to one function is needed in the other, or it is lost on the round trip.
void copySelectionInto (RoutingDialog& dialog, const MidiPortSelection& selection)
{
    dialog.enabledInputs = selection.enabledInputs;
    dialog.inputsInUse = selection.failedInputs;
    dialog.outputPortName = selection.outputPortName;
    dialog.outputPortFailed = selection.outputPortFailed;
}
} // namespace

//==============================================================================
void VelmoraAudioProcessorEditor::copyMidiSettingsInto (RoutingDialog& dialog)
{
    // Each setting is loaded by itself, so the copy is not one atomic snapshot of them all.
    const auto& s = processor.getSettings();
    dialog.midiOutputEnabled = s.midiOutputEnabled.load();
    dialog.internalAudioEnabled = s.internalAudioEnabled.load();
    dialog.mpePitchBendRange = s.mpePitchBendRange.load();
    dialog.mpeManagerBendRange = s.mpeManagerBendRange.load();
    dialog.mpeWheelEnabled = s.mpeWheelEnabled.load();
    dialog.mpeKeepCh = s.mpeKeepCh.load();
    dialog.bendSetup = s.bendSetup.load();
    dialog.midiOutputMode = s.midiOutputMode.load();
    dialog.monoBendRange = s.monoBendRange.load();
    dialog.multiChannelOut = s.multiChannelOut.load();
    dialog.multiChLo = s.multiChLo.load();
    dialog.multiChHi = s.multiChHi.load();
    dialog.bitwigPerNote = s.bitwigPerNote.load();
    dialog.midiOutRate = s.midiOutRate.load();
    dialog.playOffsetMs = s.playOffsetMs.load();
    dialog.midiInIgnoreHost = s.midiInIgnoreHost.load();
    // Passthrough and the port name come from the MIDI bridge and the inputs from the processor,
    // not from the settings object.
    dialog.passthrough = processor.getMidiBridgeOut().passthrough.load();
    dialog.outputPortName = processor.getMidiBridgeOut().getDeviceName();
    dialog.enabledInputs = processor.getEnabledMidiInputs();
    dialog.liveThroughEngine = getAppSettings().getBool ("liveThroughEngine");
}

void VelmoraAudioProcessorEditor::installMidiSettingsCallbacks (RoutingDialog& dialog)
{
    // The callbacks are stored in the dialog itself, so this pointer is valid whenever one of them
    // runs. They also hold a plain pointer to the editor, which must therefore outlive the dialog.
    auto* d = &dialog;
    // Port changes answer with an optional notice, and an empty one shows nothing. The port
    // callbacks capture this helper by value because it is a local that ends with this function.
    auto toast = [this] (const std::optional<MidiPortNotice>& notice)
    {
        if (notice.has_value())
            showToast (notice->title, notice->text);
    };

    dialog.onInputToggled = [this, d, toast] (const juce::String& name, bool enable)
    {
        // The selection is taken afresh from the dialog on each toggle, so it includes what
        // earlier port changes wrote back.
        auto selection = selectionOf (*d);
        toast (midiportchoices::toggleInput (processor, name, enable, selection));
        copySelectionInto (*d, selection);
    };

    dialog.onOutputPortChosen = [this, d, toast] (const juce::String& name)
    {
        auto selection = selectionOf (*d);
        toast (midiportchoices::chooseOutput (processor, name, selection));
        copySelectionInto (*d, selection);
    };

    dialog.onPassthroughChanged = [this] (bool on)
    {
        processor.getMidiBridgeOut().passthrough.exchange (on);

        if (on)
            showToast ("Passthrough on - watch for loops",
                       "Incoming MIDI now leaves via the port too. If your DAW also listens on it, that is a "
                       "feedback loop.");
    };

    dialog.onThinRateChanged = [this] (int rate) { processor.getSettings().midiOutRate.exchange (rate); };

    dialog.onPlaybackOffsetChanged = [this] (int milliseconds)
    {
        // Limited to a quarter of a second either way: -400 is stored as -250.
        processor.getSettings().playOffsetMs.exchange (juce::jlimit (-250, 250, milliseconds));
        pianoRoll.repaint();
        // The offset is reported to the host as a change of non-parameter state, so that the host
        // can mark its project as modified.
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    };

    dialog.onLiveKeysChanged = [] (bool on) { getAppSettings().setBool ("liveThroughEngine", on); };

    // The callback has no argument: the dialog must have updated its own field before calling.
    dialog.onHostInputToggled = [this, d] { processor.getSettings().midiInIgnoreHost.exchange (d->midiInIgnoreHost); };

    dialog.onBaseNoteChosen = [this] (int rule)
    {
        const auto clamped = juce::jlimit (0, 2, rule);
        getAppSettings().setInt ("mpeBaseMode", clamped);

        // The rule is stored in any case, but the roll is redrawn only when applying it to the
        // main sequence returns more than 0.
        if (applyGlobalBaseNoteRule (processor.getMainSequence(), clamped) > 0)
            pianoRoll.repaint();
    };

    // One callback serves a whole group of fields and writes all of them, whichever one changed.
    // The three bend ranges are held to 1..96, so 0 is stored as 1 and 120 as 96.
    dialog.onSettingsChanged = [this, d]
    {
        auto& s = processor.getSettings();
        s.midiOutputEnabled.exchange (d->midiOutputEnabled);
        s.internalAudioEnabled.exchange (d->internalAudioEnabled);
        s.mpePitchBendRange.exchange (juce::jlimit (1, 96, d->mpePitchBendRange));
        s.mpeManagerBendRange.exchange (juce::jlimit (1, 96, d->mpeManagerBendRange));
        s.mpeWheelEnabled.exchange (d->mpeWheelEnabled);
        s.mpeKeepCh.exchange (d->mpeKeepCh);
        s.bendSetup.exchange (d->bendSetup);
        s.monoBendRange.exchange (juce::jlimit (1, 96, d->monoBendRange));
        s.multiChLo.exchange (d->multiChLo);
        s.multiChHi.exchange (d->multiChHi);
        // exchange returns the previous value, which the test below needs. Going from mode 2 to 0
        // with multi-channel off sends 15; turning multi-channel on in mode 0 sends 0; flipping it
        // in mode 1 sends nothing.
        const auto oldMode = s.midiOutputMode.exchange (d->midiOutputMode);
        const bool wasMultiChannel = s.multiChannelOut.exchange (d->multiChannelOut);

        // A hosted synth hears how many MPE member channels it now gets (none in pitch-wheel or multi-channel)
        if (oldMode != d->midiOutputMode || (d->midiOutputMode == 0 && wasMultiChannel != d->multiChannelOut))
            processor.getSynthHost().setPendingMpeConfiguration (d->midiOutputMode == 0 && ! d->multiChannelOut ? 15
                                                                                                                : 0);

        pianoRoll.repaint();
    };

    dialog.onPerNoteBendsChanged = [this] (bool on)
    {
        // The choice is stored twice: in the application settings and in this processor's own
        // settings.
        getAppSettings().setBool ("clapNoteExpressions", on);
        processor.getSettings().bitwigPerNote.exchange (on);

        if (on)
            showToast ("Per-note bends on for this Velmora",
                       "Bitwig devices and CLAP synths (Phase Plant) bend each note. A VST3 MPE synth after it "
                       "(Pigments) needs Use MPE on in Bitwig.");
        else
            showToast ("Per-note bends off for this Velmora",
                       "Plain MPE MIDI out - for VST3 MPE synths like Pigments. Saved with this project.");

        pianoRoll.repaint();
    };

    dialog.onTabChanged = [this] (int tab) { lastMidiSettingsTab = juce::jlimit (0, 2, tab); };

    dialog.onClose = [this, d]
    {
        // A close from a dialog that is no longer in the slot must not remove its successor.
        if (routingDialog.get() != d)
            return;

        // The dialog is inside its own callback: it goes once that has returned
        removeOwnedChildAndDeleteLater (*this, routingDialog);

        if (currentPage == Page::sound)
            hostedPluginEditor.showPluginEditor();
    };
}

//==============================================================================
namespace
{
/** Puts a card into the editor's slot and shows it over the whole window; the card's close deletes it. */
template <typename Card>
Card& showCardInSlot (VelmoraAudioProcessorEditor& editor, std::unique_ptr<juce::Component>& slot,
                      std::unique_ptr<Card> card)
{
    // The slot is a reference into the editor, so the close callback has to test the safe pointer
    // first and touch the slot only after that.
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    card->onClose = [safeEditor, &slot, shown = card.get()]
    {
        if (safeEditor != nullptr && slot.get() == shown)
            removeOwnedChildAndDeleteLater (*safeEditor, slot);
    };

    // Taken before the move, which leaves card null. The slot becomes the owner, since adding a
    // child component does not transfer ownership.
    auto& shown = *card;
    // Assigning deletes at once whatever the slot still held, so callers deal with an occupied
    // slot beforehand.
    slot = std::move (card);
    editor.addAndMakeVisible (shown);
    shown.setBounds (editor.getLocalBounds());
    shown.toFront (true);
    return shown;
}
} // namespace

void VelmoraAudioProcessorEditor::showMpeGuide (const juce::String& synthName, const juce::String& hint)
{
    hostedPluginEditor.hidePluginEditor();

    // An open guide is replaced, because the new one may carry another synth name and hint. The
    // old card is deleted later, in case this call came from one of its own callbacks.
    if (mpeGuideCard != nullptr)
        removeOwnedChildAndDeleteLater (*this, mpeGuideCard);

    showCardInSlot (*this, mpeGuideCard, std::make_unique<MpeGuideDialog> (synthName, hint));
}

void VelmoraAudioProcessorEditor::openMpeCheckDialog()
{
    // Unlike the guide, the check takes no arguments, so a card that is already open stays as it
    // is.
    if (mpeCheckCard != nullptr)
        return;

    hostedPluginEditor.hidePluginEditor();
    auto& check = showCardInSlot (*this, mpeCheckCard, std::make_unique<MpeCheckDialog>());

    // JUCE expects a component to be showing when it grabs the keyboard focus, which fails while
    // the editor itself is not on screen.
    if (check.isShowing())
        check.grabKeyboardFocus();
}
