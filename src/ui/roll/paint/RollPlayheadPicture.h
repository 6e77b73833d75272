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
    void restorePlayheadImage();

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
    int getPlayheadRepaintReach (float imageSize, float imageAnchorX) const noexcept;

    /** The room the roll keeps above its top edge for the playhead's head, in pixels: 8 plus the whole part of 4 x
        the playhead size (1..5) for the built-in head; with a picture, at least the part of the picture's drawn
        width (its size, or size x aspect ratio for a picture taller than wide) on the far side of its anchor, plus
        3.
    */
    int getPlayheadHeadroom (float playheadSize, float imageSize, float imageAnchorY) const noexcept;

    /** The playhead size the headroom assumes until the roll keeps one of its own. */
    static constexpr float defaultPlayheadSize = 2.0f;

    /** The playhead's look the document keeps ("playheadColor", "playheadOpacity" 0..1, "playheadThickness"
        1..5): the editor hands the processor's values in and takes the roll's back.
    */
    struct Look
    {
        juce::uint32 colour = 0xfffbbf24;
        float opacity = 1.0f;
        float size = defaultPlayheadSize;
    };
    const Look& getLook() const noexcept { return look; }
    /** Takes the look, its opacity and size clamped to their ranges (a value that is not finite keeps the old). */
    void setLook (const Look& newLook) noexcept;

    /** Drops the picture and its name: the built-in playhead is drawn again. */
    void clear();

    /** The picture file a stored name ("playheadImageFile") lets the roll delete from the Playhead folder: only a
        plain file name (no separator, not "." or "..") whose file lies directly in that folder; otherwise none.
    */
    static juce::File pictureFileToDelete (const juce::File& playheadFolder, const juce::String& storedName);

    /** Moves the file pictureFileToDelete allows to the desktop's trash; false when it allows none or the trash
        refused it (the copy then stays in the folder: nothing is deleted for good without asking).
    */
    static bool deletePictureFile (const juce::File& playheadFolder, const juce::String& storedName);

private:
    PlayheadPicture picture;
    juce::String name;
    Look look;
};

} // namespace velmora::ui
