/*
 * Checks how the attributes of a state's root become instance settings: defaults, limits, and
 * values that depend on one another. Reader builds a root from pairs of name and text and passes
 * it to readStateXml, after which a test looks at the settings in its state. Two tests walk the
 * rows that tableRows picks from the settings table, so a new row that passes its filter is
 * covered without a change here; others name single settings. A Reader keeps its state from one
 * read to the next, and several tests use this to show what a second read resets or leaves alone.
 */
#include "engine/notes/InstanceSettingsTable.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::processor;

namespace
{
using Spec = InstanceSettingSpec;

using scrivettest::valueOf;

/** Reads a root made of the given attributes into a fresh state and returns it. */
struct Reader
{
    ScrivetState state;
    NoteSequence sequence;

    bool read (const juce::StringPairArray& attributes, ScrivetState::ReadOptions options = {})
    {
        juce::XmlElement root ("Velmora");

        for (auto& key : attributes.getAllKeys())
            root.setAttribute (key, attributes[key]);

        juce::String error;
        return state.readStateXml (root, sequence, options, error);
    }

    bool read (std::initializer_list<std::pair<const char*, const char*>> attributes,
               ScrivetState::ReadOptions options = {})
    {
        // The false makes keys differ by case, as XML attribute names do. By default JUCE ignores
        // case here, and one key could replace another.
        juce::StringPairArray pairs (false);

        for (auto& [k, v] : attributes)
            pairs.set (k, v);

        return read (pairs, options);
    }
};

/** The rows the table reads by itself, with the attributes their condition needs. */
std::vector<const Spec*> tableRows()
{
    // The pointers lead into the table itself, so it has to outlive this list. Text rows and those
    // that need a sample file are left out; lane labels and sample settings have tests of their
    // own below.
    std::vector<const Spec*> rows;

    for (auto& spec : getInstanceSettingSpecs())
        if (spec.hasField() && spec.kind != Spec::Kind::text && spec.readWhen != Spec::ReadWhen::never
            && spec.readWhen != Spec::ReadWhen::samplerFileGiven)
            rows.push_back (&spec);

    return rows;
}

juce::StringPairArray conditionFor (const Spec& spec)
{
    juce::StringPairArray pairs (false);

    // The other rows of a group are read only when its key is there, so bisSfLevel, for example,
    // is tested with bisSfPreset="0" beside it. The key's own row gets nothing here, because its
    // text is what is being tested.
    if (spec.readWhen == Spec::ReadWhen::soundFontPresent && juce::String (spec.name) != "bisSfPreset")
        pairs.set ("bisSfPreset", "0");

    if (spec.readWhen == Spec::ReadWhen::samplerLevelPresent && juce::String (spec.name) != "bisSmpLevel")
        pairs.set ("bisSmpLevel", "0");

    return pairs;
}

void moveAwayFromDefault (InstanceSettings& s, const Spec& spec)
{
    // The new value is 3 above the default, so 60 becomes 63, while a switch is set to the
    // opposite of its default. The first field pointer that is set decides the type.
    const auto other = spec.readDefault + 3.0;

    if (spec.intField != nullptr)
        spec.intField.of (s).store ((int) other);
    else if (spec.boolField != nullptr)
        spec.boolField.of (s).store (spec.readDefault == 0.0);
    else if (spec.floatField != nullptr)
        spec.floatField.of (s).store ((float) other);
    else if (spec.doubleField != nullptr)
        spec.doubleField.of (s).store (other);
}

double expectedDefault (const Spec& spec)
{
    // The setting holds a float, and the comparison is exact. A default of 0.1 has to be rounded
    // to float first, since 0.1f widened to double is about 0.1000000015 and not equal to 0.1.
    if (spec.kind == Spec::Kind::real32)
        return (float) spec.readDefault;

    return spec.readDefault;
}
} // namespace

//==============================================================================
TEST (ScrivetStateSettings, EveryRowMissingOrMalformedGivesItsReadDefault)
{
    for (auto* spec : tableRows())
    {
        // Null stands for an attribute that is not there at all. It needs the cast because the
        // entries of the list must share one type.
        for (const char* malformed : { (const char*) nullptr, "abc", "", "  ?" })
        {
            // The key of a conditional group reads nothing at all when it is missing.
            const auto name = juce::String (spec->name);

            // Only the missing case is left out: a key with malformed text is still present, so
            // its group is read and the key gets its default.
            if (malformed == nullptr && (name == "bisSfPreset" || name == "bisSmpLevel"))
                continue;

            Reader reader;
            moveAwayFromDefault (reader.state.settings, *spec); // a row the reader skips shows
            auto pairs = conditionFor (*spec);

            if (malformed != nullptr)
                pairs.set (spec->name, malformed);

            ASSERT_TRUE (reader.read (pairs));
            EXPECT_EQ (valueOf (reader.state.settings, *spec), expectedDefault (*spec))
                << spec->name << " = " << (malformed == nullptr ? "(missing)" : malformed);
        }
    }
}

TEST (ScrivetStateSettings, ClampedRowsAreClampedAndOthersKeptAsStored)
{
    for (auto* spec : tableRows())
    {
        if (spec->kind == Spec::Kind::boolean || spec->kind == Spec::Kind::colour)
            continue;

        // Without a SoundFont file a negative preset reads as 0 (checked below).
        const bool sfPreset = juce::String (spec->name) == "bisSfPreset";

        for (const double offset : { -1000.0, 1000.0 })
        {
            if (sfPreset && offset < 0)
                continue;

            // A row clamped to 1..96 is given -999 and 1096 and has to read as 1 and 96. A row
            // without limits and a default of 0.5 is given -999.5 and 1000.5 and has to keep them.
            const auto edge = offset < 0 ? (spec->clamped ? spec->minimum : spec->readDefault)
                                         : (spec->clamped ? spec->maximum : spec->readDefault);
            const auto stored = edge + offset;

            Reader reader;
            auto pairs = conditionFor (*spec);
            pairs.set (spec->name, juce::String (stored, 6));
            ASSERT_TRUE (reader.read (pairs));

            const auto expected = spec->clamped ? edge : stored;
            // The tolerance is relative because float fields round large values. For an expected 0
            // it is 0 as well, so a lower limit of zero has to be met exactly.
            EXPECT_NEAR (valueOf (reader.state.settings, *spec), expected, std::abs (expected) * 1.0e-6)
                << spec->name << " = " << stored;
        }
    }
}

TEST (ScrivetStateSettings, RangesOfTheSettingsThatWereTakenAsStored)
{
    struct Case
    {
        const char* name;
        const char* text;
        int expected;
    };

    // A number out of range goes to the nearer limit and not back to the default, and one inside
    // the range, such as 24, stays as it is.
    const Case cases[] = {
        { "mpePitchBendRange", "0", 1 },
        { "mpePitchBendRange", "500", 96 },
        { "mpePitchBendRange", "24", 24 },
        { "midiOutputMode", "5", 1 },
        { "midiOutputMode", "-1", 0 },
        { "monoBendRange", "0", 1 },
        { "monoBendRange", "200", 96 },
        { "editorW", "10", 320 },
        { "editorW", "100000", 16384 },
        { "editorH", "-5", 240 },
        { "mpeManagerBendRange", "0", 1 },
        { "mpeManagerBendRange", "200", 96 },
        { "playOffsetMs", "-300", -250 },
        { "midiClickNote", "127", 120 },
        { "midiClickCh", "0", 1 },
        { "uiEDO", "500", 128 },
        { "uiTab", "7", 1 },
        { "bendSetup", "9", 2 },
    };

    for (auto& c : cases)
    {
        Reader reader;
        ASSERT_TRUE (reader.read ({ { c.name, c.text } }));
        // The result is dereferenced directly, so a name in the cases has to be one that the table
        // knows.
        EXPECT_EQ (valueOf (reader.state.settings, *findInstanceSettingSpec (c.name)), c.expected)
            << c.name << " = " << c.text;
    }
}

TEST (ScrivetStateSettings, TimeSignatureIsTakenOnlyAsAValidPair)
{
    struct Case
    {
        const char *num, *den;
        int expectedNum, expectedDen;
    };

    // A number out of range rejects the whole pair: 7/6 gives 4/4 and loses its good 7 too. Text
    // that is no number is replaced first, so x/8 becomes 4/8, which is a valid pair and stays.
    const Case cases[] = { { "7", "8", 7, 8 }, { "7", "6", 4, 4 },   { "33", "4", 4, 4 },
                           { "0", "4", 4, 4 }, { "3", "32", 3, 32 }, { "x", "8", 4, 8 } };

    for (auto& c : cases)
    {
        Reader reader;
        ASSERT_TRUE (reader.read ({ { "timeSigNum", c.num }, { "timeSigDen", c.den } }));
        EXPECT_EQ (reader.state.settings.timeSigNum.load(), c.expectedNum) << c.num << "/" << c.den;
        EXPECT_EQ (reader.state.settings.timeSigDen.load(), c.expectedDen) << c.num << "/" << c.den;
    }
}

TEST (ScrivetStateSettings, DependentDefaultsAndPairs)
{
    {
        // The upper channel may not lie below the lower one: 8 is raised to 12, and the lower one
        // is not moved.
        Reader reader;
        ASSERT_TRUE (reader.read ({ { "multiChLo", "12" }, { "multiChHi", "8" } }));
        EXPECT_EQ (reader.state.settings.multiChLo.load(), 12);
        EXPECT_EQ (reader.state.settings.multiChHi.load(), 12);
    }
    {
        // "nan" counts as malformed and gives the default 60, while a real number too high is cut
        // to 84.
        Reader reader;
        ASSERT_TRUE (reader.read ({ { "uiEDORoot", "nan" } }));
        EXPECT_EQ (reader.state.settings.uiEDORoot.load(), 60.0);
        ASSERT_TRUE (reader.read ({ { "uiEDORoot", "100" } }));
        EXPECT_EQ (reader.state.settings.uiEDORoot.load(), 84.0);
    }
    {
        // The flag follows from whether the scale was given. The second read, without it, has to
        // take the flag back.
        Reader reader;
        ASSERT_TRUE (reader.read ({ { "scaleMode", "3" } }));
        EXPECT_TRUE (reader.state.settings.scaleKeyChosen.load());
        ASSERT_TRUE (reader.read ({}));
        EXPECT_FALSE (reader.state.settings.scaleKeyChosen.load());
    }
    {
        // Without an attribute of its own the flat spelling is worked out from the root. An
        // explicit value wins, as the last read shows for root 7.
        Reader reader;
        ASSERT_TRUE (reader.read ({ { "scaleRoot", "10" } }));
        EXPECT_TRUE (reader.state.settings.scaleFlats.load()); // B flat major
        ASSERT_TRUE (reader.read ({ { "scaleRoot", "5" } }));
        EXPECT_FALSE (reader.state.settings.scaleFlats.load()); // F: a natural root is never spelled as a flat
        ASSERT_TRUE (reader.read ({ { "scaleRoot", "7" } }));
        EXPECT_FALSE (reader.state.settings.scaleFlats.load()); // G major
        ASSERT_TRUE (reader.read ({ { "scaleRoot", "7" }, { "scaleFlats", "1" } }));
        EXPECT_TRUE (reader.state.settings.scaleFlats.load());
    }
    {
        // The stored loop end counts only together with the manual flag. Without the flag the same
        // 12 is passed over and the effective end is 16.
        Reader reader;
        ASSERT_TRUE (reader.read ({ { "loopEndManual", "1" }, { "loopEndBeat", "12" } }));
        EXPECT_EQ (reader.state.settings.loopEndEffective.load(), 12.0);
        ASSERT_TRUE (reader.read ({ { "loopEndBeat", "12" } }));
        EXPECT_EQ (reader.state.settings.loopEndEffective.load(), 16.0);
    }
}

TEST (ScrivetStateSettings, InstrumentChoiceFromItsFlags)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, const char*>> flags;
        InstanceSettings::InstrumentMode expected;
    };

    // Several flags may be set at once, so their rank matters: the built-in synth switched off
    // beats everything, then kit beats sampler, and sampler beats SoundFont. With no flags the
    // synth is chosen.
    const Case cases[] = {
        { {}, InstanceSettings::InstrumentMode::synth },
        { { { "useBuiltInSynth", "0" }, { "useKitMode", "1" } }, InstanceSettings::InstrumentMode::none },
        { { { "useBuiltInSynth", "1" }, { "useSamplerMode", "1" }, { "useKitMode", "1" } },
          InstanceSettings::InstrumentMode::kit },
        { { { "useSamplerMode", "1" }, { "useSoundFontMode", "1" } }, InstanceSettings::InstrumentMode::sampler },
        { { { "useSoundFontMode", "1" } }, InstanceSettings::InstrumentMode::soundFont },
    };

    for (auto& c : cases)
    {
        Reader reader;
        // Without this start value the first case, which gives no flag, could pass on the initial
        // value of a fresh state.
        reader.state.settings.instrumentMode = -1;
        ASSERT_TRUE (reader.read (c.flags));
        EXPECT_EQ (reader.state.settings.instrumentMode.load(), static_cast<int> (c.expected));
    }
}

TEST (ScrivetStateSettings, TempoIsReadOnlyByTheStandaloneBuild)
{
    ScrivetState::ReadOptions standalone;
    standalone.standalone = true;

    Reader reader;
    // Set by hand to show that a read without the standalone option leaves the tempo alone and
    // does not even reset it.
    reader.state.settings.tempoBpm = 133.0;
    ASSERT_TRUE (reader.read ({ { "tempoBpm", "90" } }));
    EXPECT_EQ (reader.state.settings.tempoBpm.load(), 133.0);

    ASSERT_TRUE (reader.read ({ { "tempoBpm", "10" } }, standalone));
    EXPECT_EQ (reader.state.settings.tempoBpm.load(), 20.0);
    ASSERT_TRUE (reader.read ({ { "tempoBpm", "0" } }, standalone));
    // Zero is treated like any other low number and raised to 20, not taken as "no tempo given".
    EXPECT_EQ (reader.state.settings.tempoBpm.load(), 20.0);
}

TEST (ScrivetStateSettings, FollowHostIsSavedAsItsValueAndIgnoringHostMidiEndsOnRead)
{
    for (const bool follow : { true, false })
    {
        ScrivetState writer;
        NoteSequence sequence;
        writer.settings.timeSigFollowHost = follow;
        writer.settings.midiInIgnoreHost = true;
        const auto root = writer.createStateXml (sequence);
        EXPECT_EQ (root->getStringAttribute ("timeSigFollowHost"), follow ? "1" : "0");
        EXPECT_EQ (root->getStringAttribute ("midiInIgnoreHost"), "1");

        ScrivetState reader;
        // Starts as true, and the text says "1" too, so the false found below can only come from
        // the read itself.
        reader.settings.midiInIgnoreHost = true;
        juce::String error;
        ASSERT_TRUE (reader.readStateXml (*root, sequence, {}, error));
        EXPECT_EQ (reader.settings.timeSigFollowHost.load(), follow);
        EXPECT_FALSE (reader.settings.midiInIgnoreHost.load());
    }
}

TEST (ScrivetStateSettings, ConditionalGroupsKeepTheirValuesWithoutTheirKey)
{
    // The two levels act as a pair of groups with separate keys: bisSfPreset opens the first and
    // bisSmpLevel the second. Without its key a group is not even reset to defaults, so the values
    // set here stay.
    Reader reader;
    reader.state.settings.bisSfLevel = 0.7f;
    reader.state.settings.sampler.bisSmpGlide = 33.0f;
    ASSERT_TRUE (reader.read ({ { "bisSfLevel", "0.2" }, { "bisSmpGlide", "10" } }));
    EXPECT_EQ (reader.state.settings.bisSfLevel.load(), 0.7f);
    EXPECT_EQ (reader.state.settings.sampler.bisSmpGlide.load(), 33.0f);

    ASSERT_TRUE (reader.read (
        { { "bisSfPreset", "3" }, { "bisSfLevel", "0.25" }, { "bisSmpLevel", "0.5" }, { "bisSmpGlide", "10" } }));
    EXPECT_EQ (reader.state.settings.bisSfLevel.load(), 0.25f);
    EXPECT_EQ (reader.state.settings.sampler.bisSmpGlide.load(), 10.0f);
}

TEST (ScrivetStateSettings, NegativeSoundFontPresetWithoutAFileReadsAsZero)
{
    Reader reader;
    ASSERT_TRUE (reader.read ({ { "bisSfPreset", "-4" } }));
    EXPECT_EQ (reader.state.settings.bisSfPreset.load(), 0);
    // Naming a file is enough to keep the negative preset; this test creates no file at that path.
    ASSERT_TRUE (reader.read ({ { "bisSfPreset", "-4" }, { "bisSfFile", "/sounds/a.sf2" } }));
    EXPECT_EQ (reader.state.settings.bisSfPreset.load(), -4);
}

TEST (ScrivetStateSettings, SampleSettingsTravelWithAnExistingSampleFile)
{
    testsupport::TemporaryFolder temp;
    const auto sample = temp.folder.getChildFile ("kick.wav");
    // The file only has to exist. Its content is no audio, and the settings are still taken.
    sample.replaceWithText ("x");

    Reader reader;
    // The pairs hold bare char pointers, so the string behind them needs a name and has to live
    // until the read is done.
    const auto path = sample.getFullPathName();
    ASSERT_TRUE (reader.read ({ { "bisSmpFile", path.toRawUTF8() }, { "bisSmpRoot", "48" }, { "bisSmpXfade", "64" } }));
    EXPECT_EQ (reader.state.settings.getText (&InstanceSettings::bisSmpFile), path);
    EXPECT_EQ (reader.state.settings.sampler.bisSmpRoot.load(), 48);
    EXPECT_EQ (reader.state.settings.sampler.bisSmpXfade.load(), 64);

    // A missing sample empties the sampler and leaves its file settings alone.
    const auto gone = temp.folder.getChildFile ("gone.wav").getFullPathName();
    ASSERT_TRUE (reader.read ({ { "bisSmpFile", gone.toRawUTF8() }, { "bisSmpRoot", "50" } }));
    EXPECT_TRUE (reader.state.settings.getText (&InstanceSettings::bisSmpFile).isEmpty());
    // The 50 given beside the missing sample is ignored, and the 48 from the read before stays.
    EXPECT_EQ (reader.state.settings.sampler.bisSmpRoot.load(), 48);
    EXPECT_FALSE (reader.state.createStateXml (reader.sequence)->hasAttribute ("bisSmpFile"));
}

TEST (ScrivetStateSettings, LaneLabelsAreTrimmedAndCut)
{
    Reader reader;
    ASSERT_TRUE (reader.read ({ { "lnVel", "  Velocity  " }, { "lnPan", "abcdefghijklmnopqrstuvwxyz0123" } }));
    EXPECT_EQ (reader.state.settings.getText (&InstanceSettings::lnVel), "Velocity");
    // The input has 30 characters and the first 24, a to x, are kept.
    EXPECT_EQ (reader.state.settings.getText (&InstanceSettings::lnPan), "abcdefghijklmnopqrstuvwx");
}

TEST (ScrivetStateSettings, AudioSideValuesAreLockFreeAtomics)
{
    // Checked when compiling, so a platform without lock-free atomics of these types fails to
    // build. An atomic that is not lock-free may wait on a lock, which an audio thread must not
    // do.
    static_assert (std::atomic<int>::is_always_lock_free);
    static_assert (std::atomic<bool>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<double>::is_always_lock_free);

    // A row without a field has nothing that the table could write by itself, so it has to be
    // marked as written by custom code.
    for (auto& spec : getInstanceSettingSpecs())
        EXPECT_TRUE (spec.hasField() || spec.write == Spec::Write::custom) << spec.name;
}
