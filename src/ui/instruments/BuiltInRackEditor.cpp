#include "ui/instruments/BuiltInRackEditor.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInSoundFontPanel.h"
#include "ui/instruments/KitPagesPart.h"
#include "ui/instruments/KitWavePart.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The panel a kit plug-in's editor shows, bound to the plug-in's kit engine. */
std::unique_ptr<juce::Component> makeRackKitPanel (KitPlayer& kit)
{
    auto panel = std::make_unique<BuiltInKitPanel>();
    panel->setKit (&kit);
    addBuiltInKitPanelParts (*panel, kit);
    // A layer's outputs are wired in the rack, not switched by a host: its panel gets no bus or kit-changed callback
    // (the OUTPUT button then never says "(off)"), and the layer's state is read from its kit when the rack saves
    return panel;
}
} // namespace

BuiltInRackEditor::BuiltInRackEditor (builtin::Plugin& plugin)
    : juce::AudioProcessorEditor (plugin)
{
    if (auto* kit = plugin.getKitPlayer())
    {
        kitPanel = makeRackKitPanel (*kit);

        if (kitPanel != nullptr)
            addAndMakeVisible (*kitPanel);
    }

    if (auto* soundFont = plugin.getSoundFontPlayer())
    {
        soundFontPanel = std::make_unique<BuiltInSoundFontPanel>();
        soundFontPanel->setPlayer (soundFont);
        addAndMakeVisible (*soundFontPanel);
    }

    setResizable (true, true);
    setResizeLimits (640, 420, 2400, 1600);
    setSize (plugin.getKitPlayer() != nullptr ? 1000 : 820, plugin.getKitPlayer() != nullptr ? 640 : 560);
}

BuiltInRackEditor::~BuiltInRackEditor()
{
    soundFontPanel.reset();
    kitPanel.reset();
}

juce::Component* BuiltInRackEditor::getPanel() const noexcept
{
    return soundFontPanel != nullptr ? static_cast<juce::Component*> (soundFontPanel.get()) : kitPanel.get();
}

juce::AudioProcessorEditor* BuiltInRackEditor::create (builtin::Plugin& plugin)
{
    return new BuiltInRackEditor (plugin);
}

void BuiltInRackEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff0b0f17)); }

void BuiltInRackEditor::resized()
{
    if (kitPanel != nullptr)
        kitPanel->setBounds (getLocalBounds());
    if (soundFontPanel != nullptr)
        soundFontPanel->setBounds (getLocalBounds());
}

} // namespace velmora::ui
