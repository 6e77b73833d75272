// A plug-in without a window of its own gets the generic parameter view: Ardour's ACE Delay (an LV2 plug-in with no
// UI) shows every control input with its name, range and units, and a slider moves its parameter.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/PluginCatalogLilv.h"
#include "processor/hosting/SynthHost.h"
#include "processor/hosting/SynthHostFormats.h"
#include "processor/platform/PluginGuard.h"
#include "ui/hosting/GenericParameterView.h"
#include "ui/hosting/PluginWindowContent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using namespace testsupport;

namespace genericparameterviewtest
{
namespace
{
const juce::String aceDelay ("urn:ardour:a-delay");

// Returns null both when the URI finds nothing and when the plug-in cannot be created. The error
// text is not passed on, so the caller learns only that there is no instance.
std::unique_ptr<juce::AudioPluginInstance> makeLv2 (SynthHost& host, const juce::String& uri)
{
    juce::OwnedArray<juce::PluginDescription> found;
    findLv2Format (host.getFormatManager())->findAllTypesForFile (found, uri);

    if (found.isEmpty())
        return {};

    juce::String error;
    return host.getFormatManager().createPluginInstance (*found[0], 48000.0, 512, error);
}
} // namespace

TEST (GenericParameterView, AnLv2EffectWithoutAWindowShowsEveryParameterWithItsRangeAndUnits)
{
    if (! juce::File ("/usr/lib/lv2/a-delay.lv2").isDirectory())
        GTEST_SKIP() << "Ardour's LV2 plug-ins are not installed (scripts/setup.sh installs ardour)";

    SynthHost host;
    // Declared after the host and before the window, so the locals go in the order window,
    // plug-in, host.
    auto instance = makeLv2 (host, aceDelay);
    ASSERT_NE (instance, nullptr);
    ASSERT_FALSE (instance->hasEditor());

    // Its bundle's data: the delay time in milliseconds, the mix in percent.
    const auto ports = readLv2ControlInputs (aceDelay);
    ASSERT_FALSE (ports.isEmpty());
    EXPECT_EQ (ports.size(), instance->getParameters().size());

    std::unique_ptr<juce::AudioProcessorEditor> window (createPluginWindowContent (*instance));
    auto* view = dynamic_cast<GenericParameterView*> (window.get());
    ASSERT_NE (view, nullptr);
    ASSERT_EQ (view->getNumRows(), instance->getParameters().size());

    // Rows are looked up by name; two rows of the same name would leave just the later one here.
    std::map<juce::String, GenericParameterView::Row> byName;

    for (const auto& row : view->getRows())
        byName[row.name] = row;

    // This has to be checked first: operator[] adds an empty Row for a name that is missing, and
    // the lines below would then report empty texts instead of a missing parameter.
    ASSERT_EQ (byName.count ("Time"), 1u);
    EXPECT_EQ (byName["Time"].units, "ms");
    EXPECT_EQ (byName["Time"].range, "1 to 8000 ms");
    EXPECT_EQ (byName["Dry/Wet"].units, "%");
    EXPECT_EQ (byName["Dry/Wet"].range, "0 to 100 %");
    EXPECT_EQ (byName["LPF"].units, "Hz");
    EXPECT_EQ (byName["Invert"].range, "off or on");

    for (const auto& row : view->getRows())
        EXPECT_TRUE (row.name.isNotEmpty());

    // A slider edits its parameter.
    int time = -1;

    for (int i = 0; i < view->getNumRows(); ++i)
        if (view->getRows()[(size_t) i].name == "Time")
            time = i;

    // The same index is used for the row and the parameter, so the view must keep its rows in the
    // plug-in's parameter order.
    auto* parameter = instance->getParameters()[time];
    // The slider works in the parameter's normalised range of 0 to 1, not in milliseconds. The
    // synchronous notification makes the parameter change before the next line reads it.
    view->getSlider (time)->setValue (0.5, juce::sendNotificationSync);
    EXPECT_NEAR (parameter->getValue(), 0.5f, 1.0e-3f);
    EXPECT_TRUE (view->getSlider (time)->getTextFromValue (0.5).endsWith (" ms"));

    // The plug-in's own change reaches the slider.
    parameter->setValueNotifyingHost (0.25f);
    // A change from the plug-in's side reaches the slider while the message loop runs, so the loop
    // gets 200 ms before the check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_NEAR (view->getSlider (time)->getValue(), 0.25, 1.0e-3);

    // A JUCE editor refers to its processor, so it has to go while the instance is still alive.
    window.reset();
}

TEST (GenericParameterView, APluginWithAnEditorOfItsOwnKeepsIt)
{
    SynthHost host;
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
    auto* instance = host.getPluginInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> window (createHostedSynthWindowContent (host));
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (dynamic_cast<GenericParameterView*> (window.get()), nullptr);
    // The window holds the plug-in's own editor, so deleting it runs plug-in code. That is why it
    // goes through the guard, and before the host that owns the instance.
    velmora::processor::pluginguard::call (*instance, "deleteEditor", [&] { window.reset(); });
}

} // namespace genericparameterviewtest
