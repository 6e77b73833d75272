/*
 * Checks the card shown during an offline render, the card that offers the finished file, and the
 * functions that format their texts. Mouse events are passed straight to the card's handlers and
 * painting goes into an image. The result card reaches the outside through callbacks, which the
 * helper replaces with ones that note each call, and its files live in a temporary folder made for
 * each case.
 */
#include "ui/editor/header/HeaderTestSupport.h"

#include "ui/editor/files/AudioExportCards.h"

using namespace velmora::ui;

using namespace headertest;

TEST (ExportProgress, TheTitleAndBarFollowTheProgressClamped)
{
    // Both cards refer to this one value and look at it when asked for title or bar, so storing a
    // number is enough to update them.
    std::atomic<float> progress { 0.0f };
    ExportProgressComp exportCard (progress, false), scanCard (progress, true);
    EXPECT_EQ (exportCard.getWidth(), 360);
    EXPECT_EQ (exportCard.getHeight(), 62);

    // The full bar is 340 wide, so 0.424 gives 144.16. At zero a stub of 13 remains, and values
    // outside 0 to 1 behave like the nearest end.
    const struct
    {
        float p;
        const char* exportText;
        float bar;
    } rows[] = { { 0.0f, "Rendering offline - 0%", 13.0f },
                 { 0.424f, "Rendering offline - 42%", 340.0f * 0.424f },
                 { 1.5f, "Rendering offline - 100%", 340.0f },
                 { -1.0f, "Rendering offline - 0%", 13.0f } };

    for (const auto& r : rows)
    {
        progress = r.p;
        EXPECT_EQ (exportCard.getTitleText(), r.exportText);
        EXPECT_FLOAT_EQ (exportCard.getBarWidth(), r.bar);
    }

    progress = 0.5f;
    EXPECT_EQ (scanCard.getTitleText(), "Rendering for Scan - 50%");

    // At 0.5 the bar is 170 wide, so x = 100 falls on it and x = 300 beyond it.
    const auto image = paintInto (exportCard);
    EXPECT_EQ (image.getPixelAt (100, 30), juce::Colour (0xff22c55e)); // the bar at half
    EXPECT_EQ (image.getPixelAt (300, 30), juce::Colour (0xff0b1322)); // the track beyond it
}

TEST (ExportResultTexts, PeakLengthSizeAndInfoLine)
{
    EXPECT_EQ (formatPeakText (0.0f), "SILENT");
    // 0.00001 is -100 dB and already counts as silence, while the slightly larger 0.0000101 below
    // is still shown as a level, -99.9.
    EXPECT_EQ (formatPeakText (0.00001f), "SILENT");
    EXPECT_EQ (formatPeakText (1.0f), "0.0 dBFS");
    EXPECT_EQ (formatPeakText (0.6918f), "-3.2 dBFS");
    EXPECT_EQ (formatPeakText (0.0000101f), "-99.9 dBFS");
    EXPECT_EQ (formatLengthText (12.5), "12.5s");
    // A megabyte is 1,048,576 bytes here: 4299161 divided by that is 4.1, whereas dividing by a
    // million would give 4.3.
    EXPECT_EQ (formatSizeText (4299161), "4.1 MB");
    EXPECT_EQ (formatInfoLine (12, 0.0f), "12 MIDI events   peak SILENT");
}

namespace
{
struct Card
{
    // The members are initialised from top to bottom: the render's path needs the folder, and the
    // card needs the render.
    juce::File folder = testsupport::createUniqueTemporaryFolder ("velmora-result");
    juce::File render = folder.getChildFile ("Velmora_render_x.wav");
    AudioExportResultComp card { render, "12.5s", "4.1 MB", "24-bit 48kHz WAV", "3 MIDI events   peak -3.2 dBFS" };
    juce::Array<juce::File> dragged, revealed;
    int saves = 0;

    Card()
    {
        render.replaceWithText ("audio");
        // Keeps the copies inside the temporary folder, so the destructor removes them too. The
        // folder does not exist yet; the card has to create it.
        card.dawCopyFolder = folder.getChildFile ("Documents/Renders");
        card.startFileDrag = [this] (const juce::File& f) { dragged.add (f); };
        card.revealFile = [this] (const juce::File& f) { revealed.add (f); };
        card.onSaveAs = [this] { ++saves; };
    }

    ~Card() { folder.deleteRecursively(); }

    // Moves twice within one press, the second time 10 pixels further, so that a drag started on
    // every move would show up as an extra entry.
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        card.mouseDown (mouseAt (card, from));
        card.mouseDrag (mouseAt (card, to, false, false, from));
        card.mouseDrag (mouseAt (card, to + juce::Point<float> (10.0f, 0.0f), false, false, from));
        card.mouseUp (mouseAt (card, to));
    }
};
} // namespace

TEST (ExportResult, TheHeaderJoinsLengthSizeAndDescription)
{
    Card c;
    // The separator is not an ASCII character and is written as UTF-8 bytes, so the expected text
    // must be built with fromUTF8.
    EXPECT_EQ (c.card.getHeaderText(), juce::String::fromUTF8 ("12.5s  \xc2\xb7  4.1 MB  \xc2\xb7  24-bit 48kHz WAV"));
    EXPECT_EQ (c.card.getWidth(), 380);
    EXPECT_EQ (c.card.getHeight(), 190);
}

TEST (ExportResult, TheButtonsSaveAndRevealAndHoverLightsThem)
{
    Card c;
    // The buttons act on the press itself; no release is sent.
    c.card.mouseDown (mouseAt (c.card, { 50.0f, 175.0f }));
    c.card.mouseDown (mouseAt (c.card, { 300.0f, 175.0f }));
    c.card.mouseDown (mouseAt (c.card, { 190.0f, 175.0f })); // the gap between them
    EXPECT_EQ (c.saves, 1);
    EXPECT_EQ (c.revealed, juce::Array<juce::File> { c.render });

    c.card.mouseMove (mouseAt (c.card, { 300.0f, 175.0f }));
    // The reveal button has number 2, and 0 means that the pointer is over neither button.
    EXPECT_EQ (c.card.getHoveredButton(), 2);
    c.card.mouseMove (mouseAt (c.card, { 100.0f, 60.0f }));
    EXPECT_EQ (c.card.getHoveredButton(), 0);
    EXPECT_TRUE (c.card.isDragHovered());
    c.card.mouseExit (mouseAt (c.card, { 100.0f, 60.0f }));
    EXPECT_FALSE (c.card.isDragHovered());
}

TEST (ExportResult, ADragFromTheAreaHandsOneCopyInTheRendersFolder)
{
    Card c;
    c.card.mouseDown (mouseAt (c.card, { 100.0f, 60.0f }));
    c.card.mouseDrag (mouseAt (c.card, { 103.0f, 62.0f }, false, false, { 100.0f, 60.0f })); // 4 pixels at most
    EXPECT_TRUE (c.dragged.isEmpty());
    c.card.mouseUp (mouseAt (c.card, { 103.0f, 62.0f }));

    // Two complete gestures, to show that a new press can drag again and that the second one
    // reuses the copy made by the first.
    c.drag ({ 100.0f, 60.0f }, { 120.0f, 60.0f });
    c.drag ({ 100.0f, 60.0f }, { 120.0f, 60.0f });
    ASSERT_EQ (c.dragged.size(), 2); // one drag per press
    EXPECT_EQ (c.dragged[0], c.card.getDawCopy());
    EXPECT_EQ (c.dragged[1], c.dragged[0]); // the copy is made once
    EXPECT_EQ (c.card.getDawCopy().getParentDirectory(), c.card.dawCopyFolder);
    EXPECT_EQ (c.card.getDawCopy().loadFileAsString(), "audio");
    // A single file in the folder after two drags confirms that no second copy was written.
    EXPECT_EQ (c.card.dawCopyFolder.getNumberOfChildFiles (juce::File::findFiles), 1);

    c.drag ({ 100.0f, 150.0f }, { 140.0f, 150.0f }); // starting outside the area
    EXPECT_EQ (c.dragged.size(), 2);
}

TEST (ExportResult, WithoutTheRendersFolderTheDragUsesTheRenderAndAVanishedRenderDragsNothing)
{
    Card c;
    // A directory cannot be created where a file already stands, so no copy can be made and the
    // render itself is handed over.
    c.card.dawCopyFolder = c.render; // a file where the folder should be
    c.drag ({ 100.0f, 60.0f }, { 120.0f, 60.0f });
    EXPECT_EQ (c.dragged, juce::Array<juce::File> { c.render });

    c.render.deleteFile();
    c.drag ({ 100.0f, 60.0f }, { 120.0f, 60.0f });
    // The count stays at the one drag from before: with the render gone, the gesture hands over
    // nothing.
    EXPECT_EQ (c.dragged.size(), 1);
}
