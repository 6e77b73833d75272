#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
class KitPlayer;
}

namespace velmora::processor
{

class VelmoraAudioProcessor;
class LoomworkActions;

/** The pads of a kit layer on the rack page: the pad menu as plain data and its picks, a pad's output and choke
    group, sounds loaded from a file or dropped onto pads, a whole kit read or saved. Each edit of a kit is one undo
    step of the rack (undo puts the pads back as they were); an edit that changes nothing records none. A layer
    plays a kit when its synth (layer 0: the hosted synth) is the built-in Kit; every call on a layer without one
    does nothing. Message thread. */
class LoomworkKitPads
{
public:
    LoomworkKitPads (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse);

    /** The pad menu's item ids. */
    enum MenuId
    {
        loadSoundId = 1,
        clearSoundId = 2,
        loadKitId = 10,
        saveKitId = 11,
        kitWindowId = 12,
        firstOutputId = 100, ///< + the output 0..15
        firstChokeId = 200 ///< + the choke group 0..4
    };

    /** What a pick of the pad menu leaves to the window: a chooser or the kit's own window. */
    enum class Pick
    {
        none,
        chooseSound,
        chooseKit,
        chooseSaveFile,
        openKitWindow
    };

    /** The kit that plays a layer 0 to 7, or null. */
    engine::KitPlayer* getKit (int layer) const;

    /** The menu of a pad (clamped to 0..15) of a kit layer; empty when the layer plays no kit. */
    LoomworkMenu buildPadMenu (int layer, int pad) const;
    /** Carries out a pick of the pad menu opened for that pad; the outputs and choke groups take only a pad 0..15. */
    Pick handlePadMenuResult (int layer, int pad, int id);

    /** A pad's output 0 (Main) to 15; below 0 the first output no pad plays into (0 when every one is taken), above
        15 gives 15. An output the layer sends nowhere yet then plays where the layer plays. */
    void setPadOutput (int layer, int pad, int output);
    /** A pad's choke group 0 (none) to 4, clamped. */
    void setPadChokeGroup (int layer, int pad, int group);
    /** Takes the sound off a pad; its other settings stay. */
    void clearPadSound (int layer, int pad);
    /** Loads a sound file into a pad; false (the pad as it was) when it is no audio the kit can read. */
    bool loadPadSound (int layer, int pad, const juce::File& file);

    /** Files dropped on a pad fill it and the pads after it in turn, up to the last pad; an empty path and a folder
        are skipped, and a file the kit cannot read leaves its pad for the next file. All in one undo step. */
    struct DropResult
    {
        int loaded = 0, unreadable = 0;
    };
    DropResult dropFilesOnPads (int layer, int firstPad, const juce::StringArray& paths);

    /** Reads a kit file or package into the layer's kit (a .zip of drum sounds builds a new kit from them); empty on
        success, else what went wrong (the kit as it was). */
    juce::String importKit (int layer, const juce::File& file);
    /** Writes the layer's kit to a file (through a temporary file); false when it could not be written. */
    bool saveKit (int layer, const juce::File& file);

    /** The first output 1 to 15 no pad of the kit plays into; 0 when every one is taken. */
    static int firstFreeOutput (const engine::KitPlayer& kit);

private:
    /** Runs an edit on the layer's kit as one undo step: the pads before and after are kept when it changed them,
        and the kit publishes its pads to the audio thread. False when the layer plays no kit. */
    bool editKit (int layer, const std::function<void (engine::KitPlayer&)>& edit);

    VelmoraAudioProcessor& processor;
    LoomworkActions& actions;
};

} // namespace velmora::processor
