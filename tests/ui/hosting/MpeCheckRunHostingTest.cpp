// "Check MPE" through the real editor with a real outside instrument (tests/plugins): the run on a hidden copy, its
// dialog (closed during a run, it opens again with the results), one run at a time, and the dialog's buttons: the
// synth's bend range adopted, and the switch to one pitch wheel for a synth with MPE off.

#include "support/GuiTestHelpers.h"
#include "support/SynthHostTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/hosting/MpeCheck.h"
#include "processor/plugin/shell/SoundSources.h"
#include "ui/editor/devices/MpeCheckRun.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/hosting/GenericParameterView.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/midi/MpeCheckDialog.h"

#include <gtest/gtest.h>

#include <system_error>

using namespace velmora::ui;

namespace mpecheckrunhostingtest
{
namespace
{

juce::StringArray textsOf (const std::vector<MpeCheckLine>& rows)
{
    juce::StringArray texts;

    for (const auto& row : rows)
        texts.add (juce::String (row.kind) + " " + row.text);

    return texts;
}

/** The first row of a parameter view in a window of ours as the X server shows the window: the row's name in ink,
    as wide as its font sets it, on the colour the window paints there.
*/
void expectFirstRowOnScreen (juce::Component& window, GenericParameterView& parameters, const juce::String& first)
{
    auto* row = parameters.getSlider (0)->getParentComponent();
    auto* name = dynamic_cast<juce::Label*> (row->getChildComponent (0));
    ASSERT_NE (name, nullptr);
    ASSERT_EQ (name->getText(), first);

    const auto scale = (float) window.getPeer()->getPlatformScaleFactor();
    const auto text = name->getBorderSize().subtractedFrom (name->getLocalBounds());
    const auto area = (window.getLocalArea (name, text).toFloat() * scale).getSmallestIntegerContainer();
    const auto corner = window.getLocalPoint (name, text.getPosition());
    const auto field = testsupport::paintComponent (window).getPixelAt (corner.x, corner.y);
    const auto fieldText =
        juce::String (field.getRed()) + " " + juce::String (field.getGreen()) + " " + juce::String (field.getBlue());
    const auto fontWidth =
        name->getLookAndFeel().getLabelFont (*name).getStringWidthFloat (name->getText()) * (double) scale;
    const auto id = "0x" + juce::String::toHexString ((juce::pointer_sized_int) window.getPeer()->getNativeHandle());
    juce::String pixel, ink;

    // Other tests' windows may share the display: the window is brought to the front for each picture
    const bool shown = testsupport::pumpUntil (
        [&]
        {
            window.toFront (false);
            pixel =
                editorwindow::readPicture (id, "pixel " + juce::String (area.getX()) + " " + juce::String (area.getY()))
                    .value_or ("no picture");
            ink = editorwindow::readPicture (
                      id, "ink " + juce::String (area.getY()) + " " + juce::String (area.getBottom() - 1) + " "
                              + juce::String (area.getX()) + " " + juce::String (area.getRight() - 1))
                      .value_or ("no picture");
            return pixel == fieldText && ink.containsOnly ("0123456789- ") && ink.isNotEmpty();
        },
        20000);
    ASSERT_TRUE (shown) << "the window's picture at " << area.toString() << ": " << pixel << " (painted " << fieldText
                        << "), ink " << ink;

    const auto runs = juce::StringArray::fromTokens (ink, " ", {});
    const int inkWidth = runs[runs.size() - 1].fromFirstOccurrenceOf ("-", false, false).getIntValue()
                         - runs[0].upToFirstOccurrenceOf ("-", false, false).getIntValue() + 1;
    EXPECT_NEAR (inkWidth, fontWidth, 4.0 * scale) << ink;
}

struct MpeCheckEditor : editortest::EditorFixture
{
    SynthHost& host() { return processor.getSoundSources().getSynthHost(); }
    MpeCheckRun& run() { return editor->getMpeCheck(); }
    MpeCheckDialog* dialog() { return run().getDialog(); }

    bool load (const juce::String& product)
    {
        processor.prepareToPlay (48000.0, 512);
        return testsupport::loadAndWait (host(), testsupport::testPlugin (product).getFullPathName()).ok;
    }

    /** Waits for the run to end; the dialog's rows then. */
    void waitForResults()
    {
        ASSERT_TRUE (testsupport::pumpUntil ([this] { return ! run().isRunning(); }, 30000));
    }

    void TearDown() override
    {
        if (editor != nullptr)
            testsupport::pumpUntil ([this] { return ! run().isRunning(); }, 30000);

        editortest::EditorFixture::TearDown();
        processor.releaseResources();
    }
};
} // namespace

// A result's rows, kinds and buttons (0 passed, 1 problem, 2 hint)
TEST (MpeCheckRunText, AResultBecomesRowsAndButtons)
{
    using R = velmora::processor::MpeCheckResult;
    const auto sounding = []
    {
        R r;
        r.madeSound = r.hasPitch = r.isolationTested = r.rangeTested = r.pressureTested = r.slideTested = true;
        r.sentRange = 48;
        return r;
    };

    struct Case
    {
        const char* what;
        R result;
        juce::String note;
        int outputMode;
        juce::StringArray rows, buttons;
    };

    auto error = R();
    error.error = "the copy faulted in processBlock at Synth+0x10";
    auto silent = R();
    auto mpeOff = sounding();
    auto mismatch = sounding();
    mismatch.mpeOn = true;
    mismatch.synthRange = 24;
    auto tooSmall = sounding();
    tooSmall.mpeOn = true;
    auto matches = sounding();
    matches.mpeOn = matches.rangeMatches = matches.pressureChanges = matches.slideChanges = true;
    matches.synthRange = 48;
    auto noPitch = R();
    noPitch.madeSound = noPitch.pressureTested = true;
    auto channelOne = R(); // silent on an MPE note channel, heard on channel 1 and bending 2 semitones there
    channelOne.madeSound = channelOne.hasPitch = channelOne.rangeTested = true;
    channelOne.heardChannel = 1;
    channelOne.sentRange = 48;
    channelOne.synthRange = 2;

    const juce::String unit = juce::String::charToString ((juce::juce_wchar) 0x1f);

    for (const auto& c : {
             Case { "error",
                    error,
                    {},
                    0,
                    { "1 The check could not run: the copy faulted in processBlock at Synth+0x10" },
                    { "Check again" } },
             Case { "silent",
                    silent,
                    {},
                    0,
                    { "1 Syn made no sound for a plain note (A3). Try a simple patch, then check again." },
                    { "Check again" } },
             Case { "mpe off",
                    mpeOff,
                    "Open Settings" + unit + "turn MPE on",
                    1,
                    { "1 MPE is off: a bend on one note moves every note.", "2 Open Settings; turn MPE on",
                      "2 Pressure doesn't change this patch (map it in the synth to use it).",
                      "2 Slide (CC74) doesn't change this patch (map it in the synth to use it).",
                      "2 Velmora is sending Pitch Wheel right now, not MPE." },
                    { "Check again", "Use Pitch Wheel instead" } },
             Case { "mismatch",
                    mismatch,
                    {},
                    0,
                    { "0 MPE is on: each note bends on its own.",
                      "1 Syn bends 24 semitones where Velmora sends 48, so your bends come out narrower than drawn.",
                      "2 Pressure doesn't change this patch (map it in the synth to use it).",
                      "2 Slide (CC74) doesn't change this patch (map it in the synth to use it)." },
                    { "Match bend range (24)", "Check again" } },
             Case { "estimate 0",
                    tooSmall,
                    {},
                    0,
                    { "0 MPE is on: each note bends on its own.",
                      "2 Pressure doesn't change this patch (map it in the synth to use it).",
                      "2 Slide (CC74) doesn't change this patch (map it in the synth to use it)." },
                    { "Check again" } },
             Case { "matches",
                    matches,
                    {},
                    0,
                    { "0 MPE is on: each note bends on its own.",
                      "0 Bend range matches: Velmora's 48 semitones land exactly.", "0 Pressure changes the sound.",
                      "0 Slide (CC74) changes the sound." },
                    { "Check again" } },
             Case { "no pitch",
                    noPitch,
                    {},
                    0,
                    { "2 This patch has no clear pitch (a pad or noise?), so bends can't be measured. Try a simple "
                      "patch.",
                      "2 Pressure doesn't change this patch (map it in the synth to use it)." },
                    { "Check again" } },
             Case { "channel 1 only",
                    channelOne,
                    {},
                    0,
                    { "1 Syn made no sound for a plain note (A3) on an MPE note channel, only on channel 1: it takes "
                      "no MPE.",
                      "2 Velmora plays it on channel 1, with bends at the 2 semitones it bends." },
                    { "Check again", "Use Pitch Wheel instead" } },
         })
    {
        const auto content = MpeCheckRun::describe (c.result, "Syn", c.note, c.outputMode);
        EXPECT_EQ (content.title, "MPE check: Syn");
        EXPECT_EQ (textsOf (content.rows), c.rows) << c.what;
        EXPECT_EQ (content.buttons, c.buttons) << c.what;
    }
}

// ZynAddSubFX on the Sound page: its editor (its UI opens a window of its own) shows in the view and floats in a
// window of ours; its note says how Velmora plays it; Check MPE hears it on channel 1 and offers the
// switch to Pitch Wheel
TEST_F (MpeCheckEditor, ZynAddSubFxShowsItsEditorAndItsCheckHearsItOnChannelOne)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    // The editor as the Standalone shows it, on the Sound page
    const auto window = showOnSoundPage();
    ASSERT_TRUE (testsupport::loadAndWait (host(), "http://zynaddsubfx.sourceforge.net").ok);

    auto& page = editor->getSoundPage();
    auto& view = page.hostedPluginEditor;
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return view.hasPluginEditor(); }, 10000));
    // Its UI opens a window of its own (a program of ZynAddSubFX's): the view holds the synth's editor, which says
    // so, not the parameter list
    ASSERT_NE (view.getPluginEditor(), nullptr);
    EXPECT_EQ (dynamic_cast<GenericParameterView*> (view.getPluginEditor()), nullptr);

    view.setEditorDetached (true);
    auto* floatWindow = view.getFloatWindow();
    ASSERT_NE (floatWindow, nullptr);
    EXPECT_TRUE (floatWindow->isOnDesktop());
    ASSERT_NE (floatWindow->getPeer(), nullptr);
    ASSERT_NE (floatWindow->getPeer()->getNativeHandle(), nullptr); // an X11 window of ours
    // The window has an editor of its own: the docked one went on detach (a plug-in has one editor at a time)
    ASSERT_NE (view.getPluginEditor(), nullptr);
    EXPECT_TRUE (floatWindow->isParentOf (view.getPluginEditor()));
    EXPECT_TRUE (view.getPluginEditor()->isShowing());
    view.setEditorDetached (false);

    page.refreshMpeCompatibilityNote();
    EXPECT_TRUE (page.getMpeCompatibilityNote().contains ("hears MIDI channel 1 only, pitch bend range 2 semitones"))
        << page.getMpeCompatibilityNote();

    run().checkHostedSynth();
    waitForResults();
    ASSERT_NE (dialog(), nullptr);
    const auto rows = textsOf (dialog()->getRows());
    EXPECT_TRUE (rows.contains ("1 ZynAddSubFX made no sound for a plain note (A3) on an MPE note channel, only on "
                                "channel 1: it takes no MPE."))
        << rows.joinIntoString ("\n");
    EXPECT_TRUE (rows.contains ("2 Velmora plays it on channel 1, with bends at the 2 semitones it bends."))
        << rows.joinIntoString ("\n");
    EXPECT_TRUE (dialog()->getButtonLabels().contains ("Use Pitch Wheel instead"));
    EXPECT_DOUBLE_EQ (processor.getSoundSources().getHostedMidiRouting().getProfile().bendRange, 2.0);
    EXPECT_FALSE (processor.getSoundSources().getHostedMidiRouting().getProfile().takesMpe);
    dialog()->dismiss();
}

// An outside instrument without a UI of its own (mda's JX10): its parameters show where its window would and float
// in a window of their own, on screen
TEST_F (MpeCheckEditor, AnInstrumentWithoutAUiShowsItsParametersDockedAndFloating)
{
    if (! juce::File ("/usr/lib/lv2/mda.lv2").isDirectory())
        GTEST_SKIP() << "mda-lv2 is not installed (scripts/setup.sh installs it)";

    const auto window = showOnSoundPage();
    ASSERT_TRUE (testsupport::loadAndWait (host(), "http://drobilla.net/plugins/mda/JX10").ok);

    auto& view = editor->getSoundPage().hostedPluginEditor;
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return view.hasPluginEditor(); }, 10000));
    auto* parameters = dynamic_cast<GenericParameterView*> (view.getPluginEditor());
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getNumRows(), host().getPluginInstance()->getParameters().size());
    EXPECT_EQ (parameters->getRows().front().name, "OSC Mix");

    view.setEditorDetached (true);
    auto* floatWindow = view.getFloatWindow();
    ASSERT_NE (floatWindow, nullptr);
    EXPECT_TRUE (floatWindow->isOnDesktop());
    // The window has a parameter view of its own: the docked one went on detach (a plug-in has one editor at a time)
    parameters = dynamic_cast<GenericParameterView*> (view.getPluginEditor());
    ASSERT_NE (parameters, nullptr);
    EXPECT_TRUE (floatWindow->isParentOf (parameters));
    EXPECT_EQ (parameters->getNumRows(), host().getPluginInstance()->getParameters().size());
    EXPECT_TRUE (parameters->isShowing());
    expectFirstRowOnScreen (*floatWindow, *parameters, "OSC Mix");
    view.setEditorDetached (false);
}

// Closing the dialog during a run opens it again with the results; a second start during a run does nothing; the
// match button adopts the synth's range and checks again, which then passes
TEST_F (MpeCheckEditor, TheSineAtHalfTheRangeIsMatchedAndTheClosedDialogComesBack)
{
    ASSERT_TRUE (load ("Velmora Test Sine"));
    ASSERT_TRUE (testsupport::setParameterByText (*host().getPluginInstance(), "Pitch Bend Range", "24"));
    processor.getSettings().mpePitchBendRange.store (48);

    int threads = 0;
    run().startThread = [&threads] (std::function<void()> job)
    {
        ++threads;
        std::thread (std::move (job)).detach();
    };

    editor->getMpeCheck().checkHostedSynth();
    ASSERT_TRUE (run().isRunning());
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getParentComponent(), editor.get());
    EXPECT_EQ (dialog()->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (dialog()->getTitle(), "Checking Velmora Test Sine...");
    EXPECT_EQ (
        textsOf (dialog()->getRows()),
        juce::StringArray ("3 Listening to a hidden copy of Velmora Test Sine (the one you play is not touched)."));
    EXPECT_TRUE (dialog()->getButtonLabels().isEmpty());
    editor->getMpeCheck().checkHostedSynth(); // blocked while the first runs

    dialog()->dismiss();
    EXPECT_EQ (dialog(), nullptr);
    waitForResults();
    EXPECT_EQ (threads, 1);

    auto* shown = dialog();
    ASSERT_NE (shown, nullptr); // opened again with the results
    EXPECT_TRUE (shown->isVisible());
    EXPECT_EQ (shown->getTitle(), "MPE check: Velmora Test Sine");
    const auto rows = textsOf (shown->getRows());
    EXPECT_TRUE (rows.contains ("0 MPE is on: each note bends on its own.")) << rows.joinIntoString ("\n");
    EXPECT_TRUE (rows.contains ("1 Velmora Test Sine bends 24 semitones where Velmora sends 48, so your bends come out "
                                "narrower than drawn."))
        << rows.joinIntoString ("\n");
    EXPECT_EQ (shown->getButtonLabels(), juce::StringArray ("Match bend range (24)", "Check again"));

    shown->onButton (0);
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 24);
    EXPECT_TRUE (statuses.contains ("MPE bend range set to 24 to match the synth"));
    EXPECT_TRUE (run().isRunning());
    waitForResults();
    EXPECT_EQ (threads, 2);
    ASSERT_EQ (dialog(), shown); // the same dialog, reused
    EXPECT_TRUE (textsOf (shown->getRows()).contains ("0 Bend range matches: Velmora's 24 semitones land exactly."))
        << textsOf (shown->getRows()).joinIntoString ("\n");
    EXPECT_EQ (shown->getButtonLabels(), juce::StringArray ("Check again"));
}

// A synth with MPE off: the problem row, the synth's note and the switch to one pitch wheel
TEST_F (MpeCheckEditor, MpeOffOffersThePitchWheelWhichSwitchesTheOutput)
{
    ASSERT_TRUE (load ("Vital"));
    auto* live = host().getPluginInstance();
    ASSERT_TRUE (testsupport::setParameterByText (*live, "MPE Enabled", "Off"));
    ASSERT_TRUE (testsupport::setParameterByText (*live, "Pitch Bend Range", "2"));
    run().hostedSynthNote = []
    { return "Turn MPE on in its settings" + juce::String::charToString ((juce::juce_wchar) 0x1f) + "Bend 48"; };

    editor->getMpeCheck().checkHostedSynth();
    waitForResults();
    ASSERT_NE (dialog(), nullptr);
    const auto rows = textsOf (dialog()->getRows());
    EXPECT_EQ (rows.indexOf ("1 MPE is off: a bend on one note moves every note.") + 1,
               rows.indexOf ("2 Turn MPE on in its settings; Bend 48"))
        << rows.joinIntoString ("\n");
    EXPECT_FALSE (rows.joinIntoString ("\n").contains ("Bend range")); // no range line with MPE off
    ASSERT_EQ (dialog()->getButtonLabels(), juce::StringArray ("Check again", "Use Pitch Wheel instead"));
    EXPECT_EQ (processor.getSettings().midiOutputMode.load(), 0);

    dialog()->onButton (1);
    EXPECT_EQ (processor.getSettings().midiOutputMode.load(), 1);
    EXPECT_EQ (host().pendingMpeMembers.load(), 0);
    EXPECT_TRUE (statuses.contains ("MIDI out: Pitch Wheel (one bend for all notes)"));
    EXPECT_EQ (dialog(), nullptr); // dismissed
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (run().isRunning());
}

// No thread for the check: the flag clears, the status line and the dialog say why
TEST_F (MpeCheckEditor, AThreadThatCannotStartIsShownAndEndsTheRun)
{
    ASSERT_TRUE (load ("Velmora Test Sine"));
    run().startThread = [] (std::function<void()>)
    { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); };

    editor->getMpeCheck().checkHostedSynth();
    waitForResults();
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].startsWith ("MPE check: the check's thread could not start")) << statuses[0];
    ASSERT_NE (dialog(), nullptr);
    ASSERT_EQ (dialog()->getRows().size(), 1u);
    EXPECT_TRUE (
        dialog()->getRows()[0].text.startsWith ("The check could not run: the check's thread could not start"));
    EXPECT_EQ (dialog()->getButtonLabels(), juce::StringArray ("Check again"));

    // "Check again" starts a new run once a thread can start
    run().startThread = {};
    dialog()->onButton (0);
    EXPECT_TRUE (run().isRunning());
    waitForResults();
    EXPECT_EQ (dialog()->getTitle(), "MPE check: Velmora Test Sine");
}

// The editor closed while the copy is made or checked: nothing is shown and nothing is left running
TEST_F (MpeCheckEditor, ClosingTheEditorDuringARunShowsNothing)
{
    ASSERT_TRUE (load ("Velmora Test Sine"));
    editor->getMpeCheck().checkHostedSynth();
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);
    EXPECT_EQ (host().getPluginName(), "Velmora Test Sine");
}

} // namespace mpecheckrunhostingtest
