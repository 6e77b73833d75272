// The note tool windows move by a press in their title strip (or, for the Quantize window, on any spot without a
// control): a drag moves the window by as much as the mouse moved. The windows without a drag limit can be pulled
// past the roll's edges; the Arp and Quantize windows keep 60 pixels of their width and 40 of their height inside
// the roll.

#include "ui/tools/ArpDialog.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/JoinSettingsDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/RampDialog.h"
#include "ui/tools/StrumDialog.h"
#include "ui/tools/UnisonDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace toolwindowdragtest
{
namespace
{
juce::MouseEvent dragEventAt (juce::Component& window, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &window, &window, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

template <typename Window>
std::unique_ptr<juce::Component> makeWindow (int width, int height)
{
    auto window = std::make_unique<Window>();
    window->setSize (width, height);
    return window;
}
} // namespace

TEST (ToolWindowDrag, TitleStripsMoveTheWindow)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        juce::Point<float> grab; ///< a point of the drag strip clear of its controls
        bool limited;
    } rows[] = {
        { "Arp",
          [] { return makeWindow<ArpDialog> (ArpDialog::baseWidth, ArpDialog::baseHeight); },
          { 200, 20 },
          true },
        { "Unison",
          [] { return makeWindow<UnisonDialog> (UnisonDialog::baseWidth, UnisonDialog::baseHeight); },
          { 250, 40 },
          false },
        { "Strum",
          [] { return makeWindow<StrumDialog> (StrumDialog::baseWidth, StrumDialog::baseHeight); },
          { 300, 36 },
          false },
        { "Join Settings",
          [] { return makeWindow<JoinSettingsDialog> (JoinSettingsDialog::baseWidth, JoinSettingsDialog::baseHeight); },
          { 250, 40 },
          false },
        { "Ramp",
          [] { return makeWindow<RampDialog> (RampDialog::baseWidth, RampDialog::baseHeight); },
          { 230, 15 },
          false },
        { "Chop", [] { return makeWindow<ChopDialog> (ChopDialog::baseWidth, 337); }, { 250, 15 }, false },
        { "Quantize", [] { return makeWindow<QuantizeDialog> (568, 300); }, { 300, 45 }, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::Component roll;
        roll.setSize (1400, 900);
        auto window = row.make();
        window->setTopLeftPosition (300, 200);
        roll.addAndMakeVisible (*window);

        // Painted once, as the window is shown: the windows that store their controls' places while they paint
        juce::Image image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
        juce::Graphics g (image);
        window->paintEntireComponent (g, false);

        const auto size = window->getBounds().getBottomRight() - window->getPosition();
        const auto drag = [&] (juce::Point<float> by)
        {
            window->mouseDown (dragEventAt (*window, row.grab));
            window->mouseDrag (dragEventAt (*window, row.grab + by));
            window->mouseUp (dragEventAt (*window, row.grab + by));
        };

        drag ({ 40.0f, 25.0f });
        EXPECT_EQ (window->getPosition(), juce::Point<int> (340, 225));

        drag ({ -3000.0f, -2000.0f });
        if (row.limited)
            EXPECT_EQ (window->getPosition(), juce::Point<int> (60 - size.x, 40 - size.y));
        else
            EXPECT_EQ (window->getPosition(), juce::Point<int> (340 - 3000, 225 - 2000)) << "past the roll's edge";

        roll.removeChildComponent (window.get());
    }
}
} // namespace toolwindowdragtest
