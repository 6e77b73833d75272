// The Design modal's PLAYHEAD section painted with and without a picture at UI scale 1 and 2, and its operations
// on a private Playhead folder: a built-in shape written as "head.svg" before the old picture goes, a failed
// write that leaves the previous picture and shows the red text, the anchor snap, the size slider's ends, and
// the playhead's opacity and size that the headroom reads.

#include "support/ThemeTestSupport.h"

#include "support/RollContextFixture.h"
#include "ui/roll/design/RollDesignModalPlayhead.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/scan/RollScan.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora::ui;

namespace
{
/** The parts the PLAYHEAD section edits: the roll's playhead picture and the drop targets it loads pictures
    through, on a context of their own (no canvas anywhere).
*/
struct PlayheadSectionParts
{
    // The order of these members matters, because they are built from top to bottom. The document
    // needs the store, the context needs everything above it, and the drop targets need the
    // context, the picture and the scan.
    NoteSequence store;
    RollWorkingCopy document { store };
    RollViewport viewport;
    RollSelection selection;
    RollSnapping snapping;
    RollToolState tools;
    velmora::test::RecordingServices services;
    // Stays null, as no canvas takes part in these tests.
    RollHost* rollHost = nullptr;
    RollPlayback playback;
    RollMenuState menus;
    RollKeyScale keyScale;
    RollContext context {
        document, viewport, selection, snapping, tools, services, rollHost, playback, menus, keyScale
    };
    RollScan scan { context };
    RollPlayheadPicture picture;
    RollDropTargets drops { context, picture, scan };
    juce::Component roll;
};

// Paints the PLAYHEAD section into an image and works it through the hit areas of that paint, or
// calls its operations directly. The picture, the drop targets and the modal state are shared with
// the section, so a test can check an operation from each side: in the settings, in the Playhead
// folder, in the loaded picture and in the pixels.
class RollDesignModalPlayheadTest : public themetest::IsolatedSettings
{
protected:
    juce::Image paintSection (float s)
    {
        juce::Image image (juce::Image::ARGB, (int) (520 * s), (int) (400 * s), true);
        juce::Graphics g (image);
        // An opaque dark ground, so translucent lines and text blend into definite colours that
        // can be counted.
        g.fillAll (juce::Colour (0xff101010));
        section.paint (g, { 0.0f, 0.0f, 500.0f * s, 400.0f * s }, s);
        return image;
    }

    const RollDesignModalPlayhead::Hit* find (RollDesignModalPlayhead::Control control, int arg = 0) const
    {
        for (const auto& hit : section.getHits())
            if (hit.control == control && hit.arg == arg)
                return &hit;

        return nullptr;
    }

    /** Pixels of the image inside area (section coordinates) close to colour. */
    static int countColour (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
    {
        int count = 0;
        // Rounded outwards and then clipped to the image, so areas that reach over the edge are
        // counted as far as they go.
        const auto box = area.getSmallestIntegerContainer().getIntersection (image.getBounds());

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                // The distance is the sum of the three channel differences, and alpha is ignored.
                // The dark ground is 213 away from the dashed outline's colour 0xff475569, so it
                // is never mistaken for it.
                if (std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
                        + std::abs (c.getBlue() - colour.getBlue())
                    < 60)
                    ++count;
            }

        return count;
    }

    /** A user picture "logo.png" in the Playhead folder, made the playhead's. */
    juce::File placeUserPicture()
    {
        auto& settings = getAppSettings();
        const auto folder = settings.paths().getPlayheadFolder();
        folder.createDirectory();
        const auto logo = folder.getChildFile ("logo.png");
        juce::Image bitmap (juce::Image::ARGB, 16, 8, true);
        bitmap.clear (bitmap.getBounds(), juce::Colours::orange);
        {
            // The inner block closes the stream before the picture is loaded, so the PNG is
            // completely written by then.
            juce::FileOutputStream out (logo);
            juce::PNGImageFormat().writeImageToStream (bitmap, out);
        }
        settings.paths().setPlayheadImageFile ("logo.png");
        // An anchor of 0.25 and a tint that is off both differ from what choosing a built-in shape
        // stores, so the tests can tell whether the user's picture settings were kept or replaced.
        settings.setDouble ("playheadImageAnchorX", 0.25);
        settings.setBool ("playheadImageTint", false);
        // Loads by the name in the settings, so the file and its setting must both be in place
        // first.
        picture.restorePlayheadImage();
        return logo;
    }

    // Declared ahead of the two references and the section, which are bound to objects inside it.
    PlayheadSectionParts parts;
    RollPlayheadPicture& picture = parts.picture;
    RollDropTargets& drops = parts.drops;
    DesignModalState state;
    RollDesignModalPlayhead section { state, picture, drops, parts.roll };
};
} // namespace

TEST_F (RollDesignModalPlayheadTest, SectionWithoutAPicture)
{
    for (const float s : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (s);
        // Set before the paint, which passes the panel's area on to the drop targets.
        state.areas.panel = { 10.0f, 20.0f, 480.0f * s, 500.0f * s };
        const auto image = paintSection (s);

        // A picture dropped anywhere on the open modal becomes the playhead's
        EXPECT_EQ (drops.getPlayheadPictureDropArea(), state.areas.panel.getSmallestIntegerContainer());

        const auto* choose = find (RollDesignModalPlayhead::Control::choosePicture);
        ASSERT_NE (choose, nullptr);
        // "Choose picture..." takes all the width right of the 92 box
        EXPECT_NEAR (choose->area.getX(), (92.0f + 12.0f) * s, 0.01f);
        EXPECT_NEAR (choose->area.getRight(), 500.0f * s, 0.01f);
        // Without a picture there is nothing to remove, resize or tint, so these controls must
        // have no hit area.
        EXPECT_EQ (find (RollDesignModalPlayhead::Control::removePicture), nullptr);
        EXPECT_EQ (find (RollDesignModalPlayhead::Control::pictureSize), nullptr);
        EXPECT_EQ (find (RollDesignModalPlayhead::Control::tint), nullptr);

        // Eight shape cells, each at most 26 square, drawn in the playhead colour
        for (int i = 0; i < RollDesignModalPlayhead::numShapes; ++i)
        {
            const auto* cell = find (RollDesignModalPlayhead::Control::shape, i);
            ASSERT_NE (cell, nullptr);
            EXPECT_LE (cell->area.getWidth(), 26.0f * s + 0.01f);
            EXPECT_GT (countColour (image, cell->area, juce::Colour (getThemeManager().getPlayheadColour())), 0);
        }

        // The dashed box draws its outline and the drop hint, nothing red
        const auto* box = find (RollDesignModalPlayhead::Control::pictureBox);
        ASSERT_NE (box, nullptr);
        EXPECT_NEAR (box->area.getWidth(), 92.0f * s, 0.01f);
        EXPECT_GT (countColour (image, box->area, juce::Colour (0xff475569)), 0);
        EXPECT_EQ (countColour (image, image.getBounds().toFloat(), juce::Colour (0xfff87171)), 0);
        // The parts add up to 202 units, so 404 pixels at scale 2. With a picture the section
        // grows by the tint line.
        EXPECT_NEAR (section.getContentHeight(), (18 + 30 + 18 + 92 + 10 + 26 + 8) * s, 0.01f);
    }
}

TEST_F (RollDesignModalPlayheadTest, SectionWithAPicture)
{
    placeUserPicture();
    ASSERT_TRUE (picture.isValid());

    for (const float s : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (s);
        const auto image = paintSection (s);
        const auto* change = find (RollDesignModalPlayhead::Control::choosePicture);
        const auto* remove = find (RollDesignModalPlayhead::Control::removePicture);
        ASSERT_NE (change, nullptr);
        ASSERT_NE (remove, nullptr);
        // The buttons share what is left beside the 92 box and its gap of 12: 500 - 104 = 396
        // units. The first takes 58% of that, about 229.7, and the second starts 6 further on.
        const float rest = 500.0f * s - 104.0f * s;
        EXPECT_NEAR (change->area.getWidth(), 0.58f * rest, 0.01f);
        EXPECT_NEAR (remove->area.getX(), change->area.getRight() + 6.0f * s, 0.01f);
        ASSERT_NE (find (RollDesignModalPlayhead::Control::pictureSize), nullptr);
        ASSERT_NE (find (RollDesignModalPlayhead::Control::tint), nullptr);

        // The picture fits 64 (its longer side) and is drawn in its own colour while the tint is off
        const auto picture = section.getPictureArea();
        EXPECT_NEAR (picture.getWidth(), 64.0f * s, 0.01f);
        EXPECT_NEAR (picture.getHeight(), 32.0f * s, 0.01f);
        // At scale 1 the inner part is 58 by 26, or 1508 pixels, and more than 1024 of them must
        // be orange. That leaves room for whatever is drawn over the picture, such as a mark at
        // the anchor, but not for a tinted picture.
        EXPECT_GT (countColour (image, picture.reduced (3.0f * s), juce::Colours::orange),
                   (int) (picture.getWidth() * picture.getHeight() * 0.5f));
        EXPECT_NEAR (section.getContentHeight(), (18 + 30 + 18 + 92 + 10 + 26 + 8 + 22) * s, 0.01f);
    }

    // The tint switch saves the flipped value
    const auto* tint = find (RollDesignModalPlayhead::Control::tint);
    // The hit comes from the last paint of the loop, so its centre is in scale 2 coordinates. The
    // press alone saves the switch, without a release.
    ASSERT_TRUE (section.press (tint->area.getCentre(), {}));
    EXPECT_TRUE (juce::JSON::parse (getAppSettings().getSettingsFile())["playheadImageTint"]);
}

TEST_F (RollDesignModalPlayheadTest, ShapeIsWrittenBeforeTheOldPictureGoes)
{
    const auto logo = placeUserPicture();
    section.usePlayheadShape (1);

    const auto head = getAppSettings().paths().getPlayheadFolder().getChildFile ("head.svg");
    // The user's file is deleted once the shape has taken its place, so the folder does not
    // collect old pictures.
    EXPECT_FALSE (logo.existsAsFile());
    ASSERT_TRUE (head.existsAsFile());
    const auto text = head.loadFileAsString();
    EXPECT_TRUE (text.contains ("M12 2l3.09 6.26L22 9.27"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CRLF pair taken out, no lone line feed may be left, so the line endings are the
    // same throughout the file.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), head);
    // A built-in shape is anchored at the middle of its top edge and tinted, replacing the 0.25
    // and the untinted setting of the user's picture.
    EXPECT_DOUBLE_EQ (getAppSettings().getFloat ("playheadImageAnchorX"), 0.5);
    EXPECT_DOUBLE_EQ (getAppSettings().getFloat ("playheadImageAnchorY"), 0.0);
    EXPECT_TRUE (getAppSettings().getBool ("playheadImageTint"));
    EXPECT_FALSE (state.pictureLoadFailed);
    EXPECT_TRUE (picture.isValid());

    // Out of range does nothing
    section.usePlayheadShape (8);
    section.usePlayheadShape (-1);
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), head);
}

TEST_F (RollDesignModalPlayheadTest, FailedShapeWriteKeepsThePreviousPictureAndShowsTheRedText)
{
    const auto logo = placeUserPicture();
    // "head.svg" cannot be replaced: a folder holds its name (this fails for every user, root included)
    const auto head = getAppSettings().paths().getPlayheadFolder().getChildFile ("head.svg");
    ASSERT_TRUE (head.createDirectory());

    section.usePlayheadShape (2);

    // The failure is recorded in the modal's state and in the drop targets, and both must agree.
    EXPECT_TRUE (state.pictureLoadFailed);
    EXPECT_TRUE (drops.didPlayheadPictureLoadFail());
    EXPECT_TRUE (logo.existsAsFile());
    // The setting, the anchor and the tint change only after a successful write. Otherwise they
    // would describe a shape that was never stored.
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), logo);
    EXPECT_DOUBLE_EQ (getAppSettings().getFloat ("playheadImageAnchorX"), 0.25);
    EXPECT_FALSE (getAppSettings().getBool ("playheadImageTint"));
    EXPECT_TRUE (picture.isValid());

    // After a restart the previous picture is still there
    RollPlayheadPicture restarted;
    restarted.restorePlayheadImage();
    EXPECT_TRUE (restarted.isValid());

    const auto image = paintSection (1.0f);
    EXPECT_EQ (RollDesignModalPlayhead::pictureHintText (true, true),
               "That file could not be read as a picture. PNG, JPG and SVG work.");
    // The failure flag is still set, so this paint shows the hint in red, the colour that the
    // section without a failure must not contain.
    EXPECT_GT (countColour (image, image.getBounds().toFloat(), juce::Colour (0xfff87171)), 0);
}

TEST_F (RollDesignModalPlayheadTest, ReadOnlyPlayheadFolderKeepsThePreviousPicture)
{
    // Permission bits do not stop root, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

    const auto logo = placeUserPicture();
    const auto folder = getAppSettings().paths().getPlayheadFolder();
    // Mode 0555 allows listing and reading but neither creating nor deleting entries, so the shape
    // cannot be written into the folder.
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
    section.usePlayheadShape (0);
    // Write access comes back before the checks, so the temporary folder can be cleaned up
    // whatever they find.
    chmod (folder.getFullPathName().toRawUTF8(), 0755);

    EXPECT_TRUE (state.pictureLoadFailed);
    EXPECT_TRUE (logo.existsAsFile());
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), logo);
}

TEST_F (RollDesignModalPlayheadTest, AnchorSnapsAndSizeRunsFrom8To128)
{
    placeUserPicture();
    paintSection (1.0f);
    // Anchor positions are fractions of the drawn picture and not of the box around it, so the
    // points below are measured from this rectangle.
    const auto picture = section.getPictureArea();
    ASSERT_FALSE (picture.isEmpty());

    // 0.04 from the left and 0.48 down snaps to (0, 0.5); the drag writes without saving, the release saves
    const auto* box = find (RollDesignModalPlayhead::Control::pictureBox);
    ASSERT_TRUE (section.press (
        { picture.getX() + 0.04f * picture.getWidth(), picture.getY() + 0.48f * picture.getHeight() }, {}));
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("playheadImageAnchorX"), 0.0f);
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("playheadImageAnchorY"), 0.5f);
    // 0.8 and 0.2 are too far from a snap point to be pulled, so the value saved later is 0.8
    // itself. The file still holds the 0.25 written by placeUserPicture until the release.
    section.drag ({ picture.getX() + 0.8f * picture.getWidth(), picture.getY() + 0.2f * picture.getHeight() });
    EXPECT_NEAR ((double) juce::JSON::parse (getAppSettings().getSettingsFile())["playheadImageAnchorX"], 0.25, 1.0e-6);
    section.release();
    EXPECT_NEAR ((double) juce::JSON::parse (getAppSettings().getSettingsFile())["playheadImageAnchorX"], 0.8, 1.0e-4);
    ASSERT_NE (box, nullptr);

    const auto* size = find (RollDesignModalPlayhead::Control::pictureSize);
    ASSERT_NE (size, nullptr);
    // The x is 10 pixels left of the track, so the value is held at the smallest size, 8. The same
    // distance past the right end gives 128.
    section.setPlayheadImageSizeAt (size->area.getX() - 10.0f, true);
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("playheadImageSize"), 8.0f);
    section.setPlayheadImageSizeAt (size->area.getRight() + 10.0f, true);
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("playheadImageSize"), 128.0f);
}

TEST_F (RollDesignModalPlayheadTest, OpacityAndSizeShapeThePlayheadAndItsHeadroom)
{
    paintSection (1.0f);
    const auto* opacity = find (RollDesignModalPlayhead::Control::opacity);
    const auto* size = find (RollDesignModalPlayhead::Control::size);
    ASSERT_NE (opacity, nullptr);
    ASSERT_NE (size, nullptr);

    ASSERT_TRUE (
        section.press ({ opacity->area.getX() + 0.3f * opacity->area.getWidth(), opacity->area.getCentreY() }, {}));
    section.release();
    EXPECT_NEAR (picture.getLook().opacity, 0.3f, 1.0e-4f);

    // Measured before the size changes, so the last check can show that a larger playhead asks for
    // more headroom.
    const int before = picture.getPlayheadHeadroom (picture.getLook().size, 28.0f, 0.0f);
    ASSERT_TRUE (section.press (size->area.getCentre(), {}));
    // Dragging 20 pixels past the end holds the size at its maximum of 5, for which the headroom
    // is 8 + 20 = 28.
    section.drag ({ size->area.getRight() + 20.0f, size->area.getCentreY() });
    section.release();
    EXPECT_FLOAT_EQ (picture.getLook().size, 5.0f);
    EXPECT_EQ (picture.getPlayheadHeadroom (picture.getLook().size, 28.0f, 0.0f), 8 + 20);
    EXPECT_LT (before, 8 + 20);
}

TEST_F (RollDesignModalPlayheadTest, RemoveDeletesThePictureAndForgetsIt)
{
    const auto logo = placeUserPicture();
    // An earlier failure is put in place first, so the last check shows that removing the picture
    // also clears the error.
    drops.setPlayheadPictureLoadFailed (true);
    section.removePlayheadImage();
    EXPECT_FALSE (logo.existsAsFile());
    // An empty file means that no picture is set. The name has to go together with the file, or
    // the setting would point at a picture that no longer exists.
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), juce::File());
    EXPECT_FALSE (picture.isValid());
    EXPECT_FALSE (drops.didPlayheadPictureLoadFail());
}
