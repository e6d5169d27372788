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
#include "TerminationSignals.h"
#include "WorkerPool.h"
#include "WorkerService.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int usageError = 2;

void warn(const QString &message)
{
    std::fprintf(stderr, "wavforge-cli: %s\n", platform::FileNames::toNative(message).constData());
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

// The files named, listed and found in folders, of this shard; or the exit
// status when there are none.
std::variant<QList<InputFile>, int> inputFiles(const CliOptions &options)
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
    const InputFiles input = expandInputFiles(names);
    for (const QString &skipped : input.skipped)
        warn(QStringLiteral("skipped %1: no readable WAV file").arg(skipped));
    if (input.files.isEmpty())
        return complain(QStringLiteral("no WAV files in %1").arg(names.join(QLatin1Char(' '))));
    if (!options.shard)
        return input.files;
    QList<InputFile> share = options.shard->of(input.files);
    if (share.isEmpty()) {
        // More shards than files: this one has nothing to do, which is no error.
        warn(QStringLiteral("shard %1/%2 has none of the %3 files")
                 .arg(options.shard->index)
                 .arg(options.shard->count)
                 .arg(input.files.size()));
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
    if (!parsed.error.isEmpty())
        return complain(parsed.error + QStringLiteral("\nTry 'wavforge-cli --help'."));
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

    const std::variant<QList<InputFile>, int> files = inputFiles(options);
    if (const int *exitCode = std::get_if<int>(&files))
        return *exitCode;
    const bool toFolder = !options.output.isEmpty() && options.files != QStringList{QStringLiteral("-")};
    if (toFolder && !NativeFiles::makeFolders(options.output))
        return complain(QStringLiteral("cannot create the folder %1").arg(options.output));
    QList<ConversionJob> jobs =
        planConversions(std::get<QList<InputFile>>(files), {options.output, options.namePattern, options.ifExists});
    if (options.update)
        markUpToDate(jobs);
    if (toFolder)
        makeDestinationFolders(jobs);

    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    ProgressView people(stdout, stderr, terminal);
    JsonView json(stdout, stderr);
    ReportView &view = options.jsonProgress ? static_cast<ReportView &>(json) : people;
    const std::unique_ptr<Engine> engine = engineFor(jobs, options, *encoder, options.jsonProgress || terminal,
                                                     WorkerCommand{argv[0], rawArguments(argc, argv)});
    Batch batch(*engine, view, options.jsonProgress ? Batch::Order::Live : Batch::Order::OfJobs, jobs,
                options.processors);
    // Every signal, a second Ctrl-C too, comes this way.
    platform::TerminationSignals interrupts;
    QObject::connect(&interrupts, &platform::TerminationSignals::received, &batch, &Batch::interrupt);
    interrupts.listen();
    QObject::connect(&batch, &Batch::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QTimer::singleShot(0, &batch, &Batch::start);
    return app.exec();
}
