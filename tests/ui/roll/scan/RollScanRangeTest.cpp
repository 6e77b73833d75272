#include "support/RollContextFixture.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "ui/roll/scan/RollScanRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace velmora::ui;
using namespace velmora::test;

// The band of frequencies the scan layers show: the dialog's OK validated against the source's Nyquist frequency,
// the label, and the dialog itself.

namespace rollscanrangetest
{
class RollScanRangeTest : public RollContextFixture
{
protected:
    RollScanRange range { context, nullptr };
};
} // namespace rollscanrangetest

using rollscanrangetest::RollScanRangeTest;

TEST_F (RollScanRangeTest, TypedBandsAreCheckedAgainstOneHertzAndTheNyquistFrequency)
{
    constexpr double nyquist = 22050.0;

    const struct
    {
        const char* minText;
        const char* maxText;
        bool applied;
    } cases[] = {
        { "1", "22050", true }, // both ends inclusive
        { "0.5", "100", false }, // below 1 Hz
        { "100", "22050.1", false }, // above Nyquist
        { "440", "440", false }, // min = max
        { "", "100", false }, // an empty min reads 0
        { "100", "", false }, // an empty max reads 0, below min
        { "500", "200", false },     { "nan", "200", false },
        { "1e999", "2e999", false }, { " 27.5 ", "4186 Hz", true }, // the number at the start of the text, trimmed
    };

    for (const auto& c : cases)
    {
        range.scanRangeMinHz = 200.0;
        range.scanRangeMaxHz = 300.0;
        services.toast.clear();
        const int repaints = services.repaints;

        EXPECT_EQ (range.applyScanDisplayRange (c.minText, c.maxText, nyquist), c.applied)
            << c.minText << " " << c.maxText;

        if (c.applied)
        {
            EXPECT_DOUBLE_EQ (range.scanRangeMinHz, juce::String (c.minText).getDoubleValue());
            EXPECT_DOUBLE_EQ (range.scanRangeMaxHz, juce::String (c.maxText).getDoubleValue());
            EXPECT_TRUE (services.toast.startsWith ("Scan range ")) << services.toast;
            EXPECT_GT (services.repaints, repaints);
        }
        else
        {
            EXPECT_DOUBLE_EQ (range.scanRangeMinHz, 200.0) << c.minText << " " << c.maxText;
            EXPECT_DOUBLE_EQ (range.scanRangeMaxHz, 300.0);
            EXPECT_EQ (services.toast, "Range not applied");
        }
    }

    // The refusal names the Nyquist frequency in whole hertz, also for a source whose rate is odd
    EXPECT_FALSE (range.applyScanDisplayRange ("100", "22051", nyquist));
    EXPECT_EQ (services.toastText, "Needs 1 Hz <= min < max <= 22050 Hz (the source's Nyquist)");
    EXPECT_FALSE (range.applyScanDisplayRange ("100", "9000", 5512.5));
    EXPECT_EQ (services.toastText, "Needs 1 Hz <= min < max <= 5513 Hz (the source's Nyquist)");

    // The accepted band names its ends in Hz and as notes
    services.toast.clear();
    ASSERT_TRUE (range.applyScanDisplayRange ("440", "880", nyquist));
    EXPECT_EQ (services.toast, "Scan range 440.0 Hz (" + range.hzToNoteName (440.0) + ") to 880.0 Hz ("
                                   + range.hzToNoteName (880.0) + ")");
    EXPECT_EQ (services.toastText, "Display only - clipped on the keyboard's own pitch mapping");
    EXPECT_TRUE (range.isInForce());

    // Both fields empty show the whole range again
    EXPECT_TRUE (range.applyScanDisplayRange ("  ", "", nyquist));
    EXPECT_DOUBLE_EQ (range.scanRangeMinHz, 0.0);
    EXPECT_DOUBLE_EQ (range.scanRangeMaxHz, 0.0);
    EXPECT_FALSE (range.isInForce());
}

TEST_F (RollScanRangeTest, TheLabelAndItsFrequencies)
{
    EXPECT_EQ (formatHz (4186.0), "4.19k");
    EXPECT_EQ (formatHz (1000.0), "1.00k");
    EXPECT_EQ (formatHz (27.5), "27.5");
    EXPECT_EQ (formatHz (440.0), "440");
    EXPECT_EQ (formatScanRangeLabel (27.5, 4186.0), "27.5-4.19k Hz");
    EXPECT_EQ (formatScanRangeLabel (0.0, 0.0), "Full");
    EXPECT_EQ (formatScanRangeLabel (500.0, 400.0), "Full");
    EXPECT_EQ (range.getLabel(), "Full");
}

TEST_F (RollScanRangeTest, TheDialogOpensOnlyForALayerAndAppliesItsFieldsOnOk)
{
    EXPECT_FALSE (range.showScanRangeDialog (nullptr));
    EXPECT_EQ (range.getOpenDialog(), nullptr);

    range.scanRangeMinHz = 27.5;
    range.scanRangeMaxHz = 4186.0;
    auto analyser = std::make_shared<velmora::engine::spectral::SpectralAnalyzer>();
    ASSERT_TRUE (range.showScanRangeDialog (analyser));
    auto* dialog = range.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Scan display range");
    EXPECT_EQ (dialog->getTextEditorContents ("min"), "27.5");
    EXPECT_EQ (dialog->getTextEditorContents ("max"), "4186.0");

    // OK with a band above the source's Nyquist frequency changes nothing
    const double nyquist = analyser->getPlaybackSampleRate() * 0.5;
    dialog->getTextEditor ("max")->setText (juce::String (nyquist + 0.1, 1));
    dialog->exitModalState (1);

    for (int i = 0; i < 20 && range.getOpenDialog() != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (range.getOpenDialog(), nullptr);
    EXPECT_EQ (services.toast, "Range not applied");
    EXPECT_EQ (services.toastText, "Needs 1 Hz <= min < max <= " + juce::String ((juce::int64) std::llround (nyquist))
                                       + " Hz (the source's Nyquist)");
    EXPECT_DOUBLE_EQ (range.scanRangeMaxHz, 4186.0);

    // Cancel leaves the band; OK with both fields emptied clears it
    ASSERT_TRUE (range.showScanRangeDialog (analyser));
    range.getOpenDialog()->exitModalState (0);

    for (int i = 0; i < 20 && range.getOpenDialog() != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_TRUE (range.isInForce());

    ASSERT_TRUE (range.showScanRangeDialog (analyser));
    range.getOpenDialog()->getTextEditor ("min")->setText ({});
    range.getOpenDialog()->getTextEditor ("max")->setText ({});
    range.getOpenDialog()->exitModalState (1);

    for (int i = 0; i < 20 && range.getOpenDialog() != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_FALSE (range.isInForce());
}
