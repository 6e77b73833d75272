// The playhead picture's delete checks: the roll deletes a stored picture only when its name is a plain file name
// of the Playhead folder; any other name deletes nothing, wherever it points. Removing the picture and choosing a
// built-in shape go through the same checks.

#include "support/ThemeTestSupport.h"

#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollDesignModalPlayhead.h"
#include "ui/roll/RollPlayheadPicture.h"

using namespace velmora::ui;

namespace
{
class FakePlayheadCanvas final : public RollDesignPlayheadCanvas
{
public:
    RollPlayheadPicture& getRollPlayheadPicture() override { return picture; }
    bool loadPlayheadImage (const juce::File& file) override { return picture.take (file); }
    bool didPlayheadPictureLoadFail() const override { return failed; }
    void setPlayheadPictureLoadFailed (bool f) override { failed = f; }
    void setPlayheadPictureDropArea (juce::Rectangle<int>) override {}
    void repaintRoll() override {}

    RollPlayheadPicture picture;
    bool failed = false;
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
    FakePlayheadCanvas canvas;
    RollDesignModalPlayhead section (state, canvas);

    // A built-in shape replaces logo.png, which goes only once head.svg is written
    ASSERT_TRUE (settings.paths().setPlayheadImageFile ("logo.png"));
    section.useBuiltInPlayheadShape (1);
    EXPECT_TRUE (folder.getChildFile ("head.svg").existsAsFile());
    EXPECT_FALSE (logo.exists());
    EXPECT_EQ (settings.getString ("playheadImageFile"), "head.svg");

    // Remove deletes the stored picture, forgets it and clears the roll's
    section.removePlayheadImage();
    EXPECT_FALSE (folder.getChildFile ("head.svg").exists());
    EXPECT_EQ (settings.getString ("playheadImageFile"), "");
    EXPECT_FALSE (canvas.picture.isValid());

    // A name that leads out of the folder (stored around the settings' own check) deletes nothing
    const auto outside = folder.getParentDirectory().getChildFile ("keep.png");
    outside.replaceWithText ("x");
    settings.setString ("playheadImageFile", "../keep.png");
    section.removePlayheadImage();
    EXPECT_TRUE (outside.existsAsFile());
}
