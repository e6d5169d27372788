// wavforge-cli: converts WAV files to MP3 without a window.

#include "Batch.h"
#include "CliOptions.h"
#include "ConversionJobs.h"
#include "ErrorReport.h"
#include "FileNames.h"
#include "GogoTea.h"
#include "GuardedApplication.h"
#include "HeapReuse.h"
#include "InputFiles.h"
#include "JsonView.h"
#include "LocalEngine.h"
#include "NativeFiles.h"
#include "ProgressView.h"
#include "ShownText.h"
#include "StandardOutput.h"
#include "TerminationSignals.h"
#include "WorkerPool.h"
#include "WorkerService.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int usageError = 2;

void warn(const QString &message)
{
    std::fprintf(stderr, "wavforge-cli: %s\n", shownText(message).constData());
}

int complain(const QString &message)
{
    warn(message);
    return usageError;
}

// A parent may start us with standard input, output or error closed. Left
// so, the next descriptor opened (a pipe of ours, a file) would take its
// number and be read from or written to as if it were that stream.
void openClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // The lowest free number is this one, the ones below being open.
        if (::fcntl(fd, F_GETFD) == -1)
            ::open("/dev/null", O_RDWR);
    }
}

// The arguments as the file system's bytes, so that names which are no UTF-8
// reach the files they name.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << platform::FileNames::fromNative(argv[i]);
    return arguments;
}

// The command line as it came, for the workers.
QList<QByteArray> rawArguments(int argc, char **argv)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

// The jobs of this shard's files (named, listed and found in folders), or
// the exit status when there are none. Names, and whether a file would
// replace another one's MP3, are decided on the whole list, which every
// shard sees alike, so that the outcome does not depend on how the list is
// split.
// `toFolder`: `output` is the folder to make first, where names resolve.
std::variant<QList<ConversionJob>, int> plannedJobs(const CliOptions &options, const QString &output, bool toFolder)
{
    QStringList names = options.files;
    if (!options.filesFrom.isEmpty()) {
        const FileList list = readFileList(options.filesFrom, options.nullSeparated ? '\0' : '\n');
        if (!list.error.isEmpty())
            return complain(list.error);
        if (list.names.isEmpty() && names.isEmpty())
            return complain(QStringLiteral("no files in the list %1").arg(options.filesFrom));
        names += list.names;
    }
    InputFiles input = expandInputFiles(names);
    for (const QString &skipped : input.skipped) {
        if (!options.quiet)
            warn(QStringLiteral("skipped %1: no readable WAV file").arg(skipped));
    }
    if (input.files.isEmpty())
        return complain(QStringLiteral("no WAV files in %1").arg(names.join(QLatin1Char(' '))));
    if (!options.base.isEmpty()) {
        const QString base = NativeFiles::resolvedFolder(options.base);
        if (base.isEmpty())
            return complain(QStringLiteral("--base %1 is no folder").arg(options.base));
        placeBelow(input.files, base);
    }
    if (options.toStandardOutput() && input.files.size() > 1)
        return complain(QStringLiteral("-o - writes the MP3 of one input to standard output, not of %1 files")
                            .arg(input.files.size()));
    if (toFolder && !NativeFiles::makeFolders(output))
        return complain(QStringLiteral("cannot create the folder %1").arg(output));
    const QList<ConversionJob> jobs = planConversions(input.files, {output, options.namePattern, options.ifExists});
    if (!options.shard)
        return jobs;
    QList<ConversionJob> share = options.shard->of(jobs);
    if (share.isEmpty()) {
        // More shards than files: this one has nothing to do, which is no error.
        if (!options.quiet)
            warn(QStringLiteral("shard %1/%2 has none of the %3 files")
                     .arg(options.shard->index)
                     .arg(options.shard->count)
                     .arg(jobs.size()));
        return 0;
    }
    return share;
}

struct WorkerCommand {
    QByteArray program;
    QList<QByteArray> arguments;
};

// Worker processes when two files or more are to be encoded on more than one
// processor; else this process. `progress`: whether progress is shown.
std::unique_ptr<Engine> engineFor(const QList<ConversionJob> &jobs, const CliOptions &options, TGogoTea &encoder,
                                  bool progress, WorkerCommand worker)
{
    const auto toEncode =
        int(std::count_if(jobs.cbegin(), jobs.cend(), [](const ConversionJob &job) { return job.needsEncode(); }));
    if (toEncode > 1 && options.processors > 1)
        return std::make_unique<WorkerPool>(std::move(worker.program), std::move(worker.arguments),
                                            std::min(options.processors, toEncode), progress);
    return std::make_unique<LocalEngine>(encoder, STDIN_FILENO, options.preserveTime);
}

// A worker process of a batch: jobs come on standard input (a socket).
int runWorker(QCoreApplication &app, TGogoTea &encoder, const CliOptions &options)
{
    WorkerService service(encoder, options.preserveTime, platform::FileDescriptor(STDIN_FILENO));
    platform::TerminationSignals interrupts;
    QObject::connect(&interrupts, &platform::TerminationSignals::received, &service, &WorkerService::interrupt);
    interrupts.listen();
    QObject::connect(&service, &WorkerService::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    return app.exec();
}

}  // namespace

int main(int argc, char **argv)
{
    // A LAME encoder a file: the next file takes the memory of the last.
    keepFreedHeapForReuse();
    openClosedStandardDescriptors();
    const QStringList arguments = argumentsOf(argc, argv);
    platform::GuardedApplication<QCoreApplication> app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wavforge-cli"));

    const CliParseResult parsed = parseCommandLine(arguments);
    if (!parsed.error.isEmpty()) {
        warn(parsed.error);
        std::fputs("Try 'wavforge-cli --help'.\n", stderr);
        return usageError;
    }
    const CliOptions &options = parsed.options;
    if (options.showHelp) {
        std::fputs(usageText().toUtf8().constData(), stdout);
        return 0;
    }

    std::unique_ptr<TGogoTea> encoder;
    try {
        encoder = std::make_unique<TGogoTea>();
        if (options.showVersion) {
            std::printf("%s\n", encoder->VersionString().toUtf8().constData());
            return 0;
        }
        options.applyTo(*encoder);
    } catch (const EGogoTeaError &e) {
        return complain(encoder ? QString::fromUtf8(e.what())
                                : QStringLiteral("cannot load the encoder library libgogo.so"));
    } catch (...) {
        return complain(platform::ErrorReport::currentExceptionMessage());
    }

    if (options.worker)
        return runWorker(app, *encoder, options);

    const bool fromStandardInput = options.files == QStringList{QStringLiteral("-")};
    // The encoder writes files: for standard output one in a private folder.
    std::optional<StandardOutput> standardOutput;
    QString output = options.output;
    if (options.toStandardOutput()) {
        if (::isatty(STDOUT_FILENO) == 1)
            return complain(QStringLiteral("-o - writes the MP3 to standard output, which is a terminal: "
                                           "redirect it to a file or a pipe"));
        output = standardOutput.emplace().folder();
        if (output.isEmpty())
            return complain(QStringLiteral("cannot create a temporary folder in %1").arg(QDir::tempPath()));
        if (fromStandardInput)
            output += QStringLiteral("/standard-input.mp3");
    }
    const bool toFolder = !output.isEmpty() && !fromStandardInput;
    const std::variant<QList<ConversionJob>, int> planned = plannedJobs(options, output, toFolder);
    if (const int *exitCode = std::get_if<int>(&planned))
        return *exitCode;
    QList<ConversionJob> jobs = std::get<QList<ConversionJob>>(planned);
    if (options.update)
        markUpToDate(jobs);
    if (toFolder)
        makeDestinationFolders(jobs);

    // Standard output carries the MP3 itself with -o -: every message goes to
    // standard error then.
    std::FILE *const messages = standardOutput ? stderr : stdout;
    const bool terminal = ::isatty(::fileno(messages)) == 1;
    ProgressView people(messages, stderr, terminal, options.quiet);
    JsonView json(messages, stderr, options.quiet);
    ReportView &chosen = options.jsonProgress ? static_cast<ReportView &>(json) : people;
    StandardOutputView renamed(chosen,
                               options.jsonProgress ? QStringLiteral("-") : QStringLiteral("(standard output)"));
    ReportView &view = standardOutput ? static_cast<ReportView &>(renamed) : chosen;
    const std::unique_ptr<Engine> engine =
        engineFor(jobs, options, *encoder, options.jsonProgress || (terminal && !options.quiet),
                  WorkerCommand{argv[0], rawArguments(argc, argv)});
    Batch batch(*engine, view, options.jsonProgress ? Batch::Order::Live : Batch::Order::OfJobs, jobs,
                options.processors);
    // Every signal, a second Ctrl-C too, comes this way.
    platform::TerminationSignals interrupts;
    QObject::connect(&interrupts, &platform::TerminationSignals::received, &batch, &Batch::interrupt);
    interrupts.listen();
    QObject::connect(&batch, &Batch::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QTimer::singleShot(0, &batch, &Batch::start);
    const int status = app.exec();
    if (standardOutput && status == Batch::Success) {
        if (const QString error = standardOutput->deliver(jobs.first().destination); !error.isEmpty()) {
            warn(error);
            return Batch::SomeFailed;
        }
    }
    return status;
}
