/*
 * Decides where a batch may write an output when its name is already in use. claim checks the
 * wanted path against made_, which maps the resolved paths granted so far to their sources, and
 * outside Replace against the disk too. A folder resolves only once it exists, so it has to be
 * there before claim for two spellings to match.
 */
#include "OutputPolicy.h"

#include "OutputFolders.h"

#include <array>
#include <climits>
#include <sys/stat.h>
#include <utility>

namespace naming {
namespace {

constexpr std::array<std::pair<std::string_view, IfExists>, 3> policies{
    {{"replace", IfExists::Replace}, {"skip", IfExists::Skip}, {"keep-both", IfExists::KeepBoth}}};

bool exists(const std::string &path)
{
    struct stat status {};
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    return ::lstat(path.c_str(), &status) == 0;
}

// "name (n).mp3" for "name.mp3", the name cut so that it stays within `limit` bytes.
std::string numbered(const std::string &path, int n, std::size_t limit)
{
    // Without a slash rfind gives npos, and adding 1 wraps it to 0.
    const std::size_t nameStart = path.rfind('/') + 1;
    const std::size_t dot = path.rfind('.');
    const std::size_t stemEnd = dot != std::string::npos && dot > nameStart ? dot : path.size();
    const std::string suffix = " (" + std::to_string(n) + ")" + path.substr(stemEnd);
    std::size_t keep = stemEnd - nameStart;
    // For song.mp3 with n 2 and limit 10, the suffix " (2).mp3" takes 8 bytes, so 2 are kept: "so
    // (2).mp3".
    if (keep + suffix.size() > limit) {
        keep = limit > suffix.size() ? limit - suffix.size() : 0;
        // A byte 10xxxxxx continues a UTF-8 character; cutting in front of it would split that
        // character.
        while (keep > 0 && (static_cast<unsigned char>(path[nameStart + keep]) & 0xC0) == 0x80)
            --keep;
    }
    return path.substr(0, nameStart + keep) + suffix;
}

}  // namespace

std::optional<IfExists> ifExistsNamed(std::string_view name)
{
    for (const auto &[text, policy] : policies) {
        if (text == name)
            return policy;
    }
    return std::nullopt;
}

std::string_view nameOf(IfExists policy)
{
    for (const auto &[text, each] : policies) {
        if (each == policy)
            return text;
    }
    return {};
}

BatchDestinations::BatchDestinations(IfExists policy, std::size_t nameLimit) : policy_(policy), nameLimit_(nameLimit)
{}

bool BatchDestinations::taken(const std::string &path) const
{
    return made_.contains(withResolvedFolder(path)) || exists(path);
}

Claim BatchDestinations::claim(const std::string &source, const std::string &wanted)
{
    Claim claim{Claim::Write, wanted, {}};
    const auto earlier = made_.find(withResolvedFolder(wanted));
    switch (policy_) {
    case IfExists::Replace:
        // A file on disk may be replaced, but not one that another source of this batch was
        // granted.
        if (earlier != made_.end())
            return {Claim::Clash, wanted, earlier->second};
        break;
    case IfExists::Skip:
        if (taken(wanted))
            return {Claim::Skip, wanted, earlier == made_.end() ? std::string() : earlier->second};
        break;
    case IfExists::KeepBoth:
        // Numbers the wanted path afresh, so a.mp3 leads to "a (2).mp3" and then "a (3).mp3".
        for (int n = 2; taken(claim.path) && n < INT_MAX; ++n)
            claim.path = numbered(wanted, n, nameLimit_);
        break;
    }
    // Clash and Skip have returned by now, so made_ holds granted paths alone.
    made_[withResolvedFolder(claim.path)] = source;
    return claim;
}

}  // namespace naming
