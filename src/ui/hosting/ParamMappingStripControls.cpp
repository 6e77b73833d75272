/*
 * Runs the mapping controls: it fills the slot selector from the processor's mapping, clears
 * slots, and carries a learn from the click to the bound parameter. learnClicked starts a watch on
 * the synth and one on the effect chain, tick polls both, and finishLearn is where a finished,
 * cancelled or timed-out learn stops them and resets the button. One timer serves both the learn
 * and the short notices on the Learn button, with the learning flag telling which is running. The
 * other buttons mostly forward to hooks on the strip. The processor side may be null, and
 * setEditorSide must be used to change it so that a running learn ends on the old one.
 */
#include "ui/hosting/ParamMappingStripControls.h"

#include "ui/hosting/ParamMappingStrip.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float pulseStep = 0.12f; // the learn glow's phase, radians a tick

juce::String spaceLockLabel (bool on) { return on ? "Space: Roll" : "Space: Synth"; }
} // namespace

const juce::String ParamMappingStripControls::generalTips {
    "No specific MPE guide available for this synth.\n\nGeneral tips:\n- Enable MPE mode in the synth's settings\n"
    "- Set MPE pitch bend range to 48 semitones\n- Ensure your DAW passes MPE data to the plugin"
};

// Runs while the strip that owns this object is still being constructed, so the reference is only
// stored and no member of the strip is read here.
ParamMappingStripControls::ParamMappingStripControls (ParamMappingStrip& owner)
    : idleLearnLook (0xff38bdf8, true, [] { return getThemeManager().getAccentColour(); })
    , learningLook (0xff22c55e, true, [] { return getThemeManager().getPlayColour(); })
    , clearButton (juce::String::fromUTF8 ("\xc3\x97"))
    , strip (owner)
{
    refreshMappedParamNames();
    slotSelector.setSelectedId (1, juce::dontSendNotification); // Learn and clear act on the first slot at first
    slotSelector.setTextWhenNothingSelected ("Select Parameter");
    slotSelector.setScrollWheelEnabled (true);
    // The refill inside sends no change notification, so this handler does not trigger itself.
    slotSelector.onChange = [this] { refreshMappedParamNames(); };

    clearButton.setTooltip ("Remove the selected slot's mapping");
    clearButton.onClick = [this] { clearSelectedSlot(); };

    learnButton.setClickingTogglesState (true);
    learnButton.setLookAndFeel (&idleLearnLook);
    learnButton.onClick = [this] { learnClicked(); };

    headerHelpButton.onClick = [this] { showHeaderGuide(); };

    // Builds a click handler from a pointer to the hook member instead of a copy of the hook. The
    // hook is looked up at each click, so it may be filled or replaced after construction, and an
    // empty one does nothing.
    const auto forward = [this] (std::function<void()> ParamMappingStrip::*hook)
    {
        return [this, hook]
        {
            if (auto& callback = strip.*hook; callback != nullptr)
                callback();
        };
    };

    mappingHelpButton.onClick = forward (&ParamMappingStrip::onShowMappingHelp);
    checkMpeButton.onClick = forward (&ParamMappingStrip::onCheckMpe);
    newSynthButton.onClick = forward (&ParamMappingStrip::onNewSynth);
    detachButton.onClick = forward (&ParamMappingStrip::onToggleDetach);
    mixerButton.onClick = forward (&ParamMappingStrip::onToggleMixer);
    resetSizeButton.onClick = forward (&ParamMappingStrip::onResetSize);
    checkMpeButton.setTooltip ("Tests a hidden copy of this synth: is MPE on, does its bend range match Velmora's, "
                               "does it react to pressure and slide?");

    const bool spaceLock = getAppSettings().getBool ("synthSpaceLock");
    spaceLockButton.setClickingTogglesState (true);
    // Restores the saved state without a notification, so loading it does not run the click
    // handler and write the setting back.
    spaceLockButton.setToggleState (spaceLock, juce::dontSendNotification);
    spaceLockButton.setButtonText (spaceLockLabel (spaceLock));
    spaceLockButton.setTooltip ("Space Lock: spacebar toggles Velmora playback while the synth window has focus (the "
                                "synth still sees the key)");
    spaceLockButton.onClick = [this] { spaceLockClicked(); };
}

// When a learn is still running, the processor side must still exist here, because both of its
// watches are stopped through it.
ParamMappingStripControls::~ParamMappingStripControls()
{
    stopTimer();

    // A learn that runs ends with the window: the processor's watches stop, nothing is bound
    if (learning && side != nullptr)
    {
        juce::String ignored;
        side->getSoundSources().getSynthHost().stopParamLearn (ignored);
        stopEffectLearn();
    }

    learnButton.setLookAndFeel (nullptr);
}

void ParamMappingStripControls::setEditorSide (processor::EditorSide* newSide)
{
    // Must come before side is replaced: finishLearn stops the watches through side, and they were
    // started on the old one.
    if (learning)
        finishLearn (false);

    stopTimer(); // a status text keeps its words but no longer counts down against another processor
    countdown = 0;
    learnButton.setButtonText ("Learn");
    side = newSide;
    refreshMappedParamNames();
}

//==============================================================================
void ParamMappingStripControls::refreshMappedParamNames()
{
    // Kept because clear drops the selection. Item ids are slot + 1, as JUCE reserves 0 for
    // nothing selected; a remembered 0 simply restores that state.
    const int selected = slotSelector.getSelectedId();
    slotSelector.clear (juce::dontSendNotification);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        juce::String name;

        if (side != nullptr)
            name = side->getHostParameters().getParameterMapping().mappedParameterName (slot);

        slotSelector.addItem (name.isNotEmpty() ? name : "Param " + juce::String (slot + 1), slot + 1);
    }

    slotSelector.setSelectedId (selected, juce::dontSendNotification);
}

int ParamMappingStripControls::getSelectedSlot() const noexcept
{
    const int slot = slotSelector.getSelectedId() - 1;
    // With nothing selected the id is 0, so slot is -1 and fails the range test; id 1 gives slot
    // 0.
    return juce::isPositiveAndBelow (slot, numSlots) ? slot : -1;
}

void ParamMappingStripControls::clearSelectedSlot()
{
    if (side == nullptr)
        return;

    if (const int slot = getSelectedSlot(); slot >= 0)
    {
        side->getHostParameters().getParameterMapping().unmapParameter (slot);
        refreshMappedParamNames();
    }
}

//==============================================================================
bool ParamMappingStripControls::anyEffectLoaded() const
{
    // Uses side without a test, so callers must have ruled out null.
    auto& fx = side->getSoundSources().getFxChain();

    for (int i = 0; i < processor::FxChain::numSlots; ++i)
        if (fx.getSlot (i).instance != nullptr)
            return true;

    return false;
}

// The button has already toggled itself when this runs, so its state is the one just asked for: on
// starts a learn, off cancels it.
void ParamMappingStripControls::learnClicked()
{
    if (side == nullptr)
    {
        learnButton.setToggleState (false, juce::dontSendNotification); // nothing to learn into: never stays on
        return;
    }

    if (! learnButton.getToggleState())
    {
        if (learning)
            finishLearn (false); // a cancel: nothing is bound, no status text

        return;
    }

    auto& host = side->getSoundSources().getSynthHost();

    // Either a ready synth or one loaded effect is enough, since both are watched.
    if (! host.isPluginReady() && ! anyEffectLoaded())
    {
        learnButton.setToggleState (false, juce::dontSendNotification);
        showStatus ("Load a synth first", noticeTicks, &idleLearnLook);
        return;
    }

    host.startParamLearn();
    startEffectLearn();

    learning = true;
    tickCount = 0;
    // Drops what is left of an earlier notice, whose time would otherwise carry over into this
    // learn.
    countdown = 0;
    pulsePhase = 0.0f;
    learnButton.setButtonText ("Move a knob");
    learnButton.setLookAndFeel (&learningLook);
    startTimer (timerMs);
}

// Expects learning to be false, because tick counts a notice down only outside a learn. The timer
// is started here since finishLearn has stopped it by then.
void ParamMappingStripControls::showStatus (const juce::String& text, int ticks, juce::LookAndFeel* look)
{
    learnButton.setButtonText (text);
    learnButton.setLookAndFeel (look);
    countdown = ticks;
    startTimer (timerMs);
}

void ParamMappingStripControls::startEffectLearn() { side->getSoundSources().getFxChain().startParamLearn(); }

int ParamMappingStripControls::stopEffectLearn() { return side->getSoundSources().getFxChain().endParamLearn(); }

// Returns true once a parameter was found, and by then finishLearn has already run: the learn is
// over and a notice is showing, so the caller must leave at once.
bool ParamMappingStripControls::pollLearn()
{
    auto& host = side->getSoundSources().getSynthHost();
    auto& fx = side->getSoundSources().getFxChain();

    // The synth first: a parameter it reports wins over any effect's
    if (juce::String name; host.isParamLearnActive())
        if (const int index = host.pollParamLearn (name); index >= 0)
        {
            finishLearn (true, index, name, -1);
            return true;
        }

    // Else an effect's parameter touched or moved (the chain's watch, where parameters that move by themselves never
    // bind); its name reads "FX3: " and the parameter's
    if (juce::String name; fx.learning)
        if (const int code = fx.pollParamLearn (name); code >= 0)
        {
            // The code packs slot x learnCodeBase + parameter index: for slot 2 and parameter 5 it
            // is 2 x learnCodeBase + 5, from which the remainder gives 5 and the division 2.
            finishLearn (true, code % processor::FxChain::learnCodeBase, name,
                         code / processor::FxChain::learnCodeBase);
            return true;
        }

    return false;
}

// Ends a learn in one of three ways: found binds the given parameter, timedOut may fall back on
// the synth's best candidate, and neither is a cancel. An fxSlot of -1 means the synth. The button
// is reset before the test for a null side, so it returns to idle without a processor too.
void ParamMappingStripControls::finishLearn (bool found, int index, const juce::String& name, int fxSlot, bool timedOut)
{
    stopTimer();
    learning = false;
    countdown = 0;
    learnButton.setToggleState (false, juce::dontSendNotification);
    learnButton.setButtonText ("Learn");
    learnButton.setLookAndFeel (&idleLearnLook);

    if (side == nullptr)
        return;

    // Both watches end in every case; the synth's may still name the parameter that moved most
    juce::String candidateName;
    const int candidate = side->getSoundSources().getSynthHost().stopParamLearn (candidateName);
    stopEffectLearn();

    juce::String boundName = name;

    // Only a timeout accepts the candidate; on a cancel it is discarded, even if a knob had moved.
    if (! found && timedOut && candidate >= 0)
    {
        found = true;
        index = candidate;
        boundName = candidateName;
        fxSlot = -1;
    }

    if (found && index >= 0)
    {
        const int slot = learnTargetSlot();
        side->getHostParameters().getParameterMapping().mapLearnedParameter (slot, index, boundName, fxSlot);
        refreshMappedParamNames();
        // Selects the slot just bound, so a following clear or Learn acts on it, also when no slot
        // was selected before.
        slotSelector.setSelectedId (slot + 1, juce::dontSendNotification);
        showStatus ("Bound: " + (boundName.isNotEmpty() ? boundName : "Param " + juce::String (slot + 1)), noticeTicks,
                    &idleLearnLook);
    }
    else if (timedOut)
    {
        showStatus ("No knob move seen", noMoveTicks, &idleLearnLook);
    }

    learnButton.repaint();
}

// A selected slot wins even if it is already mapped, so its old binding is replaced. Without a
// selection the first slot with no name is taken.
int ParamMappingStripControls::learnTargetSlot() const
{
    if (const int selected = getSelectedSlot(); selected >= 0)
        return selected;

    auto& mapping = side->getHostParameters().getParameterMapping();

    for (int slot = 0; slot < numSlots; ++slot)
        if (mapping.mappedParameterName (slot).isEmpty())
            return slot;

    return 0; // every slot is taken: the first is re-bound
}

// One timer step. During a learn it advances the glow, polls and counts towards the timeout;
// otherwise it runs down a notice and stops the timer when nothing is left to do.
void ParamMappingStripControls::tick()
{
    if (learning)
    {
        if (side == nullptr)
        {
            finishLearn (false);
            return;
        }

        pulsePhase += pulseStep;

        // Keeps the phase within one turn: the 53rd step reaches 6.36, which wraps to about 0.08,
        // so the sine goes on without a jump.
        if (pulsePhase > juce::MathConstants<float>::twoPi)
            pulsePhase -= juce::MathConstants<float>::twoPi;

        // Polled before the timeout is counted, so a knob moved just before the last tick still
        // binds. After a hit the button shows the notice, which the countdown text below would
        // overwrite.
        if (pollLearn())
            return;

        // The text changes once in countdownStep ticks: tick 0 shows 12s, tick countdownStep 11s,
        // and twice that 10s.
        if (tickCount % countdownStep == 0)
            learnButton.setButtonText ("Move a knob  " + juce::String (12 - tickCount / countdownStep) + "s");

        if (++tickCount > maxLearnTicks)
            finishLearn (false, -1, {}, -1, true);

        return;
    }

    // The decrement is reached only while countdown is above 0, so it never goes negative, and the
    // idle text returns exactly once, on the step from 1 to 0.
    if (countdown > 0 && --countdown == 0)
    {
        learnButton.setButtonText ("Learn");
        learnButton.setLookAndFeel (&idleLearnLook);
    }

    if (countdown <= 0)
        stopTimer();
}

void ParamMappingStripControls::timerCallback() { tick(); }

//==============================================================================
void ParamMappingStripControls::showHeaderGuide()
{
    // An instrument without a note of its own gets the general tips, so the guide does not open
    // empty.
    if (strip.onShowSynthGuide != nullptr)
        strip.onShowSynthGuide (strip.headerName, strip.headerNote.isNotEmpty() ? strip.headerNote : generalTips);
}

void ParamMappingStripControls::spaceLockClicked()
{
    const bool on = spaceLockButton.getToggleState();
    getAppSettings().setBool ("synthSpaceLock", on);

    if (const auto text = spaceLockLabel (on); spaceLockButton.getButtonText() != text)
    {
        spaceLockButton.setButtonText (text);
        spaceLockButton.repaint();
    }
}

// Changes only the flag and the label; the caller has to run the strip's layout afterwards, as
// setPluginHeader does.
void ParamMappingStripControls::setDetached (bool detached)
{
    strip.editorDetached = detached;
    detachButton.setButtonText (detached ? "Re-dock" : "Detach");
}

} // namespace velmora::ui
