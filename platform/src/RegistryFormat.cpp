/*
 * Converts a registry hive to and from its text form. parse() decodes the bytes and lets
 * HiveParser walk the text with one position: a key line sets the current key, and the value lines
 * after it go into that key. A failure at any depth throws Broken, which parse() turns into an
 * empty hive with a problem text. serialize() writes the same form back, including data of types
 * that are not interpreted, whose text is kept as read.
 */
#include "RegistryFormat.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace platform::regformat {

namespace {

constexpr QLatin1StringView DwordPrefix("dword:");

bool isRootName(QStringView name)
{
    return name.compare(QLatin1StringView(CurrentUserRoot), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1StringView(ClassesRoot), Qt::CaseInsensitive) == 0;
}

// A type word and a colon, as in "hex:" or "hex(2):".
bool startsWithTypeTag(QStringView data)
{
    const qsizetype colon = data.indexOf(QLatin1Char(':'));
    // Refuses a missing colon as well as one with no type word before it.
    if (colon <= 0)
        return false;
    return std::ranges::all_of(data.first(colon), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('(') || c == QLatin1Char(')');
    });
}

std::optional<int32_t> parseDword(QStringView digits)
{
    const auto isHexDigit = [](QChar c) { return QLatin1StringView("0123456789abcdefABCDEF").contains(c); };
    // The check leaves toUInt just one to eight hexadecimal digits, which fit 32 bits, so its
    // success flag is not needed.
    if (digits.isEmpty() || digits.size() > 8 || !std::ranges::all_of(digits, isHexDigit))
        return std::nullopt;
    // The bit pattern is kept: ffffffff becomes -1, and 0000002a becomes 42.
    return static_cast<int32_t>(digits.toUInt(nullptr, 16));
}

// Reads the text line by line; quoted names and texts may run over line ends.
class HiveParser {
public:
    explicit HiveParser(const QString &text) : text_(text) {}

    // Throws Broken.
    RegistryHive parse();

    // Thrown by fail() and caught in parse() below, so it does not leave this file.
    struct Broken {
        QString problem;
    };

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return text_.at(pos_); }
    QChar take();
    // The rest of the current line without its line end, which is consumed.
    QString takeLine();
    void expectLineEnd();
    QString takeQuoted();
    [[noreturn]] void fail(const char *what) const;

    void parseSection(RegistryHive &hive);
    void parseValue(RegistryHive &hive);
    RegistryData parseData();

    // A reference, so the text must outlive the parser.
    const QString &text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    // Problems are reported with this line and not line_, which may already have moved on through
    // a quoted text or a continued value.
    int itemLine_ = 1;  // where the line being parsed began
    std::optional<QString> currentKey_;
};

QChar HiveParser::take()
{
    // Line feeds are counted here, so whatever moves pos_ past one has to go through take().
    const QChar c = text_.at(pos_++);
    if (c == QLatin1Char('\n'))
        ++line_;
    return c;
}

QString HiveParser::takeLine()
{
    qsizetype end = text_.indexOf(QLatin1Char('\n'), pos_);
    if (end < 0)
        end = text_.size();
    QString line = text_.mid(pos_, end - pos_);
    // Every carriage return before the line feed belongs to the line end: a
    // value of unknown type kept with one would be written back without it.
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    pos_ = end;
    // Takes the line feed itself; the last line may lack one.
    if (!atEnd())
        take();
    return line;
}

void HiveParser::expectLineEnd()
{
    // Blanks may follow a quoted text, anything else is refused.
    if (!takeLine().trimmed().isEmpty())
        fail("text after the end of the value");
}

QString HiveParser::takeQuoted()
{
    take();  // the opening quote
    QString result;
    for (;;) {
        if (atEnd())
            fail("an unterminated quoted text");
        const QChar c = take();
        if (c == QLatin1Char('"'))
            return result;
        if (c == QLatin1Char('\\')) {
            // Two escapes exist, for the backslash and for the quote, the same two that
            // appendQuoted() writes. Line breaks stand unescaped in the text.
            if (atEnd() || (peek() != QLatin1Char('\\') && peek() != QLatin1Char('"')))
                fail("an unknown escape in a quoted text");
            result += take();
        } else {
            result += c;
        }
    }
}

void HiveParser::fail(const char *what) const
{
    throw Broken{QStringLiteral("line %1: %2").arg(itemLine_).arg(QLatin1StringView(what))};
}

RegistryHive HiveParser::parse()
{
    // Compared exactly, case and blanks included; takeLine() has already removed the line end.
    if (takeLine() != QLatin1StringView(HeaderLine))
        fail("the header line is missing");
    RegistryHive hive;
    while (!atEnd()) {
        itemLine_ = line_;
        const QChar c = peek();
        // The first character decides, so a key or value line must not be indented. Blank lines
        // pass; comment lines do not.
        if (c == QLatin1Char('['))
            parseSection(hive);
        else if (c == QLatin1Char('"') || c == QLatin1Char('@'))
            parseValue(hive);
        else if (!takeLine().trimmed().isEmpty())
            fail("a line that is neither a key nor a value");
    }
    return hive;
}

void HiveParser::parseSection(RegistryHive &hive)
{
    const QString line = takeLine();
    if (!line.endsWith(QLatin1Char(']')))
        fail("an unterminated key line");
    // Takes off both brackets. The line begins with "[" and ends with "]", so it has at least two
    // characters.
    const QString path = line.mid(1, line.size() - 2);
    const qsizetype slash = path.indexOf(QLatin1Char('\\'));
    // For HKEY_CURRENT_USER\Fonts the backslash is at 17, so the root is the first 17 characters;
    // without a backslash the whole path is the root.
    const QStringView root = QStringView(path).first(slash < 0 ? path.size() : slash);
    if (!isRootName(root))
        fail("a key outside HKEY_CURRENT_USER and HKEY_CLASSES_ROOT");
    // A path that ends in a backslash fails here too, since its last part is empty.
    if (slash >= 0 && !isStorableKeyPath(path.mid(slash + 1)))
        fail("a key path with an empty part");
    // The path is taken from the key that createKey() returns, and the value lines that follow use
    // it.
    currentKey_ = hive.createKey(path).path;
}

void HiveParser::parseValue(RegistryHive &hive)
{
    if (!currentKey_)
        fail("a value before the first key");
    QString name;
    // The sign @ stands for the value with an empty name, so name stays empty.
    if (peek() == QLatin1Char('@'))
        take();
    else
        name = takeQuoted();
    // The equals sign must follow the name directly, with no blank between.
    if (atEnd() || take() != QLatin1Char('='))
        fail("a value name without '='");
    hive.setValue(*currentKey_, name, parseData());
}

RegistryData HiveParser::parseData()
{
    if (!atEnd() && peek() == QLatin1Char('"')) {
        QString text = takeQuoted();
        expectLineEnd();
        return text;
    }
    QString data = takeLine();
    // Has to come before the check for a type tag, which "dword:" would pass as well, and the
    // number would then be kept as unknown data.
    if (data.startsWith(DwordPrefix, Qt::CaseInsensitive)) {
        const std::optional<int32_t> number = parseDword(QStringView(data).sliced(DwordPrefix.size()).trimmed());
        if (!number)
            fail("a dword that is not 1 to 8 hexadecimal digits");
        return *number;
    }
    if (!startsWithTypeTag(data))
        fail("a value of unknown form");
    // Unknown types may continue on the next line after a trailing backslash.
    while (data.trimmed().endsWith(QLatin1Char('\\'))) {
        if (atEnd())
            fail("a value continued past the end of the file");
        // The backslash and the line break stay in the text, so that appendData() writes the value
        // over the same lines again.
        data += QLatin1Char('\n') + takeLine();
    }
    return UnknownRegistryData{data};
}

void appendQuoted(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        // Without the added backslash a quote in the text would end it early when it is read back.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
}

void appendData(QString &out, const RegistryData &data)
{
    // The cast makes a negative number its 32-bit pattern, and eight places are filled with zeros:
    // -1 is written as dword:ffffffff and 42 as dword:0000002a.
    if (const auto *text = std::get_if<QString>(&data))
        appendQuoted(out, *text);
    else if (const auto *number = std::get_if<int32_t>(&data))
        out += DwordPrefix + QStringLiteral("%1").arg(static_cast<uint32_t>(*number), 8, 16, QLatin1Char('0'));
    else
        out += std::get<UnknownRegistryData>(data).text;
}

}  // namespace

ParsedHive parse(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Known only after the conversion above has run.
    if (decoder.hasError())
        return {RegistryHive{}, QStringLiteral("the file is not UTF-8 text")};
    try {
        return {HiveParser(text).parse(), QString()};
    } catch (const HiveParser::Broken &broken) {
        // What was read before the failure is dropped. The caller must look at problem, because
        // the hive alone looks like that of an empty file.
        return {RegistryHive{}, broken.problem};
    }
}

QByteArray serialize(const RegistryHive &hive)
{
    QString out = QLatin1StringView(HeaderLine) + QLatin1String("\n\n");
    for (const RegistryKey &key : hive.keys()) {
        out += QLatin1Char('[') + key.path + QLatin1String("]\n");
        for (const RegistryValue &value : key.values.items()) {
            // The counterpart of parseValue(): an empty name is written as @ without quotes.
            if (value.name.isEmpty())
                out += QLatin1Char('@');
            else
                appendQuoted(out, value.name);
            out += QLatin1Char('=');
            appendData(out, value.data);
            out += QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool isStorableKeyPath(const QString &path)
{
    // A line break would end the section line in the middle of the path.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return false;
    const QStringList parts = path.split(QLatin1Char('\\'));
    // An empty path splits into one empty part and is refused, as are doubled, leading and
    // trailing backslashes.
    return std::ranges::none_of(parts, &QString::isEmpty);
}

}  // namespace platform::regformat
