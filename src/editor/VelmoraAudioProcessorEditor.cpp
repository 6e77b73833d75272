/*
 * Scales the header geometry, paints the window's two background areas and keeps the header in
 * step with the sound name and the measured title. Painting takes the header height from the same
 * metrics function that yields the button sizes, so they scale together.
 */
#include "VelmoraAudioProcessorEditor.h"
#include "VelmoraAudioProcessorEditorNested.h"

#include "app/AppSettings.h"
#include "app/ThemeManager.h"
#include "processor/VelmoraAudioProcessor.h"

float VelmoraAudioProcessorEditor::getUiScaleFactor() { return (float) getAppSettings().getUiScalePercent() / 100.0f; }

VelmoraAudioProcessorEditor::HeaderMetrics VelmoraAudioProcessorEditor::getHeaderMetrics (float scale) noexcept
{
    // The casts truncate and the centring is an integer division: at scale 1.25 the header is 60,
    // a button 35, its top 12, the gap 5 and the margin 12.
    HeaderMetrics m;
    m.scale = scale;
    m.headerHeight = (int) (48.0f * scale);
    m.buttonSize = (int) (28.0f * scale);
    m.buttonTop = (m.headerHeight - m.buttonSize) / 2;
    m.gap = (int) (4.0f * scale);
    m.margin = (int) (10.0f * scale);
    return m;
}

void VelmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto& theme = getThemeManager().getCurrentTheme();
    const auto headerHeight = std::min (getHeight(), getHeaderMetrics (getUiScaleFactor()).headerHeight);

    g.fillAll (juce::Colour (theme.bg));
    g.setColour (juce::Colour (theme.header));
    g.fillRect (0, 0, getWidth(), headerHeight);
}

void VelmoraAudioProcessorEditor::setSoundName (const juce::String& name)
{
    soundName = name;

    if (currentPage == Page::pianoRoll)
    {
        synthTabButton.label = currentSoundLabel();
        synthTabButton.repaint();
    }
}

void VelmoraAudioProcessorEditor::setTitleMeasurements (float newTitleEnd, float newLogoEnd)
{
    // Must be compared before the old values are overwritten: 120 to 120.8 causes no new layout,
    // 120 to 121.5 does.
    const bool moved = std::abs (newTitleEnd - titleEnd) > 1.0f || std::abs (newLogoEnd - logoEnd) > 1.0f;
    titleEnd = newTitleEnd;
    logoEnd = newLogoEnd;

    if (moved)
    {
        // The layout runs later from the message loop, when the editor may already be gone; the
        // safe pointer is then null.
        juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
        juce::MessageManager::callAsync (
            [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->resized();
            });
    }
}
