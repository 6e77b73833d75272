// Feeds arbitrary bytes to the gate of the pictures that extensions and the online catalogue bring, with the
// framework's PNG and JPEG readers behind it, as a downloaded catalogue picture reaches it. A picture that comes
// back has sides of 1 to 4096 pixels and draws; anything the header check refuses never reaches the readers.

#include "engine/extensions/library/ImageHeader.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "ui/extensions/library/ExtensionImages.h"

#include <cstdint>

using namespace velmora::ui;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzrun::keepFrameworkForTheRun();

    if (size > 1048577)
        return 0;

    juce::MemoryBlock bytes (data, size);
    const auto image = velmora::ui::extensions::decodeImageSafely (bytes);

    if (! velmora::engine::extensions::isAcceptableImageHeader (data, size))
        require (! image.isValid());

    if (image.isValid())
    {
        require (image.getWidth() >= 1 && image.getWidth() <= 4096 && image.getHeight() >= 1
                 && image.getHeight() <= 4096);
        juce::Image canvas (juce::Image::ARGB, 16, 16, true);
        juce::Graphics g (canvas);
        g.drawImage (image, canvas.getBounds().toFloat());
    }

    return 0;
}
