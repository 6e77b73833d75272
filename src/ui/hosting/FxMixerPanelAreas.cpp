// The mixer panel's rectangles that its commands and its tick use, from the panel's layout rules: the mapping row,
// the MIDI GEN strip, the slot rows with their gain bars, the FX CHAIN header and the master meter. The source rows
// of a rack are not counted here (the chain starts at 152s).

#include "ui/hosting/FxMixerPanel.h"

#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
float uiScale() { return (float) getAppSettings().getUiScalePercent() / 100.0f; }

/** The FX CHAIN header's top. */
float chainTop (float s) { return 152.0f * s; }

float slotTop (int slot, float s) { return chainTop (s) + 20.0f * s + 44.0f * s * (float) slot; }
} // namespace

juce::Rectangle<float> FxMixerPanel::getMappingRowArea() const
{
    const auto s = uiScale();
    return { 12.0f * s, 52.0f * s, (float) getWidth() - 24.0f * s, 26.0f * s };
}

juce::Rectangle<float> FxMixerPanel::getGeneratorStripArea() const
{
    const auto s = uiScale();
    return { 12.0f * s, 90.0f * s, (float) getWidth() - 24.0f * s, 26.0f * s };
}

juce::Rectangle<float> FxMixerPanel::getChainHeaderArea() const
{
    const auto s = uiScale();
    return { 12.0f * s, chainTop (s) + 6.0f * s, (float) getWidth() - 24.0f * s, 12.0f * s };
}

juce::Rectangle<float> FxMixerPanel::getSlotArea (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, getEffectRowCount()))
        return {};

    const auto s = uiScale();
    return { 12.0f * s, slotTop (slot, s), (float) getWidth() - 24.0f * s, 38.0f * s };
}

juce::Rectangle<float> FxMixerPanel::getSlotGainBarArea (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, getEffectRowCount()))
        return {};

    const auto s = uiScale();
    return { (float) getWidth() - 98.0f * s, slotTop (slot, s) + 12.0f * s, 54.0f * s, 7.0f * s };
}

juce::Rectangle<float> FxMixerPanel::getMasterMeterArea() const
{
    const auto s = uiScale();
    const auto bottom = slotTop (getEffectRowCount(), s);
    return { 12.0f * s, bottom + 48.0f * s, (float) getWidth() - 24.0f * s, 24.0f * s };
}

} // namespace velmora::ui
