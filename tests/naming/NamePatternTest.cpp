/*
 * Checks how the path of an MP3 is made from a WAV's path, its tags and a name pattern. The first
 * test gives expandPattern its fields by hand; the later ones go through destinationFor, which
 * adds the chosen folder and the kept subfolder and, for real WAV files, takes the fields from
 * their tags. subfolderBelow supplies that subfolder, and makeFolders creates the folders such a
 * path needs.
 */
#include "NamePattern.h"

#include "OutputFolders.h"
#include "WavBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Returned by value, so each case can alter its own copy. The genre stays empty on purpose, to
// show that an empty token falls back to the name.
naming::NameFields song()
{
    naming::NameFields fields;
    fields.name = "song";
    fields.folder = "Music";
    fields.artist = "ABBA";
    fields.album = "Arrival";
    fields.title = "SOS";
    fields.track = "3/12";
    fields.year = "1976-10-11";
    return fields;
}

TEST(NamePattern, ExpandsTokensAndCleansNames)
{
    naming::NameFields untitled = song();
    untitled.artist.clear();
    naming::NameFields unsafe = song();
    // Each forbidden character becomes one underscore: the quote, question mark, tab and asterisk
    // at the end give the four after "Live".
    unsafe.title = "AC/DC: \"Live\"?\t*";
    // A name of dots alone leaves nothing after cleaning, so the WAV's name "song" takes its
    // place.
    unsafe.album = "..";
    // Spaces and dots are taken off both ends, leaving "hidden".
    unsafe.artist = " .hidden. ";
    naming::NameFields longTitle = song();
    // Longer than the 255 bytes a file name may have. As a file it is cut to 251, leaving room for
    // ".mp3"; as a folder it keeps 255.
    longTitle.title = std::string(300, 'x');
    naming::NameFields wideTitle = song();
    wideTitle.title.clear();
    // Gives 400 bytes, so the limit of 251 falls in the middle of a character.
    for (int i = 0; i < 200; ++i)
        wideTitle.title += "\xC3\xA9";  // é, two bytes
    // Covers the values that need no change: a track with two digits and no total, and a year that
    // does not start with digits.
    naming::NameFields bareTrack = song();
    bareTrack.track = "12";
    bareTrack.year = "spring";

    const struct {
        const char *pattern;
        naming::NameFields fields;
        std::string expected;
    } cases[] = {
        {"{name}", song(), "song.mp3"},
        {"{artist} - {title}", song(), "ABBA - SOS.mp3"},
        {"{track} {title} ({year})", song(), "03 SOS (1976).mp3"},
        {"{track} {year}", bareTrack, "12 spring.mp3"},
        {"{folder} {genre}", song(), "Music song.mp3"},  // no genre: the name
        {"{artist} - {title}", untitled, "song - SOS.mp3"},
        {"{artist}/{album}/{track} {title}", song(), "ABBA/Arrival/03 SOS.mp3"},
        {"{title}", unsafe, "AC_DC_ _Live____.mp3"},
        // Tags cannot climb out of the folder or hide a name.
        {"{album}/{artist}/{title}", unsafe, "song/hidden/AC_DC_ _Live____.mp3"},
        {"../{name}", song(), "song.mp3"},
        {"/{name}", song(), "song.mp3"},
        {"a//{name}", song(), "a/song.mp3"},
        {"{unknown} {name}", song(), "{unknown} song.mp3"},
        {"{name", song(), "{name.mp3"},
        {"{title}", longTitle, std::string(251, 'x') + ".mp3"},
        {"{title}/{name}", longTitle, std::string(255, 'x') + "/song.mp3"},
    };
    // The pattern is printed on failure to tell the cases apart.
    for (const auto &c : cases)
        EXPECT_EQ(naming::expandPattern(c.pattern, c.fields), c.expected) << c.pattern;

    // Cut within the limit on a whole character: 125 of them, not 125 and a half.
    std::string wide;
    // 125 characters take 250 bytes; one more would need 252, over the 251 left beside ".mp3".
    for (int i = 0; i < 125; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(naming::expandPattern("{title}", wideTitle), wide + ".mp3");
}

TEST(NamePattern, PlacesTheMp3BesideOrInTheChosenFolder)
{
    // A place holds the folder, whether to keep subfolders, and the pattern. An empty place means
    // beside the WAV, where the subfolder is ignored. In the last case one "x" comes from the kept
    // subfolder and the other from {folder}.
    const struct {
        naming::OutputPlace place;
        const char *source, *subfolder, *expected;
    } cases[] = {
        {{}, "/music/a.b.WAV", "x", "/music/a.b.mp3"},
        {{}, "/music/noext", "", "/music/noext.mp3"},
        {{}, "/music/a:b?.wav", "", "/music/a:b?.mp3"},  // the WAV's own name stays as it is
        {{"/out", false, "{name}"}, "/music/x/y/a.wav", "x/y", "/out/a.mp3"},
        {{"/out/", true, "{name}"}, "/music/x/y/a.wav", "x/y", "/out/x/y/a.mp3"},
        {{"/out", true, "{name}"}, "/music/a.wav", "", "/out/a.mp3"},
        {{"/out", true, "{folder}/{name}"}, "/music/x/a.wav", "x", "/out/x/x/a.mp3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(naming::destinationFor(c.place, c.source, c.subfolder), c.expected) << c.source;

    // The second root is the one that matches, and only the folders between it and the file are
    // returned.
    EXPECT_EQ(naming::subfolderBelow("music/a/b/x.wav", {"other", "music"}), "a/b");
    EXPECT_EQ(naming::subfolderBelow("music/x.wav", {"music/"}), "");
    // Roots match by whole folder names, so "music" does not contain "musicals".
    EXPECT_EQ(naming::subfolderBelow("musicals/x.wav", {"music"}), "");
}

// The tokens come from the WAV's INFO chunk as the library reads it.
TEST(NamePattern, TakesTheTokensFromTheWavsInfoTags)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("take1.wav").toStdString();
    gogotest::writeFile(
        path, gogotest::taggedToneWav(
                  {{"IART", "Nina"}, {"INAM", "Sinnerman"}, {"ITRK", "7"}, {"ICRD", "1965"}, {"IGNR", "Jazz"}}, 100));
    // The track "7" is padded to "07", and the album, which has no tag, becomes the file's name
    // "take1".
    EXPECT_EQ(naming::destinationFor({"/out", false, "{artist}/{year} {genre}/{track} {title} {album}"}, path, {}),
              "/out/Nina/1965 Jazz/07 Sinnerman take1.mp3");

    // An `id3 ` chunk says first, as in the MP3's tag; INFO where it says nothing.
    const std::string chunked = dir.filePath("chunked.wav").toStdString();
    const gogotest::SampleCoding coding;
    // LIST stands before the id3 chunk, so the title shows that the id3 chunk wins by rank and not
    // by coming first. The artist is only in INFO and is still found.
    gogotest::writeFile(
        chunked,
        gogotest::RiffBuilder()
            .chunk("fmt ", gogotest::fmtBody(coding))
            .chunk("LIST", gogotest::infoList({{"INAM", "Info"}, {"IART", "Nina"}}))
            .chunk("id3 ", gogotest::id3v24({gogotest::id3Frame("TIT2", gogotest::utf8Text("Chunk \xC3\xA9"))}))
            .chunk("data", gogotest::toneSamples(coding, 100, 440))
            .bytes());
    EXPECT_EQ(naming::destinationFor({"/out", false, "{title} {artist}"}, chunked, {}), "/out/Chunk \xC3\xA9 Nina.mp3");

    // No WAV at all: only the name and the folder.
    const std::string text = dir.filePath("notes.wav").toStdString();
    // Two bytes with no RIFF header: there are no tags to read, so both tokens fall back to
    // "notes".
    gogotest::writeFile(text, {'h', 'i'});
    EXPECT_EQ(naming::destinationFor({"/out", false, "{artist} {title}"}, text, {}), "/out/notes notes.mp3");
}

TEST(OutputFolders, MakesTheMissingFoldersOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    // Three missing levels are made in one call.
    EXPECT_EQ(naming::makeFolders(root + "/a/b/c"), 0);
    // Folders that exist already count as success, with or without a slash at the end.
    EXPECT_EQ(naming::makeFolders(root + "/a/b/c/"), 0);
    gogotest::writeFile(root + "/file", {'x'});
    // A plain file in the way is reported as ENOTDIR, whether it is the last part of the path or
    // one above it.
    EXPECT_EQ(naming::makeFolders(root + "/file"), ENOTDIR);
    EXPECT_EQ(naming::makeFolders(root + "/file/sub"), ENOTDIR);
}

}  // namespace
