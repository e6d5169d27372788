#pragma once

#include <string>
#include <vector>

namespace gogotest {

// A folder "drop" under `parent` that a careless walk trips over: a FIFO
// "fifo.wav", a dangling link "dangling.wav", a link "self" to the folder and
// "sub/up" to its parent, a hidden "._a.wav" that is no WAV, a folder "x.wav",
// and short tone WAVs in the subfolders. Returns the folder's path.
std::string makeHostileFolder(const std::string &parent);

// What a walk of it finds, relative to it, in order.
inline const std::vector<std::string> hostileFolderWavs = {"sub/a.wav", "sub/b.WAV", "x.wav/c.wav"};
inline const std::vector<std::string> hostileFolderSkipped = {"dangling.wav", "fifo.wav"};

}  // namespace gogotest
