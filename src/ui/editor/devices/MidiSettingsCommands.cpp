/*
 * Moves MIDI settings between the open dialog and the processor, and puts the two MPE cards over
 * the window. Values are copied into the dialog first; afterwards an edit runs one of the
 * installed callbacks, which stores it in the instance's settings, the MIDI bridge or the
 * application's settings, with numeric choices clamped on the way in several of them. The dialog's
 * own fields serve as the working copy, so a callback that writes several settings at once depends
 * on them being current. Cards and dialog hide the hosted plug-in's window while they are up, and
 * closing has to bring it back.
 */
#include "ui/editor/devices/MidiSettingsCommands.h"

#include "ui/editor/links/LessonAnchors.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/notes/MidiOutputSetup.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/types/BaseNoteRule.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/midi/MidiPortChoices.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/midi/MpeCheckDialog.h"
#include "ui/midi/MpeGuideDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** How long the per-note bend notices stay up: they explain a set-up the user has to finish elsewhere. */
constexpr float longToastLevel = 6.0f;

// The values are matched by position, so their order must follow the members of MidiPortSelection.
// The dialog's inputsInUse travels as failedInputs, here and on the way back.
MidiPortSelection selectionOf (const RoutingDialog& dialog)
{
    return { dialog.enabledInputs, dialog.inputsInUse, dialog.outputPortName, dialog.outputPortFailed };
}

void copySelectionInto (RoutingDialog& dialog, const MidiPortSelection& selection)
{
    dialog.enabledInputs = selection.enabledInputs;
    dialog.inputsInUse = selection.failedInputs;
    dialog.outputPortName = selection.outputPortName;
    dialog.outputPortFailed = selection.outputPortFailed;
}
} // namespace

// The side is fetched once and kept as a reference, so the editor must already have it when this
// object is made.
MidiSettingsCommands::MidiSettingsCommands (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
    , side (ownerEditor.getSide())
{
}

//==============================================================================
void MidiSettingsCommands::copyMidiSettingsInto (RoutingDialog& dialog)
{
    // This must run before the dialog is edited, because onSettingsChanged writes a whole group of
    // these fields back. The marks inputsInUse and outputPortFailed are not touched here; the port
    // callbacks set them.
    const auto& s = side.getSettings();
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
    dialog.showBitwigSection =
        side.getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Undefined && side.isBitwigHost();
    dialog.midiOutRate = s.midiOutRate.load();
    dialog.playOffsetMs = s.playOffsetMs.load();
    dialog.midiInIgnoreHost = s.midiInIgnoreHost.load();
    dialog.passthrough = side.getMidiIo().getBridge().passthrough.load();
    dialog.outputPortName = side.getMidiIo().getBridge().getDeviceName();
    dialog.enabledInputs = side.getMidiIo().getInputs().getEnabledMidiInputs();
    dialog.liveThroughEngine = getAppSettings().getBool ("liveThroughEngine");
}

// The callbacks keep this object and the dialog as plain pointers. The dialog owns them, so its
// own pointer holds while they run, but this object has to outlive the dialog.
void MidiSettingsCommands::installMidiSettingsCallbacks (RoutingDialog& dialog)
{
    auto* d = &dialog;
    auto toast = [this] (const std::optional<MidiPortNotice>& notice)
    {
        if (notice.has_value())
            editor.getServices().showToast (notice->title, notice->text);
    };

    dialog.onInputToggled = [this, d, toast] (const juce::String& name, bool enable)
    {
        // The guard works on a copy of the dialog's port fields, and the copy is written back
        // whether or not there is a notice, so the dialog shows the outcome the guard left and not
        // simply what was clicked.
        auto selection = selectionOf (*d);
        toast (side.guardMidiInputPort (name, enable, selection));
        copySelectionInto (*d, selection);
    };

    dialog.onOutputPortChosen = [this, d, toast] (const juce::String& name)
    {
        auto selection = selectionOf (*d);
        toast (side.guardMidiOutputPort (name, selection));
        copySelectionInto (*d, selection);
    };

    dialog.onPassthroughChanged = [this] (bool on)
    {
        side.getMidiIo().getBridge().passthrough.exchange (on);

        if (on)
            editor.getServices().showToast (
                "Passthrough on - watch for loops",
                "Incoming MIDI now leaves via the port too. If your DAW also listens on it, that is a "
                "feedback loop.");
    };

    dialog.onThinRateChanged = [this] (int rate) { side.getSettings().midiOutRate.exchange (rate); };

    dialog.onPlaybackOffsetChanged = [this] (int milliseconds)
    {
        // Limited to a quarter of a second either way: 400 is stored as 250. The offset is no host
        // parameter, so the host is told separately that the saved state has changed.
        side.getSettings().playOffsetMs.exchange (juce::jlimit (-250, 250, milliseconds));
        editor.getPages().roll->pianoRoll.repaint();
        side.getAudioProcessor().updateHostDisplay (
            juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    };

    dialog.onLiveKeysChanged = [this] (bool on)
    {
        // The shared flag switches this instance, while the application setting is where the
        // dialog reads the switch from when it opens or refreshes.
        side.getOutputCopies().mpeAllocForced.exchange (on);
        getAppSettings().setBool ("liveThroughEngine", on);
    };

    // No value is passed in: the dialog must have updated its midiInIgnoreHost field before it
    // calls.
    dialog.onHostInputToggled = [this, d] { side.getSettings().midiInIgnoreHost.exchange (d->midiInIgnoreHost); };

    dialog.onBaseNoteChosen = [this] (int rule)
    {
        const auto clamped = juce::jlimit (0, 2, rule);
        getAppSettings().setInt ("mpeBaseMode", clamped);

        // The rule is applied to the main sequence at once, and the roll is repainted only when
        // the call reports a count above zero.
        if (applyGlobalBaseNoteRule (side.getDocument().getMainSequence(), clamped) > 0)
            editor.getPages().roll->pianoRoll.repaint();
    };

    // One callback serves many controls and writes the whole group each time, so a stale field in
    // the dialog would overwrite a newer setting.
    dialog.onSettingsChanged = [this, d]
    {
        auto& s = side.getSettings();
        s.midiOutputEnabled.exchange (d->midiOutputEnabled);
        s.internalAudioEnabled.exchange (d->internalAudioEnabled);

        MidiOutputSetup next;
        next.outputMode = juce::jlimit (0, 1, d->midiOutputMode);
        next.multiChannelOut = d->multiChannelOut;
        next.multiChLo = juce::jlimit (1, 15, d->multiChLo);
        // The upper channel is limited by the lower one already clamped, so the range can't turn
        // over: 9 and 4 become 9 to 9.
        next.multiChHi = juce::jlimit (next.multiChLo, 15, d->multiChHi);
        next.perNoteRange = juce::jlimit (1, 96, d->mpePitchBendRange);
        next.managerRange = juce::jlimit (1, 96, d->mpeManagerBendRange);
        next.monoRange = juce::jlimit (1, 96, d->monoBendRange);
        next.wheelEnabled = d->mpeWheelEnabled;
        next.keepChannels = d->mpeKeepCh;
        next.bendSetup = juce::jlimit (0, 2, d->bendSetup);

        // Read before the write below; afterwards old and new would compare equal and no change
        // would be noticed.
        const auto before = MidiOutputSetup::readFrom (s);
        {
            const MidiOutputSetupWrite change (s);
            next.writeTo (s);
        }

        // A hosted synth hears how many MPE member channels it now gets (none in pitch-wheel or multi-channel),
        // and the next block sends the set-up again
        const bool modeChanged = before.outputMode != next.outputMode;
        // The multi-channel switch counts only while the mode is 0 before and after. Turning it on
        // there announces 0 member channels, turning it off 15; toggling it while the mode stays 1
        // announces nothing, and a change of mode is caught by modeChanged.
        const bool multiChannelChanged =
            before.multiChannelOut != next.multiChannelOut && before.outputMode == 0 && next.outputMode == 0;

        if (modeChanged || multiChannelChanged)
        {
            side.getSoundSources().getSynthHost().setPendingMpeConfiguration (
                next.outputMode == 0 && ! next.multiChannelOut ? 15 : 0);
            side.getOutputCopies().outputSetupChanged.store (true);
        }

        editor.getSoundPage().builtInSynthPanel.midiOutputOn = d->midiOutputEnabled;
        editor.getSoundPage().builtInSynthPanel.repaint();
        editor.getPages().roll->pianoRoll.repaint();
    };

    // The choice is kept in the application's settings and also applied to this instance. The
    // result of changeBitwigPerNote picks the notice: true means Internal Audio was switched along
    // with it, false that only the bends changed.
    dialog.onPerNoteBendsChanged = [this, d] (bool on)
    {
        getAppSettings().setBool ("clapNoteExpressions", on);

        // Turning per-note bends on hands the sound to the device after this one: the own synth goes quiet
        if (side.changeBitwigPerNote (on))
        {
            // The dialog's copy has to follow, or the next onSettingsChanged would write the old
            // Internal Audio value back.
            d->internalAudioEnabled = side.getSettings().internalAudioEnabled.load();
            d->repaint();

            if (on)
                editor.getServices().showToast ("Velmora's own synth is off",
                                                "The Bitwig device after it plays your notes (Internal Audio, above).");
            else
                editor.getServices().showToast ("Velmora's own synth is back on", "Internal Audio is on again.");
        }
        else if (on)
        {
            editor.getServices().showToast (
                "Per-note bends on for this Velmora",
                "Bitwig devices and CLAP synths (Phase Plant) bend each note. A VST3 MPE synth after it "
                "(Pigments) needs Use MPE on in Bitwig.",
                longToastLevel);
        }
        else
        {
            editor.getServices().showToast (
                "Per-note bends off for this Velmora",
                "Plain MPE MIDI out - for VST3 MPE synths like Pigments. Saved with this project.", longToastLevel);
        }

        editor.getPages().roll->pianoRoll.repaint();
    };

    // Remembered in the editor's dialogs, so that opening with tab -1 returns here.
    dialog.onTabChanged = [this] (int tab) { editor.getDialogs().lastMidiSettingsTab = juce::jlimit (0, 2, tab); };

    dialog.onClose = [this, d]
    {
        // Only the dialog that is still in the slot may close it; a late call from one already
        // taken out does nothing.
        if (editor.getDialogs().routingDialog.get() != d)
            return;

        editor.getSoundPage().builtInSynthPanel.midiOutputOn = side.getSettings().midiOutputEnabled.load();
        editor.getSoundPage().builtInSynthPanel.repaint();
        editor.getLessonAnchors().midiSettingsClosed(); // the lesson's bend-range step waits for this

        // The dialog is inside its own callback: it goes once that has returned
        removeOwnedChildAndDeleteLater (editor, editor.getDialogs().routingDialog);

        // Opening the dialog hid the plug-in's window; it comes back only if the sound page is the
        // one showing.
        if (editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound)
            editor.getSoundPage().hostedPluginEditor.showPluginEditor();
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
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    // The slot is held by reference and lives with the editor, so the editor is checked before the
    // slot is touched. Comparing with the card's own address keeps a replaced card from removing
    // its successor. The address is taken here because the pointer is moved into the slot below.
    card->onClose = [safeEditor, &slot, shown = card.get()]
    {
        if (safeEditor != nullptr && slot.get() == shown)
            removeOwnedChildAndDeleteLater (*safeEditor, slot);
    };

    auto& shown = *card;
    slot = std::move (card);
    editor.addAndMakeVisible (shown);
    shown.setBounds (editor.getLocalBounds());
    shown.toFront (true);
    return shown;
}
} // namespace

void MidiSettingsCommands::showMpeGuide (const juce::String& synthName, const juce::String& hint)
{
    editor.getSoundPage().hostedPluginEditor.hidePluginEditor();

    // A guide still open is for an earlier request, so it is removed and a new one built with this
    // synth's name and hint.
    if (editor.getDialogs().mpeGuideCard != nullptr)
        removeOwnedChildAndDeleteLater (editor, editor.getDialogs().mpeGuideCard);

    auto& guide =
        showCardInSlot (editor, editor.getDialogs().mpeGuideCard, std::make_unique<MpeGuideDialog> (synthName, hint));

    // Its close also brings the plug-in's window back (a close when the card already went only does that)
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    // The close handler set by showCardInSlot is moved into this one and runs first; merely
    // assigning a new handler would leave the card in its slot.
    guide.onClose = [safeEditor, removeCard = std::move (guide.onClose)]
    {
        if (removeCard != nullptr)
            removeCard();

        if (safeEditor != nullptr && safeEditor->getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound)
            safeEditor->getSoundPage().hostedPluginEditor.showPluginEditor();
    };

    if (guide.isShowing())
        guide.grabKeyboardFocus();
}

// An open card is left as it is, with its content and handlers. The close handler installed here
// only removes the card: bringing the plug-in's window back is added by
// MpeCheckRun::showMpeCheckDialog.
void MidiSettingsCommands::openMpeCheckDialog()
{
    if (editor.getDialogs().mpeCheckDialog != nullptr)
        return;

    editor.getSoundPage().hostedPluginEditor.hidePluginEditor();
    auto& check = showCardInSlot (editor, editor.getDialogs().mpeCheckDialog, std::make_unique<MpeCheckDialog>());

    // JUCE expects a component to be on screen before it takes the keyboard focus.
    if (check.isShowing())
        check.grabKeyboardFocus();
}

} // namespace velmora::ui
