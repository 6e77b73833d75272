/*  The resident memory of one plug-in after it is loaded and has played for a second, each in a fresh process so
    that neither inherits the other's heap or pages.

        velmora_resident_probe zyn
        velmora_resident_probe <Velmora.vst3 folder | LV2 folder>

    "zyn" loads ZynAddSubFX (the Debian zynaddsubfx-lv2 package) in the bare host of support/ZynLv2Host.h; a path
    loads the built plug-in in the framework's own host, as a host does. Either is prepared at 48 kHz in 512-sample
    blocks, gets four note-ons in its first block with the host's transport playing, and runs a second of blocks
    paced at real time on an audio thread while the main thread runs the message loop. Prints "base_kb", the process's resident kilobytes before the load, and "rss_kb", "anon_kb"
    and "file_kb" after the second (from /proc/self/smaps_rollup), with "allocated_kb", what the process then has
    allocated (malloc's count, resident or not). With VELMORA_RESIDENT_MAPS set it also prints the
    resident kilobytes of each mapping, largest first, to stderr; with VELMORA_RESIDENT_EXIT set it ends there, the
    plug-in still loaded, for a heap profiler's list of what was never freed.
*/

#include "../support/BenchPlayingHead.h"
#include "../support/ZynLv2Host.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int notes[] = { 48, 55, 60, 64 };

/** A field of /proc/self/smaps_rollup in kB, or -1. */
long rollupKb (const std::string& field)
{
    std::ifstream rollup ("/proc/self/smaps_rollup");
    std::string line;

    while (std::getline (rollup, line))
        if (line.rfind (field + ":", 0) == 0)
            return std::atol (line.c_str() + field.size() + 1);

    return -1;
}

/** Prints each mapping's resident kB (summed by the mapped file, or its kind), largest first. */
void printMappings()
{
    std::ifstream smaps ("/proc/self/smaps");
    std::map<std::string, long> byName;
    std::string line, name;

    while (std::getline (smaps, line))
    {
        if (! line.empty() && std::isxdigit ((unsigned char) line[0]) && line.find ('-') < 20)
        {
            std::istringstream fields (line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline (fields, name);
            name.erase (0, name.find_first_not_of (' '));
            name = (name.empty() ? std::string ("[anon]") : name) + " " + perms;
        }
        else if (line.rfind ("Rss:", 0) == 0)
        {
            byName[name] += std::atol (line.c_str() + 4);
        }
    }

    std::vector<std::pair<long, std::string>> sorted;

    for (const auto& [mapping, kb] : byName)
        if (kb > 0)
            sorted.emplace_back (kb, mapping);

    std::sort (sorted.rbegin(), sorted.rend());

    for (const auto& [kb, mapping] : sorted)
        std::fprintf (stderr, "%8ld kB  %s\n", kb, mapping.c_str());
}

using benchsupport::PlayingHead;

std::unique_ptr<juce::AudioPluginInstance> loadBuilt (const juce::File& plugin, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (plugin.getFileExtension() == ".vst3")
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (types, plugin.getFullPathName());
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        format->searchPathsForPlugins (juce::FileSearchPath (plugin.getFullPathName()), true, false);
        format->findAllTypesForFile (types, "https://velmora.app/plugins/velmora");
    }

    if (types.isEmpty())
    {
        error = "no plug-in in " + plugin.getFullPathName();
        return {};
    }

    return format->createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}

/** Runs a second of blocks paced at real time on an audio thread of its own, block() running one, while this
    (the message) thread runs the message loop as a host's does. */
template <typename Block>
void playOneSecond (Block&& block)
{
    std::atomic<bool> finished { false };
    std::thread audio (
        [&]
        {
            const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
            auto next = std::chrono::steady_clock::now();

            for (int b = 0; b < (int) (sampleRate / blockSize) + 1; ++b)
            {
                block (b);
                next += period;
                std::this_thread::sleep_until (next);
            }

            finished.store (true);
        });

    while (! finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    audio.join();
}

void printResident (long baseKb)
{
    const auto heap = mallinfo2();
    std::printf ("base_kb %ld\nrss_kb %ld\nanon_kb %ld\nfile_kb %ld\nallocated_kb %ld\n", baseKb, rollupKb ("Rss"),
                 rollupKb ("Anonymous"), rollupKb ("Rss") - rollupKb ("Anonymous"),
                 (long) ((heap.uordblks + heap.hblkhd) / 1024));

    if (std::getenv ("VELMORA_RESIDENT_MAPS") != nullptr)
        printMappings();

    // For a heap profiler: what is allocated now is what it reports as never freed.
    if (std::getenv ("VELMORA_RESIDENT_EXIT") != nullptr)
    {
        std::fflush (stdout);
        std::exit (0);
    }
}

int playZyn()
{
    const auto base = rollupKb ("Rss");
    ZynLv2Host zyn;

    if (const auto error = zyn.open (ZynLv2Host::defaultPath, sampleRate, blockSize); ! error.empty())
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }

    playOneSecond (
        [&] (int b)
        {
            zyn.beginBlock();

            if (b == 0)
                for (const int note : notes)
                    zyn.addNoteOn (note, 100);

            zyn.descriptor->run (zyn.instance, (uint32_t) blockSize);
            zyn.runWork();
        });

    printResident (base);
    return 0;
}

int playBuilt (const juce::File& plugin)
{
    const auto base = rollupKb ("Rss");
    juce::String error;
    auto instance = loadBuilt (plugin, error);

    if (instance == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return 1;
    }

    PlayingHead head;
    instance->setPlayHead (&head);
    instance->prepareToPlay (sampleRate, blockSize);
    const auto channels = juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> audio (channels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);

    playOneSecond (
        [&] (int b)
        {
            audio.clear();
            midi.clear();

            if (b == 0)
                for (const int note : notes)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            instance->processBlock (audio, midi);
            head.ppq += 2.0 * blockSize / sampleRate;
        });

    printResident (base);
    instance->releaseResources();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s zyn | <plug-in>\n", argv[0]);
        return 2;
    }

    // Like the benchmarks, never the real user's folders.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("velmora-resident-home", {}, false);
    home.getChildFile (".config").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = std::string (argv[1]) == "zyn" ? playZyn() : playBuilt (juce::File (argv[1]));
    }

    home.deleteRecursively();
    return result;
}
