#include <gtest/gtest.h>

#include "model/platform/MtsEspClient.h"
#include "model/platform/SafeText.h"

#include <cmath>

using namespace velmora::model;

namespace
{
const juce::String fakeLibrary (VELMORA_FAKE_MTS_LIBRARY);

/** The controls of the stand-in master, reached through a handle of the test's own on the same library. */
struct FakeMaster
{
    FakeMaster()
    {
        library.open (fakeLibrary);
        setMaster = reinterpret_cast<void (*) (bool, const char*)> (library.getFunction ("fakeMtsSetMaster"));
        setOffset = reinterpret_cast<void (*) (int, double)> (library.getFunction ("fakeMtsSetOffsetCents"));
        setMultiChannel = reinterpret_cast<void (*) (bool)> (library.getFunction ("fakeMtsSetMultiChannel"));
        registeredClients = reinterpret_cast<int (*)()> (library.getFunction ("fakeMtsRegisteredClients"));
    }

    ~FakeMaster()
    {
        if (setMaster != nullptr)
        {
            setMaster (false, "");
            setMultiChannel (false);

            for (int note = 0; note < 128; ++note)
                setOffset (note, 0.0);
        }
    }

    bool isReady() const
    {
        return setMaster != nullptr && setOffset != nullptr && setMultiChannel != nullptr
               && registeredClients != nullptr;
    }

    juce::DynamicLibrary library;
    void (*setMaster) (bool, const char*) = nullptr;
    void (*setOffset) (int, double) = nullptr;
    void (*setMultiChannel) (bool) = nullptr;
    int (*registeredClients)() = nullptr;
};
} // namespace

TEST (MtsEspClient, WithoutALibraryThereIsNoMaster)
{
    const platform::MtsEspClient client (juce::StringArray { "/nonexistent/folder/libMTS.so", "libMTS.so", "" });

    EXPECT_FALSE (client.hasLibrary()) << "relative names are never searched";
    EXPECT_FALSE (client.hasMaster());
    EXPECT_TRUE (client.getScaleName().isEmpty());
    EXPECT_TRUE (client.getPitches().empty());
    EXPECT_EQ (client.getRetuningSemitones (64), 0.0);
    EXPECT_EQ (client.getFingerprint(), 0.0);

    const auto defaults = platform::MtsEspClient::defaultLibraryPaths();
    EXPECT_EQ (defaults, juce::StringArray ({ "/usr/local/lib/libMTS.so", "/usr/lib/libMTS.so" }));

    bool installed = false;

    for (const auto& path : defaults)
        installed = installed || juce::File (path).existsAsFile();

    if (! installed)
        EXPECT_FALSE (platform::MtsEspClient().hasMaster());
}

TEST (MtsEspClient, ALibraryMissingACallIsNotUsed)
{
    // the C library has none of the master's calls
    const platform::MtsEspClient client (
        juce::StringArray { "/lib/x86_64-linux-gnu/libm.so.6", "/lib/aarch64-linux-gnu/libm.so.6" });
    EXPECT_FALSE (client.hasLibrary());
    EXPECT_FALSE (client.hasMaster());
}

TEST (MtsEspClient, AFrequencyTooSmallForItsRatioStaysFinite)
{
    // Another process's table may hold any double: a frequency far below the note's, the smallest a double holds,
    // gives a ratio to 12-TET that is 0 in a double, though the frequency itself is above 0.
    FakeMaster fake;
    ASSERT_TRUE (fake.isReady()) << fakeLibrary;
    const platform::MtsEspClient client (juce::StringArray { fakeLibrary });
    ASSERT_TRUE (client.hasLibrary());
    fake.setMaster (true, "tiny");
    fake.setOffset (127, -1290796.09);

    EXPECT_NEAR (client.getRetuningSemitones (127), -12907.96, 0.01);
    const auto pitches = client.getPitches();
    ASSERT_EQ (pitches.size(), 128u);

    for (const auto pitch : pitches)
        EXPECT_TRUE (std::isfinite (pitch));

    EXPECT_TRUE (std::isfinite (client.getFingerprint()));
}

TEST (MtsEspClient, AScaleNameThatIsNotUtf8IsReadAsWellFormedText)
{
    FakeMaster fake;
    ASSERT_TRUE (fake.isReady()) << fakeLibrary;
    const platform::MtsEspClient client (juce::StringArray { fakeLibrary });
    ASSERT_TRUE (client.hasLibrary());
    fake.setMaster (true, "Just \xff\xc3 scale \xe2\x82");

    const auto name = client.getScaleName();
    EXPECT_TRUE (isStrictUtf8 (name.toRawUTF8(), name.getNumBytesAsUTF8())) << name;
    EXPECT_TRUE (name.startsWith ("Just ") && name.contains (" scale ")) << name;
}

TEST (MtsEspClient, AFakeMasterReportsItsPitchesAndIsLeftCleanly)
{
    FakeMaster fake;
    ASSERT_TRUE (fake.isReady()) << fakeLibrary;
    EXPECT_EQ (fake.registeredClients(), 0);

    {
        const platform::MtsEspClient client (juce::StringArray { "/nonexistent/libMTS.so", fakeLibrary });
        ASSERT_TRUE (client.hasLibrary());
        EXPECT_EQ (client.getLibraryPath(), fakeLibrary);
        EXPECT_EQ (fake.registeredClients(), 1);

        // registered, but no master running yet: 12-TET
        EXPECT_FALSE (client.hasMaster());
        EXPECT_TRUE (client.getPitches().empty());
        EXPECT_EQ (client.getFingerprint(), 0.0);

        // a running master at plain 12-TET changes nothing
        fake.setMaster (true, "");
        EXPECT_TRUE (client.hasMaster());
        EXPECT_TRUE (client.getScaleName().isEmpty());
        EXPECT_NEAR (client.getFingerprint(), 0.0, 1.0e-9);
        ASSERT_EQ (client.getPitches().size(), 128u);

        // a 5-limit major third on E
        fake.setMaster (true, "5-limit JI");
        fake.setOffset (64, -13.686);
        EXPECT_EQ (client.getScaleName(), "5-limit JI");
        EXPECT_NEAR (client.getRetuningSemitones (64), -0.13686, 1.0e-9);
        EXPECT_NEAR (client.getRetuningSemitones (60), 0.0, 1.0e-9);

        const auto pitches = client.getPitches();
        ASSERT_EQ (pitches.size(), 128u);
        EXPECT_NEAR (pitches[64], 63.86314, 1.0e-9);
        EXPECT_NEAR (pitches[0], 0.0, 1.0e-9);
        EXPECT_NEAR (pitches[127], 127.0, 1.0e-9);

        double expected = 0.0;

        for (int note = 0; note < 128; ++note)
            expected = (note + 1) * (note == 64 ? -0.13686 : 0.0) + expected * 1.000001;

        EXPECT_NEAR (client.getFingerprint(), expected, 1.0e-9);

        // the multi-channel table, when the master says it is in use (the fake's sounds a semitone higher)
        fake.setMultiChannel (true);
        EXPECT_NEAR (client.getRetuningSemitones (60), 1.0, 1.0e-9);
        EXPECT_NEAR (client.getPitches()[64], 64.86314, 1.0e-9);

        EXPECT_EQ (client.getRetuningSemitones (-1), 0.0);
        EXPECT_EQ (client.getRetuningSemitones (128), 0.0);
    }

    EXPECT_EQ (fake.registeredClients(), 0) << "the client deregisters when it goes";

    {
        const platform::MtsEspClient first (juce::StringArray { fakeLibrary });
        const platform::MtsEspClient second (juce::StringArray { fakeLibrary });
        EXPECT_EQ (fake.registeredClients(), 2);
    }

    EXPECT_EQ (fake.registeredClients(), 0);
}
