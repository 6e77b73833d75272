#include "ui/roll/RollKitPadRows.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
TEST (RollKitPadRows, KitRowsFollowThePadsAndKeepTheRowsTheUserRenamed)
{
    RollKitPadRows kit;
    std::map<int, RowSetting> rows;
    rows[40] = RowSetting { "My row", false, 0xff000000 };

    kit.setKitPadRows (rows, { { 36, "Kick", 0xffff0000 }, { 38, "Snare", 0xff00ff00 }, { 42, "Hat", 0xff0000ff } });
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[36], (RowSetting { "Kick", true, 0xffff0000 }));
    EXPECT_EQ (kit.getKitPadLabels().size(), 3u);

    // The user renames the snare's row; the next kit drops the snare and the hat
    rows[38].customName = "Rim";
    kit.setKitPadRows (rows, { { 36, "Kick", 0xffff0000 } });

    const struct
    {
        int note;
        bool kept;
        const char* name;
    } cases[] = {
        { 36, true, "Kick" }, // still a pad
        { 38, true, "Rim" }, // renamed by the user: kept
        { 42, false, "" }, // the kit's own entry goes
        { 40, true, "My row" }, // never the kit's
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (rows.count (c.note) != 0, c.kept) << c.note;

        if (c.kept)
            EXPECT_EQ (rows[c.note].customName, c.name) << c.note;
    }
}

TEST (RollKitPadRows, TheLaterPadOnANoteWins)
{
    RollKitPadRows kit;
    std::map<int, RowSetting> rows;
    kit.setKitPadRows (rows, { { 36, "Kick", 0xffff0000 }, { 36, "Kick 2", 0xff00ff00 }, { 200, "Out", 0xff0000ff } });
    ASSERT_EQ (rows.size(), 1u) << "a note outside 0..127 names no row";
    EXPECT_EQ (rows[36], (RowSetting { "Kick 2", true, 0xff00ff00 }));
    EXPECT_EQ (kit.getKitPadLabels().at (36), "Kick 2");

    // An empty list (the setting turned off) removes the kit's rows
    kit.setKitPadRows (rows, {});
    EXPECT_TRUE (rows.empty());
    EXPECT_TRUE (kit.getKitPadLabels().empty());
}
} // namespace
