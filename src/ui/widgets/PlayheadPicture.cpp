#include "ui/widgets/PlayheadPicture.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include "engine/settings/Theme.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared before it
#include <cstring>
#include <jpeglib.h>
#include <png.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int maxSvgNesting = 256;
// A drawing is drawn scaled to fit a few dozen pixels: far larger or smaller extents only come from broken files,
// and the renderer's int clip arithmetic overflows on them
constexpr float minSvgExtent = 1.0e-3f, maxSvgExtent = 1.0e6f;

int readBigEndian16 (const juce::uint8* p) noexcept { return (p[0] << 8) | p[1]; }
int readLittleEndian16 (const juce::uint8* p) noexcept { return p[0] | (p[1] << 8); }

juce::int64 readBigEndian32 (const juce::uint8* p) noexcept
{
    return ((juce::int64) p[0] << 24) | ((juce::int64) p[1] << 16) | ((juce::int64) p[2] << 8) | (juce::int64) p[3];
}
/** True when a number in the text has an exponent of more than nine digits (leading zeros aside): the framework's
    number reader, which the SVG parser uses, overflows an int on such a one, and no drawing needs one.
*/
bool hasOverlongExponent (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c != 'e' && c != 'E')
            continue;

        auto q = p;

        if (*q == '+' || *q == '-')
            ++q;

        while (*q == '0')
            ++q;

        int digits = 0;

        while (juce::CharacterFunctions::isDigit (*q))
        {
            ++q;
            ++digits;
        }

        if (digits > 9)
            return true;
    }

    return false;
}

bool hasOverlongExponent (const juce::XmlElement& element)
{
    if (element.isTextElement())
        return hasOverlongExponent (element.getText());

    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (hasOverlongExponent (element.getAttributeValue (i)))
            return true;

    for (auto* child : element.getChildIterator())
        if (hasOverlongExponent (*child))
            return true;

    return false;
}
/** Path data whose last command is a horizontal or vertical line with no number after it: the framework's path
    parser, finding no number there, steps past the end of the text. Such a command draws nothing, so it goes, with
    the blanks and commas after it; the blanks and commas that end any path data go too, as they would lead the
    parser to the end in the same way.
*/
void mendPathsEndingOnALineCommand (juce::XmlElement& element)
{
    if (element.isTextElement())
        return;

    if (element.hasAttribute ("d"))
    {
        const auto data = element.getStringAttribute ("d");
        auto kept = data;

        for (;;)
        {
            kept = kept.trimCharactersAtEnd (" \t\r\n,");
            const auto last = kept.getLastCharacter();

            if (last != 'h' && last != 'H' && last != 'v' && last != 'V')
                break;

            kept = kept.dropLastCharacters (1);
        }

        if (kept != data)
            element.setAttribute ("d", kept);
    }

    for (auto* child : element.getChildIterator())
        mendPathsEndingOnALineCommand (*child);
}

/** A PNG through the system library's own reader, which ends a damaged file's read itself: the framework's error
    handler returns into libpng instead of jumping, and the read then jumps into a frame that is gone.
*/
juce::Image decodePng (const juce::MemoryBlock& data, int maxSide)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;

    if (! png_image_begin_read_from_memory (&png, data.getData(), data.getSize()))
        return {};

    if (png.width == 0 || png.height == 0 || png.width > (png_uint_32) maxSide || png.height > (png_uint_32) maxSide)
    {
        png_image_free (&png);
        return {};
    }

    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels (PNG_IMAGE_SIZE (png));

    if (! png_image_finish_read (&png, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free (&png);
        return {};
    }

    const auto width = (int) png.width, height = (int) png.height;
    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto* rgba = &pixels[((size_t) y * (size_t) width + (size_t) x) * 4];
            bits.setPixelColour (x, y, juce::Colour (rgba[0], rgba[1], rgba[2], rgba[3]));
        }

    return image;
}
/** The system's JPEG library reports a fatal error through error_exit, which must not return: the read goes on
    with the decoder's state half torn down and crashes. This one jumps back to the read, which ends it.
*/
struct JpegErrors
{
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};

    static void exitWithError (j_common_ptr info) { std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1); }
    static void silence (j_common_ptr) {}
    static void silenceLevel (j_common_ptr, int) {}
};

/** A JPEG through the system library with an error handler that ends a damaged file's read. No object with a
    destructor lives between the jump's set-up and the library's calls, so the jump skips none.
*/
juce::Image decodeJpeg (const juce::MemoryBlock& data, int maxSide)
{
    jpeg_decompress_struct info {};
    JpegErrors errors;
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = JpegErrors::exitWithError;
    errors.manager.output_message = JpegErrors::silence;
    errors.manager.emit_message = JpegErrors::silenceLevel;

    std::vector<JSAMPLE> pixels;
    volatile int width = 0, height = 0;

    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data.getData()), (unsigned long) data.getSize());

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0
        || info.image_width > (JDIMENSION) maxSide || info.image_height > (JDIMENSION) maxSide)
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    width = (int) info.output_width;
    height = (int) info.output_height;
    pixels.resize ((size_t) width * (size_t) height * 3);

    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels.data() + (size_t) info.output_scanline * (size_t) width * 3;
        jpeg_read_scanlines (&info, &row, 1);
    }

    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);

    juce::Image image (juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto* rgb = &pixels[((size_t) y * (size_t) width + (size_t) x) * 3];
            bits.setPixelColour (x, y, juce::Colour (rgb[0], rgb[1], rgb[2]));
        }

    return image;
}
} // namespace

bool readAnnouncedSize (const juce::MemoryBlock& data, juce::int64& width, juce::int64& height)
{
    auto* b = static_cast<const juce::uint8*> (data.getData());
    auto size = data.getSize();

    if (size >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
    {
        width = readBigEndian32 (b + 16);
        height = readBigEndian32 (b + 20);
        return true;
    }

    if (size >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
    {
        width = readLittleEndian16 (b + 6);
        height = readLittleEndian16 (b + 8);
        return true;
    }

    if (size >= 4 && b[0] == 0xff && b[1] == 0xd8)
    {
        // walk the JPEG segments to the first start-of-frame marker
        size_t i = 2;

        while (i + 9 < size)
        {
            if (b[i] != 0xff)
                return false;

            auto marker = b[i + 1];

            if (marker == 0xff)
            {
                ++i;
                continue;
            }

            auto isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

            if (isFrame)
            {
                height = readBigEndian16 (b + i + 5);
                width = readBigEndian16 (b + i + 7);
                return true;
            }

            i += 2 + (size_t) readBigEndian16 (b + i + 2);
        }
    }

    return false;
}

juce::Image decodePictureBytes (const juce::MemoryBlock& data, int maxSide)
{
    juce::int64 width = 0, height = 0;

    if (data.isEmpty() || (readAnnouncedSize (data, width, height) && (width > maxSide || height > maxSide)))
        return {};

    // The framework's GIF reader reads before its own buffer on the first code of an image, and its PNG and JPEG
    // readers crash on a damaged file.
    if (data.getSize() >= 4 && std::memcmp (data.getData(), "GIF8", 4) == 0)
    {
        std::vector<GifFrame> frames;
        return decodeAnimatedGif (frames, data.getData(), data.getSize()) ? imageOfGifFrame (frames.front())
                                                                          : juce::Image();
    }

    // Whatever the framework would take for a PNG (its bytes 1 to 3 read "PNG") goes to libpng.
    if (data.getSize() >= 4 && std::memcmp (static_cast<const char*> (data.getData()) + 1, "PNG", 3) == 0)
        return decodePng (data, maxSide);

    // Whatever the framework would take for a JPEG (it starts 0xff 0xd8) goes to the JPEG library with a handler
    // that ends a damaged file's read.
    if (data.getSize() >= 2 && static_cast<const juce::uint8*> (data.getData())[0] == 0xff
        && static_cast<const juce::uint8*> (data.getData())[1] == 0xd8)
        return decodeJpeg (data, maxSide);

    return juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
}

juce::Image imageOfGifFrame (const GifFrame& frame)
{
    juce::Image image (juce::Image::ARGB, frame.width, frame.height, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // Every pixel is opaque or clear, so the colours need no premultiplying
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const auto argb = frame.pixels[(size_t) y * (size_t) frame.width + (size_t) x];
            pixels.setPixelColour (x, y, juce::Colour (argb));
        }

    return image;
}

void PlayheadPicture::clear()
{
    drawable.reset();
    image = {};
    aspectRatio = 1.0f;
    cache.clear();
    shown.clear();
}

bool PlayheadPicture::load (const juce::File& file)
{
    if (file.isDirectory() || ! file.existsAsFile() || file.getSize() > maxFileBytes)
        return false;

    if (file.getFileExtension().equalsIgnoreCase (".svg"))
        return loadSvgText (loadTextFileStrictly (file, maxFileBytes));

    // Read through one stream and never past the cap, even when the file grows after its size was asked
    juce::MemoryBlock data;
    juce::FileInputStream in (file);

    if (! in.openedOk() || in.readIntoMemoryBlock (data, (ssize_t) maxFileBytes + 1) == 0
        || (juce::int64) data.getSize() > maxFileBytes)
        return false;

    auto decoded = decodePictureBytes (data, maxHeadSide);

    if (! decoded.isValid() || decoded.getWidth() <= 0 || decoded.getHeight() <= 0 || decoded.getWidth() > maxHeadSide
        || decoded.getHeight() > maxHeadSide)
        return false;

    drawable.reset();
    image = decoded;
    aspectRatio = (float) decoded.getWidth() / (float) decoded.getHeight();
    cache.clear();
    shown.clear();
    return true;
}

bool PlayheadPicture::loadSvgText (const juce::String& svgText)
{
    auto text = svgText.replace ("currentColor", "#000000");

    auto xml = parseXmlSafely (text, maxSvgNesting, true);

    if (xml == nullptr || hasOverlongExponent (*xml))
        return false;

    mendPathsEndingOnALineCommand (*xml);
    auto parsed = juce::Drawable::createFromSVG (*xml);

    if (parsed == nullptr)
        return false;

    auto bounds = parsed->getDrawableBounds();

    const auto inRange = [] (float v) { return v >= -maxSvgExtent && v <= maxSvgExtent; };

    if (! (bounds.getWidth() >= minSvgExtent && bounds.getHeight() >= minSvgExtent && inRange (bounds.getX())
           && inRange (bounds.getY()) && inRange (bounds.getRight()) && inRange (bounds.getBottom())))
        return false;

    drawable = std::move (parsed);
    image = {};
    aspectRatio = bounds.getWidth() / bounds.getHeight();
    cache.clear();
    shown.clear();
    return true;
}

juce::Point<float> PlayheadPicture::fitSize (float box) const noexcept
{
    if (aspectRatio >= 1.0f)
        return { box, box / aspectRatio };

    return { box * aspectRatio, box };
}

juce::Image PlayheadPicture::renderAt (int pixels)
{
    auto found = cache.find (pixels);

    if (found != cache.end())
        return found->second;

    auto size = fitSize ((float) pixels);
    auto w = juce::jmax (1, juce::roundToInt (size.x));
    auto h = juce::jmax (1, juce::roundToInt (size.y));

    juce::Image rendered (juce::Image::ARGB, w, h, true);

    {
        juce::Graphics g (rendered);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        if (drawable != nullptr)
            drawable->drawWithin (g, { 0.0f, 0.0f, (float) w, (float) h }, juce::RectanglePlacement::stretchToFit,
                                  1.0f);
        else
            g.drawImage (image, 0, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
    }

    if (cache.size() >= 8)
        cache.clear();

    cache[pixels] = rendered;
    return rendered;
}

void PlayheadPicture::setShownCacheEnabled (bool enabled) noexcept
{
    shownCacheEnabled = enabled;
    shown.clear();
}

void PlayheadPicture::drawDirect (juce::Graphics& g, juce::Rectangle<float> area, bool tint, juce::Colour colour,
                                  float alpha, int pixels)
{
    auto rendered = renderAt (pixels);
    juce::Graphics::ScopedSaveState state (g);

    if (tint)
    {
        g.setColour (colour.withMultipliedAlpha (alpha));
        g.drawImage (rendered, area, juce::RectanglePlacement::stretchToFit, true);
    }
    else
    {
        g.setOpacity (alpha);
        g.drawImage (rendered, area, juce::RectanglePlacement::stretchToFit);
    }
}

juce::Image PlayheadPicture::makeShown (const ShownKey& key)
{
    // The same render and resampling a direct draw makes, once, into the display's pixels
    const auto pixels = juce::jlimit (8, 512, (int) std::ceil (2.0f * (float) juce::jmax (key.width, key.height)));
    juce::Image made (juce::Image::ARGB, key.width, key.height, true);
    juce::Graphics g (made);
    drawDirect (g, { 0.0f, 0.0f, (float) key.width, (float) key.height }, key.tint, juce::Colour (key.colour),
                key.opacity, pixels);
    return made;
}

void PlayheadPicture::draw (juce::Graphics& g, juce::Rectangle<float> area, bool tint, juce::Colour colour,
                            float opacity)
{
    if (! isValid() || area.isEmpty() || ! std::isfinite (area.getWidth()) || ! std::isfinite (area.getHeight())
        || ! std::isfinite (area.getX()) || ! std::isfinite (area.getY()))
        return;

    // Rendered at twice the display's pixels, which the window's transform may make more than its units
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto scale = std::isfinite (physicalScale) ? juce::jlimit (1.0f, 4.0f, physicalScale) : 1.0f;
    const auto alpha = juce::jlimit (0.0f, 1.0f, std::isfinite (opacity) ? opacity : 1.0f);
    const ShownKey key { juce::jmax (1, juce::roundToInt (area.getWidth() * scale)),
                         juce::jmax (1, juce::roundToInt (area.getHeight() * scale)), tint,
                         tint ? colour.getARGB() : 0u, alpha };

    // A picture larger than any head (a zoomed preview) is drawn directly rather than kept
    if (! shownCacheEnabled || key.width > 1024 || key.height > 1024)
    {
        const auto longer = juce::jmax (area.getWidth(), area.getHeight()) * scale;
        drawDirect (g, area, tint, colour, alpha, juce::jlimit (8, 512, (int) std::ceil (2.0f * longer)));
        return;
    }

    auto found = std::find_if (shown.begin(), shown.end(), [&key] (const auto& entry) { return entry.first == key; });

    if (found == shown.end())
    {
        if (shown.size() >= 6)
            shown.pop_back();

        shown.insert (shown.begin(), { key, makeShown (key) });
        found = shown.begin();
    }
    else if (found != shown.begin())
    {
        std::rotate (shown.begin(), found, found + 1);
        found = shown.begin();
    }

    // One display pixel per picture pixel: the drawing is a copy, not a resampling
    g.drawImageTransformed (found->second,
                            juce::AffineTransform::scale (1.0f / scale).translated (area.getX(), area.getY()));
}

} // namespace velmora::ui
