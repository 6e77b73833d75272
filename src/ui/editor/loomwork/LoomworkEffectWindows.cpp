/*
 * Shows a plug-in's own editor in a desktop window and tracks the windows in a map keyed by target
 * and instance address. A request first looks for its key and raises that window; otherwise the
 * editor is made, wrapped in a guarded holder, framed and stored. Taking an entry out of the map
 * is what deletes its window: a close button posts that step, while the rack's two removal
 * callbacks do it at once, before the instance goes.
 */
#include "ui/editor/loomwork/LoomworkEffectWindows.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "ui/hosting/FloatingSynthWindows.h"
#include "ui/hosting/PluginWindowContent.h"
#include "ui/rack/LoomworkLayerWindow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Holds a plug-in's editor at the editor's own size and deletes it behind the plug-in guard. */
class GuardedEditor final
    : public juce::Component
    , private juce::ComponentListener
{
public:
    // Takes over the editor: the destructor deletes it, so no one else should own it.
    explicit GuardedEditor (juce::AudioProcessorEditor& editorToHold)
        : editor (&editorToHold)
    {
        addAndMakeVisible (editorToHold);
        // Keeps both sides at 1 or more: an editor reporting 0 x 300 gives a holder of 1 x 300.
        setSize (juce::jmax (1, editorToHold.getWidth()), juce::jmax (1, editorToHold.getHeight()));
        editorToHold.addComponentListener (this);
    }

    ~GuardedEditor() override
    {
        // The SafePointer turns null if the editor was deleted elsewhere, which prevents a second
        // deletion here.
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            processor::pluginguard::deleteEditor (editor.getComponent());
        }
    }

    void resized() override
    {
        if (editor != nullptr)
            editor->setTopLeftPosition (0, 0);
    }

private:
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        // Follows a plug-in that resizes its own editor. Plain moves are ignored, since resized()
        // itself moves the editor back to 0, 0 and that move is reported here too.
        if (wasResized)
            setSize (juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()));
    }

    juce::Component::SafePointer<juce::Component> editor;
};
} // namespace

// Members are destroyed in reverse order of declaration, so keep has to stay declared above
// window.
struct LoomworkEffectWindows::Entry
{
    std::shared_ptr<juce::AudioProcessor> keep; ///< goes after the window, which holds the instance's editor
    std::unique_ptr<LoomworkLayerWindow> window;
};

LoomworkEffectWindows::LoomworkEffectWindows (processor::ProcessorRacks& racksToWatch)
    : racks (racksToWatch)
{
    // Both callbacks hold a plain this, which is why the destructor has to clear them.
    racks.onEffectsRemoving = [this] (int target) { closeTarget (target); };
    racks.onEffectInstanceRemoving = [this] (juce::AudioProcessor* instance) { closeInstance (instance); };
}

LoomworkEffectWindows::~LoomworkEffectWindows()
{
    racks.onEffectsRemoving = nullptr;
    racks.onEffectInstanceRemoving = nullptr;
    closeAll();
}

LoomworkLayerWindow* LoomworkEffectWindows::find (int target, const juce::AudioProcessor* instance) const
{
    const auto it = windows.find ({ target, instance });
    return it != windows.end() ? it->second->window.get() : nullptr;
}

LoomworkEffectWindows::Result LoomworkEffectWindows::open (int target, juce::AudioProcessor* instance,
                                                           std::shared_ptr<juce::AudioProcessor> keep,
                                                           const juce::String& title, const juce::String& header,
                                                           const juce::String& subtitle, juce::Component* centreOn)
{
    if (instance == nullptr)
        return Result::nothing;

    if (auto* open = find (target, instance))
    {
        open->toFront (true);
        return Result::raised;
    }

    // A raw pointer until GuardedEditor takes it below; an early return added in between would
    // leak the editor.
    auto* pluginEditor = createPluginWindowContent (*instance);

    if (pluginEditor == nullptr)
        return Result::noEditor;

    auto entry = std::make_unique<Entry>();
    entry->keep = std::move (keep);
    entry->window = createLayerWindow (title);
    auto& window = *entry->window;
    auto& frame = window.getFrame();
    frame.headerText = header;
    frame.subtitleText = subtitle;
    frame.setContent (std::make_unique<GuardedEditor> (*pluginEditor), false);
    window.setContentNonOwned (&frame, true);

    // The posted close carries the key, not the entry: if the rack has already closed the window
    // by then, erasing a missing key does nothing.
    const Key key { target, instance };
    juce::WeakReference<LoomworkEffectWindows> safe (this);
    window.onClose = [safe, key]
    {
        juce::MessageManager::callAsync (
            [safe, key]
            {
                if (auto* self = safe.get())
                    self->windows.erase (key);
            });
    };

    if (centreOn != nullptr)
        window.centreAroundComponent (centreOn, window.getWidth(), window.getHeight());

    window.setVisible (true);
    window.toFront (true);
    windows[key] = std::move (entry);
    return Result::opened;
}

void LoomworkEffectWindows::closeTarget (int target)
{
    // erase() returns the next valid iterator, so the walk goes on after a removal. With keys (2,
    // a), (2, b) and (5, c), closing target 2 leaves (5, c).
    for (auto it = windows.begin(); it != windows.end();)
        it = it->first.first == target ? windows.erase (it) : std::next (it);
}

void LoomworkEffectWindows::closeInstance (const juce::AudioProcessor* instance)
{
    // The instance is the second half of the key, so the whole map is walked. The pointer is
    // compared and not dereferenced.
    for (auto it = windows.begin(); it != windows.end();)
        it = it->first.second == instance ? windows.erase (it) : std::next (it);
}

void LoomworkEffectWindows::closeAll() { windows.clear(); }

} // namespace velmora::ui
