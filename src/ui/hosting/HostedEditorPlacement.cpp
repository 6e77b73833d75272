/*
 * Narrows a component to a plug-in editor that allows resizing, giving null for null or any other
 * component, and writes sizes as text.
 */
#include "ui/hosting/HostedEditorPlacement.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::AudioProcessorEditor* HostedEditorPlacement::resizableEditor (juce::Component* c)
{
    auto* e = dynamic_cast<juce::AudioProcessorEditor*> (c);
    return e != nullptr && e->isResizable() ? e : nullptr;
}

juce::String HostedEditorPlacement::sizeText (int width, int height)
{
    return juce::String (width) + "x" + juce::String (height);
}

} // namespace velmora::ui
