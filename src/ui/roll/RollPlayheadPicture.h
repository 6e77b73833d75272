#pragma once

#include "ui/widgets/PlayheadPicture.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's playhead picture: the picture the user picked for the playhead's head (from the setting
    "playheadImageFile" or dropped onto the roll) and its name, "Playhead" once one is loaded. Without one
    the built-in playhead is drawn. Message thread only.
*/
class RollPlayheadPicture
{
public:
    /** Loads the picture named by the setting "playheadImageFile"; an empty setting (or a file that does not load)
        leaves the built-in playhead.
    */
    void restoreFromSettings();

    /** Loads a dropped picture, named "Playhead"; false (and nothing changes) when it does not load. */
    bool take (const juce::File& picture);

    /** Valid only when the user picked a picture; its name is "Playhead" then, empty otherwise. */
    bool isValid() const noexcept { return picture.isValid(); }
    const PlayheadPicture& getPicture() const noexcept { return picture; }
    PlayheadPicture& getPicture() noexcept { return picture; }
    const juce::String& getName() const noexcept { return name; }

    /** Half the width of the strip a playhead column repaint covers, in pixels: the band around the line, the head's
        triangle on the ruler, or the head's picture at its size and anchor (the paint settings'), whichever is
        widest, plus the pixel that antialiased edges spill into.
    */
    int getRepaintHeadroom (float imageSize, float imageAnchorX) const noexcept;

private:
    PlayheadPicture picture;
    juce::String name;
};

} // namespace velmora::ui
