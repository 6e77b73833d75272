#include "ui/tools/QuantizeDialog.h"

#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace quantizedialogtest
{
namespace
{
/** A press or drag at a point in base units (the window is drawn at its scale). */
juce::MouseEvent mouseAt (QuantizeDialog& dialog, juce::Point<float> base)
{
    const auto p = base;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

struct OpenDialog
{
    QuantizeDialog dialog;
    std::vector<QuantizeSettings> previews;
    int applied = 0, cancelled = 0;

    OpenDialog()
    {
        dialog.setSize (568, 300);
        dialog.bindHistory();
        dialog.onPreview = [this] (const QuantizeSettings& q) { previews.push_back (q); };
        dialog.onApply = [this] { ++applied; };
        dialog.onCancel = [this] { ++cancelled; };
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false); // lays out the hit areas
    }

    juce::Point<float> centreOf (QuantizeDialog::Hit what, int index = -1)
    {
        for (float y = 0; y < 300; y += 2)
            for (float x = 0; x < 568; x += 2)
            {
                const auto hit = dialog.hitAt ({ x, y });
                if (hit.what == what && hit.index == index)
                {
                    // Walk to the middle of the area along x.
                    float right = x;
                    while (dialog.hitAt ({ right + 1, y }).what == what
                           && dialog.hitAt ({ right + 1, y }).index == index)
                        ++right;
                    return { (x + right) / 2, y + 6 };
                }
            }
        ADD_FAILURE() << "no hit area " << (int) what << " " << index;
        return {};
    }

    void press (juce::Point<float> base) { dialog.mouseDown (mouseAt (dialog, base)); }
};
} // namespace

TEST (QuantizeDialog, PillsAndKnobsEditTheSettings)
{
    OpenDialog open;
    using Hit = QuantizeDialog::Hit;

    const struct
    {
        Hit what;
        int index;
        std::function<bool (const QuantizeSettings&)> check;
    } cases[] = {
        { Hit::startGrid, 2, [] (const QuantizeSettings& q) { return ! q.startAuto && q.startDivisions == 2; } },
        { Hit::startGrid, 0, [] (const QuantizeSettings& q) { return q.startAuto && q.startDivisions == 2; } },
        { Hit::endGrid, 4, [] (const QuantizeSettings& q) { return ! q.endAuto && q.endDivisions == 8; } },
        { Hit::tuplet, 1, [] (const QuantizeSettings& q) { return q.tupletMode == 1; } },
        { Hit::anchor, 1, [] (const QuantizeSettings& q) { return q.anchorMiddle && ! q.anchorEnd; } },
        { Hit::anchor, 2, [] (const QuantizeSettings& q) { return ! q.anchorMiddle && q.anchorEnd; } },
        { Hit::anchor, 0, [] (const QuantizeSettings& q) { return ! q.anchorMiddle && ! q.anchorEnd; } },
    };

    for (const auto& c : cases)
    {
        const auto before = open.previews.size();
        open.press (open.centreOf (c.what, c.index));
        EXPECT_TRUE (c.check (open.dialog.settings)) << (int) c.what << " " << c.index;
        ASSERT_EQ (open.previews.size(), before + 1);
        EXPECT_EQ (open.previews.back(), open.dialog.settings);
    }

    // A knob grabbed up to 8 units outside its box; an upward drag of 125 units covers the range.
    open.press ({ 106.0f - 7.0f, 169.0f });
    open.dialog.mouseDrag (mouseAt (open.dialog, { 99.0f, 169.0f - 10.0f }));
    EXPECT_NEAR (open.dialog.settings.startStrength, 0.88f, 1e-5f);
    open.dialog.mouseDrag (mouseAt (open.dialog, { 99.0f, 169.0f - 400.0f }));
    EXPECT_EQ (open.dialog.settings.startStrength, 1.0f);
    open.dialog.mouseUp (mouseAt (open.dialog, { 99.0f, 0.0f }));

    open.press (open.centreOf (Hit::apply));
    open.press (open.centreOf (Hit::cancel));
    open.press (open.centreOf (Hit::close));
    EXPECT_EQ (open.applied, 1);
    EXPECT_EQ (open.cancelled, 2);
}

TEST (QuantizeDialog, KeysAndTooltips)
{
    OpenDialog open;
    EXPECT_TRUE (open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (
        open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (open.dialog.keyPressed (juce::KeyPress ('q')));
    EXPECT_EQ (open.cancelled, 1);
    EXPECT_EQ (open.applied, 1);

    using Hit = QuantizeDialog::Hit;
    EXPECT_EQ (open.dialog.tooltipAt (open.centreOf (Hit::startGrid, 2)), "Pull note starts to 1/8 gridlines");
    EXPECT_EQ (open.dialog.tooltipAt (open.centreOf (Hit::apply)), "Commit as one undo step (Enter)");
    EXPECT_TRUE (
        open.dialog.tooltipAt (open.centreOf (Hit::endGrid, 0)).startsWith ("One division inferred for all ends"));
    EXPECT_EQ (open.dialog.tooltipAt ({ 400.0f, 180.0f }), "");
}

TEST (QuantizeDialog, GridRowsSelectAndRing)
{
    const struct
    {
        int divisions, segment;
    } cases[] = { { 1, 1 }, { 2, 2 }, { 4, 3 }, { 8, 4 }, { 3, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ (QuantizeDialog::gridSegmentFor (c.divisions), c.segment) << c.divisions;

    // Painting with both anchors set (from elsewhere) and odd divisions stays in range.
    OpenDialog open;
    open.dialog.settings.anchorEnd = open.dialog.settings.anchorMiddle = true;
    open.dialog.inferredStartDivisions = 3;
    juce::Image image (juce::Image::ARGB, open.dialog.getWidth(), open.dialog.getHeight(), true);
    juce::Graphics g (image);
    open.dialog.paintEntireComponent (g, false);
    EXPECT_NE (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 0);
}

TEST (QuantizeDialog, HistoryTurnsADragIntoOneStep)
{
    OpenDialog open;
    auto& history = open.dialog.history;
    bool buttonDown = false;
    history.isMouseButtonDown = [&buttonDown] { return buttonDown; };

    history.commitPending(); // the first tick primes
    EXPECT_FALSE (history.undo()); // nothing to undo right after opening

    buttonDown = true;
    open.press ({ 130.0f, 169.0f });
    for (int step = 1; step <= 10; ++step)
    {
        open.dialog.mouseDrag (mouseAt (open.dialog, { 130.0f, 169.0f - 2.0f * (float) step }));
        history.commitPending(); // held back while the button is down
    }
    buttonDown = false;
    history.commitPending();
    ASSERT_EQ (history.undoStack.size(), 1u);

    const auto previews = open.previews.size();
    EXPECT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (open.dialog.settings.startStrength, 0.8f);
    EXPECT_EQ (open.previews.size(), previews + 1); // undo re-previews
    EXPECT_FALSE (history.dirty); // restoring is no step
    EXPECT_TRUE (history.redo());
    EXPECT_NEAR (open.dialog.settings.startStrength, 0.96f, 1e-5f);

    // A change less than a tick old is committed by the undo first, so it can be redone.
    open.press (open.centreOf (QuantizeDialog::Hit::tuplet, 2));
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (open.dialog.settings.tupletMode, 0);
    EXPECT_TRUE (history.redo());
    EXPECT_EQ (open.dialog.settings.tupletMode, 2);

    // A new change clears the redo stack; only the latest 200 steps are kept.
    EXPECT_TRUE (history.undo());
    open.press (open.centreOf (QuantizeDialog::Hit::tuplet, 1));
    history.commitPending();
    EXPECT_TRUE (history.redoStack.empty());
    for (int i = 0; i < 201; ++i)
    {
        open.dialog.settings.startStrength = (float) i / 1000.0f;
        open.dialog.settingsChanged();
        history.commitPending();
    }
    EXPECT_EQ (history.undoStack.size(), 200u);
}

TEST (QuantizeDialog, GridPillsPaintTheChoiceAndRingTheInferredDivision)
{
    OpenDialog open;
    using Hit = QuantizeDialog::Hit;

    // The START GRID segments in base units (the window is at 100 %): the hit areas that paint stored
    std::array<juce::Rectangle<int>, 5> segments;
    for (int i = 0; i < 5; ++i)
    {
        const auto c = open.centreOf (Hit::startGrid, i).toInt();
        int left = c.x, right = c.x, top = c.y, bottom = c.y;
        while (open.dialog.hitAt ({ (float) left - 1.0f, (float) c.y }).index == i)
            --left;
        while (open.dialog.hitAt ({ (float) right + 1.0f, (float) c.y }).index == i)
            ++right;
        while (open.dialog.hitAt ({ (float) c.x, (float) top - 1.0f }).what == Hit::startGrid)
            --top;
        while (open.dialog.hitAt ({ (float) c.x, (float) bottom + 1.0f }).what == Hit::startGrid)
            ++bottom;
        segments[(std::size_t) i] = { left, top, right - left + 1, bottom - top + 1 };
    }

    const auto paintWith = [&open] (bool automatic, int divisions, int inferred)
    {
        open.dialog.settings.startAuto = automatic;
        open.dialog.settings.startDivisions = divisions;
        open.dialog.inferredStartDivisions = inferred;
        juce::Image image (juce::Image::ARGB, open.dialog.getWidth(), open.dialog.getHeight(), true);
        juce::Graphics g (image);
        open.dialog.paintEntireComponent (g, false);
        return image;
    };
    const auto same = [&segments] (const juce::Image& a, const juce::Image& b, int segment)
    {
        const auto r = segments[(std::size_t) segment];
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX() + 1; x < r.getRight() - 1; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // Auto on: "Auto" is selected and the ring follows the inferred division (2 rings "1/8", 4 rings "1/16",
    // anything else "1/32")
    const auto ring8 = paintWith (true, 4, 2), ring16 = paintWith (true, 4, 4), ring32 = paintWith (true, 4, 3);
    EXPECT_TRUE (same (ring8, ring16, 0));
    EXPECT_TRUE (same (ring8, ring16, 1));
    EXPECT_FALSE (same (ring8, ring16, 2));
    EXPECT_FALSE (same (ring8, ring16, 3));
    EXPECT_TRUE (same (ring8, ring16, 4));
    EXPECT_FALSE (same (ring16, ring32, 4));
    EXPECT_TRUE (same (ring16, ring32, 2));

    // The selected segment's fill runs from the accent darkened by 1.1 at its top to the accent darkened by 1.4 at
    // its bottom
    const juce::Colour accent (getThemeManager().getAccentColour());
    const auto r0 = segments[0];
    for (const int py : { r0.getY() + 4, r0.getBottom() - 4 })
    {
        const float f = ((float) py + 0.5f - (float) r0.getY()) / (float) r0.getHeight();
        const auto channel = [f] (juce::uint8 c) { return (float) c / 1.1f * (1.0f - f) + (float) c / 1.4f * f; };
        const auto pixel = ring8.getPixelAt (r0.getX() + 5, py);
        EXPECT_NEAR ((float) pixel.getRed(), channel (accent.getRed()), 6.0f) << py;
        EXPECT_NEAR ((float) pixel.getGreen(), channel (accent.getGreen()), 6.0f) << py;
        EXPECT_NEAR ((float) pixel.getBlue(), channel (accent.getBlue()), 6.0f) << py;
    }

    // Auto off: the chosen division is selected by the same mapping and nothing is ringed; a stored division other
    // than 1, 2 or 4 selects "1/32"
    const auto chosen32 = paintWith (false, 3, 2), chosen8 = paintWith (false, 8, 4);
    EXPECT_FALSE (same (ring8, chosen32, 0)) << "Auto is no longer selected";
    EXPECT_TRUE (same (chosen32, chosen8, 4));
    EXPECT_TRUE (same (chosen32, paintWith (false, 3, 4), 2)) << "no ring follows the inferred division";
    const auto fill = chosen32.getPixelAt (segments[4].getX() + 5, segments[4].getY() + 4);
    EXPECT_EQ (fill, ring8.getPixelAt (segments[0].getX() + 5, segments[0].getY() + 4))
        << "the chosen segment takes the selected fill";
}
} // namespace quantizedialogtest
