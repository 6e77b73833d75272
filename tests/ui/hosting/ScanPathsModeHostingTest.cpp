// The display mode of the scan-folder menu applied to a loaded outside instrument: its editor is made again at once.

#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/devices/PluginScanPathsMenu.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/settings/AppSettings.h"
#include "support/SynthHostTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace testsupport;

namespace scanpathsmodehostingtest
{
TEST (ScanPathsModeHosting, ChoosingADisplayModeMakesTheLoadedSynthsEditorAgain)
{
    VelmoraAudioProcessor processor;
    auto& host = processor.getSoundSources().getSynthHost();
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);

    auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    auto& view = editor->getSoundPage().hostedPluginEditor;
    editor->runTimerTick(); // the window takes over the loaded synth's editor
    ASSERT_TRUE (view.hasPluginEditor());

    for (const int result : { 302, 303, 301 })
    {
        view.getPluginEditor()->setComponentID ("the editor before"); // the new one may take its address
        PluginScanPathsMenu::handleResult (*editor, result);
        EXPECT_EQ (getAppSettings().getInt ("pluginHostingMode"), result - 301);
        ASSERT_TRUE (view.hasPluginEditor()) << result;
        EXPECT_NE (view.getPluginEditor()->getComponentID(), "the editor before") << result;
        EXPECT_EQ (view.getPluginName(), host.getPluginName());
    }

    editor.reset();
}

} // namespace scanpathsmodehostingtest
