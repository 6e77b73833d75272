#include "engine/settings/AppSettings.h"
#include "ui/tools/ArpDialog.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/UnisonDialog.h"

#include "support/GlyphAudit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace
{
juce::MouseEvent moveTo (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             &c, now, p, now, 0, false);
}

/** Every tooltip a self-drawn window gives over a grid of points in its base units. */
template <typename Window>
juce::StringArray tooltipsOf (const Window& window, float width, float height)
{
    juce::StringArray tips;

    for (float y = 0.0f; y < height; y += 3.0f)
        for (float x = 0.0f; x < width; x += 3.0f)
            tips.addIfNotAlreadyThere (window.tooltipAt ({ x, y }));

    tips.removeEmptyStrings();
    return tips;
}
} // namespace

// Every text a note tool window paints, hovered controls and hint boxes included, is drawn with glyphs its fonts
// have: the framework would show a character its font lacks as an empty box.
TEST (ToolWindowGlyphs, EveryWindowDrawsItsTextsInFontsThatHaveThem)
{
    getAppSettings().scale().setUiScalePercent (100);

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        juce::Point<int> size;
    };

    const Case cases[] = {
        { "Quantize", [] { return std::make_unique<QuantizeDialog>(); }, { 568, 300 } },
        { "Unison",
          [] { return std::make_unique<UnisonDialog>(); },
          { UnisonDialog::baseWidth, UnisonDialog::baseHeight } },
        { "Arp", [] { return std::make_unique<ArpDialog>(); }, { ArpDialog::baseWidth, ArpDialog::baseHeight } },
        { "Groove", [] { return std::make_unique<GrooveDialog>(); }, { 520, 286 } },
        { "LFO",
          []
          {
              auto lfo = std::make_unique<LFODialog>();
              lfo->setSize (lfo->scaledWidth(), lfo->scaledHeight());
              return std::unique_ptr<juce::Component> (std::move (lfo));
          },
          {} },
        { "Expression", [] { return std::make_unique<ExpressionToolDialog>(); }, { 400, 480 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto window = c.make();

        if (c.size.x > 0)
            window->setSize (c.size.x, c.size.y);

        EXPECT_EQ (testsupport::findMissingGlyphs (*window).joinIntoString (", "), "");

        // The controls drawn hovered, the pointer on a coarse grid and in the close box's corner
        juce::StringArray hovered;
        std::vector<juce::Point<int>> points { { window->getWidth() - 27, 21 } };

        for (int y = 8; y < window->getHeight(); y += 32)
            for (int x = 8; x < window->getWidth(); x += 32)
                points.push_back ({ x, y });

        for (const auto [x, y] : points)
        {
            window->mouseMove (moveTo (*window, { (float) x, (float) y }));
            hovered.mergeArray (testsupport::findMissingGlyphs (*window));
        }

        EXPECT_EQ (hovered.joinIntoString (", "), "");
    }
}

TEST (ToolWindowGlyphs, QuantizeHintsDrawInFontsThatHaveThem)
{
    getAppSettings().scale().setUiScalePercent (100);
    QuantizeDialog dialog;
    dialog.setSize (568, 300);
    testsupport::findMissingGlyphs (dialog); // lays out the hit areas

    const auto tips = tooltipsOf (dialog, 568.0f, 300.0f);
    ASSERT_GE (tips.size(), 10);

    VoiceStyle::TipLnF look;

    for (const auto& tip : tips)
        EXPECT_EQ (testsupport::findMissingGlyphs ([&] (juce::Graphics& g) { look.drawTooltip (g, tip, 340, 120); })
                       .joinIntoString (", "),
                   "")
            << tip;
}
