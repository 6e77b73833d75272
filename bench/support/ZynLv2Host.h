/*
 * Loads an LV2 plug-in from its shared library, supplies the host features it asks for, and lets
 * the caller drive it block by block. After open() succeeds, each block is beginBlock(), any
 * addNoteOn() calls, the descriptor's own run(), then runWork(). Audio lands in left and right.
 * The ports, options and features are passed as addresses of this object's members, so it must
 * stay where it is while the plug-in is loaded.
 */
#pragma once

/*  A bare LV2 host for ZynAddSubFX (the Debian zynaddsubfx-lv2 package): no GUI, no state, the default patch.
    Used by the per-voice instruction count (voicecost/ZynVoiceCost.cpp) and by the benchmarks that set a
    figure of the plug-in beside ZynAddSubFX's. Work the plug-in schedules runs between blocks (runWork).
    Header only and free of JUCE, so that the voice-cost script builds its driver with a plain compiler call.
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

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ZynLv2Host
{
public:
    static constexpr const char* defaultPath = "/usr/lib/lv2/ZynAddSubFX.lv2/ZynAddSubFX.so";
    static constexpr const char* pluginUri = "http://zynaddsubfx.sourceforge.net";

    /** An atom sequence buffer for the event ports. */
    struct EventBuffer
    {
        static constexpr uint32_t capacity = 8192;
        /* Atoms are read as structs with 64-bit fields, hence the alignment to 8. */
        alignas (8) unsigned char bytes[capacity];

        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (bytes); }

        void clearForInput (LV2_URID sequenceType)
        {
            auto* s = sequence();
            s->atom.type = sequenceType;
            /* An atom's size leaves out its own header, so an empty sequence has the size of its
               body, 8 bytes, and not 0. */
            s->atom.size = sizeof (LV2_Atom_Sequence_Body);
            s->body.unit = 0;
            s->body.pad = 0;
        }

        void clearForOutput (LV2_URID chunkType)
        {
            auto* s = sequence();
            s->atom.type = chunkType;
            /* Before a run, an output port's size tells the plug-in how much room it has: 8192
               less the 8-byte header, so 8184. The plug-in overwrites it with what it wrote, so
               this is set again for each block. */
            s->atom.size = capacity - sizeof (LV2_Atom);
        }

        /* Appends behind the events already there, so clearForInput() must come first and frames
           must not go backwards. */
        void addMidi (LV2_URID midiType, uint32_t frame, unsigned char status, unsigned char data1, unsigned char data2)
        {
            auto* s = sequence();
            /* In an empty sequence the size is 8, so the first event starts at byte 16, after the
               atom header and the sequence body. */
            auto* event =
                reinterpret_cast<LV2_Atom_Event*> (bytes + sizeof (LV2_Atom) + lv2_atom_pad_size (s->atom.size));
            event->time.frames = frame;
            event->body.type = midiType;
            event->body.size = 3;
            auto* data = reinterpret_cast<unsigned char*> (event + 1);
            data[0] = status;
            data[1] = data1;
            data[2] = data2;
            /* The three data bytes are padded to 8, so an event takes 16 + 8 = 24 bytes and the
               size goes from 8 to 32 to 56. */
            s->atom.size = lv2_atom_pad_size (s->atom.size) + (uint32_t) sizeof (LV2_Atom_Event) + 8;
        }
    };

    ~ZynLv2Host() { close(); }

    /** Loads the plug-in and instantiates it at a rate and block size; an empty string when it ran, else why not. */
    std::string open (const std::string& path, double rate, int blockLength)
    {
        sampleRate = (float) rate;
        block = blockLength;
        /* RTLD_NOW makes an unresolved symbol fail here and not in the middle of a block;
           RTLD_LOCAL keeps the plug-in's symbols away from libraries loaded later. */
        library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        /* The early returns release nothing themselves; close(), which the destructor calls,
           handles a half-opened host. */
        if (library == nullptr)
            return "cannot load " + path + ": " + dlerror();

        auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));

        /* A library lists its plug-ins by index until it returns null. */
        for (uint32_t i = 0; entry != nullptr; ++i)
        {
            const auto* d = entry (i);

            if (d == nullptr)
                break;

            if (std::strcmp (d->URI, pluginUri) == 0)
                descriptor = d;
        }

        if (descriptor == nullptr)
            return std::string ("no ") + pluginUri + " in " + path;

        const LV2_URID atomInt = map (LV2_ATOM__Int);
        const LV2_URID atomFloat = map (LV2_ATOM__Float);
        /* The options point at the members block and sampleRate, so both are set before this.
           Equal minimum, maximum and nominal lengths promise the plug-in blocks of one size. The
           zeroed entry ends the list. */
        options = {
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt, &block },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &block },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &block },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &sampleRate },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
        };

        mapFeature = { LV2_URID__map, &uridMap };
        unmapFeature = { LV2_URID__unmap, &uridUnmap };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        scheduleFeature = { LV2_WORKER__schedule, &schedule };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        /* The list ends with a null pointer. The array itself is local, but the features it points
           at are members and live on with the instance. */
        const LV2_Feature* features[] = { &mapFeature,      &unmapFeature,   &optionsFeature,
                                          &scheduleFeature, &boundedFeature, nullptr };

        /* LV2 expects the bundle folder with its trailing slash, so the cut keeps it: a/b.so
           becomes a/. */
        const auto bundle = path.substr (0, path.find_last_of ('/') + 1);
        instance = descriptor->instantiate (descriptor, rate, bundle.c_str(), features);

        if (instance == nullptr)
            return "the plug-in did not instantiate";

        /* Both the function and the interface are optional; with worker null, runWork() does
           nothing. */
        worker = descriptor->extension_data != nullptr
                     ? static_cast<const LV2_Worker_Interface*> (descriptor->extension_data (LV2_WORKER__interface))
                     : nullptr;

        /* Sized before the ports are connected, since a later resize could move the data away from
           the connected address. */
        left.assign ((size_t) blockLength, 0.0f);
        right.assign ((size_t) blockLength, 0.0f);

        for (auto& s : slots)
            s = 0.5f;

        descriptor->connect_port (instance, 0, left.data());
        descriptor->connect_port (instance, 1, right.data());
        descriptor->connect_port (instance, 2, input.sequence());
        descriptor->connect_port (instance, 3, output.sequence());

        /* Slots 0 to 15 take ports 4 to 19, and port 20 follows separately. */
        for (uint32_t i = 0; i < 16; ++i)
            descriptor->connect_port (instance, 4 + i, &slots[i]);

        descriptor->connect_port (instance, 20, &oscPort);

        if (descriptor->activate != nullptr)
            descriptor->activate (instance);

        /* beginBlock() and addNoteOn() use these, so they only work after open() has succeeded. */
        sequenceType = map (LV2_ATOM__Sequence);
        chunkType = map (LV2_ATOM__Chunk);
        midiType = map (LV2_MIDI__MidiEvent);
        return {};
    }

    /* The instance is cleaned up before the library is closed, because its code lives in that
       library. Clearing both pointers makes a second call, such as the destructor's, do nothing. */
    void close()
    {
        if (instance != nullptr)
        {
            if (descriptor->deactivate != nullptr)
                descriptor->deactivate (instance);

            descriptor->cleanup (instance);
            instance = nullptr;
        }

        if (library != nullptr)
            dlclose (library);

        library = nullptr;
    }

    /** Empties the event ports for the next block; notes are added to input afterwards. */
    void beginBlock()
    {
        input.clearForInput (sequenceType);
        output.clearForOutput (chunkType);
    }

    void addNoteOn (int note, int velocity)
    {
        /* 0x90 is a note-on on the first MIDI channel. Every note sits at frame 0, so the order of
           calls within a block is free. */
        input.addMidi (midiType, 0, 0x90, (unsigned char) note, (unsigned char) velocity);
    }

    /** Runs the work the plug-in scheduled, then hands it the responses. */
    void runWork()
    {
        /* Loops because a response may schedule further work; it ends when a round leaves the
           queue empty. */
        while (worker != nullptr && ! queue.pending.empty())
        {
            /* The batch is taken out first, so work scheduled during the round goes into the
               emptied queue and does not change the vector being walked. */
            auto items = std::move (queue.pending);
            queue.pending.clear();
            Responses responses;

            for (auto& item : items)
                worker->work (instance, respond, &responses, (uint32_t) item.size(), item.data());

            for (auto& r : responses.items)
                if (worker->work_response != nullptr)
                    worker->work_response (instance, (uint32_t) r.size(), r.data());

            /* Called once per round, after all of its responses. */
            if (worker->end_run != nullptr)
                worker->end_run (instance);
        }
    }

    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::vector<float> left, right;

private:
    struct WorkQueue
    {
        std::vector<std::vector<char>> pending;
    };

    struct Responses
    {
        std::vector<std::vector<char>> items;
    };

    /* The bytes are copied because the plug-in's data need only last for the call. The queue has
       no lock, so run() and runWork() belong on the same thread. */
    static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
    {
        auto* pending = static_cast<WorkQueue*> (handle);
        const auto* bytes = static_cast<const char*> (data);
        pending->pending.emplace_back (bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }

    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
    {
        auto* responses = static_cast<Responses*> (handle);
        const auto* bytes = static_cast<const char*> (data);
        responses->items.emplace_back (bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }

    /* An ID is the URI's position plus one, as LV2 reserves 0 for no URI. The first URI gets 1,
       and asking for it again gives 1 again. */
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = *static_cast<std::vector<std::string>*> (handle);

        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        const auto& uris = *static_cast<const std::vector<std::string>*> (handle);
        /* ID 1 reads entry 0; 0 or an ID not yet given out returns null. */
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID map (const char* uri) { return mapUri (&uris, uri); }

    void* library = nullptr;
    /* Positions are the IDs, so entries are only ever appended. */
    std::vector<std::string> uris;
    /* Like schedule below, this holds the address of a member, so a copied host would still refer
       to the first one's data. */
    LV2_URID_Map uridMap { &uris, mapUri };
    LV2_URID_Unmap uridUnmap { &uris, unmapUri };
    WorkQueue queue;
    LV2_Worker_Schedule schedule { &queue, scheduleWork };
    const LV2_Worker_Interface* worker = nullptr;
    /* The options feature keeps the address of this vector's data, so it must not change while the
       instance lives. */
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, scheduleFeature {}, boundedFeature {};
    int32_t block = 0;
    float sampleRate = 0.0f;
    EventBuffer input, output;
    float slots[16] {};
    float oscPort = 0.0f;
    LV2_URID sequenceType = 0, chunkType = 0, midiType = 0;
};
