/*
 * Saves, loads and calibrates voice settings, then compares the result with known numbers. The
 * preset tests fill a tracker, a recorder and a panel, turn them into XML and apply that text to
 * an Applied trio, whose members are read back. The calibration tests build a five-vowel profile,
 * compute its spans and targets, and then apply the profile to a recorder and a tracker. Two tests
 * hand their check to a python3 script, so the file layout and the least squares fit are judged by
 * code outside the engine; they need python3 to be installed.
 */
#include "engine/voice/VoicePresetFile.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "engine/voice/VowelCalibration.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace voicepresetfiletest
{
std::unique_ptr<juce::XmlElement> xmlOf (const juce::String& text) { return juce::parseXML (text); }

/** Runs a python3 script with arguments; its output, the exit code checked. */
juce::String runPython (const juce::File& folder, const juce::String& script, juce::StringArray args)
{
    // The script has a fixed name, so a second call with the same folder overwrites the first
    // script.
    const auto file = folder.getChildFile ("check.py");
    EXPECT_TRUE (file.replaceWithText (script));
    args.insert (0, file.getFullPathName());
    // Both inserts go to the front, so the last one ends up first: python3, the script, then the
    // caller's arguments. The script therefore finds the first caller argument in sys.argv[1].
    args.insert (0, "python3");
    // Starts as a failure, so a run that never sets the code cannot pass for exit code 0.
    int code = -1;
    const auto out = testsupport::runTool (args, &code, true);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The tool's output is attached, so a failed Python assert shows its own
    // message.
    EXPECT_EQ (code, 0) << out;
    return out;
}

// Keeps the three receivers of a preset together, so several presets can be applied in turn to the
// same state and a test can see what each one leaves alone.
struct Applied
{
    VoiceTracker tracker;
    VoicePresetRecorder recorder;
    VoicePresetPanel panel;

    bool apply (const juce::String& text)
    {
        // Text that does not parse gives a null pointer; the && then returns false before the
        // pointer is dereferenced.
        const auto xml = xmlOf (text);
        return xml != nullptr && applyVoicePreset (*xml, tracker, recorder, panel);
    }
};
} // namespace voicepresetfiletest

using namespace voicepresetfiletest;

TEST (VoicePresetFile, ASavedPresetHasItsGroupsTheEngineOrderAndCrLf)
{
    testsupport::TemporaryFolder temp;
    VoiceTracker tracker;
    VoicePresetRecorder recorder;
    VoicePresetPanel panel;
    // Curve 3 is written as PadNoise, the fourth pad in the script's list. Its second point
    // carries the bend of 0.25 that the script looks for.
    panel.curves[3] = { { 0.0f, 0.0f, 0.0f }, { 1.0f, 0.5f, 0.25f } };
    const auto file = temp.folder.getChildFile ("MyVoice.vvp");
    ASSERT_TRUE (writeVoicePresetFile (*makeVoicePreset (tracker, recorder, panel), file));

    // The attribute order is part of what is tested. An attribute added to the Engine group must
    // be added here at its place, and the count of 82 in the script raised with it.
    const juce::String order =
        "sensitivity octaveShift semitoneShift gateOn gateOff pressureEnabled autoTuneAmount retuneMs flexAmount "
        "humanizeAmt tuneScaleMask styleMaxSlew styleSolidClarity breathGuard velLookaheadMs loudSmooth mouthSmooth "
        "tuneGate slideFromBrightness noiseRouteOn noiseSmooth noiseInvert noiseMode noteEntryMode attackHoldMs "
        "noiseCC pitchSmoothWin stacPreviewBend retrigGuardMs triggersActive routeReleaseMs routeInvert routeCcScope "
        "offOnGateOffOnly loudTarget mouthTarget noiseStartsNotes jawRouteOn jawSmooth jawTarget tongueRouteOn "
        "tongueSmooth tongueTarget splitInterval bendPolicy renoteCents noteSnapKey renoteStepBeats velSource "
        "renoteLegato trigWait releaseMs cc14bit pitchRouteOn pitchSmooth pitchTarget growlRouteOn growlSmooth "
        "growlTarget vowelTune formantScale loudPeakMix levelWindowMs exprSpacingMs routeSpacingMs mapShowOut "
        "mapShowMeas mapShowTmpl templateLock routeSlots resoRouteOn resoSmooth resoTarget bendRouteOn bendSmooth "
        "bendTarget clipRouteOn clipSmooth clipTarget punchRouteOn punchSmooth punchTarget";
    // The file is read as bytes so that the line ends stay visible: once every CR LF pair is
    // removed, a leftover LF fails the check. The two lists of eleven zeros are written
    // differently: routeReleaseMs ends with a comma after its last value, routeSpacingMs does not.
    const juce::String script = R"(import sys, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
assert data.startswith(b'<?xml'), data[:40]
assert b'\r\n' in data and b'\n' not in data.replace(b'\r\n', b''), 'line ends'
root = ET.fromstring(data)
assert root.tag == 'VLVoicePreset' and root.get('version') == '1'
tags = [c.tag for c in root]
pads = ['PadDyn','PadLoud','PadMouth','PadNoise','PadTongue','PadJaw','PadPitch','PadGrowl','PadReso','PadBend','PadClip','PadPunch']
assert tags == ['Layout', 'Engine', 'Recorder', 'UI'] + pads, tags
engine = list(root.find('Engine').attrib.keys())
assert engine == sys.argv[2].split(), engine
assert len(engine) == 82
e = root.find('Engine')
assert e.get('routeReleaseMs') == '0,' * 11 and e.get('routeSpacingMs') == ','.join(['0'] * 11) and e.get('routeSlots') == ''
assert list(root.find('UI').attrib.keys())[-3:] == ['previewMonitor', 'scaleSel', 'previewPlayback']
pts = root.find('PadNoise').findall('Pt')
assert len(pts) == 2 and float(pts[1].get('bend')) == 0.25
print('ok')
)";
    // The script prints ok as its last step, so the word appears only when every assert before it
    // held.
    EXPECT_TRUE (runPython (temp.folder, script, { file.getFullPathName(), order }).contains ("ok"));
}

TEST (VoicePresetFile, LoadingGivesBackWhatWasSavedExceptAutomaticGain)
{
    VoiceTracker tracker;
    tracker.sensitivity.store (0.8f);
    tracker.octaveShift.store (-1);
    tracker.tuneScaleMask.store (0x0AB5);
    tracker.renoteStepBeats.store (0.25);
    tracker.routeInvert[4].store (true);
    // Index 10 is the last of the eleven routes, so this value comes back only if the list is
    // written and read to its end.
    tracker.routeReleaseMs[10].store (120);
    tracker.routeCcScope[2].store (3);
    tracker.trigWait.store (3);
    tracker.punchTarget.store (-2);
    tracker.mapShowTmpl.store (false);
    // In member order: hpfHz, lpfHz, curveEnabled, autoGain, levelWindowMs, templateLock. autoGain
    // goes in as true.
    VoicePresetRecorder recorder { 80.0f, 12000.0f, false, true, 9.5f, 0.3f };
    VoicePresetPanel panel;
    panel.cardVowel = 2.5f;
    panel.voicePanelExtraHeight = 120;
    panel.routeSlots = { 4, 0, 9 };
    panel.routeSpacingMs[1] = 30;
    panel.exprSpacingMs = 4;
    panel.scan = true;
    panel.previewMonitor = true;
    panel.curves[0] = { { 0.0f, 0.1f, 0.0f }, { 0.5f, 0.7f, -0.3f }, { 1.0f, 1.0f, 0.0f } };

    const auto xml = makeVoicePreset (tracker, recorder, panel);
    // A second trio receives the text, so a value dropped on the way would show up as that trio's
    // starting value.
    Applied back;
    ASSERT_TRUE (back.apply (xml->toString()));

    EXPECT_FLOAT_EQ (back.tracker.sensitivity.load(), 0.8f);
    EXPECT_EQ (back.tracker.octaveShift.load(), -1);
    EXPECT_EQ (back.tracker.tuneScaleMask.load(), 0x0AB5);
    EXPECT_DOUBLE_EQ (back.tracker.renoteStepBeats.load(), 0.25);
    EXPECT_TRUE (back.tracker.routeInvert[4].load());
    EXPECT_EQ (back.tracker.routeReleaseMs[10].load(), 120);
    EXPECT_EQ (back.tracker.routeCcScope[2].load(), 3);
    EXPECT_EQ (back.tracker.trigWait.load(), 3);
    EXPECT_EQ (back.tracker.punchTarget.load(), -2);
    EXPECT_FALSE (back.tracker.mapShowTmpl.load());
    EXPECT_FLOAT_EQ (back.recorder.hpfHz, 80.0f);
    EXPECT_FLOAT_EQ (back.recorder.lpfHz, 12000.0f);
    EXPECT_FALSE (back.recorder.curveEnabled);
    // Saved as true but read as false: loading a preset that has a Recorder group switches
    // automatic gain off. The next test shows the same with an empty Recorder group.
    EXPECT_FALSE (back.recorder.autoGain);
    EXPECT_FLOAT_EQ (back.recorder.levelWindowMs, 9.5f);
    EXPECT_FLOAT_EQ (back.recorder.templateLock, 0.3f);
    EXPECT_FLOAT_EQ (back.panel.cardVowel, 2.5f);
    EXPECT_EQ (back.panel.voicePanelExtraHeight, 120);
    EXPECT_EQ (back.panel.routeSlots, (std::vector<int> { 4, 0, 9 }));
    EXPECT_EQ (back.panel.routeSpacingMs[1], 30);
    EXPECT_EQ (back.panel.exprSpacingMs, 4);
    EXPECT_TRUE (back.panel.scan && back.panel.previewMonitor);
    ASSERT_EQ (back.panel.curves[0].size(), 3u);
    EXPECT_FLOAT_EQ (back.panel.curves[0][1].bend, -0.3f);
}

// All steps share one Applied, and later checks rest on values set at the top: the spacing of 7
// and the sensitivity of 0.9 must survive every load in between. Reordering the steps changes what
// they prove.
TEST (VoicePresetFile, MissingValuesKeepTheCurrentOnesAndOutsideValuesAreHeld)
{
    Applied a;
    a.tracker.sensitivity.store (0.9f);
    a.panel.cardAudio = 3.0f;
    a.panel.curves[2] = { { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } };
    a.panel.routeSpacingMs.fill (7);
    a.panel.routeSlots = { 5 };
    a.recorder.autoGain = true;

    // A group or attribute the file lacks keeps its value; the root's case does not matter
    ASSERT_TRUE (a.apply (R"(<vlvoicepreset><ENGINE gateOn="0.2"/><layout cardVowel="0.1" stripExtra="900"/>
        <PadMouth><Pt x="0.5" y="0.5"/></PadMouth></vlvoicepreset>)"));
    EXPECT_FLOAT_EQ (a.tracker.sensitivity.load(), 0.9f);
    EXPECT_FLOAT_EQ (a.tracker.gateOn.load(), 0.2f);
    EXPECT_FLOAT_EQ (a.panel.cardAudio, 3.0f);
    // 0.1 is below the lowest card size and is raised to 0.35. The height is stored in the file as
    // stripExtra, where 900 is cut to 400.
    EXPECT_FLOAT_EQ (a.panel.cardVowel, 0.35f);
    EXPECT_EQ (a.panel.voicePanelExtraHeight, 400);
    EXPECT_EQ (a.panel.curves[2].size(), 2u) << "a one-point curve keeps the current one";
    EXPECT_TRUE (a.recorder.autoGain) << "no Recorder group";
    EXPECT_EQ (a.panel.routeSlots, std::vector<int> { 5 });

    struct Case
    {
        const char* engine;
        int trigWait, exprSpacing;
        float levelWindow;
    };

    // The rows go below, above and around the ranges: trigWait 1 to 3, exprSpacingMs 2 to 60,
    // levelWindowMs 3 to 21. In the last row "2x" reads as its leading 2, and "nan" ends at the
    // lower limit instead of reaching the recorder.
    for (const auto& c : { Case { R"(trigWait="0" exprSpacingMs="0" levelWindowMs="50")", 1, 2, 21.0f },
                           Case { R"(trigWait="7" exprSpacingMs="99" levelWindowMs="1")", 3, 60, 3.0f },
                           Case { R"(trigWait="2x" exprSpacingMs="-4" levelWindowMs="nan")", 2, 2, 3.0f } })
    {
        ASSERT_TRUE (a.apply (juce::String ("<VLVoicePreset><Engine ") + c.engine + "/><Recorder/></VLVoicePreset>"));
        EXPECT_EQ (a.tracker.trigWait.load(), c.trigWait) << c.engine;
        EXPECT_EQ (a.panel.exprSpacingMs, c.exprSpacing) << c.engine;
        EXPECT_FLOAT_EQ (a.recorder.levelWindowMs, c.levelWindow) << c.engine;
        EXPECT_FALSE (a.recorder.autoGain);
    }

    // The filters and the template lock within what the panel sets
    ASSERT_TRUE (
        a.apply (R"(<VLVoicePreset><Engine templateLock="4"/><Recorder hpfHz="1e30" lpfHz="-5"/></VLVoicePreset>)"));
    // 1e30 is cut to 800 and -5 is raised to 0. templateLock is an Engine attribute although its
    // value lives in the recorder, as levelWindowMs does.
    EXPECT_EQ (a.recorder.hpfHz, 800.0f);
    EXPECT_EQ (a.recorder.lpfHz, 0.0f);
    EXPECT_EQ (a.recorder.templateLock, 1.0f);

    // Spacings: 1 becomes 2, 0 stays, 90 becomes 60; routes past the list keep theirs. Route rows drop repeats
    // and indices outside 0..10
    ASSERT_TRUE (
        a.apply (R"(<VLVoicePreset><Engine routeSpacingMs="1,0,90" routeSlots="3, 3,12,-1,0"/></VLVoicePreset>)"));
    EXPECT_EQ (a.panel.routeSpacingMs[0], 2);
    // Zero is kept for a route, unlike exprSpacingMs above, where 0 is raised to 2.
    EXPECT_EQ (a.panel.routeSpacingMs[1], 0);
    EXPECT_EQ (a.panel.routeSpacingMs[2], 60);
    EXPECT_EQ (a.panel.routeSpacingMs[3], 7);
    // The second 3 counts as a repeat despite its leading space, 12 and -1 are out of range, and
    // the order of the file is kept, which leaves 3 and 0.
    EXPECT_EQ (a.panel.routeSlots, (std::vector<int> { 3, 0 }));

    // The older single scope goes to every route without one of its own
    a.tracker.routeCcScope[6].store (1);
    // The single scope is stored one higher, so 2 arrives as 3. The list of empty entries gives no
    // route a scope, and route 6 keeps the 1 it already had.
    ASSERT_TRUE (a.apply (R"(<VLVoicePreset><Engine ccScope="2" routeCcScope=",,,,,,,,,,,,,,"/></VLVoicePreset>)"));
    EXPECT_EQ (a.tracker.routeCcScope[0].load(), 3);
    EXPECT_EQ (a.tracker.routeCcScope[6].load(), 1);
    EXPECT_EQ (a.tracker.routeCcScope[10].load(), 3);

    // Curve points from outside: on the unit square, bends within -1..1, in the order of x, at most twelve
    juce::String pad = "<VLVoicePreset><PadJaw><Pt x=\"0.9\" y=\"5\" bend=\"-7\"/><Pt x=\"-3\" y=\"0.5\"/>";

    for (int i = 0; i < 20; ++i)
        pad << "<Pt x=\"0.5\" y=\"0.5\"/>";

    ASSERT_TRUE (a.apply (pad + "</PadJaw></VLVoicePreset>"));
    const auto& jaw = a.panel.curves[5];
    // Twenty-two points come in. The limit takes the first twelve in file order, before sorting:
    // 0.9, -3 and ten at 0.5. Sorting first would push the point at 0.9 past the limit, and the
    // last x would be 0.5.
    ASSERT_EQ (jaw.size(), 12u);
    EXPECT_EQ (jaw.front().x, 0.0f);
    EXPECT_EQ (jaw.back().x, 0.9f);
    EXPECT_EQ (jaw.back().y, 1.0f);
    EXPECT_EQ (jaw.back().bend, -1.0f);

    // Another root changes nothing
    EXPECT_FALSE (a.apply (R"(<VoiceProfile><Engine sensitivity="0.1"/></VoiceProfile>)"));
    EXPECT_FLOAT_EQ (a.tracker.sensitivity.load(), 0.9f);
}

TEST (VoicePresetFile, AFileThatIsNoPresetReadsAsNothing)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("x.vvp");
    EXPECT_EQ (readVoicePresetFile (file), nullptr);
    // The tag is never closed, so the file exists but does not parse. The other two checks cover a
    // path with no file and a folder.
    file.replaceWithText ("<VLVoicePreset><Engine");
    EXPECT_EQ (readVoicePresetFile (file), nullptr);
    EXPECT_EQ (readVoicePresetFile (temp.folder), nullptr);
}

//==============================================================================
namespace voicepresetfiletest
{
// The array references accept exactly five values, so a list of another length does not compile.
VoiceProfile fiveVowels (const float (&f1)[5], const float (&f2)[5], const float (&bright)[5])
{
    VoiceProfile p;

    for (int i = 0; i < 5; ++i)
    {
        p.vowels[i].f1 = f1[i];
        p.vowels[i].f2 = f2[i];
        p.vowels[i].brightness = bright[i];
        // A count above zero marks the vowel as measured. The low and high registers stay untaught
        // unless a test fills them.
        p.vowels[i].reps = 3;
    }

    return p;
}
} // namespace voicepresetfiletest

TEST (VowelCalibration, TheTongueSpanIsTheLeastSquaresFitOfLogF2OverBrightness)
{
    testsupport::TemporaryFolder temp;
    const float f1[] { 320, 480, 760, 560, 290 }, f2[] { 820, 960, 1240, 1900, 2450 };
    const float bright[] { 0.08f, 0.22f, 0.41f, 0.66f, 0.93f };
    auto p = fiveVowels (f1, f2, bright);
    // One register of one vowel is taught, so the bank below must hold exactly one entry.
    p.vowels[2].low.reps = 2;
    p.vowels[2].low.f0 = 180.0f;
    p.vowels[2].low.shape[5] = 0.5f;
    p.pitchLoNote = 50.0f;
    p.pitchHiNote = 70.0f;
    const auto c = computeVowelCalibration (p);

    // numpy's least squares (the standard library's regression where numpy is not installed)
    const juce::String script = R"(import math
h = [0.08, 0.22, 0.41, 0.66, 0.93]; f2 = [820, 960, 1240, 1900, 2450.0]
try:
    import numpy as np
    slope, icept = np.linalg.lstsq(np.vstack([h, np.ones(5)]).T, np.log(f2), rcond=None)[0]
except ImportError:
    import statistics
    slope, icept = statistics.linear_regression(h, [math.log(f) for f in f2])
lo = min(min(f2), math.exp(min(h) * slope + icept)); hi = max(max(f2), math.exp(max(h) * slope + icept))
print('%.6f %.6f' % (lo, hi))
)";
    juce::StringArray fit;
    // The script prints two numbers separated by a space; trim removes the line end, so it does
    // not become part of the second token.
    fit.addTokens (runPython (temp.folder, script, {}).trim(), " ", "");
    ASSERT_EQ (fit.size(), 2);
    EXPECT_NEAR (c.tongueLoHz, fit[0].getDoubleValue(), 0.05);
    EXPECT_NEAR (c.tongueHiHz, fit[1].getDoubleValue(), 0.05);
    EXPECT_FLOAT_EQ (c.brightLo, 0.08f);
    EXPECT_FLOAT_EQ (c.brightHi, 0.93f);
    // The spans reach a factor of 1.12 past the measured extremes: 290 / 1.12 is about 258.9 Hz
    // below, 2450 * 1.12 is 2744 Hz above.
    EXPECT_NEAR (c.jawLoHz, 290.0f / 1.12f, 1e-3);
    EXPECT_NEAR (c.f2HiHz, 2450.0f * 1.12f, 1e-2);
    EXPECT_FLOAT_EQ (c.rangeLo, 50.0f);
    EXPECT_FLOAT_EQ (c.rangeHi, 70.0f);
    ASSERT_TRUE (c.haveTargets);
    // AH (profile vowel 2) is the tracker's slot 3
    EXPECT_FLOAT_EQ (c.jawTarget[3], logSpanPosition (760.0f, c.jawLoHz, c.jawHiHz));
    // The bank entry keeps the profile's vowel index, 2, while its tongue position comes from the
    // target in tracker slot 3.
    ASSERT_EQ (c.bank.count, 1);
    EXPECT_EQ (c.bank.vowel[0], 2);
    EXPECT_FLOAT_EQ (c.bank.shape[0][5], 0.5f);
    EXPECT_FLOAT_EQ (c.bank.tongue[0], c.tongueTarget[3]);

    // Applied: the analyser's spans, the tracker's range and targets, and the published bank
    InputRecorder recorder;
    VoiceTracker tracker;
    applyVowelCalibration (p, recorder, tracker);
    EXPECT_FLOAT_EQ (recorder.getPitchTracker().tongueLoHz.load(), c.tongueLoHz);
    EXPECT_FLOAT_EQ (recorder.getPitchTracker().expectF2HiHz.load(), c.f2HiHz);
    EXPECT_FLOAT_EQ (tracker.rangeLo.load(), 50.0f);
    EXPECT_FLOAT_EQ (tracker.vowelAnchorTongue[1].load(), c.tongueTarget[1]);
    // An index of 0 or more means a bank has been published; the next test shows -1 when there is
    // none.
    EXPECT_GE (recorder.getPitchTracker().getActiveBank(), 0);
}

// Equal brightness in all five vowels leaves no slope to fit, so the brightness and tongue spans
// take their defaults although every vowel is measured.
TEST (VowelCalibration, UnmeasuredOrFlatVowelsFallBackToTheDefaultSpans)
{
    const float f1[] { 300, 400, 500, 600, 700 }, f2[] { 800, 900, 1000, 1100, 1200 };
    const float flat[] { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    auto p = fiveVowels (f1, f2, flat);
    p.pitchLoNote = 60.0f;
    // Half a semitone is too narrow a sung range, so 36 to 84 is used instead.
    p.pitchHiNote = 60.5f;
    auto c = computeVowelCalibration (p);
    EXPECT_FLOAT_EQ (c.brightLo, 0.0f);
    EXPECT_FLOAT_EQ (c.brightHi, 1.0f);
    EXPECT_FLOAT_EQ (c.tongueLoHz, 700.0f);
    EXPECT_FLOAT_EQ (c.tongueHiHz, 2500.0f);
    EXPECT_FLOAT_EQ (c.rangeLo, 36.0f);
    EXPECT_FLOAT_EQ (c.rangeHi, 84.0f);
    EXPECT_EQ (c.bank.count, 0) << "no register was taught";

    // One unmeasured vowel is enough to drop the targets and the formant spans of all five.
    p.vowels[4].reps = 0;
    c = computeVowelCalibration (p);
    EXPECT_FALSE (c.haveTargets);
    EXPECT_FLOAT_EQ (c.jawLoHz, 250.0f);
    EXPECT_FLOAT_EQ (c.f2HiHz, 2500.0f);

    InputRecorder recorder;
    VoiceTracker tracker;
    applyVowelCalibration (p, recorder, tracker);
    EXPECT_FLOAT_EQ (tracker.vowelAnchorJaw[0].load(), 0.14f) << "targets stay";
    EXPECT_EQ (recorder.getPitchTracker().getActiveBank(), -1);
}
