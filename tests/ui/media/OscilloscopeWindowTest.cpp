// The visualiser window: its bounds rules, its five views painted, the lock, the menus' texts and the roll's side
// (at most six windows, the posted close, the O key and Shift+O, the scope tap).
#include "ui/media/scope/Oscilloscope.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "ui/media/scope/CymaticsPlate.h"
#include "ui/media/scope/OscilloscopeAnalysis.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace velmora::ui;

namespace
{
/** A stand-in for the roll under a window: it keeps the presses, drags and releases it is given. */
struct OscWinRecorder : juce::Component
{
    std::vector<juce::Point<int>> downs, drags, ups, wheels;
    void mouseDown (const juce::MouseEvent& e) override { downs.push_back (e.getPosition()); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
    {
        wheels.push_back (e.getPosition());
    }
    void mouseDrag (const juce::MouseEvent& e) override { drags.push_back (e.getPosition()); }
    void mouseUp (const juce::MouseEvent& e) override { ups.push_back (e.getPosition()); }
};

juce::MouseEvent oscWinEvent (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

const juce::ModifierKeys oscWinLeft { juce::ModifierKeys::leftButtonModifier };

/** Pixels of the image inside area whose brightest channel exceeds level. */
int oscWinBrightPixels (const juce::Image& image, juce::Rectangle<int> area, int level)
{
    int count = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);

            if (std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) > level)
                ++count;
        }

    return count;
}

juce::StringArray oscWinMenuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (it.getItem().text + (it.getItem().isTicked ? " [x]" : ""));

    return texts;
}

class OscilloscopeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        getAppSettings().setInt ("uiScale", 100, false);
        parent.setBounds (0, 0, 800, 600);
    }

    void TearDown() override
    {
        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** A window over the parent at (100, 100) in 400 x 300. */
    std::unique_ptr<Oscilloscope> makeWindow()
    {
        auto w = std::make_unique<Oscilloscope> (audio.getEditorSide());
        w->setBounds (100, 100, 400, 300);
        parent.addAndMakeVisible (*w);
        return w;
    }

    /** A stereo tone written into the scope capture: a sine left, a cosine right. */
    void writeTone (int samples, float hz = 441.0f)
    {
        auto& capture = audio.getScopeCapture();
        std::vector<float> left ((size_t) samples), right ((size_t) samples);

        for (int i = 0; i < samples; ++i)
        {
            const double phase = juce::MathConstants<double>::twoPi * hz * (toneSamples + i) / 44100.0;
            left[(size_t) i] = 0.8f * (float) std::sin (phase);
            right[(size_t) i] = 0.8f * (float) std::cos (phase);
        }

        toneSamples += samples;
        capture.writeBlock (left.data(), right.data(), samples);
    }

    /** A click on the title bar's swatch: the picker opens, and the control strip shows while it is open. */
    static void openPicker (Oscilloscope& w)
    {
        testsupport::paintComponent (w);
        w.mouseDown (oscWinEvent (w, w.hits.swatchBounds.getCentre(), oscWinLeft));
        w.mouseUp (oscWinEvent (w, w.hits.swatchBounds.getCentre(), oscWinLeft));
        ASSERT_TRUE (w.colourPickerOpen);
    }

    velmora::processor::VelmoraAudioProcessor audio;
    OscWinRecorder parent;
    long toneSamples = 0;
};
} // namespace

//==============================================================================
TEST_F (OscilloscopeWindow, BoundsKeepTheTitleBarInsideAndAPieceOfAHiddenWindow)
{
    auto w = makeWindow();
    const juce::Rectangle<int> r (0, 0, 300, 200);

    struct Case
    {
        bool hidden;
        juce::Point<int> wanted, expected;
    };

    const Case cases[] = {
        { false, { -1000, -1000 }, { 80 - 300, 0 } }, // 80 x 32 stays in, the top never leaves the roll's top
        { false, { 5000, 5000 }, { 800 - 80, 600 - 32 } },
        { true, { -1000, -1000 }, { 40 - 300, 40 - 200 } }, // hidden: only 40 x 40 stays in
        { true, { 5000, 5000 }, { 800 - 40, 600 - 40 } },
        { false, { 50, 60 }, { 50, 60 } },
    };

    for (const auto& c : cases)
    {
        w->controlsHidden = c.hidden;
        const auto got = w->constrainBounds (r.withPosition (c.wanted));
        EXPECT_EQ (got.getPosition(), c.expected) << "hidden " << c.hidden << " at " << c.wanted.toString();
        EXPECT_EQ (got.getWidth(), 300);
        EXPECT_EQ (got.getHeight(), 200);
    }

    Oscilloscope loose (audio.getEditorSide());
    EXPECT_EQ (loose.constrainBounds ({ -999, -999, 10, 10 }), juce::Rectangle<int> (-999, -999, 10, 10))
        << "without a parent the rule gives its input back";
}

TEST_F (OscilloscopeWindow, ResizingStopsAt200By120AndMovingKeepsTheRule)
{
    auto w = makeWindow();
    testsupport::paintComponent (*w); // lays out the grip
    const auto grip = w->hits.resizeGripBounds.getCentre();
    EXPECT_TRUE (w->hits.resizeGripBounds.contains (juce::Point<float> (393.0f, 293.0f)));

    w->mouseDown (oscWinEvent (*w, grip, oscWinLeft));
    ASSERT_TRUE (w->drag.resizing);
    w->mouseDrag (oscWinEvent (*w, grip - juce::Point<float> (1000.0f, 1000.0f), oscWinLeft));
    EXPECT_EQ (w->getBounds(), juce::Rectangle<int> (100, 100, 200, 120));
    w->mouseDrag (oscWinEvent (*w, grip + juce::Point<float> (50.0f, 20.0f), oscWinLeft));
    EXPECT_EQ (w->getBounds(), juce::Rectangle<int> (100, 100, 450, 320));
    w->mouseUp (oscWinEvent (*w, grip, oscWinLeft));
    EXPECT_FALSE (w->drag.resizing);

    // A press on the body moves the window; upwards it stops at the roll's top while the controls show
    const juce::Point<float> body (200.0f, 150.0f);
    w->mouseDown (oscWinEvent (*w, body, oscWinLeft));
    ASSERT_TRUE (w->drag.moving);
    w->mouseDrag (oscWinEvent (*w, body + juce::Point<float> (-30.0f, -500.0f), oscWinLeft));
    EXPECT_EQ (w->getPosition(), juce::Point<int> (70, 0));
    w->mouseUp (oscWinEvent (*w, body, oscWinLeft));

    // Hidden, it may leave the top until 40 px remain
    w->setControlsHidden (true);
    EXPECT_FALSE (w->isOpaque());
    w->mouseDown (oscWinEvent (*w, body, oscWinLeft));
    w->mouseDrag (oscWinEvent (*w, body + juce::Point<float> (0.0f, -5000.0f), oscWinLeft));
    EXPECT_EQ (w->getY(), 40 - w->getHeight());
    w->mouseUp (oscWinEvent (*w, body, oscWinLeft));
}

TEST_F (OscilloscopeWindow, LockedPressesDragsAndReleasesReachTheRollAndTheMenuStillUnlocks)
{
    auto w = makeWindow();
    w->handleContextMenuResult (1);
    ASSERT_TRUE (w->locked);

    w->mouseDown (oscWinEvent (*w, { 10.0f, 20.0f }, oscWinLeft));
    w->mouseDrag (oscWinEvent (*w, { 30.0f, 40.0f }, oscWinLeft));
    w->mouseUp (oscWinEvent (*w, { 30.0f, 40.0f }, oscWinLeft));
    ASSERT_EQ (parent.downs.size(), 1u);
    EXPECT_EQ (parent.downs[0], juce::Point<int> (110, 120)) << "in the roll's coordinates";
    ASSERT_EQ (parent.drags.size(), 1u);
    EXPECT_EQ (parent.drags[0], juce::Point<int> (130, 140));
    EXPECT_EQ (parent.ups.size(), 1u);
    EXPECT_EQ (w->getPosition(), juce::Point<int> (100, 100)) << "the window itself did not move";

    EXPECT_EQ (oscWinMenuTexts (w->buildContextMenu()), (juce::StringArray { "Unlock", "Hide Controls", "Close" }));
    w->handleContextMenuResult (1);
    EXPECT_FALSE (w->locked);
    w->mouseDown (oscWinEvent (*w, { 10.0f, 20.0f }, oscWinLeft));
    EXPECT_EQ (parent.downs.size(), 1u) << "unlocked presses stay with the window";
    w->mouseUp (oscWinEvent (*w, { 10.0f, 20.0f }, oscWinLeft));
}

TEST_F (OscilloscopeWindow, TheNoteModesOfferTheNoteSourceWhichIsSaved)
{
    auto w = makeWindow();
    getAppSettings().setBool ("vizAllNotes", true, false);
    w->mode = 3;
    EXPECT_EQ (oscWinMenuTexts (w->buildContextMenu()),
               (juce::StringArray { "Lock", "Hide Controls", "Notes from",
                                    "Everything playing (the whole timeline) [x]", "This pattern only", "Close" }));
    w->handleContextMenuResult (11);
    EXPECT_FALSE (getAppSettings().getBool ("vizAllNotes"));
    w->handleContextMenuResult (10);
    EXPECT_TRUE (getAppSettings().getBool ("vizAllNotes"));

    w->handleContextMenuResult (2);
    EXPECT_TRUE (w->controlsHidden);
    EXPECT_EQ (oscWinMenuTexts (w->buildContextMenu())[1], "Show Controls");

    // The mode menu's result r sets mode r - 1; 0 (dismissed) does nothing
    w->handleModeMenuResult (0);
    EXPECT_EQ (w->mode, 3);
    w->handleModeMenuResult (6);
    EXPECT_EQ (w->mode, 5);
}

TEST_F (OscilloscopeWindow, SliderMappingsAndReadouts)
{
    auto w = makeWindow();
    w->setXYControl (1, 1.0f);
    EXPECT_FLOAT_EQ (w->xyPersist, 0.98f);
    w->setXYControl (0, 0.25f);
    EXPECT_FLOAT_EQ (w->xyOffsetMs, 2.5f);
    w->setCymaticsControl (0, 0.3f);
    EXPECT_EQ (w->cymaticsPlate->cymaticsDetail, 2);
    w->setCymaticsControl (3, 1.0f);
    EXPECT_EQ (w->cymaticsPlate->cymaticsSand, 8000);

    // The Chord readout: a tritone reads 7:5 with its deviation, a quarter tone in semitones
    w->getAnalysis().setChordNotes ({ 60.0, 66.0, 60.5 });
    EXPECT_EQ (w->chordIntervalText(), "7:5  +17.5c   0.50st");

    w->pitchSource = 1;
    EXPECT_EQ (w->wavePitchLabel(), "No note");
    w->setLockedFrequency (440.0f);
    EXPECT_EQ (w->wavePitchLabel(), "440.0 Hz (MIDI)");
    w->pitchSource = 2;
    w->snapDivision = 4;
    EXPECT_EQ (w->wavePitchLabel(), "Snap: 1 bar");
    w->pitchSource = 3;
    EXPECT_EQ (w->wavePitchLabel(), "Free");

    // LEARN completes only while armed and then follows the note through MIDI
    w->learnNote (7, 57);
    EXPECT_EQ (w->learnedNoteId, -1);
    w->learnArmed = true;
    w->learnNote (7, 57);
    EXPECT_EQ (w->learnedNoteId, 7);
    EXPECT_NEAR (w->lockedFrequency, 220.0f, 1e-3);
    EXPECT_EQ (w->pitchSource, 1);
    EXPECT_FALSE (w->learnArmed);
}

TEST_F (OscilloscopeWindow, ChordOrbitsSnapsToThePolesAndShiftDragMovesAHiddenWindow)
{
    auto w = makeWindow();
    w->mode = 4;
    w->setControlsHidden (true);
    testsupport::paintComponent (*w);
    const juce::Point<float> middle (200.0f, 150.0f);

    // A plain drag on the view orbits: 0.008 rad a pixel, the tilt within 3 degrees of a pole snaps to it
    w->mouseDown (oscWinEvent (*w, middle, oscWinLeft));
    ASSERT_TRUE (w->drag.orbiting);
    w->mouseDrag (oscWinEvent (*w, middle + juce::Point<float> (25.0f, 150.0f), oscWinLeft));
    EXPECT_NEAR (w->orbitYaw, 0.2f, 1e-5);
    EXPECT_FLOAT_EQ (w->orbitPitch, juce::MathConstants<float>::halfPi);
    w->mouseUp (oscWinEvent (*w, middle, oscWinLeft));
    EXPECT_EQ (w->getPosition(), juce::Point<int> (100, 100));

    // A double-click restores the tilt and the rotation
    w->mouseDoubleClick (oscWinEvent (*w, middle, oscWinLeft));
    EXPECT_FLOAT_EQ (w->orbitPitch, 0.35f);
    EXPECT_FLOAT_EQ (w->orbitYaw, 0.0f);

    // With Shift the same drag moves the window
    const juce::ModifierKeys shifted (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    w->mouseDown (oscWinEvent (*w, middle, shifted));
    EXPECT_TRUE (w->drag.moving);
    w->mouseDrag (oscWinEvent (*w, middle + juce::Point<float> (10.0f, 20.0f), shifted));
    EXPECT_EQ (w->getPosition(), juce::Point<int> (110, 120));
    w->mouseUp (oscWinEvent (*w, middle, shifted));
}

TEST_F (OscilloscopeWindow, APressOutsideThePickerClosesItAndStillActsAndResetDropsTheColour)
{
    getAppSettings().setBool ("vizAllNotes", true, false);
    auto w = makeWindow();
    testsupport::paintComponent (*w);

    // The swatch opens the picker; a press on its square picks a colour
    w->mouseDown (oscWinEvent (*w, w->hits.swatchBounds.getCentre(), oscWinLeft));
    w->mouseUp (oscWinEvent (*w, w->hits.swatchBounds.getCentre(), oscWinLeft));
    ASSERT_TRUE (w->colourPickerOpen);
    testsupport::paintComponent (*w);
    const auto sv = w->hits.pickerSVBounds;
    ASSERT_FALSE (sv.isEmpty());
    w->mouseDown (oscWinEvent (*w, { sv.getRight() - 1.0f, sv.getY() + 1.0f }, oscWinLeft));
    w->mouseUp (oscWinEvent (*w, sv.getCentre(), oscWinLeft));
    EXPECT_TRUE (w->hasCustomColour);
    EXPECT_GT (w->pickerSaturation, 0.95f);
    EXPECT_GT (w->pickerBrightness, 0.95f);

    // Reset returns to the theme's colour and closes the picker
    testsupport::paintComponent (*w);
    w->mouseDown (oscWinEvent (*w, w->hits.pickerResetBounds.getCentre(), oscWinLeft));
    EXPECT_FALSE (w->hasCustomColour);
    EXPECT_FALSE (w->colourPickerOpen);

    // Open again; a press on the hide button (outside the popup) closes the picker and hides the controls
    w->mouseDown (oscWinEvent (*w, w->hits.swatchBounds.getCentre(), oscWinLeft));
    ASSERT_TRUE (w->colourPickerOpen);
    w->mouseDown (oscWinEvent (*w, w->hits.controlsButtonBounds.getCentre(), oscWinLeft));
    EXPECT_FALSE (w->colourPickerOpen);
    EXPECT_TRUE (w->controlsHidden);
}

//==============================================================================
// The five views painted: each draws its own content into the body, which the silent window lacks.
TEST_F (OscilloscopeWindow, TheFiveViewsPaintTheirContent)
{
    juce::Component top;
    top.setBounds (0, 0, 800, 600);
    top.addToDesktop (0);
    top.setVisible (true);
    top.addAndMakeVisible (parent);

    auto w = makeWindow();
    double beat = 0.0;
    w->getBeatPosition = [&beat] { return beat; };
    w->getGrooveHits = [] (double from, double to)
    {
        std::vector<Oscilloscope::GrooveHit> hits;

        for (double b = std::ceil (from * 4.0) / 4.0; b <= to; b += 0.25)
            if (b > from)
                hits.push_back ({ (float) (b - std::floor (b)), 0.9f, b, b + 0.2 });

        return hits;
    };
    w->getChordPitches = [] { return std::vector<double> { 60.0, 64.0, 67.0 }; };
    w->getNoteLevel = [] { return 0.8f; };

    const juce::Rectangle<int> view (108 - 100 + 20, 132 - 100 + 10, 400 - 56, 300 - 40 - 40);

    struct ViewCase
    {
        int mode;
        const char* name;
        int minimumBright;
    };

    // (Wave's silent window already draws its flat line: its trace is checked by the halves below)
    const ViewCase cases[] = { { 0, "Wave", 0 },
                               { 1, "XY", 300 },
                               { 3, "Groove", 200 },
                               { 4, "Chord", 300 },
                               { 5, "Cymatics", 200 } };

    for (const auto& c : cases)
    {
        w->mode = c.mode;
        Oscilloscope blank (audio.getEditorSide());
        blank.setSize (400, 300);
        blank.mode = c.mode;
        const int silentBright = oscWinBrightPixels (testsupport::paintComponent (blank), view, 60);

        for (int tick = 0; tick < 12; ++tick)
        {
            writeTone (735);
            beat += 0.05;
            w->timerCallback();
        }

        const auto image = testsupport::paintComponent (*w);
        const int bright = oscWinBrightPixels (image, view, 60);
        if (c.minimumBright > 0)
            EXPECT_GT (bright, silentBright + c.minimumBright) << c.name << ", silent " << silentBright;

        if (c.mode == 0)
        {
            // The trace swings through both halves of the view around its centre line
            const auto upper = view.withHeight (view.getHeight() / 2 - 20);
            const auto lower = view.withTrimmedTop (view.getHeight() / 2 + 20);
            EXPECT_GT (oscWinBrightPixels (image, upper, 60), 40) << "Wave above the centre";
            EXPECT_GT (oscWinBrightPixels (image, lower, 60), 40) << "Wave below the centre";
        }

        if (c.mode == 1)
        {
            // A sine against a cosine draws a circle: its middle stays dark
            const auto centre = view.getCentre();
            EXPECT_LT (oscWinBrightPixels (image, juce::Rectangle<int> (20, 20).withCentre (centre), 60), 20)
                << "XY inside the circle";
        }
    }

    parent.removeChildComponent (w.get());
    top.removeChildComponent (&parent);
}

TEST_F (OscilloscopeWindow, HiddenControlsLeaveOnlyTheViewAndTheLockedTag)
{
    auto w = makeWindow();
    w->getChordPitches = [] { return std::vector<double> { 60.0, 67.0 }; };
    w->mode = 4;
    w->getAnalysis().setChordNotes ({ 60.0, 67.0 });
    w->getAnalysis().rebuildChordCurve (w->orbitYaw, w->orbitPitch, 1000.0);

    w->setControlsHidden (true);
    w->locked = true;
    const auto image = testsupport::paintComponent (*w);
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "no background while hidden";
    EXPECT_GT (oscWinBrightPixels (image, { 0, 0, 400, 300 }, 60), 200) << "the orbiting curve";
    EXPECT_GT (oscWinBrightPixels (image, { 300, 0, 100, 24 }, 100), 5) << "the LOCKED tag";
    EXPECT_EQ (w->hits.viewBounds, w->getLocalBounds().toFloat());
}

//==============================================================================
namespace
{
struct OscWinOwner : PianoRollEditor::NullHost
{
    velmora::processor::EditorSide* side = nullptr;
    velmora::processor::EditorSide* getVisualiserProcessor() override { return side; }
};

class OscilloscopeRoll : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        getAppSettings().setInt ("uiScale", 100, false);
        getKeyBindingMap().resetToDefaults();
        owner.side = &audio.getEditorSide();
        roll.setHost (&owner);
    }

    void TearDown() override
    {
        roll.closeAllOscilloscopes();
        roll.setHost (nullptr);
        PianoRollFixture::TearDown();
    }

    bool tap() { return audio.getScopeCapture().scopeTap.load(); }
    bool rollKey (const juce::KeyPress& key) { return static_cast<juce::Component&> (roll).keyPressed (key); }

    velmora::processor::VelmoraAudioProcessor audio;
    OscWinOwner owner;
};
} // namespace

TEST_F (OscilloscopeRoll, AtMostSixWindowsCascadeAndAPostedCloseMakesRoomForOneMore)
{
    auto& vis = roll.getTools().getVisualisers();
    const auto area = roll.getViewport().getNoteArea();

    for (int i = 0; i < 8; ++i)
        roll.getTools().getVisualisers().showOscilloscope();

    ASSERT_EQ (vis.getNumOpen(), 6);
    EXPECT_TRUE (tap());

    for (int i = 0; i < 6; ++i)
    {
        const auto* w = vis.getWindow (i);
        const int width = std::min ((int) area.getWidth() - 40, 420);
        EXPECT_EQ (w->getBounds(),
                   juce::Rectangle<int> ((int) (area.getX() + area.getWidth() * 0.5f) + 26 * i - width / 2,
                                         (int) area.getY() + 30 + 26 * i, width, 220));
        EXPECT_EQ (w->getParentComponent(), &roll);
        EXPECT_TRUE (w->isTimerRunning());
    }

    // The close button asks; the window goes only when the posted message arrives
    auto* second = vis.getWindow (1);
    second->onCloseRequest();
    EXPECT_EQ (vis.getNumOpen(), 6);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (vis.getNumOpen(), 5);

    for (int i = 0; i < 5; ++i)
        EXPECT_NE (vis.getWindow (i), second);

    roll.getTools().getVisualisers().showOscilloscope();
    ASSERT_EQ (vis.getNumOpen(), 6);
    EXPECT_EQ (vis.getWindow (5)->getY(), (int) area.getY() + 30 + 26 * 5) << "placed by the count then open";

    // A close that arrives after the roll closed everything does nothing
    vis.getWindow (0)->onCloseRequest();
    roll.closeAllOscilloscopes();
    EXPECT_EQ (vis.getNumOpen(), 0);
    EXPECT_FALSE (tap());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (vis.getNumOpen(), 0);

    // The last window's close lowers the tap
    roll.getTools().getVisualisers().showOscilloscope();
    EXPECT_TRUE (tap());
    vis.close (vis.getWindow (0));
    EXPECT_FALSE (tap());
}

TEST_F (OscilloscopeRoll, WithoutAProcessorNoWindowOpens)
{
    owner.side = nullptr;
    roll.getTools().getVisualisers().showOscilloscope();
    EXPECT_EQ (roll.getTools().getVisualisers().getNumOpen(), 0);
}

TEST_F (OscilloscopeRoll, TheOKeyOpensOneThatLearnsTheFirstSelectedNoteAndShiftOClosesAll)
{
    NoteData note;
    note.pitch = 57;
    note.start = 1.0;
    note.length = 1.0;
    note.velocity = 100;
    const int id = store.addNote (note);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ id });

    EXPECT_TRUE (rollKey (juce::KeyPress ('O', juce::ModifierKeys(), 'o')));
    EXPECT_TRUE (rollKey (juce::KeyPress ('O', juce::ModifierKeys(), 'o')));
    auto& vis = roll.getTools().getVisualisers();
    ASSERT_EQ (vis.getNumOpen(), 2);
    const auto* w = vis.getWindow (0);
    EXPECT_EQ (w->learnedNoteId, id);
    EXPECT_NEAR (w->lockedFrequency, 220.0f, 1e-3);

    // The window's answers come from the roll
    EXPECT_EQ (w->getFocusedNote(), std::make_pair (id, 57));
    EXPECT_NEAR (w->getNoteFrequency (id), 220.0f, 1e-3);

    EXPECT_TRUE (rollKey (juce::KeyPress ('O', juce::ModifierKeys::shiftModifier, 'O')));
    EXPECT_EQ (vis.getNumOpen(), 0);
    EXPECT_FALSE (tap());
}

// The title bar's symbols are drawn, not the missing-glyph box of a font that lacks them: the ink of the mode
// button's arrow and of the close cross reaches the middle of its own bounding box, which a box's outline leaves empty
TEST_F (OscilloscopeWindow, TheTitleBarsArrowAndCloseCrossAreDrawnNotBoxes)
{
    auto w = makeWindow();
    const auto image = testsupport::paintComponent (*w);
    const auto mode = w->hits.modeButtonBounds, close = w->hits.closeButtonBounds;
    ASSERT_FALSE (mode.isEmpty());
    ASSERT_FALSE (close.isEmpty());

    const struct
    {
        const char* glyph;
        juce::Rectangle<int> area;
        int ink;
    } cases[] = { { "the mode arrow", mode.withLeft (mode.getRight() - 16.0f).reduced (2.0f, 3.0f).toNearestInt(),
                    150 },
                  { "the close cross", close.reduced (1.0f).toNearestInt(), 70 } };

    for (const auto& c : cases)
    {
        juce::Rectangle<int> inked;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = c.area.getY(); y < c.area.getBottom(); ++y)
            for (int x = c.area.getX(); x < c.area.getRight(); ++x)
                if (const auto p = data.getPixelColour (x, y);
                    std::max ({ p.getRed(), p.getGreen(), p.getBlue() }) > c.ink)
                    inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });

        ASSERT_GE (inked.getWidth(), 4) << c.glyph;
        ASSERT_GE (inked.getHeight(), 3) << c.glyph;
        const auto middle = juce::Rectangle<int> (3, 3).withCentre (inked.getCentre());
        EXPECT_GT (oscWinBrightPixels (image, middle, c.ink), 0) << c.glyph << " inked in " << inked.toString();
    }
}

//==============================================================================
// The settings rows' captions as the paint writes them, at the boundaries of their words and roundings.
TEST_F (OscilloscopeWindow, SettingsRowCaptionsChangeAtTheirBoundaries)
{
    auto w = makeWindow();
    openPicker (*w);

    struct CaptionCase
    {
        int mode;
        std::function<void (Oscilloscope&)> set;
        const char* caption;
        const char* notCaption;
    };

    const auto plate = [] (Oscilloscope& o) -> Oscilloscope::CymaticsPlate& { return *o.cymaticsPlate; };
    const CaptionCase cases[] = {
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsSettle = 0.35f; }, "Settle even", "Settle lively" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsSettle = 0.349f; }, "Settle lively", "Settle even" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsSettle = 0.7f; }, "Settle even", "Settle calm" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsSettle = 0.701f; }, "Settle calm", "Settle even" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsSettle = 1.5f; }, "Settle calm", "Settle even" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsTolerance = 15.5f; }, "Tolerance 16c", "Tolerance 15c" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsGlow = 0.01f; }, "Glow off", "Glow 1%" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsGlow = 0.011f; }, "Glow 1%", "Glow off" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsDetail = 2; }, "Detail 2x", "Detail 1x" },
        { 5, [&] (Oscilloscope& o) { plate (o).cymaticsSand = 800; }, "Sand 800", "Sand 8000" },
        { 1, [] (Oscilloscope& o) { o.xyPersist = 0.98f; }, "Persist 98.0%", "Persist 100.0%" },
        { 1, [] (Oscilloscope& o) { o.xyOffsetMs = 2.5f; }, "Offset 2.5ms", "Offset 2.50ms" },
        { 1, [] (Oscilloscope& o) { o.xyGlow = 0.0f; }, "Glow 0.0", "Glow off" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        w->mode = c.mode;
        c.set (*w);
        juce::Image image (juce::Image::ARGB, w->getWidth(), w->getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            w->paintEntireComponent (g, false);
        }
        EXPECT_TRUE (recorder.wrote (c.caption));
        EXPECT_FALSE (recorder.wrote (c.notCaption));
    }

    // Persist at its top value fills the whole bar: the handle sits at the slot's right end
    w->mode = 1;
    w->xyPersist = 0.98f;
    const auto full = testsupport::paintComponent (*w);
    const auto slot = w->hits.xySliderBounds[1];
    const auto handle = full.getPixelAt ((int) (slot.getRight() - 2.0f), (int) (slot.getY() + 7.0f));
    const auto accent = w->getAccent();
    EXPECT_LT (std::abs (handle.getRed() - accent.getRed()) + std::abs (handle.getGreen() - accent.getGreen())
                   + std::abs (handle.getBlue() - accent.getBlue()),
               40)
        << handle.toString() << " against " << accent.toString();
}

TEST_F (OscilloscopeWindow, TheWaveRowDrawsLearnOnlyForMidiAndAnArmedLearnHidesTheNotesName)
{
    auto w = makeWindow();
    w->mode = 0;
    openPicker (*w);

    const auto paintWrites = [&w] (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, w->getWidth(), w->getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            w->paintEntireComponent (g, false);
        }
        return recorder.wrote (text);
    };

    // Free: only the four source buttons, and the LEARN area has no width
    w->pitchSource = 3;
    EXPECT_FALSE (paintWrites ("LEARN"));
    EXPECT_EQ (w->hits.learnButtonBounds.getWidth(), 0.0f);
    EXPECT_FALSE (w->hits.sourceButtonBounds[3].isEmpty());

    // MIDI: the button stands left of the first source button
    w->pitchSource = 1;
    EXPECT_TRUE (paintWrites ("LEARN"));
    const auto learn = w->hits.learnButtonBounds;
    ASSERT_GT (learn.getWidth(), 40.0f);
    EXPECT_LT (learn.getRight(), w->hits.sourceButtonBounds[0].getX());

    // A learned note shows its name (A2 with middle C as C3); armed again, the button reads LEARN
    const int middleC = getAppSettings().getMiddleC();
    getAppSettings().setInt ("middleC", 3, false);
    w->learnedNoteId = 7;
    w->learnedNoteNumber = 57;
    EXPECT_TRUE (paintWrites ("A2"));
    EXPECT_FALSE (paintWrites ("LEARN"));
    w->learnArmed = true;
    EXPECT_TRUE (paintWrites ("LEARN"));
    EXPECT_FALSE (paintWrites ("A2"));
    getAppSettings().setInt ("middleC", middleC, false);
}

TEST_F (OscilloscopeWindow, TheColourPickerKeepsItsRightEdgeInsideANarrowWindow)
{
    struct PickerCase
    {
        int width;
        bool leftOutside;
    };

    for (const auto c : { PickerCase { 200, false }, PickerCase { 160, true } })
    {
        SCOPED_TRACE (c.width);
        auto w = makeWindow();
        w->setBounds (100, 100, c.width, 300);
        openPicker (*w);
        const auto image = testsupport::paintComponent (*w);
        const auto popup = w->getColourPickerBounds();

        EXPECT_FLOAT_EQ (popup.getRight(), (float) c.width - 4.0f);
        EXPECT_EQ (popup.getX() < 0.0f, c.leftOutside) << popup.toString();
        EXPECT_FLOAT_EQ (w->hits.pickerSVBounds.getRight(), popup.getRight() - 4.0f);

        // The hue bar is painted right up to the square's right edge, and the popup's dark fill beside it
        const auto hue = w->hits.pickerHueBounds;
        const int row = (int) hue.getCentreY();
        const auto saturated = [] (juce::Colour p)
        {
            return std::max ({ p.getRed(), p.getGreen(), p.getBlue() })
                       - std::min ({ p.getRed(), p.getGreen(), p.getBlue() })
                   > 150;
        };
        EXPECT_TRUE (saturated (image.getPixelAt ((int) hue.getRight() - 2, row)));
        EXPECT_TRUE (saturated (image.getPixelAt (std::max ((int) hue.getX() + 2, 1), row)));
        EXPECT_FALSE (saturated (image.getPixelAt ((int) popup.getRight() - 2, row)));
    }
}

// The lower row's bars, measured by the accent fill they paint: the FADE and SPIN fills keep a least width, and the
// strip's controls exist only while the strip is drawn.
TEST_F (OscilloscopeWindow, TheLowerRowsBarsFillTheirShareAndTheStripComesOnlyWithTheMouseOrThePicker)
{
    auto w = makeWindow();

    // No mouse over the window and the picker closed: no strip, and no strip control can be hit
    w->mode = 0;
    testsupport::paintComponent (*w);
    for (const auto& r : w->hits.sourceButtonBounds)
        EXPECT_TRUE (r.isEmpty());
    w->mode = 3;
    testsupport::paintComponent (*w);
    EXPECT_TRUE (w->hits.fadeBarBounds.isEmpty());
    EXPECT_TRUE (w->hits.sustainBounds.isEmpty());

    openPicker (*w);
    const auto accent = w->getAccent();

    struct BarCase
    {
        const char* name;
        int mode;
        std::function<void (Oscilloscope&)> set;
        float expectedWidth;
    };

    const BarCase cases[] = {
        { "FADE at its least", 3, [] (Oscilloscope& o) { o.fadeSeconds = 0.15f; }, 4.0f },
        { "FADE at its most", 3, [] (Oscilloscope& o) { o.fadeSeconds = 4.0f; }, 86.0f },
        { "SPIN off", 4,
          [] (Oscilloscope& o)
          {
              o.spinSync = false;
              o.spinSpeed = 0.0f;
          },
          2.0f },
        { "SPIN at its fastest", 4, [] (Oscilloscope& o) { o.spinSpeed = 0.02f; }, 70.0f },
        { "SPIN synced to a beat", 4,
          [] (Oscilloscope& o)
          {
              o.spinSync = true;
              o.spinSyncDivision = 4;
          },
          70.0f },
        { "SPIN synced to four bars", 4, [] (Oscilloscope& o) { o.spinSyncDivision = 0; }, 14.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        w->mode = c.mode;
        c.set (*w);
        const auto image = testsupport::paintComponent (*w);
        const auto bar = c.mode == 3 ? w->hits.fadeBarBounds : w->hits.spinBarBounds;
        ASSERT_FALSE (bar.isEmpty());

        // The fill is the accent at alpha 0.8 over the bar's track, from the bar's left edge
        const int row = (int) bar.getCentreY();
        int filled = 0;

        for (int x = (int) bar.getX(); x < (int) bar.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, row);

            if (std::abs (p.getRed() - accent.getRed()) + std::abs (p.getGreen() - accent.getGreen())
                    + std::abs (p.getBlue() - accent.getBlue())
                < 90)
                ++filled;
        }

        EXPECT_NEAR ((float) filled, c.expectedWidth, 1.5f);
    }

    // A mode without a name is drawn as Wave, without the settings row
    w->mode = 2;
    testsupport::paintComponent (*w);
    for (const auto& r : w->hits.sourceButtonBounds)
        EXPECT_TRUE (r.isEmpty());
    EXPECT_TRUE (w->hits.learnButtonBounds.isEmpty());
}

// The Groove clock as painted: a released dot older than FADE is gone, a held dot trails from its start phase to
// where it is now (a span of a few hundredths of a radian leaves nothing beside the dot).
TEST_F (OscilloscopeWindow, GrooveDotsFadeByTheirAgeAndHeldDotsTrailFromTheirStartPhase)
{
    auto w = makeWindow();
    w->mode = 3;
    testsupport::paintComponent (*w);
    const auto view = w->hits.viewBounds;
    const float R = std::min (view.getWidth(), view.getHeight()) / 2.0f - 14.0f;
    const auto centre = view.getCentre();

    const std::function<std::vector<Oscilloscope::GrooveHit> (double, double)> hits = [] (double from, double to)
    {
        std::vector<Oscilloscope::GrooveHit> result;

        if (from < 1.0 && 1.0 <= to)
            result.push_back ({ 0.0f, 1.0f, 1.0, 2.0 });

        return result;
    };
    double beat = 1.0;
    const std::function<double()> beatPosition = [&beat] { return beat; };
    OscilloscopeAnalysis::Feeds feeds;
    feeds.getGrooveHits = &hits;
    feeds.getBeatPosition = &beatPosition;

    // Brightness at a point of the clock, at angle a (0 at the bottom) and radius m
    const auto brightAt = [&] (const juce::Image& image, float angle, float m)
    {
        const auto p =
            image.getPixelAt ((int) (centre.x + std::sin (angle) * m), (int) (centre.y + std::cos (angle) * m));
        return std::max ({ p.getRed(), p.getGreen(), p.getBlue() });
    };

    struct FadeCase
    {
        float fadeSeconds;
        bool drawn;
    };

    // A released dot born 900 ms ago, at full velocity: at the bottom, on the outer circle
    for (const auto c : { FadeCase { 2.0f, true }, FadeCase { 0.5f, false } })
    {
        SCOPED_TRACE (c.fadeSeconds);
        auto& analysis = w->getAnalysis();
        analysis.forgetGrooveFetch();
        OscilloscopeAnalysis::Settings settings;
        settings.mode = 3;
        settings.fadeSeconds = 4.0f;
        beat = 1.0;
        analysis.tickGroove (settings, feeds, juce::Time::getMillisecondCounterHiRes() - 900.0);
        ASSERT_FALSE (analysis.getGrooveDots().empty());
        w->fadeSeconds = c.fadeSeconds;
        const auto image = testsupport::paintComponent (*w);
        EXPECT_EQ (brightAt (image, 0.0f, R) > 60, c.drawn) << brightAt (image, 0.0f, R);
        analysis.tickGroove (settings, feeds, juce::Time::getMillisecondCounterHiRes() + 1.0e6); // gone
    }

    struct TrailCase
    {
        double beatNow;
        bool trail;
    };

    // Held with SUSTAIN from beat 1 (phase 0); a quarter beat on it stands a quarter turn on, 0.002 beat on it has
    // turned 0.0126 rad
    for (const auto c : { TrailCase { 1.25, true }, TrailCase { 1.002, false } })
    {
        SCOPED_TRACE (c.beatNow);
        auto& analysis = w->getAnalysis();
        analysis.forgetGrooveFetch();
        OscilloscopeAnalysis::Settings settings;
        settings.mode = 3;
        settings.sustain = true;
        const double now = juce::Time::getMillisecondCounterHiRes();
        beat = 0.9; // a transport that moves: the dot is not let go as stalled
        analysis.tickGroove (settings, feeds, now - 16.0);
        beat = 1.0;
        analysis.tickGroove (settings, feeds, now);
        beat = c.beatNow;
        analysis.tickGroove (settings, feeds, now + 16.0);
        ASSERT_EQ (analysis.getGrooveDots().size(), 1u);
        ASSERT_TRUE (analysis.getGrooveDots().front().held);
        const auto image = testsupport::paintComponent (*w);

        // The dot where it is now, and the trail half-way between its start and a quarter turn
        const float turned = juce::MathConstants<float>::twoPi * (float) (c.beatNow - 1.0);
        EXPECT_GT (brightAt (image, turned, R), 60);
        EXPECT_EQ (brightAt (image, juce::MathConstants<float>::pi / 4.0f, R) > 40, c.trail)
            << brightAt (image, juce::MathConstants<float>::pi / 4.0f, R);
        settings.sustain = false;
        analysis.tickGroove (settings, feeds, now + 1.0e6); // let go
        analysis.tickGroove (settings, feeds, now + 2.0e6); // and faded
    }
}

// The lower row's texts of each mode and the views' hints, as the paint writes them (a silent window, nothing learned).
TEST_F (OscilloscopeWindow, TheLowerRowAndTheHintsWriteTheTextsOfEachMode)
{
    auto w = makeWindow();
    openPicker (*w);

    struct RowCase
    {
        const char* name;
        std::function<void (Oscilloscope&)> set;
        juce::StringArray written, notWritten;
    };

    const RowCase cases[] = {
        { "Wave, silent",
          [] (Oscilloscope& o)
          {
              o.mode = 0;
              o.pitchSource = 0;
          },
          { "---", "-80.0 dB", "Follow", "MIDI", "Snap", "Free", "Low", "High" },
          { "LEARN" } },
        { "Wave, snapping",
          [] (Oscilloscope& o)
          {
              o.pitchSource = 2;
              o.snapDivision = 2;
          },
          { "Snap: 1/4", "1/16", "1/8", "1/2", "1 bar" },
          { "Low" } },
        { "Wave, MIDI without a note", [] (Oscilloscope& o) { o.pitchSource = 1; }, { "No note", "LEARN" }, {} },
        { "XY", [] (Oscilloscope& o) { o.mode = 1; }, { "XY Lissajous", "dB", "Offset", "Persist", "Glow" }, {} },
        { "Groove",
          [] (Oscilloscope& o) { o.mode = 3; },
          { "FADE", "1.2 s", "SUSTAIN", "down / up / sync", "DOWN", "UP", "SYNC" },
          {} },
        { "Chord without notes, spin off",
          [] (Oscilloscope& o)
          {
              o.mode = 4;
              o.spinSpeed = 0.0f;
          },
          { "SPIN", "Off", "Drag to orbit", "from MIDI", "Play or select notes" },
          {} },
        { "Chord, spin synced to a bar",
          [] (Oscilloscope& o)
          {
              o.spinSync = true;
              o.spinSyncDivision = 2;
          },
          { "1 bar", "SYNC" },
          { "Off" } },
        { "Chord, spinning",
          [] (Oscilloscope& o)
          {
              o.spinSync = false;
              o.spinSpeed = 0.006f;
          },
          { "1.5x" },
          { "Off" } },
        { "Cymatics without notes",
          [] (Oscilloscope& o) { o.mode = 5; },
          { "still = in tune", "Play or select notes", "from MIDI", "Detail", "Sand" },
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.set (*w);
        juce::Image image (juce::Image::ARGB, w->getWidth(), w->getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            w->paintEntireComponent (g, false);
        }

        for (const auto& text : c.written)
            EXPECT_TRUE (recorder.wrote (text)) << text;

        for (const auto& text : c.notWritten)
            EXPECT_FALSE (recorder.wrote (text)) << text;
    }

    // A plate below 8 pixels draws nothing, not even the hint; a window shorter than 40 has no body at all (with
    // the picker closed and no mouse over the window, no strip writes the same words)
    w->colourPickerOpen = false;

    for (const int height : { 300, 52, 36 })
    {
        SCOPED_TRACE (height);
        w->mode = 5;
        w->setSize (200, height);
        juce::Image image (juce::Image::ARGB, w->getWidth(), w->getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            w->paintEntireComponent (g, false);
        }
        EXPECT_EQ (recorder.wrote ("Play or select notes"), height == 300);
        EXPECT_FALSE (recorder.wrote ("still = in tune")) << "no strip";
    }
}

// The wheel over a window scrolls the roll under it; the tooltips name the control under the pointer.
TEST_F (OscilloscopeWindow, TheWheelReachesTheRollAndTheTooltipsNameTheControlUnderThePointer)
{
    auto w = makeWindow();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    w->mouseWheelMove (oscWinEvent (*w, { 50.0f, 60.0f }, {}), wheel);
    ASSERT_EQ (parent.wheels.size(), 1u);
    EXPECT_EQ (parent.wheels[0], juce::Point<int> (150, 160)) << "in the roll's coordinates";

    juce::Component top;
    top.setBounds (0, 0, 800, 600);
    top.addToDesktop (0);
    top.setVisible (true);
    top.addAndMakeVisible (parent);
    testsupport::paintComponent (*w);

    struct TipCase
    {
        const char* name;
        bool hidden;
        std::function<juce::Rectangle<float>()> area;
        const char* tip;
    };

    const TipCase cases[] = {
        { "close", false, [&] { return w->hits.closeButtonBounds; }, "Close" },
        { "swatch", false, [&] { return w->hits.swatchBounds; }, "Colour" },
        { "hide", false, [&] { return w->hits.controlsButtonBounds; }, "Hide background" },
        { "view", false, [&] { return w->hits.viewBounds.withSizeKeepingCentre (4.0f, 4.0f); }, "" },
        { "show", true, [&] { return w->hits.controlsButtonBounds; }, "Show background" },
        { "move", true, [&] { return w->hits.moveHandleBounds; }, "Move (or Shift+drag anywhere)" },
        { "hidden view", true, [&] { return w->hits.viewBounds.withSizeKeepingCentre (4.0f, 4.0f); }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        w->setControlsHidden (c.hidden);
        testsupport::paintComponent (*w);
        const auto target = c.area().getCentre().roundToInt();
        juce::Desktop::setMousePosition (w->localPointToGlobal (target));

        const auto end = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        while (w->getMouseXYRelative() != target && juce::Time::getMillisecondCounterHiRes() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (w->getMouseXYRelative() != target)
            GTEST_SKIP() << "the display does not move its pointer";

        EXPECT_EQ (w->getTooltip(), juce::String (c.tip));
    }

    parent.removeChildComponent (w.get());
    top.removeChildComponent (&parent);
}

// XY's persistence: with Persist 0 each paint draws only the newest figure; with 0.98 the older figure stays
// (its alpha is kept at the square root of 0.98 for each new frame).
TEST_F (OscilloscopeWindow, XYPersistKeepsTheOlderFigureOnlyWhenSet)
{
    // The tick works only for a window that shows
    juce::Component top;
    top.setBounds (0, 0, 800, 600);
    top.addToDesktop (0);
    top.setVisible (true);
    top.addAndMakeVisible (parent);

    struct PersistCase
    {
        float persist;
        bool circleStays;
    };

    for (const auto c : { PersistCase { 0.0f, false }, PersistCase { 0.98f, true } })
    {
        SCOPED_TRACE (c.persist);
        auto w = makeWindow();
        w->mode = 1;
        w->xyPersist = c.persist;

        // A sine against a cosine: a circle
        for (int tick = 0; tick < 6; ++tick)
        {
            writeTone (735);
            w->timerCallback();
            testsupport::paintComponent (*w);
        }

        // Then the same sine on both channels: the falling diagonal, from the top right to the bottom left
        for (int tick = 0; tick < 3; ++tick)
        {
            std::vector<float> mono (735);

            for (int i = 0; i < 735; ++i)
                mono[(size_t) i] = 0.8f
                                   * (float) std::sin (juce::MathConstants<double>::twoPi * 441.0
                                                       * (double) (toneSamples + i) / 44100.0);

            toneSamples += 735;
            audio.getScopeCapture().writeBlock (mono.data(), mono.data(), 735);
            w->timerCallback();
        }

        const auto image = testsupport::paintComponent (*w);
        const auto view = w->hits.viewBounds;
        const float k = 0.42f * std::min (view.getWidth(), view.getHeight());
        const auto centre = view.getCentre();

        // Where the circle passed at the upper left, away from the diagonal
        const auto upperLeft = juce::Rectangle<float> (12.0f, 12.0f)
                                   .withCentre (centre + juce::Point<float> (-0.7071f * k, -0.7071f * k))
                                   .toNearestInt();
        EXPECT_EQ (oscWinBrightPixels (image, upperLeft, 60) > 3, c.circleStays)
            << oscWinBrightPixels (image, upperLeft, 60);

        // The diagonal is drawn either way
        const auto upperRight = juce::Rectangle<float> (12.0f, 12.0f)
                                    .withCentre (centre + juce::Point<float> (0.5f * k, -0.5f * k))
                                    .toNearestInt();
        EXPECT_GT (oscWinBrightPixels (image, upperRight, 60), 3);
        parent.removeChildComponent (w.get());
    }

    top.removeChildComponent (&parent);
}

// Wave's sweep cursor: while Snap records its window along a playing transport, a one-pixel line marks how much of
// it exists; with the transport stopped (no sweep) there is none.
TEST_F (OscilloscopeWindow, TheWaveCursorMarksTheSweepOnlyWhileItRuns)
{
    juce::Component top;
    top.setBounds (0, 0, 800, 600);
    top.addToDesktop (0);
    top.setVisible (true);
    top.addAndMakeVisible (parent);

    for (const bool playing : { true, false })
    {
        SCOPED_TRACE (playing ? "playing" : "stopped");
        auto w = makeWindow();
        w->mode = 0;
        w->pitchSource = 2;
        w->snapDivision = 0;

        // 30 blocks of 441 samples at 120 bpm: beat 0.6, past the sixteenth's line at beat 0.5
        auto& capture = audio.getScopeCapture();
        std::vector<float> block (441);
        std::int64_t at = 0;

        for (int b = 0; b < 30; ++b)
        {
            for (int i = 0; i < 441; ++i)
                block[(size_t) i] =
                    0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * (double) (at + i) / 100.0);

            capture.setBlockBeats (playing, (double) at / 22050.0, 441.0 / 22050.0);
            capture.writeBlock (block.data(), block.data(), 441);
            at += 441;
        }

        w->timerCallback();
        const auto& analysis = w->getAnalysis();
        const auto image = testsupport::paintComponent (*w);
        const auto view = w->hits.viewBounds;

        // The row just under the view's top edge: the trace (at most 0.45 of the height from the middle) never
        // gets there
        const int row = (int) view.getY() + 4;
        std::vector<int> marked;

        for (int x = (int) view.getX(); x < (int) view.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, row);

            if (std::max ({ p.getRed(), p.getGreen(), p.getBlue() }) > 50)
                marked.push_back (x);
        }

        if (playing)
        {
            ASSERT_GE (analysis.getSweepPosition(), 0);
            const double k = analysis.getWindowLength() / (int) view.getWidth();
            const int expected = (int) (analysis.getSweepPosition() / k + view.getX());
            ASSERT_EQ (marked.size(), 1u);
            EXPECT_NEAR (marked[0], expected, 1);
        }
        else
        {
            EXPECT_EQ (analysis.getSweepPosition(), -1);
            EXPECT_TRUE (marked.empty()) << marked.size() << " marked columns";
        }

        parent.removeChildComponent (w.get());
    }

    top.removeChildComponent (&parent);
}
