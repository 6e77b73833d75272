#pragma once

#include "ui/hosting/FxMixerPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class VelmoraAudioProcessor;
} // namespace velmora::processor

namespace velmora::ui
{

/** The mixer page: the effect mixer panel that floats over the Piano Roll page and holds the mapping strip's shared
    controls while the Sound page's automation side panel is hidden. The PageStack holds it; its panel is a child of
    the editor, which shows it as the "mixerPanelOpen" setting says.
*/
class MixerPage
{
public:
    explicit MixerPage (VelmoraAudioProcessor& processor)
        : fxMixerPanel (processor)
    {
    }

    FxMixerPanel fxMixerPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (MixerPage)
};

} // namespace velmora::ui
