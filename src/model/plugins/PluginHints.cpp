/*
 * Holds what is known in advance about plug-in names, as groups that share one column and one
 * set-up note, and turns it into a map with one row per name. The groups are constant data; the
 * first call to getBuiltInSynthHints spreads each group over its keys and then gives one row a
 * display name. Later calls return the same finished map. Lookup is left to findSynthGuide in
 * PluginListEntry.h, which tries an exact key and then the longest fitting one, so the spelling of
 * a key decides which plug-ins it answers for.
 */
#include "model/plugins/PluginListEntry.h"

#include <initializer_list>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// One note and one column for several names. Group order has no effect on lookup, because the
// finished map is sorted by key; it matters just for a key listed in two groups, where the later
// group silently replaces the earlier one. The same note may stand in groups of different tiers,
// so to change one plug-in's column, move its key rather than edit the group's number.
struct HintGroup
{
    // A PluginListEntry::Tier value as a plain number: 0 mpeCompatible, 1 basicMidiOnly, 2
    // notCompatible, 3 unknown. Nothing checks it here, so it must stay in step with that enum. A
    // row with tier 3 differs from having no row: findSynthGuide returns it for an exact match and
    // stops searching, while a name that fits no key gives a null pointer.
    int tier;
    // The pointer is copied into each SynthHint, not the text, so it must refer to storage that
    // outlives the table, as these string literals do. One note holds a warning sign beyond ASCII,
    // so code that makes a juce::String from a note has to decode it as UTF-8.
    const char* notes;
    // Keys are lower-case without outer spaces, since findSynthGuide compares them
    // case-sensitively with a name in that form. A short key also answers for longer names: with
    // keys "abc" and "abc 2", the name "abc 2 demo" fits both and takes "abc 2", as 5 characters
    // beat 3. The name "abcde" does not take "abc", because that key would end inside a word. A
    // variant that needs other advice therefore needs its own, longer key.
    std::initializer_list<const char*> keys;
};

// clang-format off
const HintGroup hintGroups[] = {
    { 0, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48",
      { "analog lab", "analog lab v", "augmented brass", "augmented grand piano", "augmented mallets", "augmented persia", "augmented strings", "augmented voices", "augmented woodwinds", "augmented yangtze", "cmi v", "cs-80 v4", "cz v", "emulator ii v", "emulator v", "jun-6 v", "jup-8 v", "jup-8 v4", "korg ms-20 v", "mini v", "mini v3", "mini v4", "minibrute v", "ms-20 v", "op-xa v", "prophet v", "prophet-5 v", "prophet-vs v", "sq80 v", "vocoder v" } },
    { 0, "Enable MPE, set MPE pitch bend range to 48",
      { "absynth 6", "refx rippler", "rippler", "s.k.y keys", "sky keys", "taqsim solo", "taqs.im solo" } },
    { 0, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock",
      { "diva", "hive 2", "repro", "repro-1", "repro-5", "strobe2" } },
    { 0, "Settings > Interface > Enable MPE mode",
      { "cherry audio", "dco-106", "gx-80", "memorymode" } },
    { 0, "Settings (gear icon) > MPE: On, MPE Bend Range: 48",
      { "pigments", "pigments 4", "pigments 5" } },
    { 0, "1. Toggle MPE in Global Menu  2. Activate MPE on each Sound page",
      { "biotek", "biotek 2" } },
    { 0, "Enable MPE in MIDI settings. Discrete channels for Note On/Off, PB, CC74, Pressure",
      { "eastwest opus", "opus" } },
    { 0, "Enable MPE in plugin settings, MPE Pitch Bend: 48, Master Channel: 1",
      { "tal-u-no-lx", "tal-u-no-lx-v2" } },
    { 0, "Full MPE: per-note pressure, pitch bend, and timbre for granular control",
      { "quanta", "quanta 2" } },
    { 0, "Menu > MIDI Settings > Pitch Wheel: 48, click Make Default to save",
      { "synplant", "synplant 2" } },
    { 0, "Menu > MPE Enabled - ticked, Menu > MPE bend range: 48 (match the MPE pill), Make it the default: Global settings > MPE > tick 'MPE enabled by default'",
      { "serum 2", "serum2" } },
    { 0, "MPE ready out of the box",
      { "zebra 3", "zebra3" } },
    { 0, "MPE-compliant engine. Map X, Y, Z axes via UI",
      { "animoog", "animoog z" } },
    { 0, "Needs VCV Rack Pro in a DAW (the free Rack is standalone only), MIDI > CV module: Polyphony mode MPE, one voice per channel, Bend range 48",
      { "vcv rack", "vcv rack 2" } },
    { 0, "Options > MIDI > Listen to MPE, set Bend Range to 48",
      { "pianoteq", "pianoteq 8" } },
    { 0, "Parts > MIDI Input: Omni, Tree View > Add MPE Modulators for X/Y/Z",
      { "falcon", "falcon 2" } },
    { 0, "Physical modeling EP -- MPE compatible, load Expressive Suite presets",
      { "lounge lizard", "lounge lizard ep-5" } },
    { 0, "Settings > MIDI > Enable MPE, MPE Pitch Bend: 48",
      { "dune 3", "dune3" } },
    { 0, "Settings > MIDI Input Channel > MPE, set Global Pitch Bend Range to 48",
      { "synthmaster", "synthmaster one" } },
    { 0, "STATUS: Enable MPE",
      { "surge", "surge xt" } },
    { 0, "SYS Tab > MIDI > Enable MPE, set Pitch Bend: 48",
      { "avenger", "avenger 2" } },
    { 0, "System > MPE: On, MPE Pitch Bend Range: 48",
      { "omnisphere 3", "omnisphere3" } },
    { 0, "Voice > Play Mode: Poly, Bend: 48, add MPE Pressure/Timbre modules for expression",
      { "phase plant", "phaseplant" } },
    { 0, "Works out of the box. Its pitch bend is limited to 12 st: set Velmora's MPE bend range to 12",
      { "samplewiz", "samplewiz 2" } },
    { 0, "Advanced Tab > MPE Enabled (bottom-left checkbox), Voices: 16+, Pitch Bend Range: 48",
      { "vital" } },
    { 0, "Build tab > MPE settings (top right), bend range 48",
      { "tranquility" } },
    { 0, "Dedicated MIDI MPE mode. Select MPE Play mode in Global Section",
      { "blade 2" } },
    { 0, "Event Processors > load 'MPE' script. Z=Gain, Y=Timbre. Set PB to 48 in ADV tab",
      { "falcon 3" } },
    { 0, "Expressive E  --  built for MPE",
      { "noisy" } },
    { 0, "Filter effect  --  self-oscillate for MPE pitch, Settings > MPE Bend Range",
      { "cytomic the drop" } },
    { 0, "Full MPE with chaotic oscillators. Route Mod outputs to Master Pitch via PB knob",
      { "generate" } },
    { 0, "Keyboard Modulator panel > MPE On, drag Slide/Press sources to params",
      { "current" } },
    { 0, "Menu > MPE Enabled, Menu > MPE Pitch Bend: 48",
      { "serum" } },
    { 0, "MPE ready (Discord, varnlow 2026-09: works well with MPE)",
      { "plasmonic" } },
    { 0, "Params > MPE switch: On, set bend range to 48",
      { "dexed" } },
    { 0, "Poly MPE Play modes + PB range up to 48st. Select in Global Section",
      { "predator 3" } },
    { 0, "Reaktor-based port with MPE support. High CPU overhead possible",
      { "super 8" } },
    { 0, "ROLI MPE synth  --  MPE presets ready",
      { "equator" } },
    { 0, "ROLI MPE synth  --  MPE presets ready, Mod Panel > cog for pitch range",
      { "equator2" } },
    { 0, "ROLI Studio Player  --  MPE presets ready",
      { "studio player" } },
    { 0, "Settings (gear icon) > Enable MPE, great for poly-aftertouch",
      { "cs-80 v" } },
    { 0, "Settings (gear) > MPE Enabled  --  deep MPE routing built in",
      { "mariana" } },
    { 0, "Settings > Interface > Enable MPE mode, MPE bend range 48",
      { "dreamsynth" } },
    { 0, "taqs.im Ultra: MPE added in August 2026 - Settings > Enable MPE, MPE Bend Range: 48 (not AAS Ultra Analog)",
      { "ultra" } },
    { 1, "No MPE support -- basic MIDI only",
      { "3x osc", "absynth", "absynth 5", "astra", "bbc so", "europa", "flex", "fm8", "gladiator", "gladiator 3", "harmless", "harmor", "keyscape", "korg m1", "korg mono/poly", "korg polysix", "labs", "largo", "m1", "massive", "massive x", "modo bass", "modo bass 2", "modo drum", "monark", "monopoly", "nave", "polysix", "spire", "spitfire", "splice astra", "strum gs", "sylenth1", "syntronik 2", "syntronik2", "sytrus", "tal-j-8", "thor", "ultra analog", "waldorf largo", "waldorf nave", "wavestation" } },
    { 1, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1",
      { "korg modwave", "korg multi/poly", "korg wavestate", "modwave", "modwave native", "multi/poly", "multi/poly native", "multipoly", "opsix", "opsix native", "wavestate", "wavestate native" } },
    { 1, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock",
      { "ace", "bazille", "cypher2", "hive", "u-he ace" } },
    { 1, "Enable MPE, set MPE pitch bend range to 48",
      { "alchemy", "chromaphone", "chromaphone 3", "purity" } },
    { 1, "No MPE support -- basic MIDI only (ZEN-Core)",
      { "jd-800", "juno-106", "jupiter-8", "sh-101" } },
    { 1, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend",
      { "kontakt", "kontakt 7", "kontakt 7 portable", "kontakt 8" } },
    { 1, "Configure 16 individual parts on channels 2-15",
      { "blofeld", "waldorf blofeld" } },
    { 1, "No MPE -- monophonic, single channel. Portamento/glide only",
      { "minimoog model d", "moog model d" } },
    { 1, "No MPE -- use Pitch Wheel mode, Edit > Pro Edit > Common: set Bend Range Up and Down to match your Pitch Wheel range in MIDI Settings",
      { "zenology", "zenology pro" } },
    { 1, "No MPE -- hears MIDI channel 1 only, pitch bend range 2 semitones. Velmora plays it on channel 1 with its bends scaled to that range",
      { "zynaddsubfx" } },
    { 1, "No MPE support -- basic MIDI only, pitch bend range 2 semitones. Velmora plays it on channel 1 with its bends scaled to that range",
      { "mda jx10", "mda dx10" } },
    { 1, "No MPE support -- basic MIDI only, no pitch bend. Velmora plays it on channel 1",
      { "mda epiano", "mda piano" } },
    { 1, "No MPE support -- legacy voice structure",
      { "zebra2", "zebralette" } },
    { 1, "No MPE support -- loop-based sampler engine",
      { "arcade", "output arcade" } },
    { 1, "No native MPE toggle -- relies on DAW VST3 Note Expression",
      { "halion", "halion sonic" } },
    { 1, "Pseudo-MPE: Poly AT works but pitch bend hard-locked to +/-1 semitone. No CC74",
      { "atoms", "ba-1" } },
    { 1, "Requires MPE-compatible Blocks or Ensembles from User Library",
      { "reaktor", "reaktor 6" } },
    { 1, "Hardware MPE; the plug-in is an editor only -- configure on the physical unit",
      { "hydrasynth" } },
    { 1, "No MPE support -- basic MIDI only (Ample Sound Les Paul guitar)",
      { "aglp" } },
    { 1, "No MPE support -- basic MIDI only (original)",
      { "omnisphere" } },
    { 1, "No MPE support -- basic MIDI only, ⚠ User-reported frequent crashes when hosted -- load at your own risk",
      { "omnisphere 2" } },
    { 1, "No MPE support -- FM algorithm limitations",
      { "dx7 v" } },
    { 1, "No MPE support -- legacy modular architecture",
      { "modular v" } },
    { 1, "No MPE support -- monophonic sub-bass engine",
      { "subcraft" } },
    { 1, "No MPE support -- ZEN-Core engine",
      { "juno-x editor" } },
    { 1, "Requires Cherry Audio MPE Interface module and poly cable patching",
      { "voltage modular" } },
    { 1, "Requires DAW VST3 Note Expression conversion",
      { "retrologue" } },
    { 1, "Requires RISE or MPE receiver modules for parsing",
      { "softube modular" } },
    { 1, "Uses Steinberg VST Note Expression -- works in Cubase only, fails in Bitwig/Studio One",
      { "padshop" } },
    { 3, "",
      { "nexus", "nexus 3", "nexus 4" } },
    { 3, "Forum claims MPE but official manual has no MPE documentation",
      { "icarus 2", "icarus 3", "tone2 icarus" } },
    { 3, "Hardware has MPE; VST3 port unconfirmed",
      { "waldorf iridium", "waldorf quantum" } },
    { 2, "Effect plugin",
      { "cableguys shaperbox", "chroma", "fabfilter pro-c", "fabfilter pro-l", "fabfilter pro-q", "fabfilter pro-r", "fl studio", "fruity", "gullfoss", "limitless", "neutron", "neutron 4", "omnisphere fx rack", "ozone", "ozone 11", "raum", "rc-20", "replika", "saturn", "saturn 2", "serum fx", "serumfx", "shaperbox", "soothe", "soothe2", "soundtoys", "supercharger", "surge xt effects", "trash", "valhalla" } },
    { 2, "Hardware editor/librarian -- generates no audio in DAW",
      { "asm hydrasynth", "hydrasynth editor" } },
    { 2, "MIDI chord/arp generator -- not a synth",
      { "cthulhu", "xfer cthulhu" } },
};
// clang-format on

} // namespace

// The reference, and row pointers that findSynthGuide takes from it, stay valid until static
// objects are destroyed at exit, because the map is const and its rows do not change once built.
// Callers need no lock to read it.
const SynthHintTable& getBuiltInSynthHints()
{
    // The lambda runs once, on the first call; the language makes other threads that arrive
    // meanwhile wait until it is done. Filling a local map inside it lets the static itself be
    // const, although rows are added one by one.
    static const SynthHintTable table = []
    {
        SynthHintTable rows;

        // A group of three keys gives three rows that point at the same note text. Assigning
        // through operator[] adds a missing key and replaces an existing row whole, display name
        // included.
        for (const auto& group : hintGroups)
            for (const auto* key : group.keys)
                rows[juce::String (juce::CharPointer_UTF8 (key))] = { group.tier, group.notes, nullptr };

        // This must follow the loop, which writes a null properName into the rows it fills. The
        // key has to match one in the groups exactly, or operator[] would add a new row with tier
        // unknown that carries just the display name. Other rows keep the null pointer, so readers
        // must test it before use.
        rows["synplant"].properName = "Synplant 2";
        return rows;
    }();

    return table;
}

} // namespace velmora::model
