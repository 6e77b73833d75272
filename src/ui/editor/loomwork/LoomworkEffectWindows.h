#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
struct ProcessorRacks;
}

namespace velmora::ui
{

class LoomworkLayerWindow;

/**
    The rack's effect windows: at most one desktop window per effect, keyed by its target (a layer 0..7, a bus
    100..116, -1 an effect card of the rack graph) and its plug-in instance. Each shows the plug-in's own editor
    under a header band. A close button posts the window's deletion, so no window is deleted inside its own close
    handler; an effect the rack is about to drop takes its window with it at once (the rack tells these windows
    while they exist). Message thread.
*/
class LoomworkEffectWindows final
{
public:
    explicit LoomworkEffectWindows (processor::ProcessorRacks& racksToWatch);
    ~LoomworkEffectWindows();

    enum class Result
    {
        opened,
        raised, ///< the effect's window was open: it came to the front
        noEditor, ///< the plug-in has no editor
        nothing ///< no instance
    };

    /** Opens the effect's window (title, header band, subtitle), centred on a component, or raises it. keep (may be
        null) holds the instance for as long as the window shows its editor. */
    Result open (int target, juce::AudioProcessor* instance, std::shared_ptr<juce::AudioProcessor> keep,
                 const juce::String& title, const juce::String& header, const juce::String& subtitle,
                 juce::Component* centreOn);

    /** Deletes the windows at once: of one target, of one instance, or every one. */
    void closeTarget (int target);
    void closeInstance (const juce::AudioProcessor* instance);
    void closeAll();

    int getNumWindows() const noexcept { return (int) windows.size(); }
    LoomworkLayerWindow* find (int target, const juce::AudioProcessor* instance) const;

private:
    using Key = std::pair<int, const juce::AudioProcessor*>;
    struct Entry;

    processor::ProcessorRacks& racks;
    std::map<Key, std::unique_ptr<Entry>> windows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkEffectWindows)
    JUCE_DECLARE_NON_COPYABLE (LoomworkEffectWindows)
};

} // namespace velmora::ui
