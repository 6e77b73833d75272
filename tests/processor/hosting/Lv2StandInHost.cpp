/*
 * Drives one LV2 plug-in through lilv: construction loads a bundle, instantiates its first
 * declared plug-in, connects the ports and activates it. A failure on the way leaves an error text
 * and no instance, after which running a block yields no MIDI and restoring state returns false.
 * For each block the position and MIDI are forged into one atom sequence, the plug-in runs, and
 * the MIDI events are picked out of its output sequence. The URI map, port buffers and feature
 * list stay at fixed addresses because the plug-in is given pointers to them.
 */
#include "processor/hosting/Lv2StandInHost.h"

#include "support/HostedPluginFixture.h"

// The lilv and LV2 headers that JUCE builds its LV2 host from; the library is linked with it.
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <string>

using namespace velmora::model;

namespace testsupport
{
namespace
{
// 65536 bytes for each direction, held as 8192 eight-byte words.
constexpr size_t atomBufferBytes = 1 << 16;

/** An atom sequence buffer, aligned as atoms must be. */
struct AtomBuffer
{
    std::vector<std::uint64_t> words = std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));

    LV2_Atom_Sequence* sequence() noexcept { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
};
} // namespace

// Holds pointers into itself (the map handles, the feature data, the connected ports), so an Impl
// must stay where it was constructed; the owner keeps it behind a unique_ptr.
struct Lv2StandInHost::Impl
{
    double sampleRate;
    int blockSize;
    juce::String error, pluginUri;

    // A URID is the index here plus one, so entries may only be appended: removing or reordering
    // them would change the meaning of ids already handed out.
    std::vector<std::string> uris;
    LV2_URID_Map map { this,
                       [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<Impl*> (h)->urid (uri); } };
    LV2_URID_Unmap unmap { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id)
                           {
                               auto& all = static_cast<Impl*> (h)->uris;
                               // Id 0 and ids not yet assigned give null.
                               return id >= 1 && id <= all.size() ? all[id - 1].c_str() : nullptr;
                           } };

    std::int32_t blockLength = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &map }, unmapFeature { LV2_URID__unmap, &unmap },
        optionsFeature { LV2_OPTIONS__options, nullptr }, boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features;

    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    bool active = false;

    std::vector<std::vector<float>> audio;
    // Indexed by port number, not by a count of control ports; the slots of audio and atom ports
    // stay unused at 0. Its size must not change once the ports are connected, since the plug-in
    // reads and writes these floats directly.
    std::vector<float> controls;
    // Stays -1 when no port carries the freeWheeling designation.
    int freeWheelingPort = -1;
    AtomBuffer input, output;
    LV2_Atom_Forge forge {};
    juce::String stateText;

    Impl (double rate, int size)
        : sampleRate (rate)
        , blockSize (size)
        , blockLength (size)
    {
        // The first URI mapped, so it gets URID 1; the maximum and minimum block length below get
        // 2 and 3.
        const auto intType = urid (LV2_ATOM__Int);
        // Minimum and maximum both point at blockLength, which announces a fixed block size. The
        // zeroed third entry ends the list.
        options = { { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), intType,
                      &blockLength },
                    { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), intType,
                      &blockLength },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        // Taken only now, because the assignment above allocates the array this points to.
        optionsFeature.data = options.data();
        // The feature array is null-terminated, as LV2 requires.
        features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };
        lv2_atom_forge_init (&forge, &map);
    }

    ~Impl()
    {
        // The instance goes before the world it came from, and is deactivated first only if load
        // got as far as activating it.
        if (instance != nullptr)
        {
            if (active)
                lilv_instance_deactivate (instance);

            lilv_instance_free (instance);
        }

        if (world != nullptr)
            lilv_world_free (world);
    }

    // Looks the URI up linearly and appends it when it is new, so the same text always gives the
    // same id. Ids start at 1 because LV2 reserves 0 for "no URID".
    LV2_URID urid (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    void load (const juce::File& bundle)
    {
        const auto declared = lv2PluginUris (bundle);

        if (declared.isEmpty())
        {
            error = "no LV2 plug-in declared in " + bundle.getFullPathName();
            return;
        }

        pluginUri = declared[0];
        world = lilv_world_new();
        // The trailing slash matters: lilv expects a bundle URI to end with one.
        auto* bundleNode = lilv_new_file_uri (world, nullptr, (bundle.getFullPathName() + "/").toRawUTF8());
        lilv_world_load_bundle (world, bundleNode);
        lilv_node_free (bundleNode);

        auto* uriNode = lilv_new_uri (world, pluginUri.toRawUTF8());
        // The world owns the plug-in description, so only the node used for the lookup is freed.
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
        lilv_node_free (uriNode);

        if (plugin == nullptr)
        {
            error = "lilv does not find " + pluginUri;
            return;
        }

        instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

        if (instance == nullptr)
        {
            error = "the plug-in did not instantiate";
            return;
        }

        // Ports are connected before activation, so the plug-in never runs with an unset buffer
        // pointer.
        connectPorts (*plugin);
        lilv_instance_activate (instance);
        active = true;
    }

    void connectPorts (const LilvPlugin& plugin)
    {
        auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        auto* enabled = lilv_new_uri (world, LV2_CORE_PREFIX "enabled");
        auto* designationKey = lilv_new_uri (world, LV2_CORE__designation);
        auto* freeWheeling = lilv_new_uri (world, LV2_CORE__freeWheeling);
        const auto numPorts = lilv_plugin_get_num_ports (&plugin);
        std::vector<float> defaults (numPorts, 0.0f);
        // Only the defaults are asked for; lilv writes NaN for a port that declares none, which
        // becomes 0 below.
        lilv_plugin_get_port_ranges_float (&plugin, nullptr, nullptr, defaults.data());
        controls.assign (numPorts, 0.0f);
        audio.reserve (numPorts);

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (&plugin, i);
            const auto isInput = lilv_port_is_a (&plugin, port, inputClass);

            if (lilv_port_is_a (&plugin, port, audioClass))
            {
                // Inputs and outputs alike get a buffer of blockSize samples, which is why run
                // clamps its length to that.
                audio.emplace_back ((size_t) blockSize, 0.0f);
                lilv_instance_connect_port (instance, i, audio.back().data());
            }
            else if (lilv_port_is_a (&plugin, port, atomClass))
            {
                // Atom ports share one buffer per direction, whatever their number.
                lilv_instance_connect_port (instance, i, isInput ? input.sequence() : output.sequence());
            }
            else
            {
                // Control ports: their defaults, and the plug-in switched on.
                auto* designation = lilv_port_get (&plugin, port, designationKey);
                controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];

                // Overrides the declared default, so a plug-in whose enabled port defaults to 0
                // still runs switched on.
                if (designation != nullptr && lilv_node_equals (designation, enabled))
                    controls[i] = 1.0f;

                if (designation != nullptr && lilv_node_equals (designation, freeWheeling))
                    freeWheelingPort = (int) i;

                lilv_node_free (designation);
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
        }

        for (auto* node : { audioClass, atomClass, inputClass, enabled, designationKey, freeWheeling })
            lilv_node_free (node);
    }

    // Rebuilds the input sequence from the start of the buffer, so nothing carries over from the
    // previous block. MIDI events are written in the order given, without sorting by sample
    // position.
    void writeInput (const std::optional<Lv2Position>& position, const std::vector<Lv2MidiEvent>& midiIn)
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (input.words.data()), atomBufferBytes);
        LV2_Atom_Forge_Frame sequenceFrame;
        // Unit 0 means the time stamps count frames.
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

        if (position.has_value())
        {
            const auto& p = *position;
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame objectFrame;
            lv2_atom_forge_object (&forge, &objectFrame, 0, urid (LV2_TIME__Position));

            // The forge writes an atom:Object header; only its type is changed here, and the
            // properties that follow are laid out the same way.
            if (p.blank)
                lv2_atom_forge_deref (&forge, objectFrame.ref)->type = urid (LV2_ATOM__Blank);

            if (p.frame)
            {
                lv2_atom_forge_key (&forge, urid (LV2_TIME__frame));
                lv2_atom_forge_long (&forge, *p.frame);
            }

            // Speed is the one property sent with every position; the others depend on their
            // optional being set.
            lv2_atom_forge_key (&forge, urid (LV2_TIME__speed));
            lv2_atom_forge_float (&forge, p.speed);

            const auto addFloat = [this] (const char* key, const std::optional<float>& value)
            {
                if (value)
                {
                    lv2_atom_forge_key (&forge, urid (key));
                    lv2_atom_forge_float (&forge, *value);
                }
            };

            addFloat (LV2_TIME__barBeat, p.barBeat);

            if (p.beat)
            {
                lv2_atom_forge_key (&forge, urid (LV2_TIME__beat));
                lv2_atom_forge_double (&forge, *p.beat);
            }

            if (p.bar)
            {
                lv2_atom_forge_key (&forge, urid (LV2_TIME__bar));
                lv2_atom_forge_long (&forge, *p.bar);
            }

            if (p.beatUnit)
            {
                lv2_atom_forge_key (&forge, urid (LV2_TIME__beatUnit));
                lv2_atom_forge_int (&forge, *p.beatUnit);
            }

            addFloat (LV2_TIME__beatsPerBar, p.beatsPerBar);
            addFloat (LV2_TIME__beatsPerMinute, p.beatsPerMinute);
            // Closes the object, so the MIDI events that follow belong to the sequence and not to
            // it.
            lv2_atom_forge_pop (&forge, &objectFrame);
        }

        for (const auto& event : midiIn)
        {
            lv2_atom_forge_frame_time (&forge, event.samplePosition);
            lv2_atom_forge_atom (&forge, (uint32_t) event.bytes.size(), urid (LV2_MIDI__MidiEvent));
            // Pads the body to eight bytes while the atom's size stays exact: a 3-byte note takes
            // 8 bytes of time stamp, 8 of atom header and 3 of data, padded from 19 to 24.
            lv2_atom_forge_write (&forge, event.bytes.data(), (uint32_t) event.bytes.size());
        }

        lv2_atom_forge_pop (&forge, &sequenceFrame);

        // The output sequence offers its whole capacity, as a host hands it over.
        auto* out = output.sequence();
        // The size excludes the atom header: 65536 - 8 = 65528 bytes. It is set again for each
        // block because the plug-in replaces it with the size of what it wrote.
        out->atom.size = (uint32_t) (atomBufferBytes - sizeof (LV2_Atom));
        out->atom.type = urid (LV2_ATOM__Chunk);
    }
};

Lv2StandInHost::Lv2StandInHost (const juce::File& bundle, double sampleRate, int blockSize)
    : impl (std::make_unique<Impl> (sampleRate, blockSize))
{
    // A failed load does not throw; callers learn of it from getError.
    impl->load (bundle);
}

Lv2StandInHost::~Lv2StandInHost() = default;

juce::String Lv2StandInHost::getError() const { return impl->error; }

bool Lv2StandInHost::restoreState (const juce::String& stateText)
{
    if (impl->instance == nullptr)
        return false;

    const auto* state = static_cast<const LV2_State_Interface*> (
        lilv_instance_get_extension_data (impl->instance, LV2_STATE__interface));

    if (state == nullptr || state->restore == nullptr)
        return false;

    // Kept in the Impl so that the pointer retrieve returns outlives the callback.
    impl->stateText = stateText;

    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) -> const void*
    {
        auto& self = *static_cast<Impl*> (handle);

        // Any other key counts as not stored.
        if (key != self.urid ((self.pluginUri + ":StateString").toRawUTF8()))
            return nullptr;

        *size = self.stateText.getNumBytesAsUTF8() + 1;
        *type = self.urid (LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // The size reported above includes the terminating zero: "abc" gives 4.
        return self.stateText.toRawUTF8();
    };

    return state->restore (lilv_instance_get_handle (impl->instance), retrieve, impl.get(), 0, impl->features.data())
           == LV2_STATE_SUCCESS;
}

void Lv2StandInHost::setFreeWheeling (bool on)
{
    // Takes effect at the next run, when the plug-in reads the port; does nothing when there is no
    // such port.
    if (impl->freeWheelingPort >= 0)
        impl->controls[(size_t) impl->freeWheelingPort] = on ? 1.0f : 0.0f;
}

std::vector<Lv2MidiEvent> Lv2StandInHost::run (const std::optional<Lv2Position>& position,
                                               const std::vector<Lv2MidiEvent>& midiIn, int numSamples)
{
    std::vector<Lv2MidiEvent> midi;

    if (impl->instance == nullptr)
        return midi;

    // Clears inputs and outputs, so the plug-in hears silence and no earlier output remains in the
    // buffers.
    for (auto& channel : impl->audio)
        std::fill (channel.begin(), channel.end(), 0.0f);

    impl->writeInput (position, midiIn);
    // With a blockSize of 512, a request for 64 runs 64, one for 1000 runs 512, and 0 or less runs
    // 512.
    const auto length = numSamples > 0 ? juce::jmin (numSamples, impl->blockSize) : impl->blockSize;
    lilv_instance_run (impl->instance, (uint32_t) length);

    const auto midiType = impl->urid (LV2_MIDI__MidiEvent);

    LV2_ATOM_SEQUENCE_FOREACH (impl->output.sequence(), event)
    {
        if (event->body.type != midiType)
            continue;

        // The event's bytes follow directly after its header.
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (event + 1);
        // Copies the bytes, so the result stays valid when the next run overwrites the output
        // buffer.
        midi.push_back ({ (int) event->time.frames, { bytes, bytes + event->body.size } });
    }

    return midi;
}
} // namespace testsupport
