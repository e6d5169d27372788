// wavforge-cli: converts WAV files to MP3 without a window.

#include "CliOptions.h"
#include "ConversionJobs.h"
#include "Converter.h"
#include "GogoTea.h"
#include "InputFiles.h"
#include "InterruptNotifier.h"
#include "ProgressView.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

constexpr int usageError = 2;

int complain(const QString &message)
{
    std::fprintf(stderr, "wavforge-cli: %s\n", message.toLocal8Bit().constData());
    return usageError;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wavforge-cli"));

    const CliParseResult parsed = parseCommandLine(QCoreApplication::arguments());
    if (!parsed.error.isEmpty())
        return complain(parsed.error + QStringLiteral("\nTry 'wavforge-cli --help'."));
    const CliOptions &options = parsed.options;
    if (options.showHelp) {
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }

    std::unique_ptr<TGogoTea> encoder;
    try {
        encoder = std::make_unique<TGogoTea>();
        if (options.showVersion) {
            std::printf("%s\n", encoder->VersionString().toLocal8Bit().constData());
            return 0;
        }
        options.applyTo(*encoder);
    } catch (const EGogoTeaError &e) {
        return complain(encoder ? QString::fromUtf8(e.what())
                                : QStringLiteral("cannot load the encoder library libgogo.so"));
    }

    const QStringList files = expandInputFiles(options.files);
    if (files.isEmpty())
        return complain(QStringLiteral("no WAV files in %1").arg(options.files.join(QLatin1Char(' '))));
    const bool toFolder = !options.output.isEmpty() && options.files.first() != QLatin1String("-");
    if (toFolder && !QDir().mkpath(options.output))
        return complain(QStringLiteral("cannot create the folder %1").arg(options.output));

    ProgressView view(stdout, stderr, ::isatty(STDOUT_FILENO) == 1);
    Converter converter(*encoder, view, planConversions(files, options.output), STDIN_FILENO);
    InterruptNotifier interrupts;
    QObject::connect(&interrupts, &InterruptNotifier::interrupted, &converter, &Converter::interrupt);
    QObject::connect(&converter, &Converter::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QTimer::singleShot(0, &converter, &Converter::start);
    return app.exec();
}
