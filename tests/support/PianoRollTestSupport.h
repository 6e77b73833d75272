#pragma once

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/TuningLibrary.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/CombinedRollHost.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

/** A curve point at t with value, every other field at its default. */
inline CurvePoint point (double t, double value)
{
    CurvePoint p;
    p.t = t;
    p.value = value;
    return p;
}

/** Turns Tuning Snap on with the named built-in tuning, its root the key's C (C major); true when it loaded. */
inline bool snapToBuiltInTuningOnC (PianoRollEditor& roll, const juce::String& name)
{
    auto& tuning = roll.getTuningSnap();
    tuning.setActiveTuningIndex (findTuningIndexByName (builtInTunings(), {}, name));
    tuning.setRootMode (RollTuningSnap::rootFromKey);
    tuning.setOn (true);
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    roll.getTuningSnap().loadActiveTuning();
    return tuning.isTuningLoaded();
}

/** Changes the roll's view as a test sets it up: change edits a copy that the roll then takes as it is. */
template <typename Change>
void changeView (PianoRollEditor& roll, Change&& change)
{
    auto view = roll.getViewport();
    change (view);
    roll.getViewMoves().setViewport (view);
}

/** The known view: 31.25 px per beat from x 46; rows of 20 px, pitch 72's row at the top (below an 88 px header). */
inline void setKnownView (PianoRollEditor& roll)
{
    changeView (roll,
                [] (RollViewport& view)
                {
                    view.setKeyWidth (46);
                    view.setHeaderHeight (88);
                    view.setTimelineBeats (64);
                    view.setZoomX (2.0f);
                    view.setZoomY (5.12f);
                    view.setScroll (0.0f, 55.0f);
                });
}

/** A processor stand-in for a test's roll: transport stopped, no host time signature, MPE output with a bend
    range of 48, previews accepted; tests override what they watch.
*/
struct StubRollHost : velmora::processor::CombinedRollHost
{
    double tempo = 120.0;
    bool running = false;
    double getCurrentTempo() const override { return tempo; }
    double sampleRate = 0.0;
    int blockSize = 0;
    double getEngineSampleRate() const override { return sampleRate; }
    int getEngineBlockSize() const override { return blockSize; }
    bool isTransportRunning() const override { return running; }
    double getLastHostBeat() const override { return -1.0; }
    int getHostTimeSignaturePacked() const override { return 0; }
    bool pushPreviewMidi (std::uint8_t, std::uint8_t, std::uint8_t) override { return true; }
    bool isSingleChannelOutput() const override { return false; }
    int getMpeBendRange() const override { return 48; }
    int getSingleChannelBendRange() const override { return 2; }
    void setPlaybackMode (int) override {}
    bool toggleTimeSignatureFollowsHost() override { return false; }
    /** The solo count the roll last reported (-1 before any). */
    int soloCount = -1;
    void setSoloCount (int count) override { soloCount = count; }
    std::pair<int, int> meter { 4, 4 };
    bool setTimeSignature (int numerator, int denominator) override
    {
        meter = { numerator, denominator };
        return true;
    }
};

/** An owner for a test's roll: answers isFullscreen() as told and records the beats playback was toggled
    at; everything else answers as an owner without it.
*/
struct TestRollOwner : PianoRollEditor::NullHost
{
    bool fullscreen = false;
    std::vector<double> playbackToggles;

    bool isFullscreen() override { return fullscreen; }
    void onTogglePlayback (double beat) override { playbackToggles.push_back (beat); }
};

/** A headless canvas of 1046 x 588 pixels: 1000 px of note area and 500 px of rows below the header. */
class PianoRollFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll.setSize (1046, 588);
        getAppSettings().setBool ("viewBeforeBarOne", true, false);
    }

    void TearDown() override
    {
        getAppSettings().setBool ("viewBeforeBarOne", true, false);
        getAppSettings().setFloat ("gridDetail", 1.0f, false);

        // A menu a press opened goes, and the message loop deletes its window (until then it still counts as
        // active), so that no later test of the process runs under it
        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** C major rows from 72 down to 48, top row first. */
    static std::vector<int> cMajorRows()
    {
        std::vector<int> rows;
        for (int p = 72; p >= 48; --p)
            if (const int pc = p % 12; pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11)
                rows.push_back (p);
        return rows;
    }

    NoteSequence store;
    PianoRollEditor roll { store };
};

/** The fixture's roll with a known view: 31.25 px per beat from x 46; rows of 20 px, pitch 72's row at the top. */
class KnownViewFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        setKnownView (roll);
        ASSERT_FLOAT_EQ (roll.getViewport().getPixelsPerBeat(), 31.25f);
        ASSERT_FLOAT_EQ (roll.getViewport().pitchToY (60.0), 328.0f);
    }
};

/** Paints the canvas's paint layer of that name alone, as its paint pass does. */
inline void paintRollLayer (PianoRollEditor& roll, const char* name, juce::Graphics& g)
{
    for (const auto& layer : roll.getPaintPass().getLayers().getLayers())
    {
        if (juce::String (layer.name) == name)
        {
            layer.paint (roll, g);
            return;
        }
    }

    ADD_FAILURE() << "the canvas has no paint layer " << name;
}

/** Sends every folder and the settings into a temporary tree for the fixture's lifetime. */
struct PrivateFolders
{
    explicit PrivateFolders (const juce::File& root)
    {
        setFolderOverrideRoot (root);
        AppSettings::resetInstanceForTests();
    }

    ~PrivateFolders()
    {
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }
};
