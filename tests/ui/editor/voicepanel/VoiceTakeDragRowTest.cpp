/*
 * Checks the row that offers the latest voice take: which file it picks, the peaks it draws, and
 * dragging, opening and trashing that file. The tests write small WAV files into the temporary
 * folder and put a path into the editor's latestTakeFile, which the row reads. File and name
 * follow that path at once, while the peaks and the Trash button are checked after refresh().
 * Mouse events and paint() are handed to the row directly, so no window is needed.
 */
#include "ui/editor/voicepanel/VoicePanelTakeDragRow.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/roll/drags/CapturedDrags.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct VoiceTakeRow : editortest::EditorFixture
{
    using Row = VoiceSettingsComponent::TakeDragRow;

    void SetUp() override
    {
        // The base class comes first, because the panel is built on the editor it sets up.
        EditorFixture::SetUp();
        panel = std::make_unique<VoiceSettingsComponent> (*editor);
    }

    void TearDown() override
    {
        // The panel refers to the editor, so it has to go before the base class takes the editor
        // down.
        panel.reset();
        EditorFixture::TearDown();
    }

    Row& row() { return *panel->takeRow; }
    // A reference into the editor's state: assigning to it changes the take the row sees, with no
    // call to the row.
    juce::String& latestTake() { return editor->getVoice().voicePanelState.latestTakeFile; }

    /** A mono 48 kHz WAV of n samples of a sine at the amplitude given. */
    juce::File writeWav (const juce::String& name, int n, float amplitude)
    {
        const auto file = temp.folder.getChildFile (name);
        juce::AudioBuffer<float> audio (1, n);

        // At 0.05 radians a sample, one cycle takes about 126 samples. A slice of 256 therefore
        // holds two cycles, and its peak comes close to the amplitude.
        for (int i = 0; i < n; ++i)
            audio.setSample (0, i, amplitude * std::sin ((float) i * 0.05f));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));

        // The writer owns the stream only if it was created. Releasing it here avoids deleting it
        // twice, and on failure the unique_ptr still frees it. The writer completes the file when
        // it is destroyed on return.
        if (writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, n);
        }

        return file;
    }

    // The press position is fixed at (10, 10) whatever p is, so an event at (30, 10) stands for a
    // drag of 20 pixels.
    juce::MouseEvent eventAt (juce::Point<float> p, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &row(), &row(), now,
                                 { 10.0f, 10.0f }, now, clicks, false);
    }

    std::unique_ptr<VoiceSettingsComponent> panel;
};
} // namespace

TEST_F (VoiceTakeRow, TheTakeIsTheLatestTakeFileElseTheActiveScanLayersFileAndItsNameIsTheFilesName)
{
    EXPECT_EQ (row().getTakeFile(), juce::File()) << "no take yet";

    // A backslash is an ordinary character of a file name here: the whole name shows
    const auto take = writeWav ("voice\\take 1.wav", 4800, 0.5f);
    latestTake() = take.getFullPathName();
    EXPECT_EQ (row().getTakeFile(), take);
    EXPECT_EQ (row().getTakeName(), "voice\\take 1.wav");

    // A latest take that is gone, a folder or not a path at all gives way to the roll's active scan layer
    const auto layerFile = writeWav ("scanned.wav", 4800, 0.5f);
    auto& layers = editor->getSide().getScanLayers();
    velmora::engine::spectral::ScanLayer layer;
    layer.id = layers.takeNextId();
    layer.sourcePath = layerFile.getFullPathName();
    layers.appendLayer (layer);
    // The row falls back to the active layer, so appending the layer is not enough: it must be
    // selected as well.
    ASSERT_TRUE (layers.selectLayer (layer.id));

    for (const auto& latest : { temp.folder.getChildFile ("gone.wav").getFullPathName(), temp.folder.getFullPathName(),
                                juce::String ("take.wav") })
    {
        latestTake() = latest;
        EXPECT_EQ (row().getTakeFile(), layerFile) << latest;
    }

    // latestTake() still holds the unusable "take.wav", so without layers there is no file left to
    // offer.
    layers.clear();
    EXPECT_EQ (row().getTakeFile(), juce::File());
}

TEST_F (VoiceTakeRow, TheOverviewHoldsNinetyPeaksAndFollowsTheTake)
{
    // 46080 samples give each of the 90 peaks 512 samples, well above a slice of 256. The short
    // take's 1000 samples leave only about 11 for each.
    const auto loud = writeWav ("loud.wav", 90 * 256 * 2, 0.5f);
    const auto shortTake = writeWav ("short.wav", 1000, 0.8f);
    const auto silent = writeWav ("silent.wav", 9000, 0.0f);
    const auto text = temp.folder.getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));

    latestTake() = loud.getFullPathName();
    row().refresh();
    // An ASSERT, because max_element of an empty list returns its end, which must not be
    // dereferenced.
    ASSERT_EQ (row().getPeaks().size(), 90u);
    EXPECT_NEAR (*std::max_element (row().getPeaks().begin(), row().getPeaks().end()), 0.5f, 0.01f);

    // Shorter than 90 slices of 256: the slices overlap and each reads up to the end
    latestTake() = shortTake.getFullPathName();
    row().refresh();
    ASSERT_EQ (row().getPeaks().size(), 90u);
    // The last slice starts close to the end of the file and must still find samples there.
    EXPECT_GT (row().getPeaks().back(), 0.0f);

    latestTake() = silent.getFullPathName();
    row().refresh();
    ASSERT_EQ (row().getPeaks().size(), 90u);
    EXPECT_EQ (*std::max_element (row().getPeaks().begin(), row().getPeaks().end()), 0.0f);

    latestTake() = text.getFullPathName();
    row().refresh();
    EXPECT_TRUE (row().getPeaks().empty()) << "an unreadable file leaves the overview empty";
    EXPECT_EQ (row().getTakeName(), "notes.wav") << "but the row still offers it";

    latestTake().clear();
    row().refresh();
    EXPECT_TRUE (row().getPeaks().empty());
    EXPECT_FALSE (panel->source().takeTrashButton.isEnabled()) << "Trash waits for a take";
}

TEST_F (VoiceTakeRow, DraggingHandsTheTakesPathToTheDesktopOnceAndADoubleClickOpensIt)
{
    CapturedDrags drags;
    juce::StringArray opened;
    // Replaces the opening of the file, so no outside program starts. The lambda holds the local
    // list by reference and must not be called once the test body is over.
    row().openTake = [&opened] (const juce::File& file)
    {
        opened.add (file.getFullPathName());
        return true;
    };

    row().mouseDown (eventAt ({ 10.0f, 10.0f }));
    // This is the 20 pixel distance that starts a drag further down, so here only the absent take
    // can hold it back.
    row().mouseDrag (eventAt ({ 30.0f, 10.0f }));
    row().mouseDoubleClick (eventAt ({ 10.0f, 10.0f }, 2));
    EXPECT_TRUE (drags.dragged.isEmpty()) << "without a take nothing is dragged";
    EXPECT_TRUE (opened.isEmpty()) << "or opened";

    const auto take = writeWav ("take.wav", 4800, 0.5f);
    latestTake() = take.getFullPathName();
    row().mouseDown (eventAt ({ 10.0f, 10.0f }));
    row().mouseDrag (eventAt ({ 12.0f, 10.0f }));
    EXPECT_TRUE (drags.dragged.isEmpty()) << "a wobble of the press is no drag";
    // From 2 pixels to 20 the press becomes a drag. The next move, at 30 pixels, belongs to the
    // same press and must not hand the file over a second time.
    row().mouseDrag (eventAt ({ 30.0f, 10.0f }));
    row().mouseDrag (eventAt ({ 40.0f, 10.0f }));
    EXPECT_EQ (drags.dragged, juce::StringArray (take.getFullPathName())) << "one drag of the take's file";

    row().mouseDoubleClick (eventAt ({ 10.0f, 10.0f }, 2));
    EXPECT_EQ (opened, juce::StringArray (take.getFullPathName()));
}

TEST_F (VoiceTakeRow, TrashMovesTheTakeToTheTrashAndForgetsIt)
{
    // The desktop's trash of the test's own home folder (the runner points HOME into a fresh folder)
    const auto trash =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");

    const auto take = writeWav ("take.wav", 4800, 0.5f);
    latestTake() = take.getFullPathName();
    row().refresh();
    auto& button = panel->source().takeTrashButton;
    EXPECT_TRUE (button.isEnabled());
    button.triggerClick();
    // The click is delivered as a message, so the file is moved only while this loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FALSE (take.exists());
    // The desktop's trash keeps the file itself under files and a .trashinfo of the same name
    // under info. The plain name holds as long as the trash has no take.wav yet.
    EXPECT_TRUE (trash.getChildFile ("files/take.wav").existsAsFile()) << "recoverable from the trash";
    EXPECT_TRUE (trash.getChildFile ("info/take.wav.trashinfo").existsAsFile()) << "with its restore information";
    EXPECT_TRUE (latestTake().isEmpty()) << "the editor forgets the take";
    EXPECT_EQ (toasts, juce::StringArray ("Moved to Trash: take.wav|Recoverable from the Trash if you need it back."));
    EXPECT_FALSE (button.isEnabled());

    // Calls the method itself, past the disabled button, so its own check for a missing take is
    // tested. A second toast would show that it went ahead.
    row().trashTake();
    EXPECT_EQ (toasts.size(), 1) << "no take, nothing to do";
}

TEST_F (VoiceTakeRow, TheInputPageShowsTheCurvePadAndTheTakeRowUnderItAndOtherPagesHideThem)
{
    panel->setTab (VoiceSettingsComponent::inputTab);
    const auto& geometry = panel->getGeometry();
    EXPECT_TRUE (panel->inputCurvePad.isVisible());
    EXPECT_FALSE (geometry.curvePad.isEmpty());
    EXPECT_EQ (panel->inputCurvePad.getBounds(), geometry.curvePad);
    EXPECT_TRUE (panel->inputCurvePad.showAxisTitles);

    auto& trash = panel->source().takeTrashButton;
    ASSERT_TRUE (row().isVisible());
    EXPECT_TRUE (trash.isVisible());
    EXPECT_EQ (row().getBottom(), trash.getBottom()) << "one line: the take, then Trash at its right";
    EXPECT_LT (row().getRight(), trash.getX());
    EXPECT_GE (row().getY(), geometry.pageContent.getBottom()) << "under the page";

    panel->setTab (VoiceSettingsComponent::trackTab);
    EXPECT_FALSE (panel->inputCurvePad.isVisible());
    EXPECT_FALSE (row().isVisible());
    EXPECT_FALSE (trash.isVisible());
}

TEST_F (VoiceTakeRow, TheRowDrawsTheTakesOverviewWithSilentTakesInGrey)
{
    // The fixed size places the overview box used below: x is 300 - 120 + 3 = 183, and the height
    // is 22 - 3 - 3 = 16.
    row().setSize (300, 22);
    // Paints into a fresh, transparent image at each call, so nothing from an earlier take is
    // counted.
    const auto paintRow = [this]
    {
        juce::Image image (juce::Image::ARGB, 300, 22, true);
        juce::Graphics g (image);
        row().paint (g);
        return image;
    };
    const auto countIn = [] (const juce::Image& image, juce::Rectangle<int> area, auto&& wanted)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += wanted (image.getPixelAt (x, y)) ? 1 : 0;

        return count;
    };
    // The two colour tests never match the same pixel: sky needs blue more than 60 above red, grey
    // needs it above red by less than 60. Red 100 with blue 200 is sky, and red 100 with blue 120
    // is grey.
    const auto sky = [] (juce::Colour c) { return c.getBlue() > 140 && c.getBlue() > c.getRed() + 60; };
    const auto grey = [] (juce::Colour c)
    { return c.getRed() > 40 && c.getBlue() > c.getRed() && c.getBlue() < c.getRed() + 60; };
    const juce::Rectangle<int> overview (183, 3, 114, 16); // the right 120 less 3 each side

    auto image = paintRow();
    EXPECT_EQ (countIn (image, overview, sky), 0) << "no take: no overview";

    latestTake() = writeWav ("loud.wav", 48000, 0.7f).getFullPathName();
    row().refresh();
    image = paintRow();
    EXPECT_GT (countIn (image, overview, sky), 200) << "a loud take's bars, normalised to the box";

    latestTake() = writeWav ("quiet.wav", 48000, 0.0f).getFullPathName();
    row().refresh();
    image = paintRow();
    // No sky pixels also shows that refresh() dropped the loud take's peaks. With a highest peak
    // of 0 there is nothing to normalise by, so silence has a look of its own.
    EXPECT_EQ (countIn (image, overview, sky), 0);
    EXPECT_GT (countIn (image, overview, grey), 20) << "a silent take: grey bars of 1 pixel and \"silent\"";
}
