/*
 * Checks the reading of Scala scale files, from raw bytes to a TuningPreset, with its repairs, its
 * refusals and the offsets that result on each key. Most tests hand bytes to readBytes, which
 * writes them to a real file and calls readScalaFile, so text decoding and the fallback name are
 * exercised as well. A readable result may still carry problems, reported by describeProblems,
 * while a refused one has an error naming the line and an empty tuning. The number readers behind
 * the parser are tested alone, and the last test compares Tuning::centsOffset with a brute-force
 * search.
 */
#include "model/tuning/ScalaFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
// An octave, 2/1, is 1200 cents; 3/1 is about 1901.955.
double centsOf (double ratio) { return 1200.0 * std::log2 (ratio); }

/** Writes the bytes to a file of that name in a fresh folder and reads it as a Scala scale. */
ScalaReadResult readBytes (const std::string& bytes, const juce::String& fileName = "fixture.scl")
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile (fileName);
    // JUCE's replaceWithData deletes the file when it is given no bytes, so an empty fixture has
    // to be made with create().
    EXPECT_TRUE (bytes.empty() ? file.create().wasOk() : file.replaceWithData (bytes.data(), bytes.size()));
    return readScalaFile (file);
}

void expectCents (const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    // Guards the indexing below. ASSERT_EQ leaves only this helper, so the calling test goes on
    // with its next check.
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-6) << what << " degree " << i;
}

//==============================================================================
struct ReadableCase
{
    const char* what;
    std::string bytes;
    const char* name;
    // Starts with the implied degree 0 and leaves out the last pitch, which becomes the period.
    std::vector<double> scaleCents;
    double period;
    const char* problems; // what describeProblems says ("" for a clean read)
};

TEST (ScalaFile, ReadsTheFixtures)
{
    // A pitch with a decimal point is in cents and one without is a ratio: "408." is 408 cents,
    // "5" is 5/1 and "10/20" is -1200 cents. Lines that are no pitch do not use up the count: in
    // "skips" four bad lines go by and the four pitches after them fill it. The last pitch read is
    // the period even when pitches are missing, so "few" gives 0, 100, 200 and 1200. In "flat" the
    // last pitch is half a cent, too small for a period, so 1200 replaces it.
    const ReadableCase cases[] = {
        { "comments, empty description, each comment form",
          "! fixture.scl\n\n3\n! between\n200.0 ! a comment\n5/4\n2/1\n",
          "fixture",
          { 0, 200, centsOf (1.25) },
          1200,
          "" },
        { "each pitch-line form",
          "forms\n 6\n408.\n-5.0\n10/20\n5\n100.0 cents\n2/1\n",
          "forms",
          { 0, 408, -5, -1200, centsOf (5), 100 },
          1200,
          "" },
        { "tabs and a count followed by words",
          "tabbed\n2 pitches\n150.0\tcomment\n3/2\n",
          "tabbed",
          { 0, 150 },
          centsOf (1.5),
          "" },
        { "Latin-1 description", "Gamme \xe9tendue\n2\n150.0\n2/1\n", "Gamme \xc3\xa9tendue", { 0, 150 }, 1200, "" },
        { "UTF-8 description", "Gamme \xc3\xa9tendue\n2\n150.0\n2/1\n", "Gamme \xc3\xa9tendue", { 0, 150 }, 1200, "" },
        { "UTF-8 with a byte-order mark",
          "\xef\xbb\xbf"
          "bom\n2\n150.0\n2/1\n",
          "bom",
          { 0, 150 },
          1200,
          "" },
        { "CRLF", "crlf\r\n2\r\n150.0\r\n2/1\r\n", "crlf", { 0, 150 }, 1200, "" },
        { "CR alone", "cr\r2\r150.0\r2/1\r", "cr", { 0, 150 }, 1200, "" },
        { "last pitch is the period", "bp\n3\n300.0\n700.0\n3/1\n", "bp", { 0, 300, 700 }, centsOf (3), "" },
        { "a period not above 1 is an octave", "flat\n2\n100.0\n0.5\n", "flat", { 0, 100 }, 1200, "" },
        { "a pitch after the count is ignored",
          "extra\n2\n100.0\n2/1\n300.0\nrubbish\n",
          "extra",
          { 0, 100 },
          1200,
          "" },
        { "lines that are not pitches are skipped and named",
          "skips\n4\n3a\n-5/4\n5/0\n0/1\n300.0\n3\n700.0\n2/1\n",
          "skips",
          { 0, 300, centsOf (3), 700 },
          1200,
          "skipped line 3 (\"3a\"), line 4 (\"-5/4\"), line 5 (\"5/0\") and line 6 (\"0/1\")" },
        { "too few pitches are used as read",
          "few\n5\n100.0\n200.0\n2/1\n",
          "few",
          { 0, 100, 200 },
          1200,
          "3 of the 5 pitches the file declares" },
        { "both problems",
          "both\n3\nx\n2/1\n",
          "both",
          { 0 },
          1200,
          "skipped line 3 (\"x\"); 1 of the 3 pitches the file declares" },
    };

    for (auto& c : cases)
    {
        const auto result = readBytes (c.bytes);
        // A refused file has no scale worth comparing, so the whole test stops here and shows the
        // reader's error.
        ASSERT_TRUE (result.isReadable()) << c.what << ": " << result.error;
        EXPECT_EQ (result.tuning.name, juce::String::fromUTF8 (c.name)) << c.what;
        expectCents (result.tuning.scaleCents, c.scaleCents, c.what);
        EXPECT_NEAR (result.tuning.periodCents, c.period, 1e-6) << c.what;
        // Counts degree 0 but not the period, so it equals the declared count when no pitch is
        // missing.
        EXPECT_EQ (result.tuning.numIntervals, (int) c.scaleCents.size()) << c.what;
        EXPECT_EQ (result.describeProblems(), juce::String (c.problems)) << c.what;
        EXPECT_EQ (result.tuning.category, "Custom");
        EXPECT_FALSE (result.tuning.builtIn);
        // A plain scale follows the root, and -1 says that no keyboard map has set a middle note.
        EXPECT_TRUE (result.tuning.rootDependent);
        EXPECT_EQ (result.tuning.kbmMiddleNote, -1);
        // Only the end is compared, as the temporary folder differs from run to run.
        EXPECT_TRUE (result.tuning.sourcePath.endsWith ("fixture.scl"));
    }
}

TEST (ScalaFile, RefusesWithTheLineNamed)
{
    const std::pair<std::string, const char*> cases[] = {
        { "", "line 1: the file ends before a count of pitches" },
        { "! only a comment\ndescription\n\n", "line 4: the file ends before a count of pitches" },
        { "desc\nabc\n100.0\n", "line 2: \"abc\" is not a count of pitches" },
        { "desc\n0\n100.0\n", "line 2: the count is 0: no pitches" },
        { "desc\n-2\n100.0\n", "line 2: the count is -2: no pitches" },
        { "desc\n2\n", "line 2: the count is followed by no pitch" },
        { "desc\n2\n3a\n0\n", "line 3: \"3a\" is not a pitch, nor is any other line" },
        { std::string ("desc\n2\n10", 10) + std::string (1, '\0') + "0.0\n", "line 3: binary data, not text" },
        { "\x80\x81\x82\n\x83\x84\xff\n\x85\n", "line 2: \"\xc2\x83\xc2\x84\xc3\xbf\" is not a count of pitches" },
    };

    for (auto& [bytes, error] : cases)
    {
        const auto result = readBytes (bytes);
        EXPECT_FALSE (result.isReadable()) << error;
        EXPECT_EQ (result.error, juce::String::fromUTF8 (error));
        // A refusal leaves no half-read scale behind, even when the count had already been read.
        EXPECT_TRUE (result.tuning.scaleCents.empty());
        EXPECT_EQ (result.tuning.numIntervals, 0);
    }

    EXPECT_FALSE (readScalaFile (juce::File ("/nonexistent/x.scl")).isReadable());
}

TEST (ScalaFile, FallbackNameComesFromTheFileNotABackslash)
{
    // The empty first line is the description, not a line to skip, so the name falls back to the
    // file name.
    EXPECT_EQ (readBytes ("\n1\n2/1\n", "Pelog.scl").tuning.name, "Pelog");
    // Only the last extension goes, and the backslash is part of the name, not a folder separator.
    EXPECT_EQ (readBytes ("\n1\n2/1\n", "back\\slash.v2.scl").tuning.name, "back\\slash.v2");
    EXPECT_EQ (readBytes ("\n1\n2/1\n", "noextension").tuning.name, "noextension");

    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Slendro.scl");
    ASSERT_TRUE (file.replaceWithText ("\n2\n240.0\n2/1\n"));
    const auto tuning = loadScalaFile (file.getFullPathName());
    EXPECT_EQ (tuning.name, "Slendro");
    EXPECT_EQ (tuning.sourcePath, file.getFullPathName());
    // Only a tuning comes back from this call, so an empty scale is the sign of failure.
    EXPECT_TRUE (loadScalaFile ("relative.scl").scaleCents.empty());
}

TEST (ScalaFile, ParseScalaTextGivesTheTuning)
{
    // The single pitch is the period, which leaves degree 0 alone in the scale. The second
    // argument would be the name only if the description were empty.
    const auto tuning = parseScalaText ("d\n1\n3\n", "fallback", "/x/y.scl");
    EXPECT_EQ (tuning.name, "d");
    EXPECT_TRUE (tuning.scaleCents == std::vector<double> { 0 });
    EXPECT_NEAR (tuning.periodCents, 1901.955, 0.001);
    EXPECT_EQ (tuning.sourcePath, "/x/y.scl");
    EXPECT_TRUE (parseScalaText ("d\n0\n", "f", "").scaleCents.empty());
}

TEST (ScalaFile, LeadingIntegersReadAsC)
{
    EXPECT_EQ (readLeadingInteger ("60.7"), 60);
    EXPECT_EQ (readLeadingInteger ("-3x"), -3);
    EXPECT_EQ (readLeadingInteger ("+7"), 7);
    // Too many digits stop at the limits of int instead of wrapping round.
    EXPECT_EQ (readLeadingInteger ("99999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ (readLeadingInteger ("-99999999999999"), std::numeric_limits<int>::min());
    // No digits gives no value, which callers can tell apart from a real 0; a sign alone is not
    // enough.
    EXPECT_FALSE (readLeadingInteger ("x1").has_value());
    EXPECT_FALSE (readLeadingInteger ("").has_value());
    EXPECT_FALSE (readLeadingInteger ("-").has_value());
}

TEST (ScalaFile, LeadingDecimalsReadAsC)
{
    // Reading stops at the first character that does not fit: "3/2" gives 3, and "7e" gives 7
    // because no digits follow the exponent letter. Unlike the integer reader, text without a
    // number gives 0.0.
    const std::pair<const char*, double> cases[] = {
        { "408.", 408.0 }, { "-5.0", -5.0 }, { " +1.5e2x", 150.0 }, { ".25", 0.25 }, { "abc", 0.0 },
        { "", 0.0 },       { "3/2", 3.0 },   { "1e-3", 0.001 },     { "+-1", 0.0 },  { "7e", 7.0 },
    };

    for (auto& [text, value] : cases)
        EXPECT_EQ (readLeadingDecimal (text), value) << text;

    // A number too large for a double comes back as NaN, not as an infinity.
    EXPECT_TRUE (std::isnan (readLeadingDecimal ("1e99999999999")));
    EXPECT_TRUE (std::isnan (readLeadingDecimal ("-1e400")));
}

//==============================================================================
// A just Bohlen-Pierce scale (3/1 period) on every key: each key takes the nearest scale pitch.
TEST (ScalaFile, BohlenPierceOffsetsForAllKeys)
{
    const auto result =
        readBytes ("! bp.scl\nBohlen-Pierce, just\n 13\n!\n27/25\n25/21\n9/7\n7/5\n75/49\n5/3\n9/5\n49/25\n15/7\n"
                   "7/3\n63/25\n25/9\n3/1\n");
    ASSERT_TRUE (result.isReadable());
    const auto& tuning = result.tuning;
    // Twelve inner pitches plus degree 0; the thirteenth line, 3/1, is the period.
    ASSERT_EQ (tuning.numIntervals, 13);
    EXPECT_NEAR (tuning.periodCents, centsOf (3), 1e-9);

    const double ratios[] = { 1,      27. / 25, 25. / 21, 9. / 7, 7. / 5,   75. / 49, 5. / 3,
                              9. / 5, 49. / 25, 15. / 7,  7. / 3, 63. / 25, 25. / 9 };

    // Root 5 moves the start of the scale from key 60 to key 65.
    for (int root : { 0, 5 })
    {
        for (int note = 0; note < 128; ++note)
        {
            // The key's equal-tempered distance from the scale's start, in cents.
            const double c = (note - 60 - root) * 100.0;
            double best = 0, bestDistance = 1e18;

            // Ten periods of about 1902 cents each way reach far beyond the keys, which lie within
            // 7000 cents of the start. A later pitch must be closer by more than 1e-9 to win, so
            // rounding cannot decide a tie. For note 61 with root 0, c is 100; 27/25 at 133.24 is
            // nearer than 0, so the offset is 33.24.
            for (int period = -10; period <= 10; ++period)
                for (double r : ratios)
                    if (const double p = period * centsOf (3) + centsOf (r); std::abs (p - c) < bestDistance - 1e-9)
                        best = p, bestDistance = std::abs (p - c);

            EXPECT_NEAR (Tuning::centsOffset (tuning, note, root, 440), best - c, 1e-9) << note;
            // Without a keyboard map the concert pitch counts: 442 Hz adds about 7.85 cents to
            // each key.
            EXPECT_NEAR (Tuning::centsOffset (tuning, note, root, 442), best - c + centsOf (442. / 440), 1e-9);
        }
    }
}
} // namespace
