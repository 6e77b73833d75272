#include "ui/editor/EditorTestSupport.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/RollPage.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/VelmoraDocument.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollNotePictures.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/tuning/TuningSnapPanel.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

using namespace velmora::ui;

using namespace editortest;

namespace
{
struct EditorUiScale : EditorFixture
{
    void setUserScale (int percent)
    {
        getAppSettings().setUiScalePercent (percent);
        editor->getWindowFrame().refreshUiScale();
    }

    /** A rectangle of the editor's content in physical pixels (through the editor's transform). */
    juce::Rectangle<int> physical (juce::Rectangle<int> r) const
    {
        return r.toFloat().transformedBy (editor->getTransform()).toNearestInt();
    }

    /** The editor painted as its window would be: at its physical size, through its transform. */
    juce::Image paintPhysical()
    {
        const auto size = editor->getWindowFrame().getPhysicalSize();
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        juce::Graphics g (image);
        g.addTransform (editor->getTransform());
        editor->paintEntireComponent (g, true);
        return image;
    }
};

/** The rows that hold ink of `text` drawn in `font` through `transform`. */
int inkRows (const juce::Font& font, const juce::AffineTransform& transform)
{
    juce::Image image (juce::Image::ARGB, 400, 400, true);
    {
        juce::Graphics g (image);
        g.addTransform (transform);
        g.setColour (juce::Colours::white);
        drawTextWithFallback (g, "H", font, { 10.0f, 10.0f, 100.0f, 100.0f }, juce::Justification::topLeft);
    }

    int top = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }

    return top < 0 ? 0 : bottom - top + 1;
}
} // namespace

TEST_F (EditorUiScale, HonoursTheHostsFactorTimesTheUsersScaleAndKeepsThePhysicalSize)
{
    struct Case
    {
        int userPercent;
        float host;
    };

    const Case cases[] = { { 100, 2.0f }, { 150, 1.0f }, { 150, 2.0f }, { 75, 1.5f }, { 100, 1.0f } };

    setUserScale (100);
    editor->setSize (1400, 850);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.userPercent) + "% x " + juce::String (c.host));
        setUserScale (c.userPercent);
        editor->setScaleFactor (c.host);
        const float scale = c.host * (float) c.userPercent / 100.0f;

        EXPECT_FLOAT_EQ (editor->getWindowFrame().getContentScale(), scale);
        EXPECT_TRUE (editor->getTransform() == juce::AffineTransform::scale (scale));

        // The window keeps its physical size; the content is laid out in logical units
        EXPECT_NEAR (editor->getWindowFrame().getPhysicalSize().x, 1400, 1);
        EXPECT_NEAR (editor->getWindowFrame().getPhysicalSize().y, 850, 1);
        EXPECT_EQ (editor->getPageArea().getY(), 48);
        EXPECT_EQ (editor->getPages().getRollPage().getBounds(), editor->getPageArea());
        EXPECT_NEAR (physical (editor->getPageArea()).getY(), 48.0f * scale, 1.0f);
        EXPECT_NEAR (processor.getSettings().editorW.load(), 1400, 1) << "the saved size stays physical";
    }
}

TEST_F (EditorUiScale, TheUsersScaleIsAppliedOnce)
{
    // Measured in physical pixels, 150% is 1.5 times 100% (scaling twice would make it 2.25 times)
    setUserScale (100);
    const auto header100 = physical (editor->getPageArea()).getY();
    const auto ink100 = inkRows (makeUiFont (40.0f), editor->getTransform());

    setUserScale (150);
    const auto header150 = physical (editor->getPageArea()).getY();
    const auto ink150 = inkRows (makeUiFont (40.0f), editor->getTransform());

    EXPECT_EQ (header100, 48);
    EXPECT_EQ (header150, 72);
    ASSERT_GT (ink100, 10);
    EXPECT_NEAR ((float) ink150 / (float) ink100, 1.5f, 0.1f);
}

TEST_F (EditorUiScale, NotePicturesAreDrawnAtPhysicalResolutionUnderTheEditorsTransform)
{
    // At 200% a note pictured in display pixels matches the note painted directly; a picture made at the
    // logical size and stretched would blur every edge
    setUserScale (200);
    auto& roll = editor->getPianoRoll();
    auto& sequence = processor.getDocument().getMainSequence();

    for (int i = 0; i < 6; ++i)
        NoteEdits::addNoteAt (sequence, 60 + i, (double) i, 1.5);

    roll.getDocument().syncNotesFromStore();

    roll.getPaintPass().getNotePictures().setEnabled (false);
    const auto direct = paintPhysical();
    roll.getPaintPass().getNotePictures().setEnabled (true);
    paintPhysical();
    const auto pictured = paintPhysical();
    ASSERT_GE (roll.getPaintPass().getNotePictures().getCache().size(), 6u);

    // Pictures sit at whole display pixels, so a pictured pixel may match its direct neighbour
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()) });
    };
    int differing = 0;

    for (int y = 1; y + 1 < direct.getHeight(); ++y)
        for (int x = 1; x + 1 < direct.getWidth(); ++x)
        {
            int nearest = 255;

            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    nearest =
                        std::min (nearest, distance (pictured.getPixelAt (x, y), direct.getPixelAt (x + dx, y + dy)));

            differing += nearest > 24 ? 1 : 0;
        }

    EXPECT_LE (differing, 300) << "pictures stretched from logical pixels differ at some 900";
}

TEST_F (EditorUiScale, TheRollsPanelsAndBarsAreScaledOnceOnScreen)
{
    // Measured on screen, through the editor's transform: at 150% the roll's Tuning Snap panel and its header
    // bars are 1.5 times their size at 100% (the roll multiplying by the scale again made them 2.25 times)
    setUserScale (100);
    editor->setSize (1400, 850);
    auto& roll = editor->getPianoRoll();
    roll.getTuningPanels().setPanelOpen (true);
    ASSERT_TRUE (roll.getTuningPanels().getPanel().isOpen());

    struct Sizes
    {
        float panelWidth, closeWidth, closeHeight, actionHeight, rulerHeight;
    };

    const auto measure = [&] (int percent)
    {
        setUserScale (percent);
        paintPhysical();
        const auto& areas = roll.getTuningPanels().getPanel().getAreas();
        const auto onScreen = [this] (float logical)
        { return logical * std::sqrt (editor->getTransform().getDeterminant()); };
        return Sizes { onScreen (areas.panel.getWidth()), onScreen (areas.close.getWidth()),
                       onScreen (areas.close.getHeight()), onScreen (areas.action.getHeight()),
                       onScreen ((float) roll.getHeaderBands().getRulerHeight()) };
    };

    const auto at100 = measure (100), at150 = measure (150);
    roll.getTuningPanels().setPanelOpen (false);
    setUserScale (100);

    const std::pair<const char*, float Sizes::*> rows[] = { { "panel width", &Sizes::panelWidth },
                                                            { "close button width", &Sizes::closeWidth },
                                                            { "close button height", &Sizes::closeHeight },
                                                            { "action button height", &Sizes::actionHeight },
                                                            { "ruler and playback bar height", &Sizes::rulerHeight } };

    for (const auto& [name, size] : rows)
    {
        SCOPED_TRACE (name);
        ASSERT_GT (at100.*size, 4.0f);
        EXPECT_NEAR (at150.*size / (at100.*size), 1.5f, 0.04f) << at100.*size << " -> " << at150.*size;
    }

    EXPECT_FLOAT_EQ (at100.panelWidth, 380.0f);
    EXPECT_FLOAT_EQ (at150.panelWidth, 570.0f);
}
