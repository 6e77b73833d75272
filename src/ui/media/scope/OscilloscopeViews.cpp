// The five views of the visualiser: Wave, XY, Groove, Chord and Cymatics.
#include "ui/media/scope/Oscilloscope.h"
#include "ui/media/scope/OscilloscopeAnalysis.h"
#include "ui/media/scope/OscilloscopePaintHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::PathStrokeType oscStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

// Any index wraps into the ring, negative ones included: with 8 samples, index -3 gives 5 and
// index 10 gives 2. The ring must not be empty, since that would mean a remainder by zero;
// drawWaveTrace returns early in that case.
float oscSample (const std::vector<float>& ring, int index)
{
    const int n = (int) ring.size();
    return ring[(size_t) (((index % n) + n) % n)];
}

float oscPixelScale (juce::Graphics& g) { return g.getInternalContext().getPhysicalPixelScaleFactor(); }

void oscDrawHint (juce::Graphics& g, juce::Rectangle<float> area, float s)
{
    g.setColour (juce::Colour (0x55ffffffu));
    g.setFont (makeUiFont (11.0f * s));
    g.drawText ("Play or select notes", area.toNearestInt(), juce::Justification::centred, true);
}
} // namespace

// Sizes a view's off-screen image in physical pixels and returns the scale p to draw with: 200 by
// 100 at 1.5 needs 300 by 150. recreated tells the caller that the earlier picture is gone and
// must be drawn again.
float prepareViewImage (juce::Graphics& g, juce::Image& image, int width, int height, juce::Image::PixelFormat format,
                        juce::Image::PixelFormat& rememberedFormat, bool& recreated)
{
    const float p = std::max (oscPixelScale (g), 1.0f);
    const int pw = juce::roundToInt ((float) width * p), ph = juce::roundToInt ((float) height * p);
    recreated = false;

    if (! image.isValid() || image.getWidth() != pw || image.getHeight() != ph || rememberedFormat != format)
    {
        image = juce::Image (format, std::max (pw, 1), std::max (ph, 1), true, juce::NativeImageType());
        rememberedFormat = format;
        recreated = true;
    }

    return p;
}

// Where p is the context's own scale, the inverse scale makes one image pixel one physical pixel.
// The position is rounded in those pixels too: x 10.3 at p 2 lands on 21.
void drawViewImage (juce::Graphics& g, const juce::Image& image, float p, float x, float y)
{
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / p));
    g.setOpacity (1.0f);

    if (image.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (image, juce::roundToInt (x * p), juce::roundToInt (y * p));
}

// Shares the 0.45 height factor with drawWaveTrace, so the outer lines mark samples of 1 and -1.
// In an area 200 high at y 0, the upper lines fall at 77, 55, 32 and 10.
void paintWaveGrid (juce::Graphics& g, juce::Rectangle<float> r)
{
    const float A = 0.45f * r.getHeight(), cy = r.getCentreY();
    g.setColour (juce::Colour (0x0cffffffu));

    for (const float f : { 0.25f, 0.5f, 0.75f, 1.0f })
    {
        g.fillRect (juce::Rectangle<float> (r.getX(), (float) (int) (cy - A * f), r.getWidth(), 1.0f));
        g.fillRect (juce::Rectangle<float> (r.getX(), (float) (int) (cy + A * f), r.getWidth(), 1.0f));
    }

    g.setColour (juce::Colour (0x1affffffu));
    g.fillRect (juce::Rectangle<float> (r.getX(), (float) (int) cy, r.getWidth(), 1.0f));
    g.setColour (juce::Colour (0x0cffffffu));

    for (int i = 1; i <= 7; ++i)
        g.fillRect (juce::Rectangle<float> ((float) (int) (r.getX() + (float) i * r.getWidth() / 8.0f), r.getY(), 1.0f,
                                            r.getHeight()));
}

//==============================================================================
void Oscilloscope::drawWaveTrace (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, float b, float L,
                                  int d) const
{
    const int n = (int) r.getWidth();

    if (L < 2.0f || n <= 1)
        return;

    const float yc = r.getY() + r.getHeight() / 2.0f, A = 0.45f * r.getHeight();
    // Samples per horizontal step, which also picks the method: 2048 samples over 512 steps give 4
    // and each step shows a range, while 256 give 0.5 and values are interpolated.
    const double k = (double) L / n;
    const auto& sampleRing = analysis->getSampleRing();
    juce::Path path;

    if (sampleRing.empty())
        return;

    for (int i = 0; i < n; ++i)
    {
        // With a sweep position d, steps at or past it read one window earlier, so older signal
        // stands right of the cursor. For b 5000, L 1000 and d 400, offset 300 reads sample 5300
        // and offset 600 reads 4600. A negative d turns this off.
        const double o = (d >= 0 && i * k >= d) ? -(double) L : 0.0;
        const double t = i * k + b + o;
        const float px = r.getX() + (float) i;

        if (k > 1.0)
        {
            // Except at the sweep position, a range ends where the next step's begins, so no short
            // peak is lost. It holds at least one sample.
            const int from = (int) t, to = std::max ((int) t + 1, (int) ((i + 1) * k + b + o));
            float lo = 1.0f, hi = -1.0f;

            for (int j = from; j < to; ++j)
            {
                const float v = oscSample (sampleRing, j);
                lo = std::min (lo, v);
                hi = std::max (hi, v);
            }

            if (i == 0)
                path.startNewSubPath (px, yc - A * hi);
            else
                path.lineTo (px, yc - A * hi);

            path.lineTo (px, yc - A * lo);
        }
        else
        {
            // floor rather than a cast, because t can be negative: -0.25 must give index -1 and
            // fraction 0.75, not 0 and -0.25.
            const double f = std::floor (t);
            const float s0 = oscSample (sampleRing, (int) f), s1 = oscSample (sampleRing, (int) f + 1);
            const float v = s0 + (s1 - s0) * (float) (t - f);

            if (i == 0)
                path.startNewSubPath (px, yc - A * v);
            else
                path.lineTo (px, yc - A * v);
        }
    }

    g.setColour (c.withAlpha ((juce::uint8) 38));
    g.strokePath (path, oscStroke (4.0f));
    g.setColour (c);
    g.strokePath (path, oscStroke (1.8f));

    // Dividing by k turns samples into steps: d 1000 at k 4 puts the cursor 250 from the left.
    if (d >= 0 && k > 0.0)
    {
        const float height = r.getHeight() - 4.0f;

        if (height > 0.0f)
        {
            g.setColour (c.withAlpha ((juce::uint8) 89));
            g.fillRect (juce::Rectangle<float> ((float) (int) (d / k + r.getX()), r.getY() + 2.0f, 1.0f, height));
        }
    }
}

// Keeps the trace in an image that outlives the paint, so earlier traces fade out behind the
// newest one.
void Oscilloscope::paintWaveView (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour background)
{
    const int iw = (int) r.getWidth(), ih = (int) r.getHeight();

    if (iw < 4 || ih < 4)
        return;

    const bool translucent = background.getAlpha() < 255;
    const auto format = translucent ? juce::Image::ARGB : juce::Image::RGB;
    bool recreated = false;
    const float p = prepareViewImage (g, images.waveImage, iw, ih, format, images.waveFormat, recreated);

    // A new RGB image starts out black, and after a colour change it still holds the old
    // background, so both cases refill it.
    if (! translucent && (recreated || background != images.waveBackground))
    {
        images.waveImage.clear (images.waveImage.getBounds(), background);
        images.waveBackground = background;
    }

    const auto& a = *analysis;

    // Fading follows the analysis generation, not the paints, so an extra repaint neither speeds
    // up the decay nor adds the trace twice.
    if (recreated || a.getWaveGeneration() != images.waveGenerationDrawn)
    {
        images.waveGenerationDrawn = a.getWaveGeneration();

        // Both branches keep about 55 percent of the old picture: directly through its alpha, or
        // by laying the background over it at 115 of 255. After three generations a trace is down
        // to about 17 percent.
        if (translucent)
            images.waveImage.multiplyAllAlphas (0.55f);
        else
        {
            juce::Graphics fade (images.waveImage);
            fade.setColour (background.withAlpha ((juce::uint8) 0x73));
            fade.fillAll();
        }

        juce::Graphics ig (images.waveImage);
        ig.addTransform (juce::AffineTransform::scale (p));
        drawWaveTrace (ig, { 0.0f, 0.0f, (float) iw, (float) ih }, a.getTraceColour(), a.getWindowStart(),
                       a.getWindowLength(), a.getSweepPosition());
    }

    drawViewImage (g, images.waveImage, p, r.getX(), r.getY());
}

void Oscilloscope::paintXYView (juce::Graphics& g, juce::Rectangle<float> r)
{
    const int iw = (int) r.getWidth(), ih = (int) r.getHeight();

    if (iw < 4 || ih < 4)
        return;

    const auto colour = hasCustomColour ? customColour : analysis->getTraceColour();
    const auto drawPath = [this, iw, ih, colour] (juce::Graphics& target, float ox, float oy)
    {
        const auto& xyPath = analysis->getXyPath();

        if (xyPath.isEmpty())
            return;

        // One path unit is 42 percent of the shorter side, 84 in a 300 by 200 view. Scaling comes
        // before the move to the centre, or the offset would be scaled too.
        const float k = 0.42f * (float) std::min (iw, ih);
        juce::Path mapped (xyPath);
        mapped.applyTransform (
            juce::AffineTransform::scale (k).translated ((float) iw / 2.0f + ox, (float) ih / 2.0f + oy));

        if (xyGlow > 0.3f)
        {
            target.setColour (colour.withAlpha ((juce::uint8) 20));
            target.strokePath (mapped, oscStroke (2.5f * xyGlow));
        }

        target.setColour (colour.withAlpha ((juce::uint8) 217));
        target.strokePath (mapped, oscStroke (std::max (0.7f * xyGlow, 0.8f)));
    };

    if (xyPersist < 0.001f)
    {
        // Without an image, prepareViewImage starts from an empty one when persistence comes back,
        // so no old trail reappears.
        images.xyImage = {};
        drawPath (g, r.getX(), r.getY());
    }
    else
    {
        bool recreated = false;
        const float p = prepareViewImage (g, images.xyImage, iw, ih, juce::Image::ARGB, images.xyFormat, recreated);

        if (recreated || analysis->getXyGeneration() != images.xyGenerationDrawn)
        {
            images.xyGenerationDrawn = analysis->getXyGeneration();
            // Dimming comes before the new path, which so keeps its full strength. Because of the
            // square root, a persistence of 0.81 dims by 0.9 per generation and reaches 0.81 after
            // two.
            images.xyImage.multiplyAllAlphas (std::sqrt (xyPersist));
            juce::Graphics ig (images.xyImage);
            ig.addTransform (juce::AffineTransform::scale (p));
            drawPath (ig, 0.0f, 0.0f);
        }

        drawViewImage (g, images.xyImage, p, r.getX(), r.getY());
    }

    // The guide lines go on the screen, not into the image, so they neither fade nor build up.
    const float cx = r.getCentreX(), cy = r.getCentreY();
    g.setColour (juce::Colour (0x10ffffffu));
    g.fillRect (juce::Rectangle<float> (r.getX(), (float) (int) cy, r.getWidth(), 1.0f));
    g.fillRect (juce::Rectangle<float> ((float) (int) cx, r.getY(), 1.0f, r.getHeight()));
    g.setColour (juce::Colour (0x08ffffffu));
    g.drawLine (r.getX(), r.getBottom(), r.getRight(), r.getY(), 0.5f);
    g.drawLine (r.getX(), r.getY(), r.getRight(), r.getBottom(), 0.5f);
}

void Oscilloscope::paintChordView (juce::Graphics& g, juce::Rectangle<float> r)
{
    const float s = getScale();
    const auto& chordPoints = analysis->getChordPoints();
    const auto traceColour = analysis->getTraceColour();
    // A distance equal to the chord's extent becomes 46 percent of the shorter side; the floor of
    // 0.001 prevents a division by zero.
    const float k = 0.46f * std::min (r.getWidth(), r.getHeight()) / std::max (analysis->getChordExtent(), 0.001f);

    if (6.0f * s > k)
        return;

    if (chordPoints.empty())
    {
        oscDrawHint (g, r, s);
        return;
    }

    const float cx = r.getCentreX(), cy = r.getCentreY();

    // The layer paths outlive the paint, so without this the last figure would be drawn again.
    for (auto& layer : images.chordLayers)
        layer.clear();

    int previousLayer = -1;

    for (size_t i = 1; i < chordPoints.size(); ++i)
    {
        const auto& a = chordPoints[i - 1];
        const auto& b = chordPoints[i];
        // The mean depth of a segment picks one of six layers: depths 0.2 and 0.4 give e 0.65,
        // then 3.9, so layer 3. The cap of 0.999 keeps the largest depth in layer 5, where 1 would
        // give index 6.
        const float e = ((a.depth + b.depth) / 2.0f + 1.0f) / 2.0f;
        const int layer = (int) (std::min (std::max (e, 0.0f), 0.999f) * 6.0f);
        auto& path = images.chordLayers[(size_t) layer];

        // A change of layer starts a new sub-path at the segment's own start; otherwise a stray
        // line would run from where that layer last ended.
        if (layer != previousLayer)
            path.startNewSubPath (cx + k * a.x, cy - k * a.y);

        path.lineTo (cx + k * b.x, cy - k * b.y);
        previousLayer = layer;
    }

    // Layers are stroked by rising depth, so the greater depth lies on top, with alpha growing
    // from about 0.25 to 0.91.
    for (int i = 0; i < 6; ++i)
    {
        const auto& path = images.chordLayers[(size_t) i];

        if (path.isEmpty())
            continue;

        const float u = ((float) i + 0.5f) / 6.0f;
        g.setColour (traceColour.withAlpha (u * 0.8f + 0.18f));
        g.strokePath (path, oscStroke ((1.6f * u + 0.6f) * s));
    }
}

void Oscilloscope::paintGrooveView (juce::Graphics& g, juce::Rectangle<float> r)
{
    const float s = getScale();
    const float R = std::min (r.getWidth(), r.getHeight()) / 2.0f - 14.0f * s;

    if (R < 20.0f * s)
        return;

    const float cx = r.getCentreX(), cy = r.getCentreY(), q = 0.7071f * R;
    g.setColour (juce::Colour (0x16ffffffu));
    g.drawLine (cx - q, cy - q, cx + q, cy + q, 1.0f);
    g.drawLine (cx - q, cy + q, cx + q, cy - q, 1.0f);
    g.setColour (juce::Colour (0x0affffffu));

    for (const float f : { 0.333f, 0.667f, 1.0f })
        g.drawEllipse (cx - f * R, cy - f * R, 2.0f * f * R, 2.0f * f * R, 1.0f);

    const auto font = makeUiFontSemiBold (9.0f * s);
    g.setFont (font);
    g.setColour (juce::Colour (0x38ffffffu));
    const float D = std::max (font.getStringWidthFloat ("DOWN") + 8.0f * s, 60.0f * s);
    const float Y = std::max (font.getStringWidthFloat ("SYNC") + 6.0f * s, 34.0f * s);
    const int lh = (int) (12.0f * s);
    g.drawText ("DOWN", juce::Rectangle<int> ((int) (cx - D / 2), (int) (cy + R - 12.0f * s), (int) D, lh),
                juce::Justification::centred, true);
    g.drawText ("UP", juce::Rectangle<int> ((int) (cx - D / 2), (int) (cy - R + s), (int) D, lh),
                juce::Justification::centred, true);
    g.drawText ("SYNC", juce::Rectangle<int> ((int) (cx - R + 2.0f * s), (int) (cy - 6.0f * s), (int) Y, lh),
                juce::Justification::centredLeft, true);
    g.drawText ("SYNC", juce::Rectangle<int> ((int) (cx + R - 2.0f * s - Y), (int) (cy - 6.0f * s), (int) Y, lh),
                juce::Justification::centredRight, true);

    g.setColour (juce::Colour (0x50ffffffu));
    g.fillEllipse (cx - 2.0f * s, cy - 2.0f * s, 4.0f * s, 4.0f * s);

    // Ages are measured against this counter, so bornMs has to come from the same clock.
    const double now = juce::Time::getMillisecondCounterHiRes();
    const float twoPi = juce::MathConstants<float>::twoPi;
    const auto traceColour = analysis->getTraceColour();

    for (const auto& dot : analysis->getGrooveDots())
    {
        float life = 1.0f;

        // A released dot loses life evenly over fadeSeconds, while a held one does not age. With a
        // fade of 2 seconds, 500 ms leave 0.75.
        if (! dot.held)
        {
            life = 1.0f - (float) ((now - dot.bornMs) / (fadeSeconds * 1000.0));

            if (life <= 0.0f)
                continue;
        }

        // Velocity sets the distance from the centre: 0 gives 0.22 R, 0.5 gives 0.61 R and 1 gives
        // R.
        const float m = (0.78f * dot.velocity + 0.22f) * R;
        const float px = cx + dot.x * m, py = cy + dot.y * m;

        if (dot.held)
        {
            // Angles start at DOWN and turn towards the right, which is why sine gives x, cosine
            // gives y and atan2 takes x first.
            const float a0 = twoPi * dot.phase;
            float a1 = std::atan2 (dot.x, dot.y);

            // Unwrapping makes the trail run forwards: phase 0.75 starts at 4.71, and a dot
            // straight down has angle 0, which becomes 6.28 and leaves a span of 1.57.
            while (a1 < a0)
                a1 += twoPi;

            const float span = std::min (twoPi, a1 - a0);

            if (span > 0.02f)
            {
                const int N = std::max (4, (int) (12.0f * span));
                juce::Path trail;

                for (int j = 0; j <= N; ++j)
                {
                    const float angle = a0 + (float) j * span / (float) N;
                    const float tx = cx + std::sin (angle) * m, ty = cy + std::cos (angle) * m;

                    if (j == 0)
                        trail.startNewSubPath (tx, ty);
                    else
                        trail.lineTo (tx, ty);
                }

                g.setColour (traceColour.withAlpha (0.22f * dot.velocity + 0.18f));
                g.strokePath (trail, oscStroke (std::max (1.5f * s, 1.0f)));
            }
        }

        const float qv = (0.7f * dot.velocity + 0.3f) * life * life;
        const float rad = (8.0f * dot.velocity + 4.0f) * s;
        g.setColour (traceColour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.22f * qv)));
        g.fillEllipse (px - 2.2f * rad, py - 2.2f * rad, 4.4f * rad, 4.4f * rad);
        g.setColour (traceColour.withAlpha (juce::jlimit (0.0f, 1.0f, qv)));
        g.fillEllipse (px - rad, py - rad, 2.0f * rad, 2.0f * rad);
    }
}

void Oscilloscope::paintCymaticsView (juce::Graphics& g, juce::Rectangle<float> r)
{
    const float s = getScale();
    // Stored before the size check, so it is current even when nothing is drawn.
    images.cymaticsArea = r;
    const float c = std::floor (0.9f * std::min (r.getWidth(), r.getHeight()));

    if (c < 8.0f)
        return;

    auto& p = *cymaticsPlate;
    const auto square = juce::Rectangle<float> (c, c).withCentre (r.getCentre());

    if (! controlsHidden)
    {
        g.setColour (juce::Colour (0xff0a111cu));
        g.fillRect (square);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1f));
        g.drawRect (square, 1.0f);
    }

    // The plate learns the screen scale before its images are read, and the same limited value
    // turns the sand's width back into view units below.
    const float pixelScale = juce::jlimit (1.0f, 4.0f, oscPixelScale (g));
    p.setPixelScale (pixelScale);

    if (const auto& sand = p.getSandImage(); sand.isValid())
    {
        // The sand was rendered at the plate's size in physical pixels: placed on whole physical pixels at that size
        // it is copied rather than resampled (the glow, a quarter of the size, is stretched over the same square).
        const float side = (float) sand.getWidth() / pixelScale;
        const auto centre = square.getCentre();
        // At scale 2 with a side of 90, a centre at 100.3 gives 110.6 physical pixels, rounded to
        // 111, which is 55.5 in view units.
        const auto plate =
            juce::Rectangle<float> (std::round ((centre.x - side * 0.5f) * pixelScale) / pixelScale,
                                    std::round ((centre.y - side * 0.5f) * pixelScale) / pixelScale, side, side);
        // Images are drawn with the alpha of the current colour, and the outline's is low, so full
        // opacity is set first.
        g.setOpacity (1.0f);

        if (p.getGlowImage().isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (p.getGlowImage(), plate);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        }

        g.drawImage (sand, plate);
    }

    // The hint waits until no sand image is left, so it does not cover a figure whose notes have
    // ended.
    if (p.getRatios().empty() && ! p.hasSoundingNotes() && ! p.getSandImage().isValid())
        oscDrawHint (g, r, s);
}

} // namespace velmora::ui
