#pragma once

#include "engine/extensions/ExtensionLibrary.h"
#include "ui/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A description over 300 characters: its first 300, trailing white space removed, then "...". */
juce::String reviewDescriptionText (const juce::String& description);
/** "n file(s), k KB: " and the first six paths, then " and m more". */
juce::String reviewFilesLine (const PendingExtension& entry);

/**
    The card on which the user looks at one extension waiting for review and turns it on: what it is, its files
    and folder, what an extension can and can't do, the extra permissions it asks for, and the advice box, above
    Show Files, Not Now and Turn On. The panel keeps its own copy of the entry (a rescan changes nothing it shows or
    approves). Its buttons only call the creator's callbacks. Nothing of the extension runs while it shows.
*/
class ReviewExtensionPanel : public juce::Component
{
public:
    explicit ReviewExtensionPanel (const PendingExtension& entry);
    ~ReviewExtensionPanel() override;

    std::function<void()> onTurnOn;
    std::function<void()> onNotNow;
    std::function<void()> onShowFiles;
    /** Copies a review request (the extension's text files) and opens the extensions web page; no control shows it. */
    std::function<void()> onCopyReviewRequest;

    const PendingExtension& getEntry() const noexcept { return entry; }
    GlowButton& getShowFilesButton() noexcept { return showFilesButton; }
    GlowButton& getNotNowButton() noexcept { return notNowButton; }
    GlowButton& getTurnOnButton() noexcept { return turnOnButton; }

    /** The review request onCopyReviewRequest copies: the ask, the extension line and its files. */
    static juce::String buildReviewRequest (const PendingExtension& entry);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    PendingExtension entry;
    GlowButton showFilesButton { "Show Files" };
    GlowButton copyRequestButton;
    GlowButton notNowButton { "Not Now" };
    GlowButton turnOnButton { "Turn On" };

    JUCE_DECLARE_NON_COPYABLE (ReviewExtensionPanel)
};

} // namespace velmora::ui
