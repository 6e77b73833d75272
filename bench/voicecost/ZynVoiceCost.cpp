/*  A bare LV2 host for ZynAddSubFX (the Debian zynaddsubfx-lv2 package), used only to count the
    instructions its default patch spends per voice and sample under callgrind. No GUI, no state:
    the plug-in starts on its default patch.

        ZynVoiceCost <plugin.so> <notes> <warm-up blocks> <measured blocks>

    Sends <notes> note-ons (channel 1, notes 48, 50, 52 ..., velocity 100) in the first block, runs
    the warm-up blocks, then the measured blocks through measuredRun(), the one function callgrind
    collects (--collect-atstart=no --toggle-collect=measuredRun). 48 kHz, 512-sample blocks. Prints
    the RMS of the last block so a silent run is noticed. See scripts/synth-voice-cost.sh.
*/

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr const char* pluginUri = "http://zynaddsubfx.sourceforge.net";

std::vector<std::string> uris;

LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);

    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

const char* unmapUri (LV2_URID_Unmap_Handle, LV2_URID urid)
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

/** Work the plug-in schedules is run between blocks, outside the measured function. */
struct WorkQueue
{
    std::vector<std::vector<char>> pending;
};

LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    auto* queue = static_cast<WorkQueue*> (handle);
    const auto* bytes = static_cast<const char*> (data);
    queue->pending.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

struct Responses
{
    std::vector<std::vector<char>> items;
};

LV2_Worker_Status respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    auto* responses = static_cast<Responses*> (handle);
    const auto* bytes = static_cast<const char*> (data);
    responses->items.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

/** An atom sequence buffer for the event ports. */
struct EventBuffer
{
    static constexpr uint32_t capacity = 8192;
    alignas (8) unsigned char bytes[capacity];

    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (bytes); }

    void clearForInput (LV2_URID sequenceType)
    {
        auto* s = sequence();
        s->atom.type = sequenceType;
        s->atom.size = sizeof (LV2_Atom_Sequence_Body);
        s->body.unit = 0;
        s->body.pad = 0;
    }

    void clearForOutput (LV2_URID chunkType)
    {
        auto* s = sequence();
        s->atom.type = chunkType;
        s->atom.size = capacity - sizeof (LV2_Atom);
    }

    void addMidi (LV2_URID midiType, uint32_t frame, unsigned char status, unsigned char data1, unsigned char data2)
    {
        auto* s = sequence();
        auto* event = reinterpret_cast<LV2_Atom_Event*> (bytes + sizeof (LV2_Atom) + lv2_atom_pad_size (s->atom.size));
        event->time.frames = frame;
        event->body.type = midiType;
        event->body.size = 3;
        auto* data = reinterpret_cast<unsigned char*> (event + 1);
        data[0] = status;
        data[1] = data1;
        data[2] = data2;
        s->atom.size = lv2_atom_pad_size (s->atom.size) + (uint32_t) sizeof (LV2_Atom_Event) + 8;
    }
};

const LV2_Descriptor* descriptor = nullptr;
LV2_Handle instance = nullptr;
} // namespace

/** The only function callgrind collects: one block of the plug-in. */
extern "C" __attribute__ ((noinline)) void measuredRun (uint32_t frames) { descriptor->run (instance, frames); }

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s <plugin.so> <notes> <warm-up blocks> <measured blocks>\n", argv[0]);
        return 2;
    }

    const int numNotes = std::atoi (argv[2]);
    const int warmUpBlocks = std::atoi (argv[3]);
    const int measuredBlocks = std::atoi (argv[4]);

    void* library = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }

    auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));

    for (uint32_t i = 0; entry != nullptr; ++i)
    {
        const auto* d = entry (i);

        if (d == nullptr)
            break;

        if (std::strcmp (d->URI, pluginUri) == 0)
            descriptor = d;
    }

    if (descriptor == nullptr)
    {
        std::fprintf (stderr, "no %s in %s\n", pluginUri, argv[1]);
        return 1;
    }

    LV2_URID_Map map { nullptr, mapUri };
    LV2_URID_Unmap unmap { nullptr, unmapUri };
    WorkQueue queue;
    LV2_Worker_Schedule schedule { &queue, scheduleWork };

    const LV2_URID atomInt = mapUri (nullptr, LV2_ATOM__Int);
    const LV2_URID atomFloat = mapUri (nullptr, LV2_ATOM__Float);
    const int32_t block = blockSize;
    const float rate = (float) sampleRate;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt,
          &block },
        { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &block },
        { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &block },
        { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &rate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };

    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, (void*) options };
    const LV2_Feature scheduleFeature { LV2_WORKER__schedule, &schedule };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature,      &unmapFeature,   &optionsFeature,
                                      &scheduleFeature, &boundedFeature, nullptr };

    const std::string bundle = [&]
    {
        std::string path = argv[1];
        return path.substr (0, path.find_last_of ('/') + 1);
    }();

    instance = descriptor->instantiate (descriptor, sampleRate, bundle.c_str(), features);

    if (instance == nullptr)
    {
        std::fprintf (stderr, "the plug-in did not instantiate\n");
        return 1;
    }

    const auto* worker =
        descriptor->extension_data != nullptr
            ? static_cast<const LV2_Worker_Interface*> (descriptor->extension_data (LV2_WORKER__interface))
            : nullptr;

    std::vector<float> left (blockSize), right (blockSize);
    static EventBuffer input, output;
    float slots[16];
    float oscPort = 0.0f;

    for (auto& s : slots)
        s = 0.5f;

    descriptor->connect_port (instance, 0, left.data());
    descriptor->connect_port (instance, 1, right.data());
    descriptor->connect_port (instance, 2, input.sequence());
    descriptor->connect_port (instance, 3, output.sequence());

    for (uint32_t i = 0; i < 16; ++i)
        descriptor->connect_port (instance, 4 + i, &slots[i]);

    descriptor->connect_port (instance, 20, &oscPort);

    if (descriptor->activate != nullptr)
        descriptor->activate (instance);

    const LV2_URID sequenceType = mapUri (nullptr, LV2_ATOM__Sequence);
    const LV2_URID chunkType = mapUri (nullptr, LV2_ATOM__Chunk);
    const LV2_URID midiType = mapUri (nullptr, LV2_MIDI__MidiEvent);

    auto runWork = [&]
    {
        while (worker != nullptr && ! queue.pending.empty())
        {
            auto items = std::move (queue.pending);
            queue.pending.clear();
            Responses responses;

            for (auto& item : items)
                worker->work (instance, respond, &responses, (uint32_t) item.size(), item.data());

            for (auto& r : responses.items)
                if (worker->work_response != nullptr)
                    worker->work_response (instance, (uint32_t) r.size(), r.data());

            if (worker->end_run != nullptr)
                worker->end_run (instance);
        }
    };

    for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
    {
        input.clearForInput (sequenceType);
        output.clearForOutput (chunkType);

        if (b == 0)
            for (int i = 0; i < numNotes; ++i)
                input.addMidi (midiType, 0, 0x90, (unsigned char) (48 + 2 * i), 100);

        if (b < warmUpBlocks)
            descriptor->run (instance, blockSize);
        else
            measuredRun (blockSize);

        runWork();
    }

    double sum = 0.0;

    for (int i = 0; i < blockSize; ++i)
        sum += (double) left[(size_t) i] * left[(size_t) i] + (double) right[(size_t) i] * right[(size_t) i];

    std::printf ("last block RMS %.6f\n", std::sqrt (sum / (2.0 * blockSize)));

    if (descriptor->deactivate != nullptr)
        descriptor->deactivate (instance);

    descriptor->cleanup (instance);
    return 0;
}
