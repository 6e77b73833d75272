/*
 * Chooses the component a hosted plug-in's window shows: the guard is asked for an editor first,
 * then for a recorded fault, and the generic parameter view comes last.
 */
#include "ui/hosting/PluginWindowContent.h"

#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"
#include "ui/hosting/GenericParameterView.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::AudioProcessorEditor* createPluginWindowContent (juce::AudioProcessor& instance)
{
    if (pluginguard::hasEditor (instance))
        return pluginguard::createEditor (instance);

    // Asked after hasEditor, so a fault recorded by then also rules out the generic view, which
    // would work on the same instance.
    if (pluginguard::hasFaulted (&instance))
        return nullptr;

    return new GenericParameterView (instance);
}

juce::AudioProcessorEditor* createHostedSynthWindowContent (processor::SynthHost& host)
{
    auto* instance = host.getPluginInstance();

    if (instance == nullptr)
        return nullptr;

    if (pluginguard::hasEditor (*instance))
        return host.createPluginEditor();

    if (pluginguard::hasFaulted (instance))
        return nullptr;

    return new GenericParameterView (*instance);
}

} // namespace velmora::ui
