/*
 * Keeps the playhead's picture and its name in step and measures how much room the head takes
 * beside and above the line. Loading writes the name only after the picture loads, and clearing
 * drops both. The measuring methods replace non-finite arguments with defaults, and the delete
 * path starts from a strict check of the stored name.
 */
#include "ui/roll/paint/RollPlayheadPicture.h"

#include "ui/roll/playback/RollPlaybackCursor.h"

#include "engine/settings/AppSettings.h"
#include "model/platform/Trash.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollPlayheadPicture::restorePlayheadImage()
{
    const auto file = getAppSettings().paths().getPlayheadImageFile();

    if (file == juce::File() || ! picture.load (file))
        return;

    name = "Playhead";
}

bool RollPlayheadPicture::take (const juce::File& dropped)
{
    if (! picture.load (dropped))
        return false;

    name = "Playhead";
    return true;
}

void RollPlayheadPicture::setLook (const Look& newLook) noexcept
{
    look.colour = newLook.colour;

    if (std::isfinite (newLook.opacity))
        look.opacity = std::clamp (newLook.opacity, 0.0f, 1.0f);

    if (std::isfinite (newLook.size))
        look.size = std::clamp (newLook.size, 1.0f, 5.0f);
}

void RollPlayheadPicture::clear()
{
    picture.clear();
    name = {};
}

int RollPlayheadPicture::getPlayheadRepaintReach (float imageSize, float imageAnchorX) const noexcept
{
    // The band around the line, the head's triangle on the ruler, or the head's picture, whichever is widest
    constexpr float w = RollPlaybackCursor::lineWidth;
    float reach = std::max (1.5f * w, 0.6f * w + 4.0f);

    if (picture.isValid())
    {
        // The anchor is a fraction of the picture, so its longer side counts: size 40 at anchor
        // 0.25 reaches 30, which gives at least 32 with the padding. The cap of 4096 keeps the int
        // cast below in range.
        const float size = std::isfinite (imageSize) ? std::abs (imageSize) : 0.0f;
        const float anchor = std::isfinite (imageAnchorX) ? imageAnchorX : 0.5f;
        reach = std::max (reach, std::min (size * std::max (std::abs (anchor), std::abs (1.0f - anchor)), 4096.0f));
    }

    // Antialiased edges spill into the next pixel
    return (int) std::ceil (reach) + 2;
}

int RollPlayheadPicture::getPlayheadHeadroom (float playheadSize, float imageSize, float imageAnchorY) const noexcept
{
    const float size = std::isfinite (playheadSize) ? std::clamp (playheadSize, 1.0f, 5.0f) : defaultPlayheadSize;
    // Size 2 gives 8 + 8 = 16; size 2.4 gives 8 + 9 = 17.
    const int base = 8 + (int) std::floor (4.0f * size);

    if (! picture.isValid())
        return base;

    const float side = std::isfinite (imageSize) ? std::min (std::abs (imageSize), 4096.0f) : 0.0f;
    const float aspect = picture.getAspectRatio();
    // Size 40 at aspect 0.5 is 20 wide; with anchor 0 that asks for 20 + 3 = 23, which wins over a
    // base of 16.
    const float width = aspect >= 1.0f || ! std::isfinite (aspect) ? side : aspect * side;
    const float anchor = std::isfinite (imageAnchorY) ? std::clamp (imageAnchorY, 0.0f, 1.0f) : 0.0f;

    return std::max (base, (int) std::ceil (std::max (anchor, 1.0f - anchor) * width) + 3);
}

juce::File RollPlayheadPicture::pictureFileToDelete (const juce::File& playheadFolder, const juce::String& storedName)
{
    if (playheadFolder == juce::File() || storedName.isEmpty() || storedName == "." || storedName == ".."
        || storedName.containsAnyOf ("/\\") || juce::File::isAbsolutePath (storedName))
        return {};

    const auto file = playheadFolder.getChildFile (storedName);

    // Checked again on the resolved file, since resolving a name can change its folder or
    // spelling.
    if (file.getParentDirectory() != playheadFolder || file.getFileName() != storedName)
        return {};

    return file;
}

bool RollPlayheadPicture::deletePictureFile (const juce::File& playheadFolder, const juce::String& storedName)
{
    const auto file = pictureFileToDelete (playheadFolder, storedName);
    // existsAsFile also turns down a folder of that name.
    return file != juce::File() && file.existsAsFile() && trash::removeFile (file, nullptr) == trash::Outcome::trashed;
}

} // namespace velmora::ui
