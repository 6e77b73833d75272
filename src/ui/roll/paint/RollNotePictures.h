#pragma once

#include "ui/roll/paint/NoteSpriteCache.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's note pictures and the layer image they are copied into.

    Each frame's notes are copied from kept pictures into one layer image in the display's pixels, which is
    then composited over the grid in one go. This part owns the picture cache, the layer and its clip, the
    frame's context key and the flags that tell the painters when a picture is being painted.

    A layer composed only from kept pictures is kept with the note layer's key of everything it shows: while the
    next frames bring the same key, the same clip and scale and an unchanged cache, they composite it as it is
    and nothing is copied into it.

    New pictures can be painted as a batch on worker threads (juce's software renderer paints separate
    images safely on any thread). The thread that starts a batch takes part in it and waits for all of it,
    so the painters only ever read state that nothing changes meanwhile; each picture is handed back in its
    own slot and stored in the cache by the calling thread.
*/
class RollNotePictures
{
public:
    /** Pictures are on by default; switching them off empties the cache. */
    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool on) noexcept;

    const NoteSpriteCache& getCache() const noexcept { return cache; }
    NoteSpriteCache& getCache() noexcept { return cache; }

    /** Starts a frame for a component of localBounds: true when the layer is used (the context is neither
        scaled nor rotated nor empty); layerGraphics then paints into the layer with the same clip bounds.
        The caller sets the frame's context next.
    */
    bool beginFrame (juce::Graphics& g, juce::Rectangle<int> localBounds, std::optional<juce::Graphics>& layerGraphics);

    /** Starts the layer's content once the frame's context is set. key says everything the layer shows
        besides its own clip and scale and the kept pictures (0: the layer is not to be kept). True when the
        layer still holds what an earlier frame composed under the same key: nothing is painted into it then,
        and endFrame composites it as it is. Otherwise the frame composes the layer anew, and endFrame keeps it
        for the next frame when all of it was copied from kept pictures that were all there.
    */
    bool startLayer (std::uint64_t key) noexcept;

    /** True between startLayer and endFrame of a frame that composites the kept layer. */
    bool isLayerKept() const noexcept { return layerKept; }

    /** Drops the kept layer: the next frame composes the layer anew (from the pictures kept). */
    void forgetKeptLayer() noexcept { keptValid = false; }

    /** How many frames have composited a kept layer as it was. */
    int getKeptLayerFrames() const noexcept { return keptLayerFrames; }

    /** Something was painted into this frame's layer other than from a kept picture: the layer isn't kept. */
    void notePaintedDirectly() noexcept { paintedDirectly = true; }

    /** Composites the layer into g (layerGraphics is closed first); nothing when no frame runs. */
    void endFrame (juce::Graphics& g, std::optional<juce::Graphics>& layerGraphics);

    /** True between beginFrame and endFrame of a frame that uses the layer. */
    bool isFrameActive() const noexcept { return frameActive; }

    /** This frame's view, theme and settings, hashed: part of every picture's key. */
    std::uint64_t getContext() const noexcept { return context; }
    void setContext (std::uint64_t newContext) noexcept { context = newContext; }

    /** Display pixels per roll pixel of the layer. */
    float getScale() const noexcept { return scale; }

    /** The layer's clip in display pixels. */
    juce::Rectangle<int> getClip() const noexcept { return clip; }

    /** Where a note at (x, y) has its origin in the layer: on a whole display pixel. */
    juce::Point<float> originOf (float x, float y) const noexcept;

    /** Copies a picture into the layer with its note's origin at origin (display pixels). */
    void blit (const NoteSpriteCache::Sprite& sprite, juce::Point<float> origin) noexcept;

    /** Clears the layer's rows (within its clip) down to bottom, if not yet done this frame. */
    void clearTo (int bottom) noexcept;

    /** A picture is being painted: nothing is trimmed to the view. */
    bool isPaintingPicture() const noexcept { return paintingPicture; }
    bool& paintingPictureFlag() noexcept { return paintingPicture; }

    /** Paints a picture of the area bounds (in display pixels) of a note at (x, y): paint draws in the roll's
        coordinates. Nothing when paint returns false or the picture reaches its edge (something may have been
        cut off there). Safe on any thread: it reads only the scale.
    */
    std::optional<NoteSpriteCache::Sprite> paintSprite (juce::Rectangle<int> bounds, float x, float y,
                                                        const std::function<bool (juce::Graphics&)>& paint) const;

    /** Runs job (0..count-1) on the worker threads and the calling thread; returns when every one has run.
        Jobs must not throw and must touch nothing but what they own or only read.
    */
    void runInParallel (int count, const std::function<void (int)>& job);

    /** How many threads a batch runs on, the calling one included. */
    int getParallelism() const noexcept;

    /** True while runInParallel runs its jobs: what the painters keep for the frame is only read then (the
        calling thread brings it up to date before the batch), never refreshed from a job.
    */
    bool isBatchRunning() const noexcept { return batchRunning; }

    /** True when a batch of new pictures would find nothing to paint: the last frame's batch, under the same
        signature (what decides which notes want a picture), found none, and no note of that frame was left
        without its picture.
    */
    bool isBatchSettled (std::uint64_t signature) const noexcept
    {
        return batchWasSettled && signature == batchSignature;
    }

    /** Notes this frame's batch: its signature and whether it found nothing to paint. */
    void noteBatch (std::uint64_t signature, bool foundNone) noexcept
    {
        batchSignature = signature;
        batchFoundNone = foundNone;
    }

    /** The slices of a chopped note are being painted: they are never pictured. */
    bool isPaintingChopSlices() const noexcept { return paintingChopSlices; }
    bool& paintingChopSlicesFlag() noexcept { return paintingChopSlices; }

private:
    NoteSpriteCache cache;
    bool enabled = true;
    bool frameActive = false;
    bool paintingPicture = false;
    bool paintingChopSlices = false;
    std::uint64_t context = 0;
    juce::Image layerImage;
    std::unique_ptr<juce::Image::BitmapData> layerPixels;
    juce::Rectangle<int> clip; ///< in the layer's (the display's) pixels
    juce::Rectangle<int> logicalClip; ///< the same in the roll's coordinates
    float scale = 1.0f;
    int clearedTo = 0; ///< rows of the layer above this one are cleared for this frame
    std::uint64_t batchSignature = 0;
    bool batchFoundNone = false; ///< the batch of the frame now painted (or last painted) found nothing
    bool batchWasSettled = false; ///< the same for the frame before, which left no note without its picture
    std::unique_ptr<juce::ThreadPool> workers; ///< made on the first batch
    bool batchRunning = false; ///< set by the calling thread around a batch's jobs

    // The composed layer kept between frames
    std::uint64_t layerKey = 0; ///< this frame's key (0: not to be kept)
    std::uint64_t keptKey = 0; ///< the key, with the layer's geometry and the pictures' state, of the kept layer
    bool keptValid = false;
    bool layerKept = false; ///< this frame composites the kept layer
    bool paintedDirectly = false;
    int keptLayerFrames = 0;
    std::uint64_t cacheChangesAtStart = 0;
    juce::Range<int> keptRows; ///< the kept layer's rows that hold a pixel

    std::uint64_t fullLayerKey (std::uint64_t key) const noexcept;
};

} // namespace velmora::ui
