// The advice about the hosted synth Vital, with the built test "Vital" (tests/plugins, a VST3 with "MPE Enabled",
// "Pitch Bend Range" and "Polyphony") loaded into the whole processor and its editor docked on the Sound page of a
// window on the display. The one-second checks are stepped on the editor's clock.

#include "support/SynthHostTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/hosting/ParameterShownNumber.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SynthAdvice.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollToast.h"

#include <gtest/gtest.h>

namespace synthadvicehostingtest
{
namespace
{
// Runs the message loop for the given time, so that timers, repaints and posted messages get their
// turn while a test waits.
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// Loads the test synth into the fixture's processor and shows the fixture's editor in a real
// window. The hosted plug-in's editor has to be showing before the tests start, because the advice
// stays away while that window is hidden.
struct SynthAdviceHosting : editortest::EditorFixture
{
    std::unique_ptr<juce::DocumentWindow> window;

    SynthHost& host() { return processor.getSoundSources().getSynthHost(); }
    HostedPluginEditor& hosted() { return editor->getPages().getSoundPage().hostedPluginEditor; }
    // Null while no card is up. Answering a card takes it down, so tests call this again after
    // each answer and don't keep the pointer.
    ConfirmDialog* card() { return editor->getDialogs().inWindowAlert.get(); }

    void SetUp() override
    {
        EditorFixture::SetUp();

        // A skip here leaves SetUp before the window exists. GoogleTest still runs TearDown, which
        // is why that tests the window for null.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display for the plug-in's window";

        processor.prepareToPlay (48000.0, 512);
        const auto loaded = testsupport::loadAndWait (host(), testsupport::testPlugin ("Vital").getFullPathName());
        ASSERT_TRUE (loaded.ok) << loaded.message;

        window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
        // The window only borrows the editor; the fixture's own pointer goes on owning it.
        window->setContentNonOwned (editor.get(), true);
        window->addToDesktop();
        window->setVisible (true);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

        // Up to 250 passes of 20 ms, ending early once the plug-in's editor exists and shows. The
        // assertions below decide whether it succeeded.
        for (int waited = 0; waited < 5000 && ! (hosted().hasPluginEditor() && hosted().isShowing()); waited += 20)
        {
            // The editor's timer work is run by hand on each pass, and the pump then lets the
            // messages it caused arrive.
            editor->runTimerTick();
            pump (20);
        }

        ASSERT_TRUE (hosted().hasPluginEditor());
        ASSERT_TRUE (hosted().isShowing());
        ASSERT_FALSE (editor->getSynthAdvice().isGated());
    }

    void TearDown() override
    {
        // Detaches the editor before the window goes, so that the window holds no pointer to it
        // when the editor is deleted.
        if (window != nullptr)
            window->clearContentComponent();

        // The order matters: first the window, then the editor, and only then are the resources
        // released of the processor the editor works on.
        window.reset();
        editor.reset();
        processor.releaseResources();
        EditorFixture::TearDown();
    }

    // Finds a parameter of the loaded plug-in by the name it shows, compared exactly.
    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        for (auto* p : host().getPluginInstance()->getParameters())
            if (p->getName (128) == name)
                return *p;

        // The function must return a reference, so an unknown name records a failure and hands
        // back a dummy. It is static, so the reference outlives the call.
        ADD_FAILURE() << "no parameter " << name;
        static juce::AudioParameterFloat none ({ "none", 1 }, "none", 0.0f, 1.0f, 0.0f);
        return none;
    }

    // Puts the synth in a known state: the switch as a normalised 0 or 1, the other two by the
    // number they should show. A failed ASSERT leaves only this helper; the calling test carries
    // on.
    void setVital (bool mpeOn, int bend, int voices)
    {
        shownnumber::setAndNotify (parameter ("MPE Enabled"), mpeOn ? 1.0f : 0.0f);
        ASSERT_TRUE (shownnumber::setToShow (parameter ("Pitch Bend Range"), bend));
        ASSERT_TRUE (shownnumber::setToShow (parameter ("Polyphony"), voices));
    }

    /** Runs this many one-second checks; the title of the card showing afterwards ("" for none). */
    juce::String checks (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each check needs its own second on the editor's clock, since one made without the
            // clock moving isn't counted.
            now += 1000;
            editor->getSynthAdvice().checkVoiceCountAdvice();
        }

        return card() != nullptr ? card()->getTitle() : juce::String();
    }

    // All the notes start at 0 and last 4, on neighbouring pitches from 60 up, so they all overlap
    // and the peak equals the count: chord (10) gives 10 at once.
    void chord (int notes)
    {
        NoteSequence::NoteList list;

        for (int i = 0; i < notes; ++i)
        {
            NoteData n;
            n.pitch = 60 + i;
            n.start = 0.0;
            n.length = 4.0;
            list.push_back (n);
        }

        processor.getDocument().getMainSequence().setNotes (std::move (list));
    }

    juce::String toast() { return editor->getPianoRoll().getToast().getTitle(); }
};
} // namespace

// Follows a whole Fix it: the mismatch has to last four checks, the card hides the plug-in's
// window, and the answer changes the synth, shows a toast and is remembered.
TEST_F (SynthAdviceHosting, MpeOffAndBendTwoAskAfterFourChecksAndFixItSetsVital)
{
    setVital (false, 2, 16);
    EXPECT_EQ (checks (3), "");
    EXPECT_EQ (checks (1), "Vital doesn't match Velmora");
    ASSERT_NE (card(), nullptr);
    EXPECT_EQ (card()->getMessage(), "Vital's MPE is off and its BEND is 2 st (Velmora: 48 st), so bends play wrong. "
                                     "Fix it sets Vital to MPE on, BEND 48.");
    EXPECT_EQ (card()->getConfirmButton()->getButtonText(), "Fix it");
    EXPECT_EQ (card()->getCancelButton()->getButtonText(), "Not now");
    EXPECT_EQ (card()->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (hosted().isPluginEditorHidden()) << "the plug-in's window hides under the card";

    // Cleared first, so that finding it set further down can only come from the answer.
    processor.getOutputCopies().outputSetupChanged.store (false);
    card()->answer (true);
    EXPECT_EQ (card(), nullptr);
    EXPECT_FALSE (hosted().isPluginEditorHidden());
    EXPECT_EQ (toast(), "Vital now matches Velmora");
    EXPECT_EQ (editor->getPianoRoll().getToast().getText(), "MPE on, BEND 48 st.");
    EXPECT_TRUE (processor.getOutputCopies().outputSetupChanged.load());

    // Read back from the plug-in's parameters
    EXPECT_GE (parameter ("MPE Enabled").getValue(), 0.5f);
    EXPECT_EQ (parameter ("Pitch Bend Range").getCurrentValueAsText(), "48");
    // The same settings again, this time through the host's own reading of them.
    const auto read = host().readVitalSettings();
    EXPECT_TRUE (read.mpeEnabled);
    EXPECT_DOUBLE_EQ (read.bendRange, 48.0);
    // The remembered answer describes the mismatch as it was asked about: bend 2 against a range
    // of 48, not the 48 the synth shows by now.
    EXPECT_EQ (processor.getSoundSources().getVitalAnswers().getSetupAnswered(), "1:2.0:48");
    // Twice the four checks a card needs, so a card that was merely late would still be caught.
    EXPECT_EQ (checks (8), "") << "nothing mismatches now";
}

TEST_F (SynthAdviceHosting, NotNowKeepsTheSameCardAwayAndAnotherMismatchBringsANewOne)
{
    // MPE is on here, so the bend of 2 against 48 is the sole mismatch.
    setVital (true, 2, 16);
    ASSERT_EQ (checks (4), "Vital doesn't match Velmora");
    card()->answer (false);
    EXPECT_EQ (card(), nullptr);
    EXPECT_FALSE (hosted().isPluginEditorHidden());
    EXPECT_EQ (parameter ("Pitch Bend Range").getCurrentValueAsText(), "2") << "Not now changes nothing";
    EXPECT_EQ (checks (12), "");

    // A bend of 24 is a different mismatch from the declined 2, so it is asked about, but only
    // after four checks of its own. 24 is half of 48, hence the wording below.
    setVital (true, 24, 16);
    EXPECT_EQ (checks (3), "");
    ASSERT_EQ (checks (1), "Vital doesn't match Velmora");
    EXPECT_TRUE (card()->getMessage().contains ("so bends play at half their size."));
    card()->answer (false);
}

TEST_F (SynthAdviceHosting, ARangeVitalCannotReachOffersOkWhichChangesNothing)
{
    // The test synth's bend range shows at most 96
    setVital (true, 48, 16);
    // One more than the synth can show, so no setting of it could match. The card then has an OK
    // that only closes it.
    processor.getSettings().mpePitchBendRange.store (97);
    ASSERT_EQ (checks (4), "Vital doesn't match Velmora");
    EXPECT_EQ (card()->getConfirmButton()->getButtonText(), "OK");
    EXPECT_TRUE (card()->getMessage().endsWith ("Vital's BEND stops at 96: lower Velmora's range in MIDI Settings."));
    // Compared with the title before the answer rather than with an empty one, so the check holds
    // whatever the toast last showed.
    const auto toastBefore = toast();
    card()->answer (true);
    EXPECT_EQ (parameter ("Pitch Bend Range").getCurrentValueAsText(), "48");
    EXPECT_EQ (toast(), toastBefore) << "no toast";
}

TEST_F (SynthAdviceHosting, ATenNoteChordAtEightVoicesAsksForFourteen)
{
    // Ten notes against eight voices. The fix asks for 14, four more than the chord needs.
    chord (10);
    setVital (true, 48, 8);
    EXPECT_EQ (editor->getSynthAdvice().peakSimultaneousNotes(), 10);
    EXPECT_EQ (checks (3), "");
    ASSERT_EQ (checks (1), "Vital needs more voices");
    EXPECT_EQ (card()->getMessage(), "Vital plays 8 notes at once, but this scrivet has up to 10 at the same time, so "
                                     "some will cut out. Fix it sets Vital's voices to 14.");
    card()->answer (true);
    EXPECT_EQ (toast(), "Vital now has 14 voices");
    EXPECT_EQ (parameter ("Polyphony").getCurrentValueAsText(), "14");
    // What is remembered is the voice count the card was about, 8, not the 14 it was changed to.
    EXPECT_EQ (processor.getSoundSources().getVitalAnswers().vitalVoicesAnswered.load(), 8);
    EXPECT_EQ (checks (8), "") << "14 voices: no card";

    // Not now at 9 voices keeps the card for 9 away, not for 10
    setVital (true, 48, 9);
    ASSERT_EQ (checks (4), "Vital needs more voices");
    card()->answer (false);
    EXPECT_EQ (checks (8), "");
    setVital (true, 48, 10);
    // The chord grows along with the voices: 12 notes still exceed 10 voices, so there is again
    // something to ask about.
    chord (12);
    EXPECT_EQ (checks (4), "Vital needs more voices");
    card()->answer (false);
}

TEST_F (SynthAdviceHosting, NoCardInPitchWheelOrMultiChannelOutputOrWhileThePluginWindowIsHidden)
{
    // A mismatch that would bring the card after four checks. Each condition below is held for
    // eight and then undone, so that it alone can be what keeps the card away.
    setVital (false, 2, 16);
    auto& settings = processor.getSettings();

    settings.midiOutputMode.store (1);
    EXPECT_EQ (checks (8), "") << "pitch-wheel output";
    settings.midiOutputMode.store (0);

    settings.multiChannelOut.store (true);
    EXPECT_EQ (checks (8), "") << "multi-channel output";
    settings.multiChannelOut.store (false);

    hosted().hidePluginEditor();
    EXPECT_EQ (checks (8), "") << "the plug-in's window hidden";
    hosted().showPluginEditor();

    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_EQ (checks (8), "") << "the Piano Roll page";
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    // A check a moment after the last one does nothing
    EXPECT_EQ (checks (3), "");
    // The clock hasn't moved since the third check, so the counter stays at 3 and the next full
    // second is the fourth. That the three checks before brought no card also shows that none of
    // the blocked ones had counted.
    editor->getSynthAdvice().checkVoiceCountAdvice();
    EXPECT_EQ (editor->getSynthAdvice().getWatch().getSetupCounter(), 3);
    EXPECT_EQ (checks (1), "Vital doesn't match Velmora");
    card()->answer (false);
}
} // namespace synthadvicehostingtest
