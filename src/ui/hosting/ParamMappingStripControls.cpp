#include "ui/hosting/ParamMappingStripControls.h"

#include "ui/hosting/ParamMappingStrip.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/HostParameters.h"
#include "processor/plugin/ProcessorParameterMapping.h"
#include "processor/plugin/SoundSources.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::String spaceLockLabel (bool on) { return on ? "Space: Roll" : "Space: Synth"; }
} // namespace

const juce::String ParamMappingStripControls::generalTips {
    "No specific MPE guide available for this synth.\n\nGeneral tips:\n- Enable MPE mode in the synth's settings\n"
    "- Set MPE pitch bend range to 48 semitones\n- Ensure your DAW passes MPE data to the plugin"
};

void ParamMappingStripControls::ThemedLook::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                  const juce::Colour&, bool highlighted, bool down)
{
    auto colour = getColour();

    if (down)
        colour = colour.darker (0.2f);
    else if (highlighted)
        colour = colour.brighter (0.1f);

    g.setColour (colour);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat().reduced (0.5f), 4.0f);
}

ParamMappingStripControls::ParamMappingStripControls (ParamMappingStrip& owner)
    : activeLearnLook ([] { return getThemeManager().getAccentColour(); })
    , boundLook ([] { return getThemeManager().getPlayColour(); })
    , clearButton (juce::String::fromUTF8 ("\xc3\x97"))
    , strip (owner)
{
    refreshMappedParamNames();
    slotSelector.setTextWhenNothingSelected ("Param");
    slotSelector.onChange = [this] { refreshMappedParamNames(); };

    clearButton.setTooltip ("Remove the selected slot's mapping");
    clearButton.onClick = [this] { clearSelectedSlot(); };

    learnButton.setClickingTogglesState (true);
    learnButton.onClick = [this] { learnClicked(); };

    headerHelpButton.onClick = [this] { showHeaderGuide(); };

    const auto forward = [this] (std::function<void()> ParamMappingStrip::*hook)
    {
        return [this, hook]
        {
            if (auto& callback = strip.*hook; callback != nullptr)
                callback();
        };
    };

    mappingHelpButton.onClick = forward (&ParamMappingStrip::onMappingHelp);
    checkMpeButton.onClick = forward (&ParamMappingStrip::onCheckMpe);
    newSynthButton.onClick = forward (&ParamMappingStrip::onNewSynth);
    detachButton.onClick = forward (&ParamMappingStrip::onDetach);
    mixerButton.onClick = forward (&ParamMappingStrip::onMixer);
    resetSizeButton.onClick = forward (&ParamMappingStrip::onResetSize);
    checkMpeButton.setTooltip ("Tests a hidden copy of this synth: is MPE on, does its bend range match Velmora's, "
                               "does it react to pressure and slide?");

    const bool spaceLock = getAppSettings().getBool ("synthSpaceLock");
    spaceLockButton.setClickingTogglesState (true);
    spaceLockButton.setToggleState (spaceLock, juce::dontSendNotification);
    spaceLockButton.setButtonText (spaceLockLabel (spaceLock));
    spaceLockButton.setTooltip ("Space Lock: spacebar toggles Velmora playback while the synth window has focus (the "
                                "synth still sees the key)");
    spaceLockButton.onClick = [this] { spaceLockClicked(); };
}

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
    if (learning)
        finishLearn (false);

    side = newSide;
    refreshMappedParamNames();
}

//==============================================================================
void ParamMappingStripControls::refreshMappedParamNames()
{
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
    auto& fx = side->getSoundSources().getFxChain();

    for (int i = 0; i < processor::FxChain::numSlots; ++i)
        if (fx.getSlot (i).plugin != nullptr)
            return true;

    return false;
}

void ParamMappingStripControls::learnClicked()
{
    if (side == nullptr)
    {
        learnButton.setToggleState (false, juce::dontSendNotification); // nothing to learn into: never stays on
        return;
    }

    if (! learnButton.getToggleState())
    {
        finishLearn (false);
        return;
    }

    auto& host = side->getSoundSources().getSynthHost();

    if (! host.isPluginReady() && ! anyEffectLoaded())
    {
        learnButton.setToggleState (false, juce::dontSendNotification);
        learnButton.setButtonText ("Load a synth first");
        countdown = noticeTicks;
        startTimer (timerMs);
        return;
    }

    host.startParamLearn();
    startEffectLearn();

    learning = true;
    tickCount = 0;
    noMoveTicks = 0;
    countdown = 0;
    learnButton.setButtonText ("Move a knob");
    learnButton.setLookAndFeel (&activeLearnLook);
    startTimer (timerMs);
}

void ParamMappingStripControls::startEffectLearn() { side->getSoundSources().getFxChain().startParamLearn(); }

int ParamMappingStripControls::stopEffectLearn() { return side->getSoundSources().getFxChain().endParamLearn(); }

void ParamMappingStripControls::pollLearn()
{
    auto& host = side->getSoundSources().getSynthHost();
    auto& fx = side->getSoundSources().getFxChain();

    if (juce::String name; host.isParamLearnActive())
        if (const int index = host.pollParamLearn (name); index >= 0)
        {
            learning = false;
            stopEffectLearn();
            bind (index, name, -1);
            return;
        }

    // Else an effect's parameter touched or moved (the chain's watch); its name reads "FX3: " and the parameter's
    if (juce::String name; fx.learning)
        if (const int code = fx.pollParamLearn (name); code >= 0)
        {
            learning = false;
            juce::String ignored;
            host.stopParamLearn (ignored);
            bind (-1, name, code);
            return;
        }

    if (++noMoveTicks >= maxLearnTicks)
        finishLearn (false);
}

void ParamMappingStripControls::finishLearn (bool found)
{
    juce::ignoreUnused (found);
    learning = false;
    learnButton.setToggleState (false, juce::dontSendNotification);

    if (side == nullptr)
    {
        learnButton.setButtonText ("Learn");
        learnButton.setLookAndFeel (nullptr);
        return;
    }

    juce::String name;
    auto& host = side->getSoundSources().getSynthHost();
    const int synthIndex = host.stopParamLearn (name);
    const int effectCode = stopEffectLearn();
    bind (synthIndex, name, effectCode);
}

int ParamMappingStripControls::learnTargetSlot() const
{
    if (const int selected = getSelectedSlot(); selected >= 0)
        return selected;

    auto& mapping = side->getHostParameters().getParameterMapping();

    for (int slot = 0; slot < numSlots; ++slot)
        if (mapping.mappedParameterName (slot).isEmpty())
            return slot;

    return -1;
}

void ParamMappingStripControls::bind (int synthIndex, const juce::String& synthName, int effectCode)
{
    learnButton.setToggleState (false, juce::dontSendNotification);
    juce::String boundName;
    const int slot = synthIndex >= 0 || effectCode >= 0 ? learnTargetSlot() : -1;
    bool mapped = false;

    if (slot >= 0 && synthIndex >= 0)
    {
        boundName = synthName;
        side->getHostParameters().getParameterMapping().mapParameter (slot, synthIndex, synthName, -1);
        mapped = true;
    }
    else if (slot >= 0 && effectCode >= 0)
    {
        const int fxSlot = effectCode / processor::FxChain::learnCodeBase;
        const int index = effectCode % processor::FxChain::learnCodeBase;

        if (auto* plugin = side->getSoundSources().getFxChain().getSlot (fxSlot).plugin.get();
            plugin != nullptr && index < plugin->getParameters().size())
        {
            boundName = synthName.isNotEmpty()
                            ? synthName
                            : "FX" + juce::String (fxSlot + 1) + ": "
                                  + processor::pluginguard::getName (*plugin, *plugin->getParameters()[index]);
            side->getHostParameters().getParameterMapping().mapParameter (slot, index, boundName, fxSlot);
            mapped = true;
        }
    }

    if (! mapped)
    {
        learnButton.setButtonText ("Learn");
        learnButton.setLookAndFeel (nullptr);
        countdown = 0;
        stopTimer();
        return;
    }

    refreshMappedParamNames();

    slotSelector.setSelectedId (slot + 1, juce::dontSendNotification);

    learnButton.setButtonText ("Bound: " + (boundName.isNotEmpty() ? boundName : "Param " + juce::String (slot + 1)));
    learnButton.setLookAndFeel (&boundLook);
    countdown = noticeTicks;
    startTimer (timerMs);
}

void ParamMappingStripControls::timerCallback()
{
    if (learning)
    {
        ++tickCount;

        if (side != nullptr)
            pollLearn();
        else
            finishLearn (false);

        return;
    }

    if (countdown > 0 && --countdown == 0)
    {
        learnButton.setButtonText ("Learn");
        learnButton.setLookAndFeel (nullptr);
    }

    if (countdown <= 0)
        stopTimer();
}

//==============================================================================
void ParamMappingStripControls::showHeaderGuide()
{
    if (strip.onShowMpeGuide != nullptr)
        strip.onShowMpeGuide (strip.headerName, strip.headerNote.isNotEmpty() ? strip.headerNote : generalTips);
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

void ParamMappingStripControls::setDetached (bool detached)
{
    strip.editorDetached = detached;
    detachButton.setButtonText (detached ? "Re-dock" : "Detach");
}

} // namespace velmora::ui
