/*
 * Finds the APPLY button by its text among the LFO window's direct children and checks that its
 * key hint is the one the key map gives for quickLFO.
 */
#include "app/AppSettings.h"
#include "pianoroll/KeyMap.h"
#include "tools/LFODialog.h"

#include <gtest/gtest.h>

TEST (LfoWindowApplyKey, ApplyShowsTheQuickLfoKey)
{
    getAppSettings().setUiScalePercent (100);
    LFODialog window;
    GlowButton* apply = nullptr;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<GlowButton*> (child); button != nullptr && button->getButtonText() == "APPLY")
            apply = button;

    ASSERT_NE (apply, nullptr);
    const auto key = getKeyBindingMap().getKeyText (KeyMap::quickLFO);
    // Two empty texts would also compare equal, so an unbound key is caught here.
    EXPECT_FALSE (key.isEmpty());
    EXPECT_EQ (apply->getKeyHint(), key);
}
