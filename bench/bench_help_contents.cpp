// The help window on help files whose contents hold 100,000 entries over 100
// pages (1,000 books of 99 pages each; one flat list), against the program's
// own help file: whole processes that open the window on the Contents tab,
// the three taken in turn, elapsed time and peak resident memory of each, the
// median of the runs quoted. Not part of the test suite.
//
//   bench_help_contents [repetitions, default 5]
#include "BenchSupport.h"
#include "DynamicLibrary.h"
#include "HtmlHelpAPI.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both generated contents hold kBooks * (kPagesPerBook + 1) entries: 1000 * (99 + 1) = 100,000,
// counting each book's own heading. Change the figures together with the labels in main(), which
// are fixed text.
constexpr int kBooks = 1000;
constexpr int kPagesPerBook = 99;
constexpr int kPages = 100;

// Opens the window on `file` and ends once it has been laid out and painted.
int showContents(int argc, char **argv, const char *file)
{
    QApplication application(argc, argv);
    const platform::LibraryHandle library = platform::loadLibrary("libhhctrl.so");
    const auto htmlHelp =
        library ? reinterpret_cast<HtmlHelpProc>(platform::resolveSymbol(library, "HtmlHelpA")) : nullptr;
    // A missing library, a missing symbol or a null window all end the child with status 1.
    if (!htmlHelp || !htmlHelp(nullptr, file, HH_DISPLAY_TOC, 0))
        return 1;
    // Queued before exec(), which blocks. A zero timer fires once the window system events already
    // waiting have been handled, so the loop ends after the window's first layout and paint.
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// chmcmd reads it.
void write(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A help file whose contents are `contents`, compiled with chmcmd.
fs::path compile(const fs::path &folder, const std::string &name, const std::string &contents)
{
    std::string project = "[OPTIONS]\nCompiled file=" + name + ".chm\nContents file=" + name
                          + ".hhc\nDefault topic=p0.htm\nBinary Index=No\nTitle=Large\n\n[FILES]\n";
    for (int i = 0; i < kPages; ++i) {
        const std::string page = "p" + std::to_string(i) + ".htm";
        write(folder / page, "<html><head><title>Page " + std::to_string(i) + "</title></head><body><p>Page "
                                 + std::to_string(i) + "</p></body></html>\n");
        project += page + "\n";
    }
    write(folder / (name + ".hhp"), project);
    write(folder / (name + ".hhc"), "<html><body>\n<ul>\n" + contents + "</ul>\n</body></html>\n");
    // The project names its files relative to the folder, hence the cd. The quotes keep a folder
    // name with spaces in one piece.
    const std::string command =
        "cd '" + folder.string() + "' && " WAVFORGE_CHMCMD " --no-html-scan " + name + ".hhp > chmcmd.log 2>&1";
    // The exception is not caught, so the folder is not removed and the log named in the message
    // stays readable.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("chmcmd failed, see " + (folder / "chmcmd.log").string());
    return folder / (name + ".chm");
}

std::string entry(const std::string &name, int page)
{
    // The remainder maps any index onto a page that exists: entry 250 links to p50.htm, and 99,999
    // to p99.htm.
    return "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"" + name
           + "\"><param name=\"Local\" value=\"p" + std::to_string(page % kPages) + ".htm\"></object>\n";
}

std::string books()
{
    std::string contents;
    for (int book = 0; book < kBooks; ++book) {
        // The list opened after a book's entry puts its topics one level below it; compile()
        // supplies the outermost list.
        contents += entry("Book " + std::to_string(book), book) + "<ul>\n";
        for (int page = 0; page < kPagesPerBook; ++page)
            contents += entry("Topic " + std::to_string(book) + "." + std::to_string(page), page);
        contents += "</ul>\n";
    }
    return contents;
}

std::string flatList()
{
    std::string contents;
    for (int i = 0; i < kBooks * (kPagesPerBook + 1); ++i)
        contents += entry("Entry number " + std::to_string(i) + " of the long list", i);
    return contents;
}

struct Run {
    double seconds;
    double peakMegabytes;
};

Run measure(const std::string &self, const fs::path &file)
{
    const auto start = std::chrono::steady_clock::now();
    // Each run gets a process of its own because ru_maxrss is a high-water mark: in a shared
    // process one file's peak would hide a later, smaller one.
    const rusage usage = bench::runChild({self, "--show", file.string()});
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Linux gives ru_maxrss in kilobytes, so 204,800 becomes 200.0.
    return {elapsed.count(), double(usage.ru_maxrss) / 1024.0};
}

}  // namespace

int main(int argc, char **argv)
{
    // The program starts itself again with --show for each measurement; that child opens one
    // window and never reaches the benchmark below.
    if (argc == 3 && std::string(argv[1]) == "--show")
        return showContents(argc, argv, argv[2]);
    // Set in the parent, which creates no QApplication itself, for the children to inherit.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 5;
    const fs::path folder = fs::temp_directory_path() / ("bench_help_contents." + std::to_string(getpid()));
    fs::create_directories(folder);
    // Both large files are compiled here, before the first measurement, so chmcmd's time is in
    // none of the figures. They share one folder, where the second call rewrites the same pages
    // with the same text.
    const std::pair<const char *, fs::path> files[] = {
        {"100,000 entries in books", compile(folder, "books", books())},
        {"100,000 entries in a list", compile(folder, "list", flatList())},
        {"wavforge.chm", WAVFORGE_HELP_FILE},
    };

    std::printf("load before: %s\n", bench::loadAverage().c_str());
    std::vector<std::vector<double>> seconds(std::size(files)), peaks(std::size(files));
    for (int i = 0; i < repetitions; ++i) {
        // Taking the files in turn spreads a change in machine load over all three instead of
        // charging it to one.
        for (std::size_t f = 0; f < std::size(files); ++f) {
            const Run run = measure(argv[0], files[f].second);
            seconds[f].push_back(run.seconds);
            peaks[f].push_back(run.peakMegabytes);
        }
    }
    std::printf("load after:  %s\n", bench::loadAverage().c_str());
    std::printf("%-28s %10s %14s\n", "help file", "elapsed s", "peak RSS MB");
    for (std::size_t f = 0; f < std::size(files); ++f)
        std::printf("%-28s %10.2f %14.1f\n", files[f].first, bench::median(seconds[f]), bench::median(peaks[f]));
    fs::remove_all(folder);
    return 0;
}
