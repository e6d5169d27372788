// wavforge-cli: converts WAV files to MP3 without a window.

#include "CliOptions.h"
#include "ConversionJobs.h"
#include "Converter.h"
#include "ErrorReport.h"
#include "FileNames.h"
#include "GogoTea.h"
#include "GuardedApplication.h"
#include "InputFiles.h"
#include "InterruptNotifier.h"
#include "NativeFiles.h"
#include "ProgressView.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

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

}  // namespace

int main(int argc, char **argv)
{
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

    const InputFiles input = expandInputFiles(options.files);
    for (const QString &skipped : input.skipped)
        warn(QStringLiteral("skipped %1: no readable WAV file").arg(skipped));
    const QStringList &files = input.files;
    if (files.isEmpty())
        return complain(QStringLiteral("no WAV files in %1").arg(options.files.join(QLatin1Char(' '))));
    const bool toFolder = !options.output.isEmpty() && options.files.first() != QLatin1String("-");
    if (toFolder && !NativeFiles::makeFolders(options.output))
        return complain(QStringLiteral("cannot create the folder %1").arg(options.output));

    ProgressView view(stdout, stderr, ::isatty(STDOUT_FILENO) == 1);
    Converter converter(*encoder, view, planConversions(files, options.output), STDIN_FILENO, options.preserveTime);
    InterruptNotifier interrupts;
    QObject::connect(&interrupts, &InterruptNotifier::interrupted, &converter, &Converter::interrupt);
    QObject::connect(&converter, &Converter::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QTimer::singleShot(0, &converter, &Converter::start);
    return app.exec();
}
