#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor::builtin
{
class Plugin;
} // namespace velmora::processor::builtin

namespace velmora::ui
{

class BuiltInSoundFontPanel;

/**
    The plug-in editor of a built-in kit or SoundFont plug-in in a rack layer: the same panel the main editor
    shows in its instrument shell, bound to the plug-in's own engine, without the engine tabs. Resizable by the
    host between 640 x 420 and 2400 x 1600; the panel scales its canvas into the whole editor.
*/
class BuiltInRackEditor : public juce::AudioProcessorEditor
{
public:
    explicit BuiltInRackEditor (builtin::Plugin& plugin);
    ~BuiltInRackEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The panel this editor shows (null when the plug-in's engine has none here). */
    juce::Component* getPanel() const noexcept;

    /** The factory the main editor installs through builtin::Plugin::setEditorFactory; it captures nothing. */
    static juce::AudioProcessorEditor* create (builtin::Plugin& plugin);

private:
    std::unique_ptr<juce::Component> kitPanel;
    std::unique_ptr<BuiltInSoundFontPanel> soundFontPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInRackEditor)
};

} // namespace velmora::ui
