/*
 * Starts a program from one command line in the Windows style. splitCommandLine cuts off the
 * program name by a simpler rule of its own and leaves the rest to ArgumentSplitter, which handles
 * quotes and backslashes. launchCommandLine starts the result detached and, if that fails, works
 * out which failure to report.
 */
#include "ProcessLaunch.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Splits what follows the program name.
class ArgumentSplitter {
public:
    explicit ArgumentSplitter(QStringView text) : text_(text) {}

    QStringList split()
    {
        while (at_ < text_.size()) {
            const QChar c = text_[at_];
            if (isBlank(c) && !quoted_)
                endArgument();
            else if (c == QLatin1Char('\\'))
                takeBackslashes();
            else if (c == QLatin1Char('"'))
                takeQuote();
            else
                append(c);
            // The functions above leave at_ on the last character they used, so this single step
            // is right for all of them.
            ++at_;
        }
        endArgument();
        return arguments_;
    }

private:
    void append(QChar c)
    {
        current_ += c;
        started_ = true;
    }
    void endArgument()
    {
        // started_ decides, not the length: a pair of quotes yields an empty argument, while a run
        // of blanks yields none.
        if (started_)
            arguments_ += current_;
        current_.clear();
        started_ = false;
    }
    // Leaves at_ on the last backslash, or on a quote they escape.
    void takeBackslashes()
    {
        qsizetype count = 0;
        while (at_ + count < text_.size() && text_[at_ + count] == QLatin1Char('\\'))
            ++count;
        const bool beforeQuote = at_ + count < text_.size() && text_[at_ + count] == QLatin1Char('"');
        // Before a quote, two backslashes make one and an odd one escapes the quote. Three and a
        // quote give one backslash and a literal quote; two and a quote give one backslash and a
        // quote that opens or closes. Elsewhere they stay as written, as in C:\dir.
        current_ += QString(beforeQuote ? count / 2 : count, QLatin1Char('\\'));
        started_ = true;
        at_ += count - 1;
        if (beforeQuote && count % 2 == 1) {
            ++at_;
            current_ += QLatin1Char('"');
        } else if (beforeQuote) {
            ++at_;
            takeQuote();
        }
    }
    void takeQuote()
    {
        started_ = true;
        // A doubled quote inside a quoted part stands for one literal quote and leaves the part
        // open.
        if (quoted_ && at_ + 1 < text_.size() && text_[at_ + 1] == QLatin1Char('"')) {
            current_ += QLatin1Char('"');
            ++at_;
        } else {
            quoted_ = !quoted_;
        }
    }

    QStringView text_;
    qsizetype at_ = 0;
    bool quoted_ = false;
    bool started_ = false;
    QString current_;
    QStringList arguments_;
};

uint32_t failureFor(const QString &program)
{
    // Asked after a failed start: a program that can be found is reported as a bad format. A name
    // without a slash is looked up in the search path.
    const bool found = program.contains(QLatin1Char('/')) ? QFileInfo::exists(program)
                                                          : !QStandardPaths::findExecutable(program).isEmpty();
    return found ? LaunchBadFormat : LaunchFileNotFound;
}

}  // namespace

QStringList splitCommandLine(const QString &commandLine)
{
    const QStringView line(commandLine);
    qsizetype end = 0;
    QString program;
    // No escapes here: the name runs to the next quote, or to the end of the line if there is
    // none.
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        end = close < 0 ? line.size() : close + 1;
        program = line.mid(1, (close < 0 ? line.size() : close) - 1).toString();
    } else {
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        program = line.first(end).toString();
    }
    return QStringList{program} + ArgumentSplitter(line.sliced(end)).split();
}

uint32_t launchCommandLine(const QString &commandLine, int /*showCode: no carrier here*/)
{
    QStringList arguments = splitCommandLine(commandLine);
    // The list has at least this one entry, which is empty for an empty line or one that begins
    // with a blank.
    const QString program = arguments.takeFirst();
    if (program.isEmpty())
        return LaunchFileNotFound;
    return QProcess::startDetached(program, arguments) ? LaunchStarted : failureFor(program);
}

}  // namespace platform
