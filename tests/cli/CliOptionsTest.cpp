/*
 * Checks three steps that come before encoding: turning arguments into options, reading a list of
 * names, and planning where the MP3s go. The option tests go through one helper that returns both
 * the options and an error, so a test expecting success first requires the error to be empty. The
 * planning tests wrap plain paths as input files and look at the destination and the refusal of
 * the resulting jobs. No audio is read or written, and the sources named need not exist; a
 * temporary folder is made only where a list file, an existing MP3 or a symbolic link matters.
 */
#include "CliOptions.h"
#include "ConversionJobs.h"
#include "NamePattern.h"
#include "gogo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the list by value, so the program name goes into a copy and a test can still print the
// arguments it passed. The name fills the first place, which a command line reserves for the
// program; the test's own arguments follow it.
CliParseResult parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("wavforge-cli"));
    return parseCommandLine(arguments);
}

// Files named on the command line, none found in a folder.
QList<InputFile> named(const QStringList &paths)
{
    // The second member, the subfolder, stays empty, so under an output folder these files land
    // directly in it.
    QList<InputFile> files;
    for (const QString &path : paths)
        files.append({path, {}});
    return files;
}

TEST(CliOptions, ReadsEverySetting)
{
    // The settings have to be valid together: -B is accepted only with -V, and -b, then the VBR
    // minimum, may not exceed -B, hence 96 and 256. Here -h turns on psychoacoustics; it does not
    // ask for help.
    const CliParseResult r =
        parse({"-b",      "96",      "-B",         "256",       "-m",           "m",     "-V",           "3",
               "-e",      "c",       "-h",         "--lowpass", "--ext-filter", "10,90", "--ms-setting", "20,30",
               "--units", "mmx,sse", "--priority", "highest",   "--format",     "rmp",   "--threads",    "2",
               "-o",      "out",     "a.wav",      "b.wav"});
    // A null QString equals an empty one, so this means no error. It stops the test, since the
    // options are worth checking only after a successful parse.
    ASSERT_EQ(r.error, QString());
    const CliOptions &o = r.options;
    EXPECT_EQ(o.bitRate, 96);
    EXPECT_EQ(o.maxBitRate, 256);
    EXPECT_EQ(o.encodeType, TGogoTea::_MONO);
    EXPECT_EQ(o.vbrLevel, 3);
    EXPECT_EQ(o.emphasis, TGogoTea::_CCITT_EMPH);
    EXPECT_TRUE(o.psychoAcoustics);
    EXPECT_TRUE(o.lowPass);
    EXPECT_EQ(o.extFilter, std::make_pair(10, 90));
    EXPECT_EQ(o.msSetting, std::make_pair(20, 30));
    // The name sse on the command line selects the constant _USE_KNI. The set is compared whole,
    // so an extra unit would fail too.
    EXPECT_EQ(o.units, (TGogoTea::TSetOfUseUnit{TGogoTea::_USE_MMX, TGogoTea::_USE_KNI}));
    EXPECT_EQ(o.priority, ThreadPriorities::tpHighest);
    EXPECT_EQ(o.format, TGogoTea::_FORMAT_OF_RIFF_RMP);
    EXPECT_EQ(o.processors, 2);
    EXPECT_EQ(o.output, QStringLiteral("out"));
    EXPECT_EQ(o.files, (QStringList{"a.wav", "b.wav"}));
}

TEST(CliOptions, ReadsWhatGoesIntoTheMp3BesidesTheAudio)
{
    // --no-tags only turns off copying; the fields given by hand beside it are still kept.
    const CliParseResult r = parse({"--no-tags", "--noreplaygain", "--preserve-time", "--tt", "T", "--tn", "2/5",
                                    "--ty", "2001", "--tg", "17", "a.wav"});
    ASSERT_EQ(r.error, QString());
    EXPECT_FALSE(r.options.copyTags);
    EXPECT_FALSE(r.options.replayGain);
    EXPECT_TRUE(r.options.preserveTime);
    // Comparing the whole map also shows that no other field was set. Values stay text as typed,
    // so the track keeps its total, 2/5, and the order of the options does not matter.
    EXPECT_EQ(r.options.tagFields,
              (std::map<int, QString>{
                  {GOGO_TAG_TITLE, "T"}, {GOGO_TAG_YEAR, "2001"}, {GOGO_TAG_TRACK, "2/5"}, {GOGO_TAG_GENRE, "17"}}));

    const CliParseResult defaults = parse({"a.wav"});
    EXPECT_TRUE(defaults.options.copyTags);
    EXPECT_TRUE(defaults.options.replayGain);
    EXPECT_FALSE(defaults.options.preserveTime);
    EXPECT_TRUE(defaults.options.tagFields.empty());
}

TEST(CliOptions, ReadsTheNameAndWhatToDoWhenTheMp3Exists)
{
    const CliParseResult r = parse({"--name", "{artist}/{title}", "--if-exists", "keep-both", "a.wav"});
    ASSERT_EQ(r.error, QString());
    EXPECT_EQ(r.options.namePattern, QStringLiteral("{artist}/{title}"));
    EXPECT_EQ(r.options.ifExists, naming::IfExists::KeepBoth);
    const CliParseResult defaults = parse({"a.wav"});
    EXPECT_EQ(defaults.options.namePattern, QStringLiteral("{name}"));
    EXPECT_EQ(defaults.options.ifExists, naming::IfExists::Replace);

    // These messages are compared in full. A pattern may contain folders but must leave something
    // after its last slash: {artist}/{title} leaves {title}, {artist}/ leaves nothing. keep-both
    // parsed without error above, so the last two rows fail only because of the option beside it.
    const struct {
        QStringList arguments;
        const char *error;
    } refused[] = {
        {{"--if-exists", "never", "a.wav"}, "--if-exists must be one of replace, skip, keep-both, not \"never\""},
        {{"--name", "", "a.wav"}, "--name needs a file name after its last /, not \"\""},
        {{"--name", "{artist}/", "a.wav"}, "--name needs a file name after its last /, not \"{artist}/\""},
        {{"--shard", "1/2", "--if-exists", "keep-both", "a.wav"}, "--if-exists keep-both cannot be used with --shard"},
        {{"--update", "--if-exists", "keep-both", "a.wav"}, "--if-exists keep-both cannot be used with --update"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(parse(c.arguments).error, QString::fromUtf8(c.error)) << c.error;
}

// With --if-exists, an MP3 already there is skipped or kept beside the new one.
TEST(ConversionJobs, TreatAnExistingMp3AsTheOptionSays)
{
    // An empty x.mp3 is enough, as planning looks at whether the file is there and not at what it
    // holds. y.mp3 is never made, so y.wav shows the ordinary case in both plans.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath("x.mp3"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QList<InputFile> files = named({dir.filePath("x.wav"), dir.filePath("y.wav")});

    // With an empty output folder the MP3 belongs beside its source, which is where x.mp3 already
    // is.
    const QList<ConversionJob> skipped = planConversions(files, {{}, "{name}", naming::IfExists::Skip});
    EXPECT_TRUE(skipped[0].exists);
    EXPECT_FALSE(skipped[0].needsEncode());
    EXPECT_TRUE(skipped[1].needsEncode());

    const QList<ConversionJob> both = planConversions(files, {{}, "{name}", naming::IfExists::KeepBoth});
    // Numbering starts at 2, the file already there counting as the first. y.wav has no rival and
    // keeps the plain name.
    EXPECT_EQ(both[0].destination, dir.filePath("x (2).mp3"));
    EXPECT_TRUE(both[0].needsEncode());
    EXPECT_EQ(both[1].destination, dir.filePath("y.mp3"));
}

TEST(CliOptions, DefaultsLeaveTheComponentAlone)
{
    const CliParseResult r = parse({"a.wav"});
    ASSERT_EQ(r.error, QString());
    // The four settings share one expectation, so a failure here does not tell which of them was
    // set.
    EXPECT_FALSE(r.options.bitRate || r.options.encodeType || r.options.vbrLevel || r.options.priority);
    EXPECT_FALSE(r.options.psychoAcoustics);
}

TEST(CliOptions, RefusesWhatCannotWorkSayingWhy)
{
    // Several rows fix which check speaks first or what is quoted. For --shard 1/0 the complaint
    // is about N, so N is checked before K is held against it. For 20,101 only the half out of
    // range is quoted. --priority 7 gets the numeric range, while urgent gets the list of names.
    // -x.wav and -dir/b.wav earn the hint about file names, but -xyz is reported as three unknown
    // letters.
    const struct {
        QStringList arguments;
        // May be just a part of the error, since the loop looks for it anywhere in the text.
        const char *message;
    } cases[] = {
        {{}, "no input files"},
        {{"-"}, "- (standard input) needs -o FILE"},
        {{"-o", "x.mp3", "-", "a.wav"}, "- (standard input) cannot be mixed with files"},
        {{"-m", "q", "a.wav"}, "-m must be one of m, s, j, f, d, not \"q\""},
        {{"-V", "10", "a.wav"}, "-V must be a number from 0 to 9, not \"10\""},
        {{"-b", "abc", "a.wav"}, "-b must be an MP3 bit rate"},
        {{"-B", "256", "a.wav"}, "-B needs -V"},
        {{"-V", "2", "-b", "192", "-B", "160", "a.wav"}, "-b (the VBR minimum) is above -B (the maximum)"},
        {{"--ext-filter", "10", "a.wav"}, "--ext-filter takes two numbers"},
        {{"--ms-setting", "20,101", "a.wav"}, "--ms-setting must be a number from 0 to 100, not \"101\""},
        {{"--units", "avx", "a.wav"}, "--units must be one of mmx, 3dnow, sse, 3dnow-ext, spc1, spc2, not \"avx\""},
        {{"--priority", "7", "a.wav"}, "--priority must be a number from 0 to 6, not \"7\""},
        {{"--priority", "urgent", "a.wav"}, "--priority must be one of idle,"},
        {{"--format", "ogg", "a.wav"}, "--format must be one of mp3, wav, rmp, not \"ogg\""},
        {{"--threads", "0", "a.wav"}, "--threads must be a number from 1 to 32, not \"0\""},
        {{"-e", "x", "a.wav"}, "-e must be one of n, 5, c, not \"x\""},
        {{"--frobnicate", "a.wav"}, "Unknown option 'frobnicate'"},
        {{"--ty", "MCMXC", "a.wav"}, "--ty must be a number from 1 to 9999, not \"MCMXC\""},
        {{"--tn", "3/9/9", "a.wav"}, "--tn takes a track number or number/total, as in 5/12, not \"3/9/9\""},
        {{"--tn", "x", "a.wav"}, "--tn must be a number from 1 to 9999, not \"x\""},
        {{"--shard", "2", "a.wav"}, "--shard takes K/N, share K of N, as in 2/5, not \"2\""},
        {{"--shard", "1/x", "a.wav"}, "--shard takes K/N, share K of N, as in 2/5, not \"1/x\""},
        {{"--shard", "1/2/3", "a.wav"}, "--shard takes K/N"},
        {{"--shard", "0/3", "a.wav"}, "--shard K/N: K must be from 1 to 3, not 0"},
        {{"--shard", "4/3", "a.wav"}, "--shard K/N: K must be from 1 to 3, not 4"},
        {{"--shard", "1/0", "a.wav"}, "--shard K/N: N must be at least 1, not 0"},
        {{"--shard", "1/2", "-o", "x.mp3", "-"}, "--shard needs files, not - (standard input)"},
        {{"--progress", "xml", "a.wav"}, "--progress must be one of human, json, not \"xml\""},
        {{"-0", "a.wav"}, "-0 needs --files-from"},
        {{"--files-from", "list", "-o", "x.mp3", "-"}, "- (standard input) cannot be mixed with files"},
        {{"-x.wav"},
         "unknown option -x.wav: a file name that starts with - needs -- before it (wavforge-cli -- "
         "-x.wav) or ./ in front (./-x.wav)"},
        {{"a.wav", "-dir/b.wav"}, "unknown option -dir/b.wav: a file name that starts with -"},
        {{"-xyz", "a.wav"}, "Unknown options: x, y, z."},
        {{"--base", "music", "a.wav"}, "--base needs -o DIR"},
        {{"--base", "music", "-o", "-", "a.wav"}, "--base needs -o DIR"},
    };
    for (const auto &c : cases) {
        const QString error = parse(c.arguments).error;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message)))
            << c.arguments.join(' ').toStdString() << ": " << error.toStdString();
    }
}

// Only the bit rates an MP3 frame can carry, and the error says which they are.
TEST(CliOptions, TakesOnlyBitRatesOfTheMp3Tables)
{
    // The two tables are accepted as one set: 8, 16, 24 and 144 are only in the MPEG-2 list, 192
    // to 320 only in the MPEG-1 list, 32 and 160 in both. Which table applies depends on the
    // audio, and a.wav is not there to be read.
    for (const char *rate : {"8", "16", "24", "144", "160", "32", "192", "224", "256", "320"}) {
        EXPECT_EQ(parse({"-b", rate, "a.wav"}).error, QString()) << rate;
        EXPECT_EQ(parse({"-V", "2", "-B", rate, "a.wav"}).error, QString()) << rate;
    }
    // Both lists break off inside the parenthesis, so the rest of the explanation can change
    // without failing the test.
    const QString mpeg1 = QStringLiteral("32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 (MPEG-1");
    const QString mpeg2 = QStringLiteral("8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 (MPEG-2 and 2.5");
    // Values below the lowest rate, between two rates, above the highest, negative and fractional.
    // -128 must be taken as the option's value despite its dash, because the error has to quote
    // it.
    for (const char *rate : {"0", "7", "100", "150", "336", "384", "640", "-128", "12.8"}) {
        for (const char *option : {"-b", "-B"}) {
            // -V 2 is there for the -B rounds: without it the error would be that -B needs -V, and
            // the rate would not be what is reported.
            const QString error = parse({"-V", "2", option, rate, "a.wav"}).error;
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(option) + " must be an MP3 bit rate"))
                << error.toStdString();
            EXPECT_TRUE(error.contains(mpeg1)) << error.toStdString();
            EXPECT_TRUE(error.contains(mpeg2)) << error.toStdString();
            EXPECT_TRUE(error.endsWith(QStringLiteral("not \"%1\"").arg(rate))) << error.toStdString();
        }
    }
}

// What --help promises about options the library takes but does not act on.
TEST(CliOptions, HelpSaysWhatUnitsAndThreadsDo)
{
    // simplified() turns line breaks and runs of spaces into single spaces, so the sentences match
    // however the help text is wrapped.
    const QString help = usageText().simplified();
    EXPECT_TRUE(help.contains("encodes the same way whatever the list")) << help.toStdString();
    EXPECT_TRUE(help.contains("Processors to convert on (default: all this process may use). Several files are "
                              "converted at once, one per processor; a file is split across processors when fewer "
                              "files than processors are left. Standard input is encoded on one."))
        << help.toStdString();
}

TEST(CliOptions, ReadsTheBatchOptions)
{
    // No file is named, yet there is no complaint about missing input: --files-from counts as a
    // source. It also makes -0 acceptable, which is refused without it. The file list need not
    // exist, as parsing only stores its name.
    const CliParseResult r = parse({"--update", "--files-from", "list", "-0", "--shard", "2/7", "--progress", "json"});
    ASSERT_EQ(r.error, QString());
    EXPECT_TRUE(r.options.update);
    EXPECT_EQ(r.options.filesFrom, QStringLiteral("list"));
    EXPECT_TRUE(r.options.nullSeparated);
    // Must hold before the next two lines look inside: reading through an empty shard would be
    // undefined.
    ASSERT_TRUE(r.options.shard);
    EXPECT_EQ(r.options.shard->index, 2);
    EXPECT_EQ(r.options.shard->count, 7);
    EXPECT_TRUE(r.options.jsonProgress);
    EXPECT_FALSE(r.options.worker);
    // The options have a worker setting, but the help text must not mention the switch.
    EXPECT_FALSE(usageText().contains("--worker"));

    const CliParseResult defaults = parse({"a.wav"});
    EXPECT_FALSE(defaults.options.update || defaults.options.jsonProgress || defaults.options.shard);
    // human is the default spelled out, so it leaves the setting as it is without the option.
    EXPECT_FALSE(parse({"--progress", "human", "a.wav"}).options.jsonProgress);
}

TEST(CliOptions, TakesAFileNameStartingWithADashAfterTwoDashes)
{
    // -q stands before the two dashes and still acts as an option; only what follows them is taken
    // as a file name.
    const CliParseResult r = parse({"-q", "--", "-x.wav"});
    ASSERT_EQ(r.error, QString());
    EXPECT_EQ(r.options.files, QStringList{"-x.wav"});
    EXPECT_TRUE(r.options.quiet);
}

// Lines of a list written on Windows end with CR LF; NUL-ended names are
// the file system's bytes, a CR included.
TEST(FileLists, TakeCrLfAsTheEndOfALine)
{
    QTemporaryDir dir;
    // A last line without a newline still counts, an empty line gives no name, and a CR is dropped
    // only directly before the LF, so the one inside a\r.wav stays. The NUL row needs its length,
    // 14, because construction from the bare literal would stop at the first NUL; its CR and LF
    // belong to the names.
    const struct {
        QByteArray bytes;
        char separator;
        QStringList expected;
    } cases[] = {
        {"a.wav\r\nb c.wav\r\n", '\n', {"a.wav", "b c.wav"}},
        {"a.wav\nb.wav", '\n', {"a.wav", "b.wav"}},
        {"a\r.wav\r\n\r\n", '\n', {"a\r.wav"}},
        {QByteArray("a.wav\r\0b\n.wav\0", 14), '\0', {"a.wav\r", "b\n.wav"}},
    };
    for (const auto &c : cases) {
        QFile list(dir.filePath("list"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(c.bytes);
        // Closing writes out what is still buffered; the reader opens the file by name and would
        // otherwise miss it.
        list.close();
        const FileList read = readFileList(list.fileName(), c.separator);
        EXPECT_EQ(read.error, QString());
        // Shown in hex on failure, since CR and NUL would be unreadable or cut the message short.
        EXPECT_EQ(read.names, c.expected) << c.bytes.toHex().constData();
    }
}

TEST(CliOptions, HelpAndVersionNeedNoFiles)
{
    EXPECT_TRUE(parse({"--help"}).options.showHelp);
    EXPECT_TRUE(parse({"--version"}).options.showVersion);
    EXPECT_EQ(parse({"--version"}).error, QString());
}

TEST(OutputNaming, ReplacesTheExtensionOfTheFileName)
{
    // Only the part from the last dot of the file name is replaced, so a.b.WAV keeps a.b and the
    // dot in my.music is left alone. In .hidden the leading dot counts as that dot, which leaves
    // an empty name and gives .mp3. A given folder takes the place of the source's folder,
    // relative or not.
    const struct {
        const char *source, *folder, *expected;
    } cases[] = {
        {"/music/a.b.WAV", "", "/music/a.b.mp3"},
        {"/music/noext", "", "/music/noext.mp3"},
        {"/my.music/noext", "", "/my.music/noext.mp3"},
        {"song.wav", "", "song.mp3"},
        {"/music/.hidden", "", "/music/.mp3"},
        {"/music/a.wav", "/out", "/out/a.mp3"},
        {"rel/a.wav", "out", "out/a.mp3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(naming::destinationFor({c.folder, false, "{name}"}, c.source, {}), c.expected) << c.source;
}

TEST(ConversionJobs, RefusesAJobThatWouldReplaceAnEarlierResult)
{
    // x.wav and x.WAV in d both lead to d/x.mp3, so the first in the list keeps it and the second
    // is refused. The same name in e goes to another folder and does not clash.
    const QList<ConversionJob> jobs = planConversions(named({"d/x.wav", "d/x.WAV", "e/x.wav", "d/y.wav"}), {});
    // A refused job stays in the list at its input's position, so jobs can be matched to files by
    // index.
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_EQ(jobs[0].destination, QStringLiteral("d/x.mp3"));
    EXPECT_TRUE(jobs[0].refusal.isEmpty());
    EXPECT_TRUE(jobs[1].refusal.contains("d/x.wav")) << jobs[1].refusal.toStdString();
    EXPECT_TRUE(jobs[2].refusal.isEmpty());
    EXPECT_TRUE(jobs[3].refusal.isEmpty());

    // Apart these two would not clash; gathered in one folder, both become out/x.mp3.
    const QList<ConversionJob> gathered = planConversions(named({"a/x.wav", "b/x.wav"}), {"out"});
    EXPECT_TRUE(gathered[0].refusal.isEmpty());
    EXPECT_FALSE(gathered[1].refusal.isEmpty());

    // For standard input the output is the file itself, not a folder to put a file in.
    EXPECT_EQ(planConversions(named({"-"}), {"live.mp3"}).first().destination, QStringLiteral("live.mp3"));
}

// Files found in folders keep their subfolders under -o; named ones go
// straight in.
TEST(ConversionJobs, MirrorsSubfoldersUnderTheOutputFolder)
{
    // The second member is the subfolder to recreate under the output folder. Without an output
    // folder it is not used: x.wav already lies in music/a/b, and adding it again would give
    // music/a/b/a/b/x.mp3.
    const QList<InputFile> files{{"music/a/b/x.wav", "a/b"}, {"music/y.wav", {}}, {"z.wav", {}}};
    const struct {
        QString output;
        QStringList expected;
    } cases[] = {
        {"out", {"out/a/b/x.mp3", "out/y.mp3", "out/z.mp3"}},
        {"out/", {"out/a/b/x.mp3", "out/y.mp3", "out/z.mp3"}},
        {{}, {"music/a/b/x.mp3", "music/y.mp3", "z.mp3"}},
    };
    for (const auto &c : cases) {
        QStringList destinations;
        // Only the output is given here; the name pattern and the handling of existing files keep
        // their defaults.
        for (const ConversionJob &job : planConversions(files, {c.output}))
            destinations << job.destination;
        EXPECT_EQ(destinations, c.expected) << c.output.toStdString();
    }
}

// The same folder reached through a symbolic link, or spelled another way,
// is the same folder: the second result would replace the first.
TEST(ConversionJobs, KnowsAFolderByWhereItResolves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    const QString real = dir.filePath("real");
    const QString link = dir.filePath("link");
    // The first two rows reach one folder by two spellings beside the sources:
    // real/../link/./x.WAV resolves to real, and both names become x.mp3. The last two gather
    // unrelated folders into one output, given as the link or with a trailing slash. Only the
    // folders real and link exist; no WAV does.
    const struct {
        QStringList files;
        QString output;
    } cases[] = {
        {{real + "/x.wav", link + "/x.wav"}, {}},
        {{real + "/x.wav", dir.path() + "/real/../link/./x.WAV"}, {}},
        {{"a/x.wav", "b/x.wav"}, link},
        {{link + "/x.wav", "b/x.wav"}, real + "/"},
    };
    for (const auto &c : cases) {
        const QList<ConversionJob> jobs = planConversions(named(c.files), {c.output});
        ASSERT_EQ(jobs.size(), 2);
        EXPECT_TRUE(jobs[0].refusal.isEmpty()) << jobs[0].refusal.toStdString();
        // The refusal names the earlier input as it was typed, not its resolved path.
        EXPECT_TRUE(jobs[1].refusal.contains("would replace the MP3 made from " + c.files[0]))
            << c.files.join(' ').toStdString() << ": " << jobs[1].refusal.toStdString();
    }
    // A file of that name in the link's target is a different name, not a link.
    EXPECT_TRUE(planConversions(named({real + "/x.wav", real + "/y.wav"}), {})[1].refusal.isEmpty());
}

}  // namespace
