#include "ui/roll/paint/RollNotePictures.h"

#include "ui/roll/paint/RollFramePixels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#if JUCE_LINUX || JUCE_BSD
    #include <sched.h>
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollNotePictures::setEnabled (bool on) noexcept
{
    enabled = on;
    batchFoundNone = batchWasSettled = false;
    keptValid = false;

    if (! on)
        cache.clear();
}

bool RollNotePictures::beginFrame (juce::Graphics& g, juce::Rectangle<int> localBounds,
                                   std::optional<juce::Graphics>& layerGraphics)
{
    frameActive = false;

    if (! enabled)
        return false;

    // The layer and the pictures are kept in the display's pixels
    auto& internal = g.getInternalContext();
    const float displayScale = internal.getPhysicalPixelScaleFactor();

    if (internal.isVectorDevice() || ! (displayScale >= 0.5f && displayScale <= 4.0f))
        return false;

    const auto frameClip = g.getClipBounds().getIntersection (localBounds);

    if (frameClip.isEmpty())
        return false;

    const int layerWidth = std::max (1, (int) std::ceil ((float) localBounds.getWidth() * displayScale));
    const int layerHeight = std::max (1, (int) std::ceil ((float) localBounds.getHeight() * displayScale));

    if (layerImage.getWidth() < layerWidth || layerImage.getHeight() < layerHeight)
    {
        layerImage = juce::Image (juce::Image::ARGB, layerWidth, layerHeight, false, juce::SoftwareImageType());
        keptValid = false;
    }

    layerPixels = std::make_unique<juce::Image::BitmapData> (layerImage, juce::Image::BitmapData::readWrite);
    scale = displayScale;
    logicalClip = frameClip;
    clip = (frameClip.toFloat() * displayScale)
               .getSmallestIntegerContainer()
               .getIntersection ({ 0, 0, layerImage.getWidth(), layerImage.getHeight() });
    clearedTo = clip.getY();

    layerGraphics.emplace (layerImage);

    if (displayScale != 1.0f)
        layerGraphics->addTransform (juce::AffineTransform::scale (displayScale));

    layerGraphics->reduceClipRegion (frameClip);

    layerKey = 0;
    layerKept = false;
    paintedDirectly = false;
    frameActive = true;
    return true;
}

std::uint64_t RollNotePictures::fullLayerKey (std::uint64_t key) const noexcept
{
    const auto mix = [&key] (std::uint64_t v) { key = (key ^ v) * 1099511628211ull + 0x9e3779b97f4a7c15ull; };

    for (const auto& r : { clip, logicalClip })
        for (const int v : { r.getX(), r.getY(), r.getWidth(), r.getHeight() })
            mix ((std::uint64_t) (std::uint32_t) v);

    std::uint32_t scaleBits = 0;
    std::memcpy (&scaleBits, &scale, sizeof (scaleBits));
    mix (scaleBits);
    mix ((std::uint64_t) (std::uint32_t) layerImage.getWidth() << 32 | (std::uint32_t) layerImage.getHeight());
    mix (cache.getChangeCount());
    return key | 1u;
}

bool RollNotePictures::startLayer (std::uint64_t key) noexcept
{
    if (! frameActive)
        return false;

    layerKey = key;
    paintedDirectly = false;
    layerKept = key != 0 && keptValid && fullLayerKey (key) == keptKey;

    if (layerKept)
    {
        ++keptLayerFrames;
        return true;
    }

    keptValid = false;
    batchWasSettled = batchFoundNone && cache.getUnsettledThisFrame() == 0;
    batchFoundNone = false;
    cache.beginFrame();
    cacheChangesAtStart = cache.getChangeCount();
    return false;
}

namespace
{
/** The rows of the layer's clip from the first to the last that hold a pixel that is not fully transparent. */
juce::Range<int> usedRows (const juce::Image::BitmapData& layer, juce::Rectangle<int> clip) noexcept
{
    const auto rowHolds = [&] (int y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*> (layer.getPixelPointer (clip.getX(), y));
        std::uint32_t any = 0;

        for (int x = 0; x < clip.getWidth(); ++x)
            any |= row[x];

        return any != 0;
    };

    int top = clip.getY();

    while (top < clip.getBottom() && ! rowHolds (top))
        ++top;

    int bottom = clip.getBottom();

    while (bottom > top && ! rowHolds (bottom - 1))
        --bottom;

    return { top, bottom };
}
} // namespace

void RollNotePictures::endFrame (juce::Graphics& g, std::optional<juce::Graphics>& layerGraphics)
{
    if (! frameActive)
        return;

    juce::Range<int> rows;

    if (layerKept)
    {
        frameActive = false;
        layerKept = false;
        layerGraphics.reset();
        layerPixels.reset();
        rows = keptRows;
    }
    else
    {
        clearTo (clip.getBottom());
        frameActive = false;
        layerGraphics.reset();

        // Transparent rows leave the frame as it is: only the rows from the first to the last that hold a pixel
        // are composited (an empty layer costs a read of its clip, not a blend of it)
        rows = layerPixels != nullptr ? usedRows (*layerPixels, clip) : juce::Range<int>();
        layerPixels.reset();

        // A layer copied whole from pictures that were all kept, none painted, dropped or waiting, is what the
        // next frame with the same key would compose again
        keptValid = layerKey != 0 && ! paintedDirectly && cache.getPaintsThisFrame() == 0
                    && cache.getUnsettledThisFrame() == 0 && cache.getChangeCount() == cacheChangesAtStart;
        keptKey = keptValid ? fullLayerKey (layerKey) : 0;
        keptRows = rows;
    }

    if (rows.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (logicalClip);
    g.setOpacity (1.0f); // images are drawn at the opacity of the last colour set

    if (scale == 1.0f)
    {
        g.reduceClipRegion (clip.getX(), rows.getStart(), clip.getWidth(), rows.getLength());

        if (const auto frame = RollFramePixels::of (g))
            frame->drawImageAt (layerImage, {});
        else
            g.drawImageAt (layerImage, 0, 0);
    }
    else
    {
        // The rows in logical units, widened to whole ones and a row more either side for the resampling
        const auto top = (int) std::floor ((float) rows.getStart() / scale) - 1;
        const auto bottom = (int) std::ceil ((float) rows.getEnd() / scale) + 1;
        g.reduceClipRegion (logicalClip.getX(), top, logicalClip.getWidth(), bottom - top);
        g.drawImageTransformed (layerImage, juce::AffineTransform::scale (1.0f / scale));
    }
}

juce::Point<float> RollNotePictures::originOf (float x, float y) const noexcept
{
    return { std::round (x * scale), std::round (y * scale) };
}

void RollNotePictures::blit (const NoteSpriteCache::Sprite& sprite, juce::Point<float> origin) noexcept
{
    // A kept layer is composited as it is
    jassert (! layerKept);

    if (layerKept)
        return;

    const int left = (int) origin.x + sprite.offset.x, top = (int) origin.y + sprite.offset.y;
    clearTo (top + sprite.height);
    NoteSpriteCache::blit (sprite, *layerPixels, left, top, clip);
}

void RollNotePictures::clearTo (int bottom) noexcept
{
    // The layer is cleared just ahead of the notes, which come top to bottom: the rows are still in the
    // cache when the pictures land on them
    if (! frameActive || layerKept || layerPixels == nullptr)
        return;

    bottom = std::min (bottom, clip.getBottom());
    const auto rowBytes = (size_t) clip.getWidth() * sizeof (juce::PixelARGB);

    for (; clearedTo < bottom; ++clearedTo)
        std::memset (layerPixels->getPixelPointer (clip.getX(), clearedTo), 0, rowBytes);
}

//==============================================================================
namespace
{
/** A thread's image and context that pictures are painted in, kept and only grown. Each picture clears its area
    at the top-left corner and is clipped to it, so it comes out as in an image of its own size; the context is
    kept too, as making one (with its font) costs more than painting a small picture.
*/
constexpr std::int64_t maxScratchPixels = 1 << 20;

struct PictureScratch
{
    juce::Image image;
    std::optional<juce::Graphics> graphics; ///< on image, in its initial state between pictures
    bool inUse = false;

    void reserve (int width, int height)
    {
        if (image.isValid() && image.getWidth() >= width && image.getHeight() >= height)
            return;

        graphics.reset();
        image = juce::Image (juce::Image::ARGB, std::max ({ width, image.getWidth(), 256 }),
                             std::max ({ height, image.getHeight(), 64 }), false, juce::SoftwareImageType());
        graphics.emplace (image);
    }

    void clear (int width, int height)
    {
        const juce::Image::BitmapData data (image, 0, 0, width, height, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
            std::memset (data.getLinePointer (y), 0, (size_t) width * sizeof (juce::PixelARGB));
    }
};
} // namespace

std::optional<NoteSpriteCache::Sprite>
    RollNotePictures::paintSprite (juce::Rectangle<int> bounds, float x, float y,
                                   const std::function<bool (juce::Graphics&)>& paint) const
{
    const int width = bounds.getWidth(), height = bounds.getHeight();
    const auto transform = juce::AffineTransform::scale (scale).translated (-(float) bounds.getX() - x * scale,
                                                                            -(float) bounds.getY() - y * scale);
    thread_local PictureScratch scratch;

    // A big picture, and one painted while another is (which a painter doesn't do), gets an image of its own
    if (scratch.inUse || (std::int64_t) width * height > maxScratchPixels)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

        {
            juce::Graphics sg (image);
            sg.addTransform (transform);

            if (! paint (sg))
                return std::nullopt;
        }

        auto sprite = NoteSpriteCache::fromImage (image, bounds.getPosition());
        return NoteSpriteCache::touchesEdge (sprite) ? std::nullopt : std::optional (std::move (sprite));
    }

    const juce::ScopedValueSetter<bool> using_ (scratch.inUse, true);
    scratch.reserve (width, height);
    scratch.clear (width, height);
    auto& sg = *scratch.graphics;
    bool painted = false;

    {
        sg.saveState();
        sg.reduceClipRegion (0, 0, width, height);
        sg.addTransform (transform);
        painted = paint (sg);
        sg.restoreState();
    }

    if (! painted)
        return std::nullopt;

    auto sprite =
        NoteSpriteCache::fromImage (scratch.image.getClippedImage ({ 0, 0, width, height }), bounds.getPosition());

    if (NoteSpriteCache::touchesEdge (sprite))
        return std::nullopt;

    return sprite;
}

int RollNotePictures::getParallelism() const noexcept
{
    // The cores this process may run on (a host can hold it to fewer than the machine has): helpers beyond them
    // would only take turns with the calling thread
    int cores = (int) std::thread::hardware_concurrency();

#if JUCE_LINUX || JUCE_BSD
    cpu_set_t allowed;
    CPU_ZERO (&allowed);

    if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0)
        cores = std::min (cores > 0 ? cores : CPU_SETSIZE, CPU_COUNT (&allowed));
#endif

    return juce::jlimit (1, 8, cores);
}

void RollNotePictures::runInParallel (int count, const std::function<void (int)>& job)
{
    const int helpers = std::min (getParallelism() - 1, count - 1);
    const juce::ScopedValueSetter<bool> running (batchRunning, true);

    if (helpers <= 0)
    {
        for (int i = 0; i < count; ++i)
            job (i);

        return;
    }

    if (workers == nullptr)
        workers = std::make_unique<juce::ThreadPool> (getParallelism() - 1);

    // The batch returns once every job has run, without waiting for helpers that found none left (as one that
    // a busy machine starts late does): what a helper reads after the last job lives as long as the helper
    struct Batch
    {
        std::atomic<int> next { 0 }, done { 0 };
        int count = 0;
        const std::function<void (int)>* job = nullptr;
        juce::WaitableEvent allDone;
    };

    const auto batch = std::make_shared<Batch>();
    batch->count = count;
    batch->job = &job;

    const auto work = [] (Batch& b)
    {
        for (int i = b.next.fetch_add (1); i < b.count; i = b.next.fetch_add (1))
        {
            (*b.job) (i);

            if (b.done.fetch_add (1) + 1 == b.count)
                b.allDone.signal();
        }
    };

    for (int h = 0; h < helpers; ++h)
        workers->addJob ([batch, work] { work (*batch); });

    work (*batch);
    batch->allDone.wait();
}

} // namespace velmora::ui
