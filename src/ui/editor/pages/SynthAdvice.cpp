/*
 * Compares the settings of a hosted Vital with Velmora's own output setup and the notes of the
 * main sequence, and asks on a card whether to change them. checkVoiceCountAdvice gathers the
 * inputs, lets the watch judge them and shows the card it returns. The answer comes back through
 * the window to answerSetupCard or answerVoicesCard, which store it before they touch the synth,
 * because the next check takes the stored answers as inputs.
 */
#include "ui/editor/pages/SynthAdvice.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::int64 checkIntervalMs = 1000;
}

SynthAdvice::SynthAdvice (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
{
}

//==============================================================================
bool SynthAdvice::isGated()
{
    // True while a card would have no use or no place: no synth ready, an output other than plain
    // MPE, something else open over the window, or the plug-in's window out of sight. The check
    // still runs when gated; this value is just one of the watch's inputs.
    auto& side = editor.getSide();
    const auto& host = side.getSoundSources().getSynthHost();

    if (! host.isPluginReady() || host.loading.load())
        return true;

    const auto& settings = side.getSettings();

    if (settings.midiOutputMode.load() != 0 || settings.multiChannelOut.load())
        return true;

    if (editor.isAnyOverlayShowing())
        return true;

    auto& roll = editor.getPianoRoll();

    if (roll.getPanels().getOpenPanels().isOverlayOpen() || roll.getToolWindows().isAnyShowing()
        || roll.getPanels().getDesignModalSwitch().isDesignModalOpen())
        return true;

    // The plug-in's window: adopted, not hidden for one of the window's own cards, and on the screen (docked on the
    // Sound page, or floating in its own window).
    auto& hosted = editor.getPages().getSoundPage().hostedPluginEditor;
    return ! hosted.hasPluginEditor() || hosted.isPluginEditorHidden() || ! (hosted.isShowing() || hosted.isFloating());
}

void SynthAdvice::checkVoiceCountAdvice()
{
    // A clock that was set takes the place of the system time.
    const auto now = clock != nullptr ? clock() : editor.getServices().currentTimeMillis();

    // After a check at 5000 ms, a call at 5900 returns and one at 6000 goes on. A time before the
    // last check goes on too; otherwise a system clock set back by an hour would stop the checks
    // for that hour.
    if (lastCheck.has_value() && now - *lastCheck < checkIntervalMs && now >= *lastCheck)
        return;

    lastCheck = now;

    auto& side = editor.getSide();
    auto& sources = side.getSoundSources();
    auto& host = sources.getSynthHost();
    auto& answers = sources.getVitalAnswers();

    processor::vitaladvice::CheckInputs in;

    // While a plug-in is loading, its settings are not read and in.settings keeps its default.
    if (host.isPluginReady() && ! host.loading.load())
        in.settings = host.readVitalSettings();

    in.gated = isGated();
    in.mpeBendRange = side.getSettings().mpePitchBendRange.load();
    in.answeredSetup = answers.getSetupAnswered();
    in.answeredVoices = answers.vitalVoicesAnswered.load();
    // Handed over as a function, so the notes are counted only if the watch asks for the number.
    in.peakNotes = [this] { return peakSimultaneousNotes(); };

    const auto result = watch.check (in);

    // This flag and the forgotten answer are dealt with on their own, whether or not a card
    // follows.
    if (result.mpeChanged)
        side.getOutputCopies().outputSetupChanged.store (true);

    if (result.forgetAnsweredSetup)
        answers.exchangeSetupAnswered ({});

    if (result.card.kind != processor::vitaladvice::Card::Kind::none)
        showCard (result.card);
}

int SynthAdvice::peakSimultaneousNotes() { return peakCache.get (editor.getSide().getDocument().getMainSequence()); }

//==============================================================================
void SynthAdvice::showCard (const processor::vitaladvice::Card& card)
{
    using Kind = processor::vitaladvice::Card::Kind;

    // The plug-in's native view would cover a card drawn inside the window, so it is hidden until
    // closeCard. A hidden editor also makes isGated true, which gates further checks while the
    // card is up.
    editor.getPages().getSoundPage().hostedPluginEditor.hidePluginEditor();

    auto dialog =
        std::make_unique<ConfirmDialog> (card.title, card.message, card.confirmLabel, false, card.cancelLabel);
    // The name a test finds the card by
    dialog->setComponentID ("synth_advice");
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    // Taken before the dialog is moved away below. It is only compared with the window's current
    // alert and never dereferenced, so an answer from a card that has since been replaced is
    // ignored.
    auto* shown = dialog.get();
    std::function<void (bool)> onAnswer;

    // The answer reaches this part through the window, which owns it: a window closed meanwhile takes it nowhere.
    if (card.kind == Kind::setup)
        onAnswer = [safeEditor, shown, key = card.key, d = card.wantedBend, fixable = card.fixable] (bool confirmed)
        {
            if (safeEditor != nullptr && safeEditor->getDialogs().inWindowAlert.get() == shown)
                safeEditor->getSynthAdvice().answerSetupCard (confirmed, key, d, fixable);
        };
    else
        onAnswer = [safeEditor, shown, h = card.seenVoices, m = card.wantedVoices] (bool confirmed)
        {
            if (safeEditor != nullptr && safeEditor->getDialogs().inWindowAlert.get() == shown)
                safeEditor->getSynthAdvice().answerVoicesCard (confirmed, h, m);
        };

    editor.showInWindowConfirmation (std::move (dialog), std::move (onAnswer));
}

void SynthAdvice::closeCard()
{
    // Runs inside the card's own answer callback, so the dialog is taken off the window now and
    // deleted later. The plug-in's view comes back even if the alert is already gone.
    auto& dialogs = editor.getDialogs();

    if (dialogs.inWindowAlert != nullptr)
        removeOwnedChildAndDeleteLater (editor, dialogs.inWindowAlert);

    editor.getPages().getSoundPage().hostedPluginEditor.showPluginEditor();
}

void SynthAdvice::toast (const juce::String& title, const juce::String& text)
{
    // The roll's toast service, at level 0
    editor.getPianoRoll().getServices().showToast (title, text, 0.0f);
}

void SynthAdvice::answerSetupCard (bool confirmed, const juce::String& key, int wantedBend, bool fixable)
{
    closeCard();
    auto& sources = editor.getSide().getSoundSources();
    // Stored for every answer, before the early return, so that a "Not now" is remembered as well.
    sources.getVitalAnswers().exchangeSetupAnswered (key);

    // "Not now", or "OK" on a range Vital cannot reach: nothing changes.
    if (! confirmed || ! fixable)
        return;

    const juce::String d (wantedBend);

    // The change can fail, and then the toast names the values to set by hand. outputSetupChanged
    // is raised only when Vital took the change.
    if (sources.getSynthHost().setVitalBendAndMpe ((double) wantedBend))
    {
        editor.getSide().getOutputCopies().outputSetupChanged.store (true);
        toast ("Vital now matches Velmora", "MPE on, BEND " + d + " st.");
    }
    else
    {
        toast ("Couldn't change Vital's setting", "Set BEND to " + d + " and MPE on in Vital's Advanced tab.");
    }
}

void SynthAdvice::answerVoicesCard (bool confirmed, int seenVoices, int wantedVoices)
{
    closeCard();
    auto& sources = editor.getSide().getSoundSources();
    // Keeps the voice count that was seen, not the one wanted: with 8 voices seen and 12 wanted, 8
    // is stored, even after a refusal.
    sources.getVitalAnswers().vitalVoicesAnswered.store (seenVoices);

    if (! confirmed)
        return;

    const juce::String m (wantedVoices);

    if (sources.getSynthHost().setVitalVoices (wantedVoices))
        toast ("Vital now has " + m + " voices", "Every note in the scrivet can sound.");
    else
        toast ("Couldn't change Vital's voices", "Set VOICES to " + m + " in Vital's Voice section.");
}

//==============================================================================
void VelmoraAudioProcessorEditor::SynthAdviceDeleter::operator() (SynthAdvice* advice) const noexcept { delete advice; }

SynthAdvice& VelmoraAudioProcessorEditor::getSynthAdvice()
{
    // Made on the first call and kept in the window's parts. It is created with reset and new
    // because make_unique cannot build a pointer that has its own deleter.
    if (parts->synthAdvice == nullptr)
        parts->synthAdvice.reset (new SynthAdvice (*this));

    return *parts->synthAdvice;
}

} // namespace velmora::ui
