/*
 * Round-trip tests for the state format: a value put into a state must come back unchanged after
 * writing and reading, and writing the reloaded state again must give the same XML text. Most
 * tests fill the settings of one state, pass it through Reloaded, then compare both the field and
 * the two texts. The settings table drives two of them, so a new row that passes readsBackAlone is
 * covered without touching this code. The last two tests work on saved binary blocks through whole
 * processors and on hand-written XML whose ids sit at the integer limit.
 */
#include "engine/notes/InstanceSettingsTable.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::processor;

using namespace scrivettest;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scrivetstatestoredvaluestest
{
namespace
{
using Spec = InstanceSettingSpec;

constexpr auto intMax = std::numeric_limits<int>::max();
constexpr auto floatMax = std::numeric_limits<float>::max();
// Cast to int so that they can be assigned to instrumentMode and compared with what its load()
// returns.
constexpr auto noInstrument = static_cast<int> (InstanceSettings::InstrumentMode::none);
constexpr auto kit = static_cast<int> (InstanceSettings::InstrumentMode::kit);

/** The rows the table reads back by itself in any host (no sample file needed). */
bool readsBackAlone (const Spec& spec)
{
    // Both store and valueOf fall through to doubleField when no other field pointer is set, so
    // rows without a field and text rows must be kept out here.
    return spec.hasField() && spec.kind != Spec::Kind::text && spec.readWhen != Spec::ReadWhen::never
           && spec.readWhen != Spec::ReadWhen::samplerFileGiven;
}

using scrivettest::valueOf;

// Tests the field pointers in the same order as valueOf, so a value goes into the field it is
// later read from. The int cast has no defined result for infinity or NaN; the test that stores
// those passes real-number rows only.
void store (InstanceSettings& s, const Spec& spec, double v)
{
    if (spec.intField != nullptr)
        spec.intField.of (s).store ((int) v);
    else if (spec.boolField != nullptr)
        spec.boolField.of (s).store (v != 0.0);
    else if (spec.floatField != nullptr)
        spec.floatField.of (s).store ((float) v);
    else
        spec.doubleField.of (s).store (v);
}

/** A value of a row other than its read default, which the reader takes as it is. */
double valueAwayFromDefault (const Spec& spec)
{
    if (spec.kind == Spec::Kind::boolean)
        return spec.readDefault == 0.0 ? 1.0 : 0.0;

    // Steps down only when the default already sits at the maximum: with a default and maximum of
    // 127 the result is 126, since 128 would be clamped back to the default.
    if (spec.clamped)
        return spec.readDefault < spec.maximum ? spec.readDefault + 1.0 : spec.readDefault - 1.0;

    // Integer fields get a whole step, so the cast in store loses nothing. The others get a
    // fraction that binary floating point holds exactly: a default of 0 gives 3.25, which shows
    // that decimals survive too.
    return spec.readDefault + (spec.intField != nullptr ? 3.0 : 3.25);
}

/** Writes the state, reads it into a fresh one, and returns that. */
struct Reloaded
{
    ScrivetState state;
    NoteSequence sequence;
    juce::String firstText, secondText;

    explicit Reloaded (ScrivetState& original)
    {
        // An empty sequence, so the texts compared differ only by what the state itself holds.
        NoteSequence originalSequence;
        const auto first = original.createStateXml (originalSequence);
        juce::String error;
        // The ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed read is recorded here and the caller's checks still run.
        EXPECT_TRUE (state.readStateXml (*first, sequence, {}, error)) << error;
        firstText = withoutDirty (*first);
        // Written from the state just read, not from the original, so a value that changes on its
        // way through the reader shows up as a difference from firstText.
        secondText = withoutDirty (*state.createStateXml (sequence));
    }
};

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

//==============================================================================
TEST (ScrivetStateStoredValues, EverySettingAwayFromItsDefaultIsWrittenAndReadBack)
{
    for (auto& spec : getInstanceSettingSpecs())
    {
        if (! readsBackAlone (spec))
            continue;

        // A fresh state for each row, so a failure points to that row alone.
        ScrivetState original;
        store (original.settings, spec, valueAwayFromDefault (spec));
        // Taken from the field rather than from valueAwayFromDefault, because a float field rounds
        // the double it is given and the reload can only return the rounded value.
        const auto expected = valueOf (original.settings, spec);

        Reloaded reloaded (original);
        EXPECT_EQ (valueOf (reloaded.state.settings, spec), expected) << spec.name;
        // Comparing the whole text also catches a row whose reload disturbs some other attribute.
        EXPECT_EQ (reloaded.secondText, reloaded.firstText) << spec.name;
    }
}

TEST (ScrivetStateStoredValues, InstrumentChoiceAndHeldValuesSurviveAReload)
{
    struct Case
    {
        const char* what;
        std::function<void (InstanceSettings&)> set;
        std::function<bool (const InstanceSettings&)> holds;
    };

    // Values that a reader or writer could easily take for unset or out of range. The EDO root
    // differs from 60 by 1e-12, far more than the spacing of doubles there, so it is lost if the
    // number is written with too few digits or compared with the default by tolerance.
    const Case cases[] = {
        { "no built-in instrument", [] (auto& s) { s.instrumentMode = noInstrument; },
          [] (auto& s) { return s.instrumentMode.load() == noInstrument; } },
        { "kit", [] (auto& s) { s.instrumentMode = kit; }, [] (auto& s) { return s.instrumentMode.load() == kit; } },
        { "root source below -1", [] (auto& s) { s.tuneRootSrc = -5; },
          [] (auto& s) { return s.tuneRootSrc.load() == -5; } },
        { "EDO root just off its default", [] (auto& s) { s.uiEDORoot = 60.0 + 1.0e-12; },
          [] (auto& s) { return s.uiEDORoot.load() == 60.0 + 1.0e-12; } },
        { "video kept behind without a video", [] (auto& s) { s.videoOnTop = false; },
          [] (auto& s) { return ! s.videoOnTop.load(); } },
    };

    for (auto& c : cases)
    {
        ScrivetState original;
        c.set (original.settings);
        Reloaded reloaded (original);
        EXPECT_TRUE (c.holds (reloaded.state.settings)) << c.what;
        EXPECT_EQ (reloaded.secondText, reloaded.firstText) << c.what;
    }
}

TEST (ScrivetStateStoredValues, NumbersAreKeptFiniteAndWithinTheirFieldWhenStoredAndWritten)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for (auto& spec : getInstanceSettingSpecs())
    {
        if (! readsBackAlone (spec) || (spec.kind != Spec::Kind::real32 && spec.kind != Spec::Kind::real64))
            continue;

        // The ceiling for doubles is the largest double cut, not rounded, to 15 significant
        // digits. Rounding up would give 1.79769313486232e308, which is beyond the range and would
        // read as infinity.
        const auto largest = spec.kind == Spec::Kind::real32 ? (double) floatMax : 1.79769313486231e308;
        // What a row should hold once v has been taken in: clamped to the row's range if it has
        // one, then rounded to float for a 32-bit row. For infinity, a row clamped to 0..1 expects
        // 1, and an unclamped 32-bit row expects floatMax.
        const auto within = [&spec] (double v)
        {
            v = spec.clamped ? juce::jlimit (spec.minimum, spec.maximum, v) : v;
            return spec.kind == Spec::Kind::real32 ? (double) (float) v : v;
        };

        // Values held at run time: written as the reader takes them, and read back the same.
        const std::pair<double, double> held[] = { { inf, within (largest) },
                                                   { -inf, within (-largest) },
                                                   { nan, within (spec.readDefault) } };

        for (auto [value, expected] : held)
        {
            ScrivetState original;
            store (original.settings, spec, value);
            Reloaded reloaded (original);
            EXPECT_EQ (valueOf (reloaded.state.settings, spec), expected) << spec.name << " = " << value;
            EXPECT_EQ (reloaded.secondText, reloaded.firstText) << spec.name << " = " << value;
        }

        // Finite text too large for the field: stored at the largest value, then written and read back the same.
        for (const auto text : { "1e39", "-1e39", "1e308", "1.7976931348623157e308" })
        {
            juce::XmlElement root ("Velmora");
            root.setAttribute ("bisSfPreset", 0);
            root.setAttribute ("bisSmpLevel", 0);
            // Set last, because setAttribute replaces an existing value: if the row is one of the
            // two names above, the text under test wins.
            root.setAttribute (spec.name, text);

            ScrivetState state;
            NoteSequence sequence;
            juce::String error;
            ASSERT_TRUE (state.readStateXml (root, sequence, {}, error));
            const auto read = valueOf (state.settings, spec);
            EXPECT_TRUE (std::isfinite (read)) << spec.name << " = " << text;
            // Limits to the field's largest value first and applies the row's own range
            // afterwards, through within.
            EXPECT_EQ (read, within (juce::jlimit (-largest, largest, juce::String (text).getDoubleValue())))
                << spec.name << " = " << text;

            Reloaded reloaded (state);
            EXPECT_EQ (valueOf (reloaded.state.settings, spec), read) << spec.name << " = " << text;
            EXPECT_EQ (reloaded.secondText, reloaded.firstText) << spec.name << " = " << text;
        }
    }
}

//==============================================================================
TEST (ScrivetStateStoredValues, SavedBlocksFromTheFieldReloadTheSame)
{
    struct Case
    {
        const char* file;
        std::function<bool (VelmoraAudioProcessor&)> holds;
    };

    const Case cases[] = {
        { "velmora-grooveSwing-1e308.bin", [] (auto& p) { return p.getSettings().grooveSwing.load() == floatMax; } },
        { "velmora-builtin-off.bin", [] (auto& p) { return p.getSettings().instrumentMode.load() == noInstrument; } },
    };

    for (auto& c : cases)
    {
        const auto block = testsupport::testDataFile (juce::String ("processor/plugin/fixtures/") + c.file);
        // Stops before any processor is handed a block with too little in it.
        ASSERT_GT (block.getSize(), 8u) << c.file;

        // set, get, set, get
        VelmoraAudioProcessor first;
        first.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_TRUE (c.holds (first)) << c.file;
        const auto saved = stateOf (first);

        // A second processor, so what it holds can come only from the saved block and not from the
        // first load.
        VelmoraAudioProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_TRUE (c.holds (second)) << c.file;
        EXPECT_EQ (blockText (stateOf (second)), blockText (saved)) << c.file;
        // The equals sign and quotes restrict the match to a whole attribute value, so a name or
        // text that merely contains these letters does not count.
        EXPECT_FALSE (blockText (saved).contains ("=\"inf\"")) << c.file;
    }
}

TEST (ScrivetStateStoredValues, IdsReadAsIntMaxLeaveRoomForNewOnes)
{
    // With ids already at the integer maximum, taking the highest id plus one would overflow. The
    // stack group is shared by two notes and the lane id is repeated, while notes 3 and 4 carry
    // none of these keys.
    const auto root = juce::parseXML (R"(<Velmora><Notes>
          <Note id="1" pitch="60" start="0" len="1" sgrp="2147483647" atk="2147483647" jik="2147483647">
            <ExprLayer g="2147483647"/></Note>
          <Note id="2" pitch="64" start="0" len="1" sgrp="2147483647" att="2147483647" jif="2147483647">
            <ExprLayer g="-2147483648"/></Note>
          <Note id="3" pitch="67" start="1" len="1"/><Note id="4" pitch="71" start="1" len="1"/></Notes>
        <States next="2147483647" current="2147483647"><State id="2147483647" name="Last"><Notes/></State></States>
        <CCLanes><CCLane id="2147483647" cc="1"/><CCLane id="2147483647" cc="2"/></CCLanes></Velmora>)");

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    ASSERT_TRUE (state.readStateXml (*root, sequence, {}, error)) << error;
    ASSERT_EQ (NoteEdits::noteCount (sequence), 4);

    const auto lanes = sequence.getCCLanes().copyLanes();
    // Both lanes must survive the repeated id, with one of them renumbered rather than dropped.
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_NE (lanes[0].id, lanes[1].id);

    // Each kind of id: two new ones, both usable and different from each other and from the ids held.
    const std::pair<const char*, std::function<int()>> kinds[] = {
        { "stack group", [&] { return NoteEdits::newStackGroupId (sequence); } },
        { "lane", [&] { return sequence.getCCLanes().addLane (7, "Volume"); } },
        { "state", [&] { return NoteEdits::logState (sequence, {}); } },
        { "attach key", [&] { return NoteEdits::newAttachKey (sequence); } },
        { "ratio key", [&] { return NoteEdits::nextRatioKey (sequence); } },
    };

    for (auto& [kind, take] : kinds)
    {
        // Two calls in a row, with nothing done to the first id in between: the second must still
        // differ.
        const auto a = take();
        const auto b = take();
        EXPECT_GT (a, 0) << kind;
        EXPECT_GT (b, 0) << kind;
        EXPECT_NE (a, b) << kind;
        // The maximum is the id already held by the loaded data, so handing it out again would
        // join a new item to an old one.
        EXPECT_NE (a, intMax) << kind;
        EXPECT_NE (b, intMax) << kind;
    }

    // Read again so that the lanes added in the loop are checked along with the loaded ones.
    for (const auto& lane : sequence.getCCLanes().copyLanes())
        EXPECT_GT (lane.id, 0);

    // Written after new states were logged: the stored counter must stay at the maximum and not
    // wrap to a negative number.
    const auto written = state.createStateXml (sequence);
    EXPECT_EQ (written->getChildByName ("States")->getIntAttribute ("next"), intMax);
}
} // namespace scrivetstatestoredvaluestest
