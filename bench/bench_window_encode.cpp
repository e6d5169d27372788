// The window program's encoder path on one processor and on every usable
// one, side by side: a 3-minute CD-audio WAV converted at 128 kbit/s by the
// real main window (Tmain, offscreen), whose start reads the "processors"
// value stored in a temporary hive, as a user would store it. The encoder
// runs at normal priority, as "Normal" in the options dialog sets it (the
// form's idle priority would measure the machine's other work). The runs
// alternate; the best of each is kept. Not part of the test suite.
//
//   bench_window_encode [repetitions, default 5]

#include "BenchSupport.h"
#include "CdAudioWav.h"
#include "GogoTea.h"
#include "LDUnit.h"
#include "MessageBoxes.h"
#include "Processors.h"
#include "Registry.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSeconds = 180;

// Boxes go to standard error: nothing waits for a click.
class PrintedBoxes : public platform::MessageBoxes {
public:
    platform::MessageResult show(QWidget *, const QString &text, const QString &caption, platform::MessageIcon,
                                 platform::MessageButtons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return platform::MessageResult::Ok;
    }
};

void storeProcessors(int processors)
{
    platform::Registry registry;
    if (!registry.openKey(QStringLiteral("Software\\Lumiq\\Wavforge\\Settings"), true))
        throw std::runtime_error(registry.openFailure().toStdString());
    registry.writeInteger(QStringLiteral("processors"), processors);
}

// From "Covert" to the finish report, as the window converts one row.
double convertSeconds(const QString &wav, int processors)
{
    storeProcessors(processors);
    Tmain window;
    if (window.gogo().Processors() != processors)
        throw std::runtime_error("the window did not take the stored processors");
    window.gogo().SetPriority(ThreadPriorities::tpNormal);
    window.addNames({wav});
    const auto started = std::chrono::steady_clock::now();
    window.Convert();
    while (window.gogo().IsEncoding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir folder;
    qputenv("WAVFORGE_REGISTRY", QFile::encodeName(folder.filePath(QStringLiteral("registry.reg"))));
    QApplication app(argc, argv);
    platform::MessageBoxes::install(std::make_unique<PrintedBoxes>());
    const QString wav = folder.filePath(QStringLiteral("song.wav"));
    bench::writeTonesWav(QFile::encodeName(wav).toStdString(), kSeconds);

    const int all = usableProcessors();
    const std::vector<int> counts = all > 1 ? std::vector<int>{1, all} : std::vector<int>{1};
    std::printf("%d s of CD audio, 128 kbit/s, normal priority, best of %d\n", kSeconds, repetitions);
    std::printf("loadavg before: %s\n", bench::loadAverage().c_str());
    std::map<int, std::vector<double>> runs;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        for (const int processors : counts)
            runs[processors].push_back(convertSeconds(wav, processors));
    }
    std::printf("loadavg after:  %s\n", bench::loadAverage().c_str());
    std::printf("%-11s %8s  %s\n", "Processors", "best s", "every run, s");
    for (const auto &[processors, seconds] : runs) {
        std::printf("%-11d %8.2f ", processors, *std::min_element(seconds.begin(), seconds.end()));
        for (const double s : seconds)
            std::printf(" %.2f", s);
        std::printf("\n");
    }
    if (counts.size() > 1)
        std::printf("speed-up %.2f\n", *std::min_element(runs[1].begin(), runs[1].end())
                                           / *std::min_element(runs[all].begin(), runs[all].end()));
    return 0;
}
