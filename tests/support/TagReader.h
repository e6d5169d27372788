#pragma once

#include <map>
#include <string>

namespace gogotest {

// The ID3 frames of an MP3 as python3-mutagen reads them, a line each:
// "TIT2" -> "text|encoding", "TXXX:DESC" -> "text|encoding", "COMM" ->
// "text|encoding", "APIC" -> "mime|type|bytes|first four bytes in hex", and
// "version" -> "2.3". Empty when the file has no ID3 tag.
std::map<std::string, std::string> readId3(const std::string &mp3Path);

}  // namespace gogotest
