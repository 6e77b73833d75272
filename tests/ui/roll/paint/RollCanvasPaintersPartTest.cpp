#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/panels/RollToast.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::ui;

namespace
{
/** Services that count repaints: the parts here need nothing else of a canvas. */
struct PainterPartServices final : RollCanvasServices
{
    void repaintCanvas() override { ++repaints; }
    void repaintCanvasArea (juce::Rectangle<int>) override { ++repaints; }
    void setCanvasCursor (const juce::MouseCursor&) override {}
    void showStatusMessage (const juce::String&, int) override {}
    void showToast (const juce::String&, const juce::String&, float) override {}

    int repaints = 0;
};

/** The brightest channel of a pixel. */
int brightness (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return std::max ({ (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue() });
}
} // namespace

TEST (RollCanvasPaintersPart, TheToastPaintsItsCardAndKeepsTheCloseMarkOnlyWhileItDrawsIt)
{
    PainterPartServices services;
    RollToast toast (services);
    juce::Image image (juce::Image::RGB, 900, 600, true);

    // Hidden: nothing is drawn and the close mark has no hit area
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        toast.paint (g, image.getWidth(), image.getHeight());
    }
    EXPECT_TRUE (toast.getCloseBounds().isEmpty());
    EXPECT_EQ (brightness (image, 450, 300), 255);

    // A toast with a level: a dark card over the middle and a close mark inside the card's top-right corner
    toast.show ("Saved", "The pattern was saved", 1.0f);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        toast.paint (g, image.getWidth(), image.getHeight());
    }
    const auto close = toast.getCloseBounds();
    ASSERT_FALSE (close.isEmpty());
    EXPECT_GT (close.getCentreX(), 450.0f);
    EXPECT_LT (close.getCentreY(), 300.0f);
    EXPECT_TRUE (image.getBounds().toFloat().contains (close));
    EXPECT_LT (brightness (image, 250, 290), 128); // the card, left of the text
    EXPECT_EQ (brightness (image, 10, 10), 255);

    // Without a level there is no close mark to hit
    toast.show ("Note", "No close mark", 0.0f);
    {
        juce::Graphics g (image);
        toast.paint (g, image.getWidth(), image.getHeight());
    }
    EXPECT_TRUE (toast.getCloseBounds().isEmpty());
}

TEST (RollCanvasPaintersPart, TheDragOutButtonSitsAtTheNoteAreasLowerRightWhileShown)
{
    RollDragOutButton button;
    juce::Image image (juce::Image::RGB, 800, 500, true);
    const juce::Rectangle<float> noteArea (60.0f, 40.0f, 700.0f, 400.0f);

    for (const bool exportable : { false, true })
    {
        juce::Graphics g (image);
        button.drawMidiDragOutButton (g, noteArea, image.getHeight(), true, exportable);

        const auto box = button.getBounds();
        EXPECT_EQ (box, juce::Rectangle<float> (noteArea.getRight() - 32.0f,
                                                RollDragOutButton::getDragOutButtonTop (noteArea, image.getHeight()),
                                                24.0f, 24.0f));
        EXPECT_TRUE (button.contains (box.getCentre()));
    }

    // Hidden (an overlay, the Design modal or the Perform tool): no bounds, so no press can take it
    juce::Graphics g (image);
    button.drawMidiDragOutButton (g, noteArea, image.getHeight(), false, true);
    EXPECT_TRUE (button.getBounds().isEmpty());
    EXPECT_FALSE (button.contains ({ noteArea.getRight() - 20.0f, noteArea.getBottom() - 12.0f }));
}

TEST (RollCanvasPaintersPart, ThePlayheadPictureWidensThePlayheadRepaintByItsSizeAndAnchor)
{
    RollPlayheadPicture picture;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    // The built-in playhead: the head's triangle (0.6 x 1.5 + 4 px) rounded up, plus the antialiased spill
    EXPECT_FALSE (picture.isValid());
    EXPECT_TRUE (picture.getName().isEmpty());
    EXPECT_EQ (picture.getPlayheadRepaintReach (400.0f, 0.0f), 7);

    const juce::TemporaryFile missing (".svg");
    EXPECT_FALSE (picture.take (missing.getFile()));
    EXPECT_FALSE (picture.isValid());
    EXPECT_TRUE (picture.getName().isEmpty());

    const juce::TemporaryFile svg (".svg");
    ASSERT_TRUE (svg.getFile().replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                                "<path d=\"M0 0 L10 0 L5 10 Z\"/></svg>"));
    ASSERT_TRUE (picture.take (svg.getFile()));
    EXPECT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getName(), "Playhead");

    struct Case
    {
        float size, anchorX;
        int headroom;
    };

    for (const auto& c :
         { Case { 28.0f, 0.5f, 16 }, Case { 28.0f, 0.0f, 30 }, Case { 28.0f, 1.0f, 30 }, Case { -28.0f, 0.5f, 16 },
           Case { 2.0f, 0.5f, 7 }, Case { nan, 0.5f, 7 }, Case { 28.0f, nan, 16 }, Case { 1.0e9f, 0.5f, 4098 } })
        EXPECT_EQ (picture.getPlayheadRepaintReach (c.size, c.anchorX), c.headroom) << c.size << " " << c.anchorX;
}

TEST (RollCanvasPaintersPart, ThePlayheadHeadroomKeepsRoomForTheHeadOrItsPicture)
{
    RollPlayheadPicture picture;

    // the built-in head: 8 + 4 x the playhead size
    EXPECT_EQ (picture.getPlayheadHeadroom (RollPlayheadPicture::defaultPlayheadSize, 28.0f, 0.0f), 16);
    EXPECT_EQ (picture.getPlayheadHeadroom (5.0f, 28.0f, 0.0f), 28);
    EXPECT_EQ (picture.getPlayheadHeadroom (std::numeric_limits<float>::quiet_NaN(), 28.0f, 0.0f), 16);

    struct Case
    {
        const char* viewBox;
        float size, anchorY;
        int headroom;
    };

    // a square picture of 28 px anchored at its top reaches 28 px down: 31; a picture half as wide as tall is drawn
    // 14 px wide; centred pictures reach half their width
    for (const auto& c : { Case { "0 0 10 10", 28.0f, 0.0f, 31 }, Case { "0 0 10 10", 28.0f, 1.0f, 31 },
                           Case { "0 0 10 10", 28.0f, 0.5f, 17 }, Case { "0 0 5 10", 28.0f, 0.0f, 17 },
                           Case { "0 0 10 10", 4.0f, 0.0f, 16 } })
    {
        const juce::TemporaryFile svg (".svg");
        ASSERT_TRUE (
            svg.getFile().replaceWithText (juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"")
                                           + c.viewBox + "\"><rect width=\"100%\" height=\"100%\"/></svg>"));
        ASSERT_TRUE (picture.take (svg.getFile()));
        EXPECT_EQ (picture.getPlayheadHeadroom (2.0f, c.size, c.anchorY), c.headroom) << c.viewBox << " " << c.anchorY;
    }
}
