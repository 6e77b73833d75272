/*
 * Tests the drawings of the voice panel's cards: input scope, spectrum, pitch roll, pitch wheel
 * and vowel map. The first group feeds a recorder and a tracker with made-up signals, calls the
 * measuring and painting code directly and compares numbers or single pixels with values worked
 * out by hand. The second group opens the whole panel in an editor and checks that its buttons,
 * stored settings and mouse wheel reach the same drawings. Several readouts move a fraction of the
 * way on each paint, so the number of paints before a check matters. Painted images can also be
 * written to a folder for viewing.
 */
#include "ui/editor/voicepanel/VoicePanelSignalCards.h"
#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTrackerRig.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelVowelMap.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

#include <set>

using namespace velmora::ui;

namespace
{
/** A recorder fed at 48 kHz without analysis, a tracker and the views over them. */
struct SignalCardsRig
{
    InputRecorder recorder;
    trackertest::Rig rig;
    // The cards are built from the recorder and the tracker, so they are declared after both:
    // members are constructed in this order and destroyed in reverse.
    VoicePanelSignalCards cards { recorder, rig.tracker, 1.0f };

    SignalCardsRig()
    {
        // The low cut and the curve are switched off before capture starts, so that they do not
        // alter the amplitude the scope tests measure.
        recorder.hpfHz.store (0.0f);
        recorder.curveEnabled.store (false);
        recorder.startCapture (48000.0, false);
    }

    // Feeds whole blocks of 256, so the count is rounded up: 48000 becomes 188 blocks or 48128
    // samples. The phase runs on from block to block, which keeps clicks out of the signal.
    void feedSine (float hz, float amplitude, int count)
    {
        std::vector<float> block (256);

        for (int done = 0; done < count; done += (int) block.size())
        {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] =
                    amplitude * std::sin (juce::MathConstants<float>::twoPi * hz * (float) (done + (int) i) / 48000.0f);

            const float* channel = block.data();
            recorder.feedBlock (&channel, 1, (int) block.size());
        }
    }
};

// Returns a sine that starts at phase zero, for code that takes a plain sample array instead of
// reading the recorder.
std::vector<float> cardsSine (float hz, int count, double rate = 48000.0, float amplitude = 0.5f)
{
    std::vector<float> s ((size_t) count);

    for (int i = 0; i < count; ++i)
        s[(size_t) i] = amplitude * std::sin (juce::MathConstants<float>::twoPi * hz * (float) i / (float) rate);

    return s;
}

/** The number of different colours inside an area of an image. */
int cardColoursIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Colours are compared as exact ARGB values, so antialiased shades count separately. A flat
    // area gives 1 and an empty one 0.
    std::set<juce::uint32> seen;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            seen.insert (image.getPixelAt (x, y).getARGB());

    return (int) seen.size();
}

/** Keeps a painted card for review in the folder VELMORA_TEST_PICTURES names (when it is set). */
void keepCardPicture (const juce::Image& image, const juce::String& name)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VELMORA_TEST_PICTURES", {});

    // An unset variable gives an empty string, which is not an absolute path, so a normal run
    // writes nothing. A relative path is ignored too.
    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File folder (path);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to a file that exists, so an old picture has to go first or the new
    // one would be written behind it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (VoicePanelSignalCards, ASineLandsInTheBandThatHoldsItsFrequency)
{
    struct Case
    {
        float hz;
        double rate;
    };

    for (const auto& c : { Case { 110.0f, 48000.0 }, Case { 440.0f, 48000.0 }, Case { 1000.0f, 44100.0 },
                           Case { 3150.0f, 48000.0 }, Case { 9000.0f, 48000.0 } })
    {
        // A new rig for each case, because the smoothed readout carries over between measurements
        // and the 30% check needs it to start from 0.
        SignalCardsRig rig;
        const auto samples = cardsSine (c.hz, VoicePanelSignalCards::fftSize, c.rate);
        const auto levels = rig.cards.measureSpectrum (samples.data(), c.rate);
        const auto loudest = (int) (std::max_element (levels.begin(), levels.end()) - levels.begin());
        // The bands divide 60 Hz to 14 kHz into 40 equal steps on a log scale. For 440 Hz: ln (440
        // / 60) / ln (14000 / 60) is 0.365, times 40 is 14.6, so band 14.
        const int band = (int) (std::log (c.hz / 60.0f) / std::log (14000.0f / 60.0f) * 40.0f);

        // One band of tolerance is needed at the low end: 1024 samples at 48 kHz give bins 46.9 Hz
        // wide, while the lowest band covers just 60 to 68.8 Hz.
        EXPECT_NEAR (loudest, band, 1) << c.hz << " Hz lands in band " << loudest;
        EXPECT_LE (VoicePanelSignalCards::bandLowHz (loudest - 1), c.hz) << c.hz;
        EXPECT_GE (VoicePanelSignalCards::bandHighHz (loudest + 1), c.hz) << c.hz;
        // A half-scale sine: 1024 windowed samples of 0.5 peak at 256 in its bin, read as 256 / 64 = 4 (12 dB)
        EXPECT_NEAR (levels[(size_t) loudest], 12.0f, 1.5f) << c.hz;
        // Takes the end of the range that lies further from the sine: band 39 for 440 Hz in band
        // 14, band 0 for 9000 Hz.
        const size_t far = loudest < 20 ? 39 : 0;
        EXPECT_LT (levels[far], levels[(size_t) loudest] - 40.0f) << "far from the sine little is heard, " << c.hz;
        // The readout only moves 30% of the way towards a new level on each paint
        EXPECT_NEAR (rig.cards.getSpectrumBandDb()[(size_t) loudest], 0.3f * levels[(size_t) loudest], 1.0e-4f);
    }

    SignalCardsRig rig;
    const std::vector<float> silence ((size_t) VoicePanelSignalCards::fftSize, 0.0f);

    for (int i = 0; i < 3; ++i)
        rig.cards.measureSpectrum (silence.data(), 48000.0);

    // Silence measures as -70 dB, and three steps of 30% from 0 go to -21, -35.7 and -45.99.
    EXPECT_NEAR (rig.cards.getSpectrumBandDb()[5], -70.0f * (1.0f - std::pow (0.7f, 3.0f)), 1.0e-3f);
}

TEST (VoicePanelSignalCards, TheScopeWindowAndItsColumns)
{
    struct Window
    {
        double rate;
        int samples;
    };

    // The window is 0.35 seconds: 48000 * 0.35 = 16800. A rate of 0 gives the same length as
    // 44100, a rate of 192000 stops at 38400 instead of reaching 67200, and a rate of 5 gives
    // 1.75, cut to 1.
    for (const auto& w : { Window { 0.0, 15434 }, Window { 44100.0, 15434 }, Window { 48000.0, 16800 },
                           Window { 192000.0, 38400 }, Window { 5.0, 1 } })
        EXPECT_EQ (VoicePanelSignalCards::scopeWindowLength (w.rate), w.samples) << w.rate;

    // 16800 samples over 1600 columns: 10 samples a column, each range including the centre line
    std::vector<float> ramp (16800);

    // The ramp rises from -1 at sample 0 through 0 at sample 8400, so an expected value tells
    // which sample a column reached.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = ((float) i - 8400.0f) / 8400.0f;

    struct Column
    {
        int columns, k;
        float lo, hi;
    };

    // Column 840 covers samples 8400 to 8409 and peaks at 9 / 8400. Column 1599 ends at sample
    // 15999, value 7599 / 8400, so the last 800 samples fall in no column. Column 0 holds negative
    // samples alone, and its upper end is 0 because the centre line is included.
    for (const auto& c : { Column { 1600, 0, -1.0f, 0.0f }, Column { 1600, 1599, 0.0f, 7599.0f / 8400.0f },
                           Column { 1600, 840, 0.0f, 9.0f / 8400.0f }, Column { 1, 0, -1.0f, 8399.0f / 8400.0f } })
    {
        const auto column = VoicePanelSignalCards::scopeColumn (ramp.data(), (int) ramp.size(), c.columns, c.k);
        EXPECT_FLOAT_EQ (column.lo, c.lo) << c.columns << "/" << c.k;
        EXPECT_FLOAT_EQ (column.hi, c.hi) << c.columns << "/" << c.k;
    }

    // More columns than samples: the columns past the samples stay on the centre line
    const auto past = VoicePanelSignalCards::scopeColumn (ramp.data(), 4, 1600, 10);
    EXPECT_EQ (past.lo, 0.0f);
    EXPECT_EQ (past.hi, 0.0f);

    // The colour goes from green through amber at 0.85 to red at full scale. The last one is
    // checked to within 1 a channel, which leaves room for rounding in the blend.
    EXPECT_EQ (VoicePanelSignalCards::scopePeakColour (0.0f), juce::Colour (0xff22c55e));
    EXPECT_EQ (VoicePanelSignalCards::scopePeakColour (0.85f), juce::Colour (0xffeab308));
    const auto red = VoicePanelSignalCards::scopePeakColour (1.0f);
    EXPECT_NEAR (red.getRed(), 0xef, 1);
    EXPECT_NEAR (red.getGreen(), 0x44, 1);
}

TEST (VoicePanelSignalCards, TheScopeDrawsTheSineToItsAmplitudeAndGreysAClosedGate)
{
    SignalCardsRig rig;
    rig.feedSine (220.0f, 0.5f, 48000);
    // With both thresholds at 0 no gate line can lie 21 or 26 px from the centre, where the pixels
    // are tested for the wave.
    rig.rig.tracker.gateOn.store (0.0f);
    rig.rig.tracker.gateOff.store (0.0f);
    // Paints to a new image from the same recorder each time. Nothing is fed between the two
    // calls, so a difference between the pictures comes from the tracker's gate and not from the
    // sound.
    const auto paint = [&rig]
    {
        juce::Image image (juce::Image::ARGB, 400, 100, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        rig.cards.paintInputScope (g, { 0.0f, 0.0f, 400.0f, 100.0f });
        return image;
    };

    rig.rig.sing (60.0f, 40);
    // The first picture needs a held note. Without one the gate would be closed already and the
    // comparison further down would mean nothing.
    ASSERT_GE (rig.rig.tracker.getCurrentNote(), 0);
    const auto open = paint();
    keepCardPicture (open, "scope");

    // Amplitude scale 46 px a unit: the sine reaches 23 px either side of the centre line, no further
    const auto lit = [&open] (int x, int y) { return open.getPixelAt (x, y).getBrightness() > 0.05f; };
    int reached = 0;

    for (int x = 0; x < 400; ++x)
    {
        EXPECT_FALSE (lit (x, 50 - 26)) << x;
        EXPECT_FALSE (lit (x, 50 + 26)) << x;
        // The || binds tighter than the ?:, so a column counts once even when both sides are lit.
        // The test rows lie 2 px inside the 23 px peak and the dark rows above 3 px outside it.
        reached += lit (x, 50 - 21) || lit (x, 50 + 21) ? 1 : 0;
    }

    // 42 samples a column, a fifth of the sine's cycle: most columns reach near its peak on one side
    EXPECT_GT (reached, 200) << "a 220 Hz sine fills the columns";

    // Without a note the gate is closed: the same columns are dimmer and greyed towards 8a94a6
    rig.rig.silence (400);
    ASSERT_LT (rig.rig.tracker.getCurrentNote(), 0);
    const auto closed = paint();
    keepCardPicture (closed, "scope-closed");
    // Two pixels above the centre line, which is inside the wave in both pictures.
    const auto a = open.getPixelAt (200, 48), b = closed.getPixelAt (200, 48);
    EXPECT_GT ((int) a.getGreen(), 2 * (int) b.getGreen()) << a.toString() << " " << b.toString();
    // The lead of green over red shrinks as the colour turns grey, so this checks the loss of
    // colour apart from the loss of brightness.
    EXPECT_GT ((int) a.getGreen() - (int) a.getRed(), (int) b.getGreen() - (int) b.getRed());
    EXPECT_TRUE (rig.cards.getSpectrumBounds().isEmpty());
}

TEST (VoicePanelSignalCards, TheGateThresholdsAreDashedWhereASampleOfTheirGainWouldReach)
{
    SignalCardsRig rig;
    // No samples are fed here, so the wave stays on the centre line and the pixels at the
    // thresholds belong to the dashes alone.
    rig.rig.tracker.gateOn.store (0.5f);
    rig.rig.tracker.gateOff.store (0.25f);
    juce::Image image (juce::Image::ARGB, 400, 100, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        rig.cards.paintInputScope (g, { 0.0f, 0.0f, 400.0f, 100.0f });
    }
    keepCardPicture (image, "scope-gates");

    // Amplitude 46 px a unit: ON at 23 px above the centre (the left 58%), OFF at 11.5 px (the right 58%)
    const auto brightness = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness(); };
    EXPECT_GT (brightness (1, 27), 0.5f) << "ON at full strength on the left";
    EXPECT_GT (brightness (1, 73), 0.05f) << "its faint mirror below the centre";
    EXPECT_LT (brightness (1, 73), brightness (1, 27));
    EXPECT_EQ (brightness (385, 27), 0.0f) << "ON does not reach the right";
    // 0.25 * 46 is 11.5 px, so the line lies at 38.5 and is shared by rows 38 and 39. The brighter
    // of the two is taken, and the colour check below picks the redder row for the same reason.
    EXPECT_GT (std::max (brightness (397, 38), brightness (397, 39)), 0.3f) << "OFF on the right";
    EXPECT_EQ (std::max (brightness (1, 38), brightness (1, 39)), 0.0f) << "OFF does not reach the left";
    const auto off = image.getPixelAt (397, 38).getRed() >= image.getPixelAt (397, 39).getRed()
                         ? image.getPixelAt (397, 38)
                         : image.getPixelAt (397, 39);
    EXPECT_GT (off.getRed(), off.getBlue() + 40) << "OFF is amber: " << off.toString();
}

TEST (VoicePanelSignalCards, TheSpectrumPlacesItsMarkersAndClearsThemForTheScope)
{
    SignalCardsRig rig;
    rig.feedSine (1000.0f, 0.5f, 4096);
    // The cuts are set after the sine was fed, so here they place markers without having filtered
    // the captured samples.
    rig.recorder.hpfHz.store (120.0f);
    rig.recorder.lpfHz.store (6000.0f);

    juce::Image image (juce::Image::ARGB, 400, 100, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        rig.cards.setHover ({ -1, -1, 20 });
        rig.cards.paintInputSpectrum (g, { 0.0f, 0.0f, 400.0f, 100.0f });
    }
    keepCardPicture (image, "spectrum");

    EXPECT_EQ (rig.cards.getSpectrumBounds(), juce::Rectangle<float> (0.0f, 0.0f, 400.0f, 100.0f));
    // Each handle is 10 px wide around the cut's position, cut to a whole pixel, and as high as
    // the spectrum.
    const int lowX = (int) (VoicePanelSignalCards::spectrumPosition (120.0f) * 400.0f);
    const int highX = (int) (VoicePanelSignalCards::spectrumPosition (6000.0f) * 400.0f);
    EXPECT_EQ (rig.cards.getLowCutHandleBounds(), juce::Rectangle<int> (lowX - 5, 0, 10, 100));
    EXPECT_EQ (rig.cards.getHighCutHandleBounds(), juce::Rectangle<int> (highX - 5, 0, 10, 100));
    EXPECT_EQ (rig.cards.spectrumBandAt ({ 0.0f, 50.0f }), 0);
    // 40 bands over 400 px are 10 px each, so x = 399 is still in band 39, while 401 lies outside
    // the area and gives -1.
    EXPECT_EQ (rig.cards.spectrumBandAt ({ 399.0f, 50.0f }), 39);
    EXPECT_EQ (rig.cards.spectrumBandAt ({ 401.0f, 50.0f }), -1);

    // The filters' response: flat in the pass band, 3 dB down at each cut
    EXPECT_NEAR (VoicePanelSignalCards::filterMagnitude (120.0, 120.0, 48000.0, true), std::sqrt (0.5), 0.01);
    // The last argument picks the filter: true for the low cut, false for the high cut.
    EXPECT_NEAR (VoicePanelSignalCards::filterMagnitude (6000.0, 6000.0, 48000.0, false), std::sqrt (0.5), 0.01);
    EXPECT_NEAR (VoicePanelSignalCards::filterMagnitude (1000.0, 120.0, 48000.0, true), 1.0, 0.01);
    // 30 Hz is two octaves below the cut. At 12 dB an octave the response is about 1 / 16 =
    // 0.0625, just under the limit, so a gentler slope would fail.
    EXPECT_LT (VoicePanelSignalCards::filterMagnitude (30.0, 120.0, 48000.0, true), 0.07);

    // Clearing removes the two handles along with the bounds, so no cut can be grabbed while the
    // scope is on show.
    rig.cards.clearSpectrumBounds();
    EXPECT_TRUE (rig.cards.getSpectrumBounds().isEmpty());
    EXPECT_TRUE (rig.cards.getLowCutHandleBounds().isEmpty());
    EXPECT_TRUE (rig.cards.getHighCutHandleBounds().isEmpty());

    // Both cuts off: no markers
    rig.recorder.hpfHz.store (0.0f);
    rig.recorder.lpfHz.store (0.0f);
    juce::Graphics g (image);
    // This paint would place the handles again if a cut were on, so their being empty now depends
    // on the zeros and not just on the clearing above.
    rig.cards.paintInputSpectrum (g, { 0.0f, 0.0f, 400.0f, 100.0f });
    EXPECT_TRUE (rig.cards.getLowCutHandleBounds().isEmpty());
    EXPECT_TRUE (rig.cards.getHighCutHandleBounds().isEmpty());
}

TEST (VoicePanelSignalCards, TheRollCentreAndTheWheelNeedleFollowSmoothly)
{
    struct Roll
    {
        float centre, pitch, span, expected;
    };

    // A centre of -1 means none yet. For the third case the dead zone is 0.17 * 14 = 2.38, so the
    // target is 67.62 and the step is 0.08 * 7.62 = 0.61, giving 60.61. Moving to the edge of the
    // zone and not to the pitch itself keeps small wavering from shifting the roll.
    for (const auto& r : { Roll { -1.0f, 64.0f, 14.0f, 64.0f }, // the first pitch becomes the centre
                           Roll { 60.0f, 62.0f, 14.0f, 60.0f }, // within 17% of the span: unchanged
                           Roll { 60.0f, 70.0f, 14.0f, 60.0f + 0.08f * (70.0f - 0.17f * 14.0f - 60.0f) },
                           Roll { 60.0f, 50.0f, 12.0f, 60.0f + 0.08f * (50.0f + 0.17f * 12.0f - 60.0f) } })
        EXPECT_NEAR (VoicePanelSignalCards::followRollCentre (r.centre, r.pitch, r.span), r.expected, 1.0e-4f)
            << r.centre << " -> " << r.pitch;

    struct Wheel
    {
        float from, q, expected;
    };

    // The needle moves 35% of the distance: from 2 to 4 it reaches 2.7. Pitch classes wrap at 12,
    // so 11.8 and 0.2 are 0.4 apart and not 11.6. From -1 it jumps straight to the pitch.
    for (const auto& w : { Wheel { -1.0f, 4.2f, 4.2f }, Wheel { 2.0f, 4.0f, 2.7f },
                           Wheel { 11.8f, 0.2f, 11.8f + 0.35f * 0.4f }, // B to C the short way round
                           Wheel { 0.2f, 11.8f, 0.2f - 0.35f * 0.4f } })
        EXPECT_NEAR (VoicePanelSignalCards::followWheelClass (w.from, w.q), w.expected, 1.0e-4f) << w.from;

    // The roll's centre drifts towards a far pitch over many paints until it lies within 17% of the span
    SignalCardsRig rig;
    rig.rig.tracker.tuneGate.store (false);
    rig.rig.sing (72.0f, 60);
    juce::Image image (juce::Image::ARGB, 200, 80, true);
    juce::Graphics g (image);
    // The caller owns the centre and passes it in again, and each paint moves it on. Comparing
    // with the last value shows that it never turns back on the way up.
    float centre = 60.0f, last = 60.0f;

    for (int paint = 0; paint < 80; ++paint)
    {
        rig.cards.paintPitchRoll (g, { 0.0f, 0.0f, 200.0f, 80.0f }, 14.0f, centre, false, false, false);
        EXPECT_GE (centre, last);
        last = centre;
    }

    // The gap starts at 72 - 2.38 - 60 = 9.62 and keeps 92% a paint, so after 80 paints about 0.01
    // is left, well within the tolerance.
    EXPECT_NEAR (centre, 72.0f - 0.17f * 14.0f, 0.2f);
    {
        juce::Image fresh (juce::Image::ARGB, 300, 120, true);
        juce::Graphics pictureContext (fresh);
        pictureContext.fillAll (juce::Colour (0xff07070c));
        rig.cards.paintPitchRoll (pictureContext, { 0.0f, 0.0f, 300.0f, 120.0f }, 14.0f, centre, true, true, false);
        keepCardPicture (fresh, "roll-trace");
    }

    // The wheel: no pitch resets the needle, a pitch sets it at once
    rig.cards.paintPitchWheel (g, { 0.0f, 0.0f, 200.0f, 80.0f });
    // Note 72 is pitch class 0. The tolerance covers a needle slightly above 0, not one just below
    // 12.
    EXPECT_NEAR (rig.cards.getWheelPitchClass(), 0.0f, 0.6f) << "C5 sung";
    // Both the held and the output pitch are cleared, with -1 standing for no pitch in each. The
    // needle then drops to -1 in a single paint, without easing.
    rig.rig.tracker.heldPitchOut.store (-1.0f);
    rig.rig.tracker.outputPitchOut.store (-1.0f);
    rig.cards.paintPitchWheel (g, { 0.0f, 0.0f, 200.0f, 80.0f });
    EXPECT_EQ (rig.cards.getWheelPitchClass(), -1.0f);

    // A step in is a factor of 0.8, from 12 to 9.6 semitones, and a step out is a factor of 1.25.
    rig.cards.zoomTuneRoll (true);
    EXPECT_FLOAT_EQ (rig.cards.getTuneRollSpan(), 9.6f);

    // Twenty steps out would multiply the span by more than 80, so the 48 found below is the upper
    // limit.
    for (int i = 0; i < 20; ++i)
        rig.cards.zoomTuneRoll (false);

    EXPECT_FLOAT_EQ (rig.cards.getTuneRollSpan(), 48.0f);
}

TEST (VoicePanelSignalCards, TheVowelMapPlacesJawAndTongueAndItsLegendFlipsTheLayers)
{
    struct Place
    {
        int width, height;
        float jaw, tongue, x, y;
    };

    // Plot: width - 12 wide, height - 25 high, 6 in from the left and the top
    for (const auto& p : { Place { 112, 137, 0.0f, 0.0f, 6.0f, 118.0f }, Place { 112, 137, 1.0f, 1.0f, 106.0f, 6.0f },
                           Place { 112, 137, 0.5f, 0.25f, 56.0f, 90.0f }, Place { 10, 20, 0.5f, 0.5f, 6.0f, 6.0f } })
    {
        const auto at = VoiceSettingsComponent::VowelMap::plotFor (p.width, p.height).toScreen (p.jaw, p.tongue);
        EXPECT_FLOAT_EQ (at.x, p.x) << p.width << "x" << p.height << " " << p.jaw << "," << p.tongue;
        EXPECT_FLOAT_EQ (at.y, p.y) << p.width << "x" << p.height << " " << p.jaw << "," << p.tongue;
    }

    trackertest::Rig rig;
    auto& t = rig.tracker;
    t.vowelTune.store (0.0f);
    auto frame = trackertest::Rig::frame (60.0f);
    frame.jaw = 0.75f;
    frame.tongue = 0.25f;
    // Runs the routes on one frame so that the tracker has a jaw and a tongue value for the map to
    // read. The messages they produce go to an empty callback.
    t.getRoutes().runHeld (frame, {}, [] (const juce::MidiMessage&) {});

    VoiceSettingsComponent::VowelMap map (t, 1.0f);
    map.setBounds (0, 0, 112, 137);
    juce::Image image (juce::Image::ARGB, 112, 137, true);
    {
        juce::Graphics g (image);
        map.paintEntireComponent (g, true);
    }
    keepCardPicture (image, "vowel-map");

    // The one paint above added one point to the trail.
    EXPECT_EQ (map.getTrailCount(), 1);
    // The values come back in steps of 1 / 127, as controller values do: 0.75 * 127 = 95.25
    // becomes 95, which is 0.748.
    EXPECT_NEAR (map.trailPoint (0).x, 0.75f, 1.0f / 127.0f);
    EXPECT_NEAR (map.trailPoint (0).y, 0.25f, 1.0f / 127.0f);
    EXPECT_EQ (map.trailPoint (1), juce::Point<float> (0.5f, 0.5f)) << "the trail starts at the centre";
    // The white ring around the voice's place at (81, 90)
    const auto ring = image.getPixelAt (81 + 3, 90);
    // Jaw 0.75 lies at 6 + 75 = 81 and tongue 0.25 at 6 + 84 = 90. The pixel tested is 3 px to the
    // right, on the ring and not in its middle.
    EXPECT_GT (ring.getBrightness(), 0.5f) << ring.toString();

    // The legend: OUT, MEAS, then "no cal" until templates are matched; a click flips its layer
    const auto& boxes = map.getLegendBoxes();
    EXPECT_EQ (boxes[0], juce::Rectangle<int> (3, 123, 35, 14));
    // The click flips the layer, so the test needs it to be on beforehand. The MEAS layer is
    // checked afterwards to show that the click reached one box alone.
    ASSERT_TRUE (t.mapShowOut.load());
    map.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), boxes[0].getCentre().toFloat(),
                                     {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &map, &map, juce::Time(),
                                     boxes[0].getCentre().toFloat(), juce::Time(), 1, false));
    EXPECT_FALSE (t.mapShowOut.load());
    EXPECT_TRUE (t.mapShowMeas.load());
}

namespace
{
struct VoicePanelCards : editortest::EditorFixture
{
    std::unique_ptr<VoiceSettingsComponent> open()
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setSize (480, 850);
        panel->setTab (VoiceSettingsComponent::inputTab);
        return panel;
    }

    static juce::Image paintOf (VoiceSettingsComponent& panel)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        return image;
    }

    // Feeds the processor's own recorder, which the panel draws from. Capture is started here, and
    // blocks of 256 round the count up as in the rig above.
    void feedSine (float hz, int count)
    {
        auto& recorder = processor.getVoiceInput().getRecorder();
        recorder.startCapture (48000.0, false);
        std::vector<float> block (256);

        for (int done = 0; done < count; done += 256)
        {
            for (int i = 0; i < 256; ++i)
                block[(size_t) i] =
                    0.4f * std::sin (juce::MathConstants<float>::twoPi * hz * (float) (done + i) / 48000.0f);

            const float* channel = block.data();
            recorder.feedBlock (&channel, 1, 256);
        }
    }
};
} // namespace

TEST_F (VoicePanelCards, TheCardsDrawTheSignalInEachViewAndTheChoiceIsKept)
{
    feedSine (330.0f, 48000);
    auto& tracker = processor.getVoiceInput().getTracker();
    // The pitches are stored in the tracker directly, with no singing, so the pitch views and the
    // header have exact values to show.
    tracker.heldPitchOut.store (64.2f);
    tracker.outputPitchOut.store (64.0f);
    tracker.nearestScaleNote.store (69);

    auto panel = open();
    const auto& geometry = panel->getGeometry();
    // The 2 px taken off each side keep the card's border out of the colour count.
    const auto audio = geometry.cardViews[0].reduced (2), pitch = geometry.cardViews[2].reduced (2);

    struct View
    {
        juce::TextButton* button;
        const char* picture;
        bool audioCard;
        int minimumColours;
    };

    // The order matters: WAVE follows FREQ and ROLL follows WHEEL, so the loop leaves both cards
    // in mode 0, as checked after it.
    const View views[] { { &panel->freqCardButton, "card-freq", true, 4 },
                         { &panel->waveCardButton, "card-wave", true, 8 },
                         { &panel->wheelCardButton, "card-wheel", false, 8 },
                         { &panel->rollCardButton, "card-roll", false, 3 } };

    for (const auto& v : views)
    {
        // The click is delivered through the message loop, so the toggle state and the picture are
        // right only once that has run.
        v.button->triggerClick();
        // past the click's flash of the pressed look
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        EXPECT_TRUE (v.button->getToggleState()) << v.picture;
        const auto image = paintOf (*panel);
        const auto area = v.audioCard ? audio : pitch;
        keepCardPicture (image.getClippedImage (geometry.cards[0].getUnion (geometry.cards[2])), v.picture);
        EXPECT_GE (cardColoursIn (image, area), v.minimumColours) << v.picture << ": the view is not flat";
    }

    EXPECT_EQ (panel->getAudioCardMode(), 0);
    EXPECT_EQ (panel->getPitchCardMode(), 0);
    EXPECT_FALSE (panel->signalCards().getSpectrumBounds().isEmpty() && panel->getAudioCardMode() == 1);

    // FREQ and WHEEL are kept for the next panel
    panel->freqCardButton.triggerClick();
    panel->wheelCardButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (getAppSettings().getInt ("voiceAudioCardMode"), 1);
    EXPECT_EQ (getAppSettings().getInt ("voicePitchCardMode"), 1);
    // The old panel is destroyed before the next is built. A plain assignment would construct the
    // new one while the old one still existed, and the modes should come from the stored settings.
    panel.reset();
    panel = open();
    EXPECT_EQ (panel->getAudioCardMode(), 1);
    EXPECT_EQ (panel->getPitchCardMode(), 1);
    EXPECT_TRUE (panel->freqCardButton.getToggleState());
    EXPECT_FALSE (panel->waveCardButton.getToggleState());
    EXPECT_TRUE (panel->wheelCardButton.getToggleState());

    // The header values: the input level and the sung note
    EXPECT_EQ (panel->signalCards().pitchCardValue(), midiNoteName (64, true));
    // With no output pitch the header falls back to the held one. 64.2 is note 64 plus 20 cents,
    // and 56.92 is nearest to 57 and so reads 8 cents below it, not 92 above 56.
    tracker.outputPitchOut.store (-1.0f);
    EXPECT_EQ (panel->signalCards().pitchCardValue(), midiNoteName (64, true) + " +20c");
    tracker.heldPitchOut.store (56.92f);
    EXPECT_EQ (panel->signalCards().pitchCardValue(), midiNoteName (57, true) + " -8c");

    // The TUNE page: the big roll, its zoom note and the target note; the wheel over the roll zooms it
    panel->setTab (VoiceSettingsComponent::tuneTab);
    const auto roll = panel->getGeometry().tuneRoll;
    // Calls the panel's handler with a hand-made event at a point in the panel's own coordinates,
    // so the real mouse position plays no part.
    const auto wheelAt = [&panel] (juce::Point<int> at, float deltaY)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        panel->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {},
                                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, panel.get(), panel.get(), juce::Time(),
                                                 at.toFloat(), juce::Time(), 1, false),
                               wheel);
    };
    wheelAt (roll.getCentre(), 0.25f);
    EXPECT_FLOAT_EQ (panel->signalCards().getTuneRollSpan(), 9.6f) << "a notch up zooms in";
    wheelAt (roll.getCentre(), -0.25f);
    // Two notches out go from 9.6 to 12 and on to 15, which shows that one notch each way cancels
    // out.
    wheelAt (roll.getCentre(), -0.25f);
    EXPECT_FLOAT_EQ (panel->signalCards().getTuneRollSpan(), 15.0f);
    // 4 px above the roll's top edge, so the handler has to test the position and not just the
    // open page.
    wheelAt (roll.getTopLeft() - juce::Point<int> (0, 4), 0.25f);
    EXPECT_FLOAT_EQ (panel->signalCards().getTuneRollSpan(), 15.0f) << "outside the roll the wheel does not zoom";
    const auto tune = paintOf (*panel);
    keepCardPicture (tune.getClippedImage (panel->getGeometry().tuneRoll), "tune-roll");
    EXPECT_GE (cardColoursIn (tune, panel->getGeometry().tuneRoll), 6);
}
