/*
 * Turns command-line arguments into a CliOptions value and later applies that value to an encoder.
 * parseCommandLine() lets Qt split the arguments, then Parser::read() converts the option texts
 * with the helpers above it, and Parser::checkFiles() rejects combinations that cannot work
 * together. The helpers report bad input by throwing OptionError with a message ready to show;
 * parseCommandLine() catches it and hands the text back as result.error. Optional fields stay
 * unset when their option is not given, which is how applyTo() knows to leave the encoder's own
 * setting alone.
 */
#include "CliOptions.h"

#include "GogoSettings.h"
#include "Processors.h"
#include "gogo.h"

#include "FileNames.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// One row of a lookUp() table: the word typed on the command line and the value it stands for. The
// value is kept as int so that one row type serves several enums; the callers cast it back to
// theirs.
struct Named {
    const char *name;
    int value;
};

// The order of the rows is also the order in which lookUp() lists the choices in its error
// message.
constexpr std::array encodeTypes{Named{"m", TGogoTea::_MONO}, Named{"s", TGogoTea::_STEREO},
                                 Named{"j", TGogoTea::_JOINT}, Named{"f", TGogoTea::_MSSTEREO},
                                 Named{"d", TGogoTea::_DUALCHANNEL}};
constexpr std::array emphases{Named{"n", TGogoTea::_NO_EMPH}, Named{"5", TGogoTea::_5015MS_EMPH},
                              Named{"c", TGogoTea::_CCITT_EMPH}};
constexpr std::array formats{Named{"mp3", TGogoTea::_FORMAT_OF_MP3}, Named{"wav", TGogoTea::_FORMAT_OF_RIFF_WAVE},
                             Named{"rmp", TGogoTea::_FORMAT_OF_RIFF_RMP}};
constexpr std::array priorities{Named{"idle", ThreadPriorities::tpIdle},
                                Named{"lowest", ThreadPriorities::tpLowest},
                                Named{"lower", ThreadPriorities::tpLower},
                                Named{"normal", ThreadPriorities::tpNormal},
                                Named{"higher", ThreadPriorities::tpHigher},
                                Named{"highest", ThreadPriorities::tpHighest},
                                Named{"time-critical", ThreadPriorities::tpTimeCritical}};
constexpr std::array units{Named{"mmx", TGogoTea::_USE_MMX},   Named{"3dnow", TGogoTea::_USE_3DNOW},
                           Named{"sse", TGogoTea::_USE_KNI},   Named{"3dnow-ext", TGogoTea::_USE_EX_3DNOW},
                           Named{"spc1", TGogoTea::_USE_SPC1}, Named{"spc2", TGogoTea::_USE_SPC2}};

// Carries a message for the user out of the nested helpers. The text is held as UTF-8, and
// parseCommandLine() decodes it with fromStdString(), so letters outside ASCII in a quoted value
// come through unchanged.
class OptionError : public std::runtime_error {
public:
    explicit OptionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Compares the text with each name without regard to case, so "JSON" and "json" give the same
// value. The whole text must match: abbreviations and an empty text throw, with the list of valid
// names in the message.
template <std::size_t N>
int lookUp(const std::array<Named, N> &table, const QString &text, const char *what)
{
    for (const Named &entry : table) {
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    QStringList names;
    for (const Named &entry : table)
        names << QLatin1String(entry.name);
    // The arg() call with three texts fills all places in one pass, so a "%1" typed by the user is
    // shown as it is and not replaced.
    throw OptionError(QStringLiteral("%1 must be one of %2, not \"%3\"")
                          .arg(QLatin1String(what), names.join(QStringLiteral(", ")), text));
}

// Reads a whole number from low to high, both ends included. toInt() clears ok for empty text, for
// trailing letters and for values too large for an int, so with a range of 0 to 9 the texts "",
// "4x" and "10" all fail with the same message.
int number(const QString &text, const char *what, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) {
        // The user's text goes in last: with chained arg() calls, a "%2" inside it would be filled
        // by the next call.
        throw OptionError(QStringLiteral("%1 must be a number from %2 to %3, not \"%4\"")
                              .arg(QLatin1String(what))
                              .arg(low)
                              .arg(high)
                              .arg(text));
    }
    return value;
}

// The encoder library's own limits.
constexpr int kMaxThreads = GOGO_MAX_PROCESSORS;
// applyTo() takes the last entry of this table as the highest rate, so the list must stay in
// ascending order.
constexpr std::array mpeg1BitRates = std::to_array<int>(GOGO_MPEG1_KBPS);
constexpr std::array mpeg2BitRates = std::to_array<int>(GOGO_MPEG2_KBPS);

template <std::size_t N>
QString listed(const std::array<int, N> &values)
{
    QStringList texts;
    for (const int value : values)
        texts << QString::number(value);
    return texts.join(QStringLiteral(", "));
}

// Accepts a rate that stands in either table. Which of the two applies depends on the sample rate
// of the output, which is not known while options are parsed, so a rate that only fits the other
// MPEG version still passes here.
int mp3BitRate(const QString &text, const char *what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Generic because the length of a std::array is part of its type, and the two tables need not
    // be equally long.
    const auto inTable = [value](const auto &table) {
        return std::find(table.begin(), table.end(), value) != table.end();
    };
    if (!ok || !(inTable(mpeg1BitRates) || inTable(mpeg2BitRates))) {
        throw OptionError(QStringLiteral("%1 must be an MP3 bit rate in kbit/s: %2 (MPEG-1, 32 to 48 kHz) or %3 "
                                         "(MPEG-2 and 2.5, 8 to 24 kHz), not \"%4\"")
                              .arg(QLatin1String(what), listed(mpeg1BitRates), listed(mpeg2BitRates), text));
    }
    return value;
}

// "json" must keep a value other than 0, as read() sets jsonProgress by comparing with 0.
constexpr std::array progressForms{Named{"human", 0}, Named{"json", 1}};

// Reads "2/5" as index 2 and count 5, where the index counts from 1. Text with no slash, with two
// slashes or with a part that is no number gets the general message; numbers out of range get a
// message of their own.
Shard shardOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    bool numbers = parts.size() == 2;
    Shard shard;
    // The second part is converted only if the first one succeeded, because toInt() sets the flag
    // both ways: in "x/5" the good 5 would turn numbers back to true and hide the bad x. The
    // braces guarantee that the first part is evaluated first.
    if (numbers)
        shard = {parts[0].toInt(&numbers), numbers ? parts[1].toInt(&numbers) : 0};
    if (!numbers)
        throw OptionError(QStringLiteral("--shard takes K/N, share K of N, as in 2/5, not \"%1\"").arg(text));
    // N is checked before K, since the message for K names N as its upper limit and would
    // otherwise read "from 1 to 0" for "1/0".
    if (shard.count < 1)
        throw OptionError(QStringLiteral("--shard K/N: N must be at least 1, not %1").arg(shard.count));
    if (shard.index < 1 || shard.index > shard.count)
        throw OptionError(
            QStringLiteral("--shard K/N: K must be from 1 to %1, not %2").arg(shard.count).arg(shard.index));
    return shard;
}

// Reads "55,70" as 55 and 70, each from 0 to 100. number() gets the option's name too, so a bad
// half such as "55,x" is reported under the option it was typed for.
std::pair<int, int> numberPair(const QString &text, const char *what)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        throw OptionError(QStringLiteral("%1 takes two numbers, as in 55,70").arg(QLatin1String(what)));
    return {number(parts[0], what, 0, 100), number(parts[1], what, 0, 100)};
}

// Builds the set from a comma list, with spaces around a name ignored. "none" is recognised only
// as the whole text; inside a list it is looked up as a unit and refused. An empty item, as in
// "mmx,,sse", matches no unit and throws as well.
TGogoTea::TSetOfUseUnit unitSet(const QString &text)
{
    TGogoTea::TSetOfUseUnit set;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return set;
    for (const QString &name : text.split(QLatin1Char(',')))
        set.Include(static_cast<TGogoTea::TUseUnit>(lookUp(units, name.trimmed(), "--units")));
    return set;
}

// Takes a level as a number from 0 to 6 or as a name. The first toInt() only decides which of the
// two was meant, so "7" is answered with the allowed range and "fast" with the list of names.
TThreadPriority priority(const QString &text)
{
    bool isNumber = false;
    text.toInt(&isNumber);
    if (isNumber)
        return static_cast<TThreadPriority>(number(text, "--priority", 0, 6));
    return static_cast<TThreadPriority>(lookUp(priorities, text, "--priority"));
}

// lame's tag options and the field each sets.
struct TagOption {
    const char *name;
    // The key under which read() stores the text in tagFields and applyTo() passes it to
    // SetTagField().
    int field;
    const char *description;
    const char *valueName;
};

// Parser::tags is built from this array in the same order, and read() pairs the two by index.
constexpr std::array tagOptions{
    TagOption{"tt", GOGO_TAG_TITLE, "ID3 title (over the WAV's).", "title"},
    TagOption{"ta", GOGO_TAG_ARTIST, "ID3 artist (over the WAV's).", "artist"},
    TagOption{"tl", GOGO_TAG_ALBUM, "ID3 album (over the WAV's).", "album"},
    TagOption{"ty", GOGO_TAG_YEAR, "ID3 year, 1 to 9999 (over the WAV's date).", "year"},
    TagOption{"tn", GOGO_TAG_TRACK, "ID3 track number, as 5 or 5/12 (over the WAV's).", "track[/total]"},
    TagOption{"tg", GOGO_TAG_GENRE, "ID3 genre, a name or an ID3v1 genre number 0 to 191 (over the WAV's).", "genre"},
    TagOption{"tc", GOGO_TAG_COMMENT, "ID3 comment (over the WAV's).", "comment"}};

// A year and a track must be numbers; the other fields take any text.
QString tagValue(const TagOption &option, const QString &text)
{
    const QString what = QStringLiteral("--") + QLatin1String(option.name);
    // The year is written back from its number, so "01999" becomes "1999". The temporary from
    // toLatin1() lives to the end of the full expression, long enough for number() to use the
    // pointer.
    if (option.field == GOGO_TAG_YEAR)
        return QString::number(number(text, what.toLatin1().constData(), 1, 9999));
    // In "5/12" both halves must be from 1 to 9999, and "5/" fails because its second half is
    // empty. The results of number() are dropped on purpose: it is called for its check, and the
    // text is stored as typed.
    if (option.field == GOGO_TAG_TRACK) {
        const QStringList parts = text.split(QLatin1Char('/'));
        if (parts.size() > 2)
            throw OptionError(
                QStringLiteral("--tn takes a track number or number/total, as in 5/12, not \"%1\"").arg(text));
        for (const QString &part : parts)
            number(part, "--tn", 1, 9999);
    }
    return text;
}

// Checks only that the pattern ends in a file name: "{artist}/" would give a folder and nothing to
// call the MP3.
QString namePattern(const QString &text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        throw OptionError(QStringLiteral("--name needs a file name after its last /, not \"%1\"").arg(text));
    return text;
}

// The names are matched by naming::ifExistsNamed(), which gives an empty result for an unknown
// one. The list in the message is written out by hand and has to follow any change there.
naming::IfExists ifExistsPolicy(const QString &text)
{
    if (const auto policy = naming::ifExistsNamed(text.toStdString()))
        return *policy;
    throw OptionError(QStringLiteral("--if-exists must be one of replace, skip, keep-both, not \"%1\"").arg(text));
}

// Ties the declaration of each option to the code that reads it. The constructor registers the
// members with Qt, read() turns their texts into a CliOptions, and checkFiles() judges the result
// as a whole. A new option needs a member, an entry in one of the addOptions() calls and a line in
// read(); without the entry Qt reports it as unknown.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption bitRate{{"b", "bitrate"}, "Bit rate in kbit/s (default 128); with -V the minimum.", "kbps"};
    QCommandLineOption maxBitRate{{"B", "max-bitrate"}, "With -V: the maximum bit rate in kbit/s.", "kbps"};
    QCommandLineOption mode{
        {"m", "mode"}, "Channel mode: s stereo, j joint (default), f forced mid/side, d dual channel, m mono.", "mode"};
    QCommandLineOption vbr{{"V", "vbr-quality"}, "Variable bit rate with quality 0 (best) to 9.", "n"};
    QCommandLineOption emphasis{{"e", "emphasis"}, "Emphasis: n none (default), 5 50/15 us, c CCITT J.17.", "n|5|c"};
    QCommandLineOption psy{{"h", "psy"}, "Psycho-acoustic analysis (higher quality, slower)."};
    QCommandLineOption lowPass{"lowpass", "Filter out everything above 16 kHz."};
    QCommandLineOption extFilter{"ext-filter", "Extra filter band, low and high edge in percent.", "low,high"};
    QCommandLineOption msSetting{"ms-setting", "Mid/side threshold and power in percent.", "threshold,power"};
    QCommandLineOption unitList{"units",
                                "Processor units to offer the encoder library: none, or a list of mmx, 3dnow, sse, "
                                "3dnow-ext, spc1, spc2. The library takes and reports them, but encodes the same "
                                "way whatever the list.",
                                "list"};
    QCommandLineOption priorityOption{
        "priority", "Worker priority: idle, lowest, lower, normal (default), higher, highest, time-critical.", "level"};
    QCommandLineOption format{"format", "Output container: mp3 (default), wav (MP3 in RIFF WAVE), rmp (RIFF RMP3).",
                              "format"};
    QCommandLineOption threads{
        "threads",
        "Processors to convert on (default: all this process may use). Several files are converted at once, one "
        "per processor; a file is split across processors when fewer files than processors are left. Standard "
        "input is encoded on one.",
        "n"};
    QCommandLineOption output{
        {"o", "output"},
        "Folder for the MP3 files (created when missing); with - as input the output file. -o - writes the "
        "MP3 of one input to standard output.",
        "path"};
    QCommandLineOption name{"name",
                            "Name of each MP3 (default {name}, the WAV's): the tokens {name}, {folder} (the "
                            "WAV's folder's name) and, from the WAV's tags, {artist}, {album}, {title}, {track} "
                            "(two digits), {year} and {genre}; a / makes subfolders. An empty tag gives the "
                            "WAV's name.",
                            "pattern"};
    QCommandLineOption ifExists{"if-exists",
                                "When the MP3 exists: replace (default), skip the file, or keep-both (the new "
                                "one as NAME (2).mp3, the next free number).",
                                "replace|skip|keep-both"};
    QCommandLineOption noTags{"no-tags",
                              "Leave the WAV's tags (LIST/INFO, bext, id3 chunk) and the cover picture beside it "
                              "out of the MP3 (copied into an ID3v2.3 tag by default)."};
    QCommandLineOption noReplayGain{"noreplaygain",
                                    "Leave out the ReplayGain that is otherwise written into the info tag (and "
                                    "into the ID3 tag, where there is one), as lame writes it."};
    QCommandLineOption preserveTime{"preserve-time", "Give each MP3 the modification time of its WAV file."};
    QCommandLineOption update{"update", "Skip a WAV file whose MP3 exists and is at least as new."};
    QCommandLineOption filesFrom{"files-from",
                                 "Also convert the files and folders named in FILE, one per line (- for "
                                 "standard input).",
                                 "file"};
    QCommandLineOption nullSeparated{{"0", "null"}, "With --files-from: the names end with a NUL byte, not a newline."};
    QCommandLineOption shard{
        "shard", "Convert only share K of N: the files sorted by path are dealt round-robin to N shares.", "K/N"};
    QCommandLineOption base{"base",
                            "With -o: a file below DIR (named, listed or in a folder) goes to its path below DIR "
                            "under the output folder.",
                            "dir"};
    QCommandLineOption quiet{{"q", "quiet"},
                             "Write errors only (with --progress json: the JSON lines still, no summary)."};
    QCommandLineOption progress{"progress", "What to write: human (default) or json (one JSON object per line).",
                                "human|json"};
    // Built in a lambda because setFlags() returns nothing to initialise the member with.
    QCommandLineOption worker = [] {
        QCommandLineOption option{"worker", "A worker process of a batch."};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    }();
    std::vector<QCommandLineOption> tags = [] {
        std::vector<QCommandLineOption> list;
        for (const TagOption &option : tagOptions)
            list.emplace_back(QLatin1String(option.name), QLatin1String(option.description),
                              QLatin1String(option.valueName));
        return list;
    }();
    // Declared by hand, since Qt's addHelpOption() would claim -h, which means --psy here.
    QCommandLineOption help{{"?", "help"}, "Show this help."};
    QCommandLineOption version{"version", "Show the encoder library's version."};

    Parser()
    {
        parser.setApplicationDescription(
            "Converts each WAV FILE to an MP3 file beside it (extension replaced by .mp3).\n"
            "A FILE that is a folder stands for the .wav files in it and, recursively, in\n"
            "its subfolders; hidden names are left out.\n"
            "FILE - reads raw 16-bit 44.1 kHz stereo PCM, or such a WAV, from standard input\n"
            "and needs -o FILE. Ctrl-C stops, leaving no partial output.\n"
            "WAVs of 3 to 8 channels are mixed down to stereo (mono with -m m): front left and right\n"
            "as they are, centre and surround channels at -3 dB into their sides (a centre into both),\n"
            "the LFE channel left out, all scaled so that the mix cannot clip. The channel mask of a\n"
            "WAVE_FORMAT_EXTENSIBLE file gives the positions; plain PCM has the usual layouts:\n"
            "3 L R C; 4 L R BL BR; 5 L R C BL BR; 6 (5.1) L R C LFE BL BR;\n"
            "7 (6.1) L R C LFE BC SL SR; 8 (7.1) L R C LFE BL BR SL SR.");
        // Letters after a single dash are read as separate short options, so -qh is -q and -h, and
        // -b192 is -b with the value 192. The tag options, with names of two letters, therefore
        // need two dashes, as in --tt.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        parser.addOptions({bitRate,      maxBitRate, mode,      vbr,           emphasis,       psy,
                           lowPass,      extFilter,  msSetting, unitList,      priorityOption, format,
                           threads,      output,     name,      ifExists,      noTags,         noReplayGain,
                           preserveTime, update,     filesFrom, nullSeparated, shard,          progress,
                           worker});
        parser.addOptions({base, quiet});
        for (const QCommandLineOption &option : tags)
            parser.addOption(option);
        parser.addOptions({help, version});
        parser.addPositionalArgument(
            "FILE", "WAV files or folders of them (read recursively) to convert, or - for standard input.", "FILE...");
    }

    // Must follow a successful parse(), whose results it reads. An optional field is set only when
    // its option was given, so that a value equal to the default can still be told from none. The
    // first bad text throws and ends the reading; an option given twice counts with its last
    // value.
    CliOptions read() const
    {
        CliOptions o;
        o.showHelp = parser.isSet(help);
        o.showVersion = parser.isSet(version);
        if (parser.isSet(bitRate))
            o.bitRate = mp3BitRate(parser.value(bitRate), "-b");
        if (parser.isSet(maxBitRate))
            o.maxBitRate = mp3BitRate(parser.value(maxBitRate), "-B");
        if (parser.isSet(mode))
            o.encodeType = static_cast<TGogoTea::TEncodeType>(lookUp(encodeTypes, parser.value(mode), "-m"));
        if (parser.isSet(vbr))
            o.vbrLevel = number(parser.value(vbr), "-V", 0, 9);
        if (parser.isSet(emphasis))
            o.emphasis = static_cast<TGogoTea::TEmphasis>(lookUp(emphases, parser.value(emphasis), "-e"));
        o.psychoAcoustics = parser.isSet(psy);
        o.lowPass = parser.isSet(lowPass);
        if (parser.isSet(extFilter))
            o.extFilter = numberPair(parser.value(extFilter), "--ext-filter");
        if (parser.isSet(msSetting))
            o.msSetting = numberPair(parser.value(msSetting), "--ms-setting");
        if (parser.isSet(unitList))
            o.units = unitSet(parser.value(unitList));
        if (parser.isSet(priorityOption))
            o.priority = priority(parser.value(priorityOption));
        if (parser.isSet(format))
            o.format = static_cast<TGogoTea::TEncodeFormat>(lookUp(formats, parser.value(format), "--format"));
        if (parser.isSet(threads))
            o.processors = number(parser.value(threads), "--threads", 1, kMaxThreads);
        // No isSet() test is needed: value() returns an empty string for an option not given, and
        // checkFiles() takes an empty output as none. The same holds for filesFrom and base below.
        o.output = parser.value(output);
        if (parser.isSet(name))
            o.namePattern = namePattern(parser.value(name));
        if (parser.isSet(ifExists))
            o.ifExists = ifExistsPolicy(parser.value(ifExists));
        o.copyTags = !parser.isSet(noTags);
        o.replayGain = !parser.isSet(noReplayGain);
        o.preserveTime = parser.isSet(preserveTime);
        for (std::size_t i = 0; i < tagOptions.size(); ++i) {
            // An option given with an empty text still makes an entry, where its field allows one,
            // so applyTo() passes the empty text on.
            if (parser.isSet(tags[i]))
                o.tagFields[tagOptions[i].field] = tagValue(tagOptions[i], parser.value(tags[i]));
        }
        o.files = parser.positionalArguments();
        o.update = parser.isSet(update);
        o.filesFrom = parser.value(filesFrom);
        o.nullSeparated = parser.isSet(nullSeparated);
        if (parser.isSet(shard))
            o.shard = shardOf(parser.value(shard));
        if (parser.isSet(progress))
            o.jsonProgress = lookUp(progressForms, parser.value(progress), "--progress") != 0;
        o.worker = parser.isSet(worker);
        o.base = parser.value(base);
        o.quiet = parser.isSet(quiet);
        // applyTo() looks at the maximum only inside its VBR branch, so without -V the option
        // would have no effect and the user would not be told.
        if (o.maxBitRate && !o.vbrLevel)
            throw OptionError(QStringLiteral("-B needs -V"));
        // Compares the two only when both were given: 128 with 192 passes, as does 192 with 192,
        // but 192 with 160 is refused. For a minimum alone, applyTo() chooses the maximum.
        if (o.bitRate && o.maxBitRate && *o.bitRate > *o.maxBitRate)
            throw OptionError(QStringLiteral("-b (the VBR minimum) is above -B (the maximum)"));
        return o;
    }

    // Checks how options and inputs fit together, once read() has accepted each text by itself. It
    // throws at the first conflict, so the order of the tests decides which message the user sees.
    void checkFiles(const CliOptions &o) const
    {
        // Help and version need no input file, so none of the rules below may stop them.
        if (o.showHelp || o.showVersion)
            return;
        if (o.nullSeparated && o.filesFrom.isEmpty())
            throw OptionError(QStringLiteral("-0 needs --files-from"));
        if (o.files.isEmpty() && o.filesFrom.isEmpty())
            throw OptionError(QStringLiteral("no input files"));
        if (o.files.contains(QStringLiteral("-"))) {
            // Standard input has to be the only input: exactly one argument and no list of further
            // files.
            if (o.files.size() != 1 || !o.filesFrom.isEmpty())
                throw OptionError(QStringLiteral("- (standard input) cannot be mixed with files"));
            if (o.shard)
                throw OptionError(QStringLiteral("--shard needs files, not - (standard input)"));
            // Standard input has no path from which a name for the MP3 could be taken.
            if (o.output.isEmpty())
                throw OptionError(QStringLiteral("- (standard input) needs -o FILE"));
        }
        // With -o - there is an output but no folder, so it is refused like a missing -o.
        if (!o.base.isEmpty() && (o.output.isEmpty() || o.toStandardOutput()))
            throw OptionError(QStringLiteral("--base needs -o DIR, the folder to mirror into"));
        // A free number is free on the disk as a share finds it, and shares
        // run at once: two of them could take one number for two files.
        if (o.shard && o.ifExists == naming::IfExists::KeepBoth)
            throw OptionError(QStringLiteral("--if-exists keep-both cannot be used with --shard"));
        // A numbered name is never there yet, so every run would add a copy.
        if (o.update && o.ifExists == naming::IfExists::KeepBoth)
            throw OptionError(QStringLiteral("--if-exists keep-both cannot be used with --update"));
    }
};

// The first argument before "--" that begins with "-" and looks like a file
// name (a "." or "/" in it, which no option has) or names one: read as
// options, "-x.wav" would be the letters x, ., w, a and v.
QString fileNameTakenForOptions(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        // A lone "-" means standard input. An argument with "=" carries a value, which may rightly
        // hold a dot or a slash, as in --output=mp3/new.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2 || argument.contains(QLatin1Char('=')))
            continue;
        // The disk is asked last, for names such as "-song" that have neither sign; the name is
        // first put into the form the system call expects.
        if (argument.contains(QLatin1Char('.')) || argument.contains(QLatin1Char('/'))
            || ::access(platform::FileNames::toNative(argument).constData(), F_OK) == 0)
            return argument;
    }
    return {};
}

}  // namespace

int CliOptions::allProcessors()
{
    // Keeps the number within the range that --threads accepts, so a machine with more processors
    // than the library takes still yields a usable value.
    return std::clamp(usableProcessors(), 1, kMaxThreads);
}

// Reports every OptionError through result.error, where an empty text means success. Callers must
// look at it before using the options: when checkFiles() fails, result.options is already filled
// in. The first argument is the program's name, as Qt's parse() expects, and is skipped when
// looking for a file name.
CliParseResult parseCommandLine(const QStringList &arguments)
{
    CliParseResult result;
    Parser p;
    if (!p.parser.parse(arguments)) {
        result.error = p.parser.errorText();
        const QString name = fileNameTakenForOptions(arguments.mid(1));
        // The prefix fits both of Qt's messages, "Unknown option" for one and "Unknown options"
        // for several, such as the letters of -x.wav. For any other parse error Qt's own text is
        // kept.
        if (result.error.startsWith(QLatin1String("Unknown option")) && !name.isEmpty())
            result.error = QStringLiteral("unknown option %1: a file name that starts with - needs -- before it "
                                          "(wavforge-cli -- %1) or ./ in front (./%1)")
                               .arg(name);
        return result;
    }
    try {
        result.options = p.read();
        p.checkFiles(result.options);
    } catch (const OptionError &e) {
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

QString usageText()
{
    // A fresh Parser is enough, as the help text comes from the registered options and not from
    // parsed arguments.
    return Parser().parser.helpText() + QStringLiteral(R"(
Exit status:
  0    every file converted (or skipped by --update); also a shard with no files
  1    some files failed, or the MP3 could not be written to standard output;
       the others were converted
  2    wrong options or arguments, no input files, a list that cannot be read,
       an output folder that cannot be made, the encoder library not loaded
  130  stopped by Ctrl-C or a termination signal; no partial MP3 is left
)");
}

// Carries the options over to an encoder. Fields that are optional are written only when set; the
// others, such as psychoAcoustics, lowPass, processors and copyTags, are written each time and
// replace what the encoder held.
void CliOptions::applyTo(TGogoTea &encoder) const
{
    if (bitRate)
        encoder.SetBitRate(*bitRate);
    if (encodeType)
        encoder.SetEncodeType(*encodeType);
    if (emphasis)
        encoder.SetEmphasis(*emphasis);
    if (vbrLevel) {
        encoder.SetUseVBR(true);
        encoder.SetVBRLevel(*vbrLevel);
        // With -V 4 -b 160 the range runs from 160 to the last MPEG-1 rate, with -V 4 -B 192 from
        // the encoder's own minimum to 192. With -V 4 alone the encoder's range is not touched.
        if (bitRate || maxBitRate) {
            TVBRBitrate range;
            range.Enabled = true;
            range.Low = bitRate.value_or(encoder.VBRBitrate()->Low);
            // A minimum alone leaves the top of the bit-rate table as the
            // maximum, as lame does; the component's own default (128) would
            // turn a minimum above it into a range the library refuses.
            range.High = maxBitRate.value_or(bitRate ? mpeg1BitRates.back() : encoder.VBRBitrate()->High);
            encoder.SetVBRBitrate(&range);
        }
    }
    encoder.SetUsePsyAnalize(psychoAcoustics);
    encoder.SetUseLPF(lowPass);
    if (extFilter) {
        TExtFilter filter;
        // Giving the option is what turns the filter on, so Enabled is set along with the two
        // edges; --ms-setting works the same way below.
        filter.Enabled = true;
        filter.Low = extFilter->first;
        filter.High = extFilter->second;
        encoder.SetExtFilter(&filter);
    }
    if (msSetting) {
        TMSSetting ms;
        ms.Enabled = true;
        ms.Threshold = msSetting->first;
        ms.Power = msSetting->second;
        encoder.SetMSSetting(&ms);
    }
    // The empty set from --units none counts as given and is passed on, unlike a missing --units,
    // which leaves the encoder's own choice.
    if (units)
        encoder.SetOptimization(*units);
    // A terminal tool runs at its caller's priority (`nice` is there for
    // less); the component's own default, idle, would starve a batch on a
    // busy machine.
    encoder.SetPriority(priority.value_or(ThreadPriorities::tpNormal));
    if (format)
        encoder.SetEncodeFormat(*format);
    encoder.SetProcessors(processors);
    encoder.SetCopyTags(copyTags);
    encoder.SetReplayGain(replayGain);
    for (const auto &[field, text] : tagFields)
        encoder.SetTagField(field, text);
}
