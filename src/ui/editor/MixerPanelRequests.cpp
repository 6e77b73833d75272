#include "ui/editor/MixerPanelRequests.h"

#include "ui/editor/MixerPage.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/PanelWindows.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void MixerPanelRequests::wire (VelmoraAudioProcessorEditor& editor)
{
    auto& panel = editor.getPages().mixer->fxMixerPanel;
    auto* window = &editor;

    // Docked effect editors float over the whole window, where they cover the least of its pages and panels
    panel.editorHost = window;

    // The service is read when the chooser opens: a test may have installed its own
    panel.launchChooser = [window] (const juce::String& title, const juce::String& pattern,
                                    std::function<void (const juce::File&)> onResult)
    {
        EditorServices::ChooserRequest request;
        request.title = title;
        request.pattern = pattern;
        request.foldersToo = true; // a plug-in bundle is a folder
        window->getServices().launchChooser (request, std::move (onResult));
    };

    panel.onAutomateParameter = [window] (int parameterIndex, const juce::String& label)
    { window->getPanelWindows().automateMixerParameter (parameterIndex, label); };

    // The panel's header: its close button closes the page, a drag moves the page (the panel fills it) and the
    // place is kept; a change of its rows sizes the page again
    panel.moveTarget = editor.getPages().mixer.get();
    panel.onClose = [window] { window->getPanelWindows().closeMixerPanel(); };
    panel.onMoved = [window] (juce::Point<int> at) { window->getPanelWindows().storeMixerPanelPosition (at, false); };
    panel.onMoveEnded = [window] (juce::Point<int> at)
    { window->getPanelWindows().storeMixerPanelPosition (at, true); };
    panel.onLayoutChanged = [window] { window->getPanelWindows().layoutMixerPanel(); };

    panel.getLearnFlash = [window] { return getLearnFlash (*window); };
}

float MixerPanelRequests::learnFlashAt (bool learning, double milliseconds) noexcept
{
    if (! learning)
        return -1.0f;

    // 0.12 rad a 33 ms frame, from the clock so that every host of the glow shows the same phase
    const auto phase = std::fmod (milliseconds / 33.0 * 0.12, juce::MathConstants<double>::twoPi);
    return 0.3f + 0.25f * (float) std::sin (phase);
}

float MixerPanelRequests::getLearnFlash (VelmoraAudioProcessorEditor& editor)
{
    return learnFlashAt (editor.getSoundPage().paramMappingStrip.controls.isLearning(),
                         juce::Time::getMillisecondCounterHiRes());
}

} // namespace velmora::ui
