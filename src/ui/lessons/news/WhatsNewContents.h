#pragma once

#include "ui/lessons/news/WhatsNewDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The news list of What's New: one card per item (a "NEW" mark and an accent edge while unseen, the date, the
    picture, the title, the text and the link button with where it leads). It holds its own copy of the items and
    their decoded pictures. A press on a link button opens the link only when the feed's link rule accepts it at
    that moment. Message thread.
*/
class WhatsNewDialog::NewsContent : public juce::Component
{
public:
    NewsContent (std::vector<NewsEntry> entries, float scale);
    ~NewsContent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Lays the cards out for the list width and sizes the list to width x max (10, bottom + 2). */
    void relayout (int width);
    /** The card whose link button holds the point, or -1. */
    int ctaIndexAt (juce::Point<float> position) const;

    /** Whether an item's id is missing from the settings' seen list (read now). */
    static bool isUnseen (const NewsEntry& entry);

    struct CardSlot
    {
        float y = 0.0f, height = 0.0f;
    };

    const std::vector<NewsEntry>& getEntries() const noexcept { return entries; }
    const std::vector<juce::Image>& getPictures() const noexcept { return pictures; }
    const std::vector<CardSlot>& getCardSlots() const noexcept { return cardSlots; }
    const std::vector<juce::Rectangle<float>>& getCtaBounds() const noexcept { return ctaBounds; }
    /** The box each card's picture is drawn in (empty without a picture), as laid out last. */
    const std::vector<juce::Rectangle<float>>& getPictureBounds() const noexcept { return pictureBounds; }
    int getHoveredCta() const noexcept { return hoveredCta; }

private:
    std::vector<NewsEntry> entries;
    std::vector<juce::Image> pictures; ///< one per entry, invalid for none
    std::vector<CardSlot> cardSlots;
    std::vector<juce::Rectangle<float>> ctaBounds, pictureBounds;
    std::vector<juce::TextLayout> titleLayouts, bodyLayouts;
    int hoveredCta = -1;
    int layoutWidth = 0;
    float s = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewsContent)
};

/**
    The release-notes list of What's New: per version a header row ("Version ..." with "NEW" and an "Update to"
    button when newer than the installed one, the date or a summary of changes on the right), and while it is
    expanded its sections (a collapsible title row, then the items). Expanded flags start from the opening rule
    (the installed version, the only version, and the first newer one; in each the first section) and live as long
    as the list. Message thread.
*/
class WhatsNewDialog::NotesContent : public juce::Component
{
public:
    NotesContent (std::vector<ReleaseNotesVersion> versions, const juce::String& installedVersion, float scale);
    ~NotesContent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Lays the rows out for the width, sizes the list to width x max (10, bottom + 8); returns bottom + 8. */
    float relayout (int width);
    /** The version whose "Update to" button holds the point, or -1. */
    int updateButtonAt (juce::Point<float> position) const;

    /** One clickable row: a version header (sectionIndex -1) or a section title. */
    struct Row
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        int versionIndex = 0, sectionIndex = -1;

        bool contains (juce::Point<float> p) const noexcept
        {
            return juce::Rectangle<float> (x, y, width, height).contains (p);
        }
    };

    const std::vector<ReleaseNotesVersion>& getVersions() const noexcept { return versions; }
    const std::vector<bool>& getVersionExpanded() const noexcept { return versionExpanded; }
    const std::vector<std::vector<bool>>& getSectionExpanded() const noexcept { return sectionExpanded; }
    const std::vector<Row>& getRows() const noexcept { return rows; }
    const std::vector<juce::Rectangle<float>>& getUpdateButtonBounds() const noexcept { return updateButtonBounds; }
    int getHoveredRow() const noexcept { return hoveredRow; }
    int getHoveredButton() const noexcept { return hoveredButton; }

    bool isCurrent (int versionIndex) const; ///< its version text is the installed version's
    bool isNewer (int versionIndex) const; ///< newer than the installed version

private:
    const juce::TextLayout& itemLayout (size_t version, size_t section, size_t item) const;

    float itemIndent, headerHeight, expandedGap, itemGap, updateButtonWidth;
    juce::String installedVersion;
    std::vector<ReleaseNotesVersion> versions;
    std::vector<bool> versionExpanded;
    std::vector<std::vector<bool>> sectionExpanded;
    std::vector<Row> rows;
    std::vector<juce::Rectangle<float>> updateButtonBounds;
    std::vector<std::vector<std::vector<juce::TextLayout>>> itemLayouts; ///< of the shown items, by the last layout
    int hoveredRow = -1, hoveredButton = -1;
    int layoutWidth = 0;
    float s = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesContent)
};

} // namespace velmora::ui
