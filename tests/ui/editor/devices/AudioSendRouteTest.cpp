/*
 * Pins the exact sentence describeAudioSendRoute builds from a bus index and a host type. One test
 * walks a table of hosts and buses and compares whole texts, put together from shared openings and
 * a bus letter. The other leaves the host out and compares the result with that for a
 * default-constructed PluginHostType.
 */
#include <gtest/gtest.h>

#include "ui/editor/devices/AudioSendRoute.h"

namespace velmora::ui
{
namespace audiosendroutetest
{
juce::PluginHostType hostOf (juce::PluginHostType::HostType type)
{
    // The constructor detects the process the test runs in; overwriting the public type field
    // afterwards makes the result depend on the row alone.
    juce::PluginHostType host;
    host.type = type;
    return host;
}
} // namespace audiosendroutetest

TEST (AudioSendRoute, EachHostGetsItsOwnWordingWithTheSendOfTheBus)
{
    using H = juce::PluginHostType;
    const juce::String generic = "Side-chain your mic into this instrument if your host offers it, or add ";
    const juce::String steinberg =
        "Route your mic into this instrument's side-chain input if your host offers one, or ";
    const juce::String live = "Audio From on this device (if shown) -> your mic track, or ";

    struct Row
    {
        H::HostType host;
        int bus;
        juce::String text;
    };

    // Bus 0 reads as A and bus 7 as H. Indices outside 0 to 7 go to the nearest end: 8 and 9 give
    // H, -1 gives A.
    const std::vector<Row> rows {
        { H::FruityLoops, 0, "Add Velmora Audio Send on bus A to your mic's mixer track" },
        { H::AppleGarageBand, 1, "Add Velmora Audio Send on bus B to your mic track" },
        { H::AppleLogic, 3, "Side Chain menu (top of this window) -> your mic track, or Velmora Audio Send on bus D" },
        { H::Reaper, 2, "Send your mic track here (input pins 1/2), or Velmora Audio Send on bus C" },
        { H::AbletonLive9, 4, live + "Velmora Audio Send on bus E" },
        { H::AbletonLiveGeneric, 7, live + "Velmora Audio Send on bus H" },
        { H::BitwigStudio, 5, steinberg + "Velmora Audio Send on bus F" },
        { H::SteinbergCubase10_5, 6, steinberg + "Velmora Audio Send on bus G" },
        { H::SteinbergCubase5Bridged, 0, steinberg + "Velmora Audio Send on bus A" },
        { H::SteinbergNuendo5, 1, steinberg + "Velmora Audio Send on bus B" },
        { H::StudioOne, 2, steinberg + "Velmora Audio Send on bus C" },
        { H::Ardour, 2, generic + "Velmora Audio Send on bus C" },
        { H::SteinbergWavelab8, 3, generic + "Velmora Audio Send on bus D" },
        { H::UnknownHost, 9, generic + "Velmora Audio Send on bus H" },
        { H::UnknownHost, -1, generic + "Velmora Audio Send on bus A" },
        { H::Reaper, 8, "Send your mic track here (input pins 1/2), or Velmora Audio Send on bus H" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (describeAudioSendRoute (row.bus, audiosendroutetest::hostOf (row.host)), row.text)
            << "host " << (int) row.host << ", bus " << row.bus;
}

TEST (AudioSendRoute, TheRunningHostIsTheFrameworksDetection)
{
    // A test runner is no host the table names
    EXPECT_EQ (describeAudioSendRoute (2), describeAudioSendRoute (2, juce::PluginHostType()));
    // The ending "or add" belongs to the generic wording; the Steinberg and Live openings go from
    // "or" straight to the name, so this tells the fallback from them.
    EXPECT_TRUE (describeAudioSendRoute (2).endsWith ("or add Velmora Audio Send on bus C"));
}

} // namespace velmora::ui
