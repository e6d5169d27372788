/*
 * Builds a folder tree in which real WAVs sit among links, a FIFO and misleading names, for
 * testing code that walks folders.
 */
#include "HostileFolder.h"

#include "WavBuilder.h"

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

namespace gogotest {

std::string makeHostileFolder(const std::string &parent)
{
    namespace fs = std::filesystem;
    const fs::path drop = fs::path(parent) / "drop";
    fs::create_directories(drop / "sub");
    fs::create_directories(drop / "x.wav");
    for (const std::string &wav : hostileFolderWavs)
        writeFile((drop / wav).string(), toneWav({2, 44100, 16}, 4410, 440.0));
    writeFile((drop / "sub" / "notes.txt").string(), Bytes(40, 'x'));
    writeFile((drop / "._a.wav").string(), Bytes(82, 0));
    // Fails if the FIFO exists, so each call needs a `parent` without an earlier "drop".
    if (::mkfifo((drop / "fifo.wav").c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo failed");
    fs::create_symlink("missing.wav", drop / "dangling.wav");
    // Link targets are relative to the link's own folder, so both links lead back to "drop".
    fs::create_directory_symlink(".", drop / "self");
    fs::create_directory_symlink("..", drop / "sub" / "up");
    return drop.string();
}

}  // namespace gogotest
