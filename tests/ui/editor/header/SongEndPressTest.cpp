// A right press on the song's end flag where the open window paints it switches the song between endless and
// bounded: the flag, where it hangs, where playback wraps and how long a render of the loop comes out all follow.

#include "support/DisplayInputLock.h"
#include "support/PianoRollTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/io/AudioRender.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/files/AudioExportState.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace songendpresstest
{

/** The renders land in a temporary folder of the test's own. */
class SongEndPressTest : public editortest::EditorFixture
{
protected:
    const testsupport::ScopedEnvironmentVariable ownTemporaryFolder { "TMPDIR", temp.folder.getFullPathName() };

    PianoRollEditor& roll() { return editor->getPianoRoll(); }
    float x (double beat) { return roll().getViewport().beatToX (beat); }
    float flagRowY() { return roll().getViewport().getNoteArea().getY() + 7.0f; }

    /** The x of the rightmost column of the flags' row painted at least that opaque (-1: none), as the window
        paints its loop flags. What lies right of a bounded song's end is dimmed (alpha 80 at most): a whole flag is
        found above that, a faded one (drawn only while nothing is dimmed) with a low threshold.
    */
    float paintedFlagX (int minAlpha)
    {
        juce::Image image (juce::Image::ARGB, roll().getWidth(), roll().getHeight(), true);
        {
            juce::Graphics g (image);
            paintRollLayer (roll(), "drawLoopMarker", g);
        }

        const int row = (int) flagRowY();
        const int left = (int) roll().getViewport().getNoteArea().getX();

        for (int px = image.getWidth() - 1; px >= left; --px)
            if (image.getPixelAt (px, row).getAlpha() >= minAlpha)
                return (float) px;

        return -1.0f;
    }

    /** A right click with the Brush at x in the flags' row. */
    void rightClickAt (float px)
    {
        roll().getToolState().currentTool = RollTool::brush;
        const juce::Point<float> p (px, flagRowY());
        const auto now = juce::Time::getCurrentTime();
        auto& c = static_cast<juce::Component&> (roll());
        const auto event = [&] (int buttons)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (buttons),
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
        };
        c.mouseDown (event (juce::ModifierKeys::rightButtonModifier));
        c.mouseUp (event (0));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        juce::PopupMenu::dismissAllActiveMenus();
    }

    /** Renders the loop with the built-in synth (half a second of tail) and gives back the length of the file in seconds. */
    double renderLoopSeconds()
    {
        for (const auto& f : renderedFiles())
            f.deleteFile();

        processor.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
        auto& state = editor->getAudioExporter().getAudioExport();
        state.options.range = 1;
        state.options.flac = false;
        state.options.tailSeconds = 0.5;
        editor->getAudioExporter().exportAudio();

        for (int i = 0; i < 2000 && state.running; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        const auto files = renderedFiles();

        if (state.running || files.size() != 1)
            return -1.0;

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (files[0]));
        return reader != nullptr && reader->sampleRate > 0.0 ? (double) reader->lengthInSamples / reader->sampleRate
                                                             : -1.0;
    }

    static juce::Array<juce::File> renderedFiles()
    {
        return getAudioExportFolder().findChildFiles (juce::File::findFiles, false, "Velmora_render_*");
    }
};
} // namespace songendpresstest

using namespace songendpresstest;

//==============================================================================
TEST_F (SongEndPressTest, ARightPressOnThePaintedEndFlagSwitchesWhatPlaysAndWhatTheLoopRenders)
{
    const testsupport::DisplayInputLock displayLock;
    ASSERT_GT (roll().getWidth(), 0);
    editor->runTimerTick(); // the window's first tick takes the processor's loop in
    roll().getCommands().getLoop().setLoopRange (0.0, 8.0); // bounded, the end explicit at beat 8
    editor->runTimerTick();
    ASSERT_NEAR (paintedFlagX (200), x (8.0), 2.0f) << "the bounded song's end flag hangs whole at beat 8";

    // At 120 bpm the loop's 8 beats last 4 s; without an end the render is the whole song, 4 bars of 4 (8 s); each
    // with the half second of tail
    const struct
    {
        const char* what;
        bool wantBounded;
        double wantWrap, wantRenderSeconds;
    } steps[] = {
        { "the first press: endless", false, 999999.0, 8.5 },
        { "the second press: bounded again", true, 8.0, 4.5 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const float flag = paintedFlagX (roll().getSongLength().isSongBounded() ? 200 : 20);
        ASSERT_GT (flag, 0.0f) << "no end flag painted";
        rightClickAt (flag - 4.0f);

        const auto& song = roll().getSongLength();
        EXPECT_EQ (song.isSongBounded(), step.wantBounded);
        EXPECT_TRUE (song.isSongEndExplicit()) << "the explicit end is kept";
        EXPECT_DOUBLE_EQ (song.getSongEndBeat(), 8.0);

        // The flag stays at the explicit end: whole while bounded, faded while endless
        EXPECT_NEAR (paintedFlagX (step.wantBounded ? 200 : 20), x (8.0), 2.0f);
        EXPECT_EQ (paintedFlagX (200) > 0.0f, step.wantBounded);

        editor->runTimerTick();
        EXPECT_DOUBLE_EQ (processor.getEditorSide().getTransport().getTransportRange().loopEndEffective, step.wantWrap);
        EXPECT_NEAR (renderLoopSeconds(), step.wantRenderSeconds, 0.05);
    }
}

// A bounded song whose end follows the notes has no end of its own: made endless, its end flag leaves the notes'
// end and waits beside the start flag
TEST_F (SongEndPressTest, ASongEndFollowingTheNotesMadeEndlessWaitsBesideTheStart)
{
    const testsupport::DisplayInputLock displayLock;
    editor->runTimerTick();
    RollPatternLoop bounded;
    bounded.start = 0.0;
    bounded.off = false;
    roll().getPlayback().setPatternLoop (bounded);
    editor->runTimerTick();
    ASSERT_NEAR (paintedFlagX (200), x (16.0), 2.0f) << "4 empty bars end at beat 16";

    rightClickAt (paintedFlagX (200) - 4.0f);

    EXPECT_FALSE (roll().getSongLength().isSongBounded());
    EXPECT_FALSE (roll().getSongLength().hasSongEndHandle());
    EXPECT_NEAR (paintedFlagX (100), x (0.0) + 16.0f, 2.0f);
    EXPECT_FLOAT_EQ (roll().getSongLength().getSongEndFlagX(), x (0.0) + 16.0f);
    editor->runTimerTick();
    EXPECT_DOUBLE_EQ (processor.getEditorSide().getTransport().getTransportRange().loopEndEffective, 999999.0);
}
