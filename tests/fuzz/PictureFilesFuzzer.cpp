// Feeds arbitrary bytes to the readers of pictures a user picks or drops: the first byte picks the reader (the
// header size reader, the playhead picture's file load as SVG or as a bitmap, its SVG text read and drawn, and the
// roll's image overlay as a GIF or another picture), the rest is the file. A picture that is read has a positive,
// finite size and draws; a refused one changes nothing.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "model/platform/SafeText.h"
#include "ui/roll/paint/RollImageOverlay.h"
#include "ui/widgets/PlayheadPicture.h"

#include <cmath>
#include <cstdint>

using namespace velmora::ui;

namespace
{
void drawPicture (PlayheadPicture& picture)
{
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (canvas);
    picture.draw (g, { 2.0f, 2.0f, 36.0f, 30.0f }, false, juce::Colours::white, 1.0f);
    picture.draw (g, { 0.0f, 0.0f, 12.0f, 40.0f }, true, juce::Colours::red, 0.5f);
}

void requirePicture (PlayheadPicture& picture, bool loaded)
{
    require (picture.isValid() == loaded);
    require (std::isfinite (picture.getAspectRatio()) && picture.getAspectRatio() > 0.0f);

    if (loaded)
        drawPicture (picture);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzrun::keepFrameworkForTheRun();
    static const auto folder = juce::File::createTempFile ("picture-files-fuzz");

    if (size < 1 || size > 256 * 1024)
        return 0;

    const int reader = data[0] % 6;
    ++data;
    --size;

    if (reader == 0)
    {
        const juce::MemoryBlock bytes (data, size);
        juce::int64 width = -1, height = -1;

        if (readAnnouncedSize (bytes, width, height))
            require (width >= 0 && height >= 0 && width <= 0xffffffffLL && height <= 0xffffffffLL);

        return 0;
    }

    if (reader == 3)
    {
        PlayheadPicture picture;
        requirePicture (picture, picture.loadSvgText (stringFromUtf8Strictly ((const char*) data, size)));
        return 0;
    }

    folder.createDirectory();
    static const char* const names[] = { "", "picture.svg", "picture.png", "", "overlay.gif", "overlay.png" };
    const auto file = folder.getChildFile (names[reader]);
    require (file.replaceWithData (data, size));

    if (reader <= 2)
    {
        PlayheadPicture picture;
        requirePicture (picture, picture.load (file));
    }
    else
    {
        RollImageOverlay overlay;

        if (overlay.loadPicture (file))
        {
            require (overlay.image.isValid());

            for (const auto& [frame, durationMs] : overlay.frames)
                require (frame.isValid() && durationMs >= 0);
        }
        else
        {
            require (! overlay.image.isValid() && overlay.frames.empty());
        }
    }

    file.deleteFile();
    return 0;
}
