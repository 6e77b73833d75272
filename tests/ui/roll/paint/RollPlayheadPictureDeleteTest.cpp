// The playhead picture's delete checks: the roll deletes a stored picture only when its name is a plain file name
// of the Playhead folder; any other name deletes nothing, wherever it points. Removing the picture and choosing a
// built-in shape go through the same checks.

#include "support/ThemeTestSupport.h"

#include "support/RollContextFixture.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignModalPlayhead.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/scan/RollScan.h"

using namespace velmora::ui;

namespace
{
/** The parts the PLAYHEAD section edits: the roll's playhead picture and the drop targets it loads pictures
    through, on a context of their own (no canvas anywhere).
*/
struct PlayheadSectionParts
{
    NoteSequence store;
    RollWorkingCopy document { store };
    RollViewport viewport;
    RollSelection selection;
    RollSnapping snapping;
    RollToolState tools;
    velmora::test::RecordingServices services;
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
} // namespace

class RollPlayheadPictureDeleteTest : public themetest::IsolatedSettings
{
};

TEST_F (RollPlayheadPictureDeleteTest, OnlyAPlainNameInThePlayheadFolderIsDeleted)
{
    const auto base = temp.folder.getChildFile ("data");
    const auto folder = base.getChildFile ("Playhead");
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("logo.png").replaceWithText ("x");
    base.getChildFile ("settings.json").replaceWithText ("{}");
    base.getChildFile ("outside.png").replaceWithText ("x");
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub").getChildFile ("inner.png").replaceWithText ("x");

    struct Case
    {
        const char* name;
        bool allowed;
    };

    const Case cases[] = {
        { "logo.png", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../settings.json", false },
        { "../outside.png", false },
        { "sub/inner.png", false },
        { "sub\\inner.png", false },
        { "/etc/passwd", false },
        { "~", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = RollPlayheadPicture::pictureFileToDelete (folder, c.name);
        EXPECT_EQ (file != juce::File(), c.allowed);

        if (c.allowed)
            EXPECT_EQ (file.getParentDirectory(), folder);
    }

    for (const auto& c : cases)
        if (! c.allowed)
            EXPECT_FALSE (RollPlayheadPicture::deletePictureFile (folder, c.name)) << c.name;

    EXPECT_TRUE (base.getChildFile ("settings.json").existsAsFile());
    EXPECT_TRUE (base.getChildFile ("outside.png").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("sub").getChildFile ("inner.png").existsAsFile());
    EXPECT_TRUE (folder.isDirectory());

    EXPECT_TRUE (RollPlayheadPicture::deletePictureFile (folder, "logo.png"));
    EXPECT_FALSE (folder.getChildFile ("logo.png").exists());
    EXPECT_FALSE (RollPlayheadPicture::deletePictureFile ({}, "logo.png")) << "no folder, no delete";
}

TEST_F (RollPlayheadPictureDeleteTest, RemovingAndAShapeDeleteOnlyTheStoredPlainName)
{
    auto& settings = getAppSettings();
    const auto folder = settings.paths().getPlayheadFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto logo = folder.getChildFile ("logo.png");
    logo.replaceWithText ("x");

    DesignModalState state;
    PlayheadSectionParts parts;
    RollDesignModalPlayhead section (state, parts.picture, parts.drops, parts.roll);

    // A built-in shape replaces logo.png, which goes only once head.svg is written
    ASSERT_TRUE (settings.paths().setPlayheadImageFile ("logo.png"));
    section.usePlayheadShape (1);
    EXPECT_TRUE (folder.getChildFile ("head.svg").existsAsFile());
    EXPECT_FALSE (logo.exists());
    EXPECT_EQ (settings.getString ("playheadImageFile"), "head.svg");

    // Remove deletes the stored picture, forgets it and clears the roll's
    section.removePlayheadImage();
    EXPECT_FALSE (folder.getChildFile ("head.svg").exists());
    EXPECT_EQ (settings.getString ("playheadImageFile"), "");
    EXPECT_FALSE (parts.picture.isValid());

    // A name that leads out of the folder (stored around the settings' own check) deletes nothing
    const auto outside = folder.getParentDirectory().getChildFile ("keep.png");
    outside.replaceWithText ("x");
    settings.setString ("playheadImageFile", "../keep.png");
    section.removePlayheadImage();
    EXPECT_TRUE (outside.existsAsFile());
}
