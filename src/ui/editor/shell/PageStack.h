#pragma once

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class MixerPage;
class PlaylistPage;
class RackPage;
class RollPage;
class SoundPage;
class VelmoraAudioProcessorEditor;

/** The window's pages below the header, each one component that holds and lays out its own widgets: the Piano Roll
    page (the roll and the floating design panel), the docked playlist (PlaylistPage: the playlist's view, with the
    playback mode and the edited pattern), the Sound page (SoundPage: the hosted plug-in's view or the built-in
    instrument shell with its panels, the parameter-mapping strip, the automation side panel and the shell's own
    window when it is popped out, with the page's state and commands), the rack page and the mixer panel. The pages
    are children of the editor, which adds them in its order, places them and shows or hides each as a whole.
*/
struct PageStack
{
    PageStack (VelmoraAudioProcessorEditor& editor, EditorSide& side);
    ~PageStack();

    /** @name The pages */
    ///@{
    RollPage& getRollPage() noexcept { return *roll; }
    PlaylistPage& getPlaylistPage() noexcept { return *playlist; }
    SoundPage& getSoundPage() noexcept { return *sound; }
    RackPage& getRackPage() noexcept { return *rack; }
    MixerPage& getMixerPage() noexcept { return *mixer; }
    ///@}

    // The mixer panel floats over the Piano Roll page
    std::unique_ptr<MixerPage> mixer;

    // The playlist, docked above the roll (with the playback mode and the edited pattern)
    std::unique_ptr<PlaylistPage> playlist;

    // The Piano Roll page: the roll and the floating design panel
    std::unique_ptr<RollPage> roll;

    // The Sound page (its components, state and commands) and the rack page
    std::unique_ptr<SoundPage> sound;
    std::unique_ptr<RackPage> rack;

    JUCE_DECLARE_NON_COPYABLE (PageStack)
};

} // namespace velmora::ui
