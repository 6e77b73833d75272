// The rack page's header: its figures (LAYERS, COPIES, CPU / BLOCK, MULTICORE) from the snapshot, the card that
// explains the CPU figure while its cell is hovered, the clickable zones, and the shadow strip drawn from its kept
// image as it would be drawn directly.

#include "ui/rack/LoomworkPageHeader.h"
#include "engine/settings/ThemeManager.h"
#include "support/GuiTestHelpers.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/canvas/RackStyle.h"

#include <gtest/gtest.h>

namespace loomworkpageheadertest
{
using namespace velmora::ui;
using Header = LoomworkPageHeader;
using Snapshot = LoomworkPageTypes::Snapshot;

// The part of a layer that the header's figures depend on. The defaults describe a layer with a
// synth, one copy and no measured time.
struct LayerFigures
{
    bool synth = true;
    int copies = 1;
    double cpuMs = 0.0;
};

// Makes a snapshot holding only what the header needs. A renderMs, blockSize or sampleRate of 0
// stands for a value that is not known, which several cases use on purpose.
Snapshot rackOf (std::vector<LayerFigures> layers, double renderMs, int blockSize, double sampleRate)
{
    Snapshot s;
    s.renderMs = renderMs;
    s.blockSize = blockSize;
    s.sampleRate = sampleRate;

    for (const auto& f : layers)
    {
        Snapshot::Layer l;
        // Read before the push, so the first layer gets index 0 and each index matches its place
        // in the list.
        l.index = (int) s.layers.size();
        // Only the name depends on synth. Copies and time are stored either way, so a case can
        // give a layer without a synth large figures and check that they are left out.
        l.synthName = f.synth ? "Synth" : "";
        l.copies = f.copies;
        l.cpuMs = f.cpuMs;
        s.layers.push_back (l);
    }

    return s;
}

/** The host that hands the page one fixed snapshot. */
struct FixedRackHost final : LoomworkPageHost
{
    Snapshot rack;
    Snapshot getSnapshot() override { return rack; }
};

/** The page showing a snapshot, painted once so its zones are known. */
struct ShownHeaderPage
{
    // Declared before the page, so it is destroyed after it: the page holds a pointer to this
    // host.
    FixedRackHost host;
    LoomworkPage page;

    ShownHeaderPage (const Snapshot& s, int width)
    {
        // The order matters: the rack must be in the host before the poll reads it, and the poll
        // must come before the paint that lays out the zones.
        host.rack = s;
        page.setSize (width, 600);
        page.setHost (&host);
        page.pollSnapshot();
        testsupport::paintComponent (page);
    }

    // Returns a reference into the header's list, which painting may renew, so callers copy the
    // area instead of keeping the reference. An unknown id gives a default zone, which a test can
    // tell by its empty area.
    const Header::HeaderZone& zone (int id) const
    {
        for (const auto& z : page.getHeader().getHeaderZones())
            if (z.id == id)
                return z;

        static const Header::HeaderZone none;
        return none;
    }

    /** The mouse near the zone's left edge (on a narrow page the control on the right covers the rest). */
    void hover (int id)
    {
        const auto area = zone (id).area;
        // Calls the page directly, 4 pixels in from the left edge and at half height. Nothing is
        // repainted here; a test that wants to see the result paints again.
        page.mouseMove (testsupport::mouseEventAt (page, { area.getX() + 4.0f, area.getCentreY() }));
    }
};

// Compares red, green and blue each on its own, with the tolerance included. Alpha is ignored.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Pixels of the area close to a colour. */
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    // Clipped first, so only pixels that exist are counted. On a narrow page the explanation card
    // reaches past the image's right edge.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return count;
}

const juce::String dot = juce::String::fromUTF8 ("  \xc2\xb7  ");

TEST (LoomworkPageHeaderFigures, TheFiguresFollowTheLayersWithASynthAndTheBlockTime)
{
    // The order must match the tints array further down, which is indexed by these values.
    enum Tint
    {
        strong,
        amber,
        red
    };

    struct Case
    {
        const char* name;
        Snapshot rack;
        // The expected texts for LAYERS, COPIES and CPU / BLOCK, in that order.
        juce::StringArray texts;
        // The band is 0 below 25%, 1 up to 60%, 2 above that, and -1 when the share of the block
        // cannot be worked out. For example, 512 samples at 48 kHz last 10.67 ms, so 6 ms is 56%
        // and band 1. The tint follows its own limits: 70% and 90% are both band 2, but amber and
        // red.
        int band;
        Tint tint;
    };

    const Case cases[] = {
        { "no layer with a synth", rackOf ({ { false, 2, 1.0 } }, 3.0, 512, 48000.0), { "-", "-", "-" }, 1, strong },
        { "no layer at all", rackOf ({}, 0.0, 512, 48000.0), { "-", "-", "-" }, 0, strong },
        { "6 ms of 512 samples at 48 kHz",
          rackOf ({ { true, 1, 1.0 }, { true, 3, 2.0 } }, 6.0, 512, 48000.0),
          { "2", "4", "6.00 ms" + dot + "56%" },
          1,
          strong },
        { "without the rack's time the layers' times add up",
          rackOf ({ { true, 2, 1.5 }, { true, 1, 2.5 } }, 0.0, 480, 48000.0),
          { "2", "3", "4.00 ms" + dot + "40%" },
          1,
          strong },
        { "a layer without a synth counts for nothing",
          rackOf ({ { true, 2, 1.5 }, { false, 5, 9.0 } }, 0.0, 480, 48000.0),
          { "1", "2", "1.50 ms" + dot + "15%" },
          0,
          strong },
        { "9 of 10 ms",
          rackOf ({ { true, 1, 0.0 } }, 9.0, 480, 48000.0),
          { "1", "1", "9.00 ms" + dot + "90%" },
          2,
          red },
        { "7 of 10 ms",
          rackOf ({ { true, 1, 0.0 } }, 7.0, 480, 48000.0),
          { "1", "1", "7.00 ms" + dot + "70%" },
          2,
          amber },
        { "without a block size", rackOf ({ { true, 1, 0.0 } }, 6.0, 0, 48000.0), { "1", "1", "6.00 ms" }, -1, strong },
        { "without a sample rate", rackOf ({ { true, 1, 0.0 } }, 6.0, 512, 0.0), { "1", "1", "6.00 ms" }, -1, strong },
    };

    const auto& theme = getThemeManager();
    // The amber and red are passed through the theme here just as for the header, so the
    // comparison holds in whichever theme is active.
    const juce::Colour tints[] = { getRackStyle().textPrimary, juce::Colour (theme.adaptOverlayColour (0xfff59e0b)),
                                   juce::Colour (theme.adaptOverlayColour (0xffef4444)) };

    for (const auto& c : cases)
    {
        // The band comes from the time alone: in the first case 3 ms of 10.67 ms is 28%, band 1,
        // although the text shows only a dash.
        const auto f = Header::CpuFigures::of (c.rack);
        EXPECT_EQ (Header::figureTexts (c.rack), c.texts) << c.name;
        EXPECT_EQ (f.band, c.band) << c.name;
        EXPECT_EQ (f.valueColour(), tints[c.tint]) << c.name;
    }
}

TEST (LoomworkPageHeaderFigures, MulticoreNamesItsCores)
{
    // The number of cores is one more than the number of worker threads: 3 gives 4 and 1 gives 2.
    // A count of 0 is shown as AUTO, and when multicore is off the count does not matter.
    const std::tuple<bool, int, const char*> cases[] = { { true, 3, "4 CORES" },
                                                         { true, 0, "AUTO" },
                                                         { true, 1, "2 CORES" },
                                                         { false, 3, "OFF" } };

    for (const auto& [on, workers, text] : cases)
    {
        Snapshot s;
        s.multicore = on;
        s.workerThreads = workers;
        EXPECT_EQ (Header::multicoreText (s), text) << on << " " << workers;
    }
}

TEST (LoomworkPageHeaderExplanation, TheCardSaysWhatTheFigureMeans)
{
    struct Case
    {
        Snapshot rack;
        const char* title;
        // The end of the intro is what varies: the number of copies with its singular or plural,
        // and the length of the block. Without a sample rate there is no length, so the title
        // loses its share and the intro ends with another sentence.
        const char* introEnd;
    };

    const Case cases[] = {
        { rackOf ({ { true, 4, 0.0 } }, 6.0, 512, 48000.0), "CPU / BLOCK  -  6.00 ms of 10.67 ms  (56%)",
          "synth (4 copies now). That block then plays for 10.67 ms (512 samples at 48.0 kHz) - the time it has to be "
          "ready in." },
        { rackOf ({ { true, 1, 0.0 } }, 0.5, 512, 48000.0), "CPU / BLOCK  -  0.50 ms of 10.67 ms  (4.7%)",
          "synth (1 copy now). That block then plays for 10.67 ms (512 samples at 48.0 kHz) - the time it has to be "
          "ready in." },
        { rackOf ({ { true, 2, 0.0 } }, 6.0, 512, 0.0), "CPU / BLOCK  -  6.00 ms",
          "synth (2 copies now). It has to be ready before the block before it finishes playing." },
    };

    for (const auto& c : cases)
    {
        // 0.5 ms of 10.67 ms is 4.69%, shown as 4.7%, while 56.25% is shown as 56%: a small share
        // keeps one decimal.
        const auto f = Header::CpuFigures::of (c.rack);
        EXPECT_EQ (f.explanationTitle(), c.title);
        const auto intro = f.explanationIntro (c.rack);
        EXPECT_TRUE (intro.startsWith ("How long Loomwork takes to make one block of audio - every copy of every "))
            << intro;
        EXPECT_TRUE (intro.endsWith (c.introEnd)) << intro;
    }
}

TEST (LoomworkPageHeaderExplanation, TheCardStaysOnThePageAndHighlightsTheBandOfTheFigure)
{
    const auto& style = getRackStyle();

    struct Case
    {
        const char* name;
        int width;
        double renderMs;
        float left; ///< the card's left edge; below 0: the CPU cell's own
        juce::Colour bar;
        bool bandTextLit; ///< a band paragraph in the bar's colour (band 0: none in a band colour)
    };

    // The card is 340 wide and keeps 6 from the page's edge. At width 700 its left edge is at most
    // 700 - 340 - 6 = 354. At width 300 that would be -46, so the left limit of 6 wins and the
    // card runs off the right side.
    const Case cases[] = {
        { "wide: under the cell, band 25 - 60%", 1400, 6.0, -1.0f, style.cautionColour, true },
        { "narrower: pulled left to stay on the page", 700, 6.0, 700.0f - 340.0f - 6.0f, style.cautionColour, true },
        { "narrow: sticks to x = 6", 300, 6.0, 6.0f, style.cautionColour, true },
        { "under 25%", 1400, 1.0, -1.0f, style.audioColour, false },
        { "over 60%", 1400, 9.0, -1.0f, style.warningColour, true },
    };

    for (const auto& c : cases)
    {
        ShownHeaderPage shown (rackOf ({ { true, 2, 0.0 } }, c.renderMs, 512, 48000.0), c.width);
        // Zone 4 is the CPU cell. Its area is copied, because the page is painted twice more
        // below.
        const auto cell = shown.zone (4).area;
        ASSERT_FALSE (cell.isEmpty()) << c.name;
        const auto card = shown.page.getHeader().explanationBounds (shown.host.rack, cell);
        EXPECT_FLOAT_EQ (card.getX(), c.left < 0.0f ? cell.getX() : c.left) << c.name;
        EXPECT_FLOAT_EQ (card.getY(), cell.getBottom() + 8.0f) << c.name;
        EXPECT_FLOAT_EQ (card.getWidth(), 340.0f) << c.name;
        // Six lines of 16 is the least the texts need: one for the title, two for the intro and
        // one for each band.
        EXPECT_GT (card.getHeight(), 6.0f * 16.0f) << c.name << ": title, two-line intro and three bands";

        // Painted before the mouse moves, to have the page without the card. Whatever differs in
        // the second image was drawn by hovering and must lie within the card, with one pixel
        // allowed for rounding.
        const auto before = testsupport::paintComponent (shown.page);
        shown.hover (4);
        EXPECT_EQ (shown.page.getHeader().getHoverZone().id, 4) << c.name;
        const auto after = testsupport::paintComponent (shown.page);

        const auto changed = testsupport::changedArea (before, after);
        EXPECT_TRUE (card.getSmallestIntegerContainer().expanded (1).contains (changed))
            << c.name << ": " << changed.toString();

        // One pixel in from the left edge, inside the bar that carries the band's colour. The
        // comparison is exact, so the pixel must not fall on a blended edge.
        const int barX = (int) std::floor (card.getX() + 1.0f);
        EXPECT_EQ (after.getPixelAt (barX, (int) card.getCentreY()), c.bar) << c.name;

        // Leaves out the bar on the left, which has the same colour as the text being looked for
        // and would make the count positive by itself.
        const auto text = card.getSmallestIntegerContainer().withTrimmedLeft (4).withTrimmedRight (2);

        // Letters are blended with the background, so a tolerance of 30 is allowed. Under 25% the
        // check is turned around: neither the caution nor the warning colour may appear in the
        // text.
        if (c.bandTextLit)
            EXPECT_GT (pixelsNear (after, text, c.bar, 30), 0) << c.name;
        else
            EXPECT_EQ (pixelsNear (after, text, style.cautionColour, 30)
                           + pixelsNear (after, text, style.warningColour, 30),
                       0)
                << c.name;
    }
}

TEST (LoomworkPageHeaderZones, TheZonesSitWhereTheBoxesAreDrawn)
{
    ShownHeaderPage shown (rackOf ({ { true, 1, 0.0 } }, 1.0, 512, 48000.0), 1400);
    // Zones 2 and 4 are placed from the left, one after the other, while zones 1 and 3 are placed
    // from the page's right edge. Zone 2 is 112 wide and the next group starts 122 after it, which
    // leaves a gap of 10.
    const float mx = 24.0f + 22.0f * 5.3515239f + 22.0f, fx = mx + 122.0f;
    const std::pair<int, juce::Rectangle<float>> cases[] = {
        { 1, { 1400.0f - 276.0f, 11.0f, 126.0f, 32.0f } },
        { 3, { 1400.0f - 150.0f, 11.0f, 126.0f, 32.0f } },
        { 2, { mx, 11.0f, 112.0f, 32.0f } },
        { 4, { fx + 114.0f, 11.0f, 118.0f, 32.0f } },
    };

    // With the count fixed at four, the cases below cover every zone, so an additional one would
    // be noticed.
    ASSERT_EQ (shown.page.getHeader().getHeaderZones().size(), 4u);

    for (const auto& [id, area] : cases)
    {
        const auto got = shown.zone (id).area;
        EXPECT_NEAR (got.getX(), area.getX(), 0.001f) << id;
        EXPECT_NEAR (got.getY(), area.getY(), 0.001f) << id;
        EXPECT_NEAR (got.getWidth(), area.getWidth(), 0.001f) << id;
        EXPECT_NEAR (got.getHeight(), area.getHeight(), 0.001f) << id;
    }

    // A point on a zone's right edge is outside it
    EXPECT_EQ (shown.page.getHeader().zoneAt ({ mx + 112.0f, 20.0f }), nullptr);
    // The top left corner belongs to the zone while the right edge does not, so two zones that
    // share an edge, such as 1 and 3 at x = 1250, never both claim a point.
    EXPECT_EQ (shown.page.getHeader().zoneAt ({ mx, 11.0f })->id, 2);
}

TEST (LoomworkPageHeaderStrip, TheKeptImageDrawsTheStripAsDirectDrawingDoesAndIsKeptWhileNothingChanges)
{
    // Scale 2 stands for a display with two pixels per unit. An image kept at scale 1 and
    // stretched would look different from direct drawing there.
    for (const float pixelScale : { 1.0f, 2.0f })
    {
        Header header;
        header.setWidth (640);
        // Each call draws on a new, clear image of the given scale, so what is kept between calls
        // can only be in the header, whose counter shows it.
        const auto draw = [&] (bool fromImage)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (640 * pixelScale),
                               juce::roundToInt (80 * pixelScale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (pixelScale));
            header.drawShadowStrip (g, fromImage);
            return image;
        };

        const auto direct = draw (false);
        EXPECT_EQ (header.getStripImageDraws(), 0) << "direct drawing keeps no image";
        const auto kept = draw (true);
        EXPECT_EQ (testsupport::differingPixels (direct, kept, 2), 0) << pixelScale;
        // The image starts out transparent, so some alpha here proves that something was drawn.
        // Without this, two empty images would pass the comparison above.
        EXPECT_GT (kept.getPixelAt (5, juce::roundToInt (56 * pixelScale)).getAlpha(), 0)
            << "the strip darkens the canvas at its top";

        draw (true);
        // Two draws from the image have happened by now, but only the first one had to make it.
        EXPECT_EQ (header.getStripImageDraws(), 1) << "the same strip again is only blitted";

        header.setWidth (600);
        draw (true);
        EXPECT_EQ (header.getStripImageDraws(), 2) << "a new width draws it again";
    }

    // A repaint that misses the strip leaves it alone
    Header header;
    header.setWidth (640);
    juce::Image image (juce::Image::ARGB, 640, 400, true);
    juce::Graphics g (image);
    // The clip leaves only the rows from 200 to 299, below the strip. The header must notice this
    // before making its image, so the count stays at 0.
    g.reduceClipRegion (0, 200, 640, 100);
    header.drawShadowStrip (g, true);
    EXPECT_EQ (header.getStripImageDraws(), 0);
}

TEST (LoomworkPageHeaderStrip, RepaintingThePageKeepsTheStripImage)
{
    ShownHeaderPage shown (rackOf ({ { true, 1, 0.0 } }, 1.0, 512, 48000.0), 1200);
    // Taken after the paint in the constructor and used as the baseline, since the first paint may
    // or may not have made an image. Two more paints must not add to it.
    const int draws = shown.page.getHeader().getStripImageDraws();
    testsupport::paintComponent (shown.page);
    testsupport::paintComponent (shown.page);
    EXPECT_EQ (shown.page.getHeader().getStripImageDraws(), draws);
    EXPECT_LE (draws, 1) << "one image (none when VELMORA_NO_RAIL_CACHE is set)";
}
} // namespace loomworkpageheadertest
