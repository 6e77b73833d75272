// The mixer panel's size, its layout, the rack rows it shows and the card it borrows.

#include "ui/hosting/FxMixerPanel.h"

#include "processor/hosting/FxChain.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The panel's unit s: its lengths are the editor's logical units, which the editor's content scale (or the
    floating page's desktop scale) turns into UI-scale pixels. */
constexpr float panelUnit = 1.0f;
} // namespace

int FxMixerPanel::getPreferredWidth() const noexcept { return (int) (330.0f * panelUnit); }

int FxMixerPanel::getEffectRowCount() const noexcept
{
    const auto& fx = chain();

    for (int i = numSlots - 1; i >= 0; --i)
        if (fx.getSlot (i).instance != nullptr)
            return juce::jmin (numSlots, i + 2);

    return 1;
}

int FxMixerPanel::getPreferredHeight() const
{
    // The header's 30 follows the unit stored at the last layout
    const float s = panelUnit;
    auto h = s * (247.0f + 44.0f * (float) getEffectRowCount()) + 30.0f * layout.scale;

    if (callbacks.getSourceRows)
        h += s * (2.0f + 28.0f * (float) callbacks.getSourceRows().size());

    return (int) h;
}

MixerPanelLayout FxMixerPanel::currentLayout() const
{
    return MixerPanelLayout::compute ((float) getWidth(), panelUnit, (int) sourceRows.size(), getEffectRowCount());
}

void FxMixerPanel::updateLayout() { layout = currentLayout(); }

void FxMixerPanel::resized()
{
    updateLayout();
    layoutMappingControls();
}

// layoutMappingControls: FxMixerPanelCommands.cpp

void FxMixerPanel::releaseHostedCard()
{
    for (auto*& control : mappingSlots)
    {
        if (control != nullptr)
        {
            control->getProperties().remove ("modalCard");
            control->repaint();
        }

        control = nullptr;
    }

    repaint();
}

juce::Rectangle<float> FxMixerPanel::getMappingRowArea() const { return currentLayout().mappingRow; }

juce::Rectangle<float> FxMixerPanel::getGeneratorStripArea() const { return currentLayout().generatorStrip; }

juce::Rectangle<float> FxMixerPanel::getSlotArea (int slot) const
{
    return isSlotIndex (slot) ? currentLayout().slots[(size_t) slot] : juce::Rectangle<float>();
}

juce::Rectangle<float> FxMixerPanel::getSlotGainBarArea (int slot) const
{
    return isSlotIndex (slot) ? currentLayout().gainBars[(size_t) slot] : juce::Rectangle<float>();
}

juce::Rectangle<float> FxMixerPanel::getMasterMeterArea() const { return currentLayout().masterMeter; }

juce::Rectangle<float> FxMixerPanel::getChainHeaderArea() const
{
    const auto l = currentLayout();
    return { l.margin, l.chainTop + 6.0f * l.scale, (float) getWidth() - 2.0f * l.margin, 12.0f * l.scale };
}

juce::Rectangle<int> FxMixerPanel::getMeterRepaintArea() const
{
    // Only the bars, their peak marks and the clip light move: the scale below them stays as it is
    return currentLayout().masterMeter.expanded (1.0f).getSmallestIntegerContainer();
}

void FxMixerPanel::refreshSources()
{
    const auto before = sourceRows.size();
    sourceRows = callbacks.getSourceRows ? callbacks.getSourceRows() : std::vector<SourceRow>();
    updateLayout();

    if (sourceRows.size() != before && callbacks.onLayoutChanged)
        callbacks.onLayoutChanged();

    repaint();
}

} // namespace velmora::ui
