/*
 * Reads a file's ID3 tag with an independent reader: a Python script prints one "key=value" line
 * for each frame, and these lines become a map. If the pipe cannot be opened, the map is empty.
 */
#include "TagReader.h"

#include <array>
#include <cstdio>
#include <memory>

namespace gogotest {
namespace {

// Another reader than the library's writer: mutagen, from Debian's python3.
constexpr const char *kScript = R"(
import sys, mutagen.id3
try:
    tag = mutagen.id3.ID3(sys.argv[1])
except mutagen.id3.ID3NoHeaderError:
    sys.exit()
print("version=%d.%d" % tag.version[:2])
for f in tag.values():
    if f.FrameID == "APIC":
        print("APIC=%s|%d|%d|%s" % (f.mime, f.type, len(f.data), f.data[:4].hex()))
    elif f.FrameID == "TXXX":
        print("TXXX:%s=%s|%d" % (f.desc, f.text[0], f.encoding))
    elif hasattr(f, "text"):
        print("%s=%s|%d" % (f.FrameID, f.text[0], f.encoding))
)";

}  // namespace

std::map<std::string, std::string> readId3(const std::string &mp3Path)
{
    // The shell gets script and path in single quotes, so neither may contain one.
    const std::string command = std::string("/usr/bin/python3 -c '") + kScript + "' '" + mp3Path + "'";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::map<std::string, std::string> frames;
    std::array<char, 4096> line{};
    while (pipe && std::fgets(line.data(), line.size(), pipe.get())) {
        std::string text(line.data());
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // Splits at the first equals sign only: "TIT2=a=b|3" gives "TIT2" the value "a=b|3". A
        // repeated key keeps its last value.
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            frames[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return frames;
}

}  // namespace gogotest
