/*
 * Turns the text of the topic map into a lookup from context number to page and anchor. Find
 * answers strictly, while Resolve falls back to the Contents page, so a caller of Resolve has a
 * page to open for an unknown context too. The folder candidates are only built here, not checked
 * on disk.
 */
#include "shell/helptopics.h"

#include <charconv>
#include <regex>
#include <sstream>

namespace kelmar {

HelpTopics HelpTopics::Parse(const std::string& text)
{
    HelpTopics topics;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string number;
        std::string target;
        if (!(words >> number >> target) || number[0] == '#') continue;
        std::uint32_t context = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), context);
        // The whole word must be a number: "12x" stops the conversion before its end, and a value
        // beyond 32 bits sets the error; both lines are skipped.
        if (error != std::errc() || end != number.data() + number.size()) continue;
        const auto hash = target.find('#');
        HelpTarget entry{target.substr(0, hash), hash == std::string::npos ? std::string() : target.substr(hash + 1)};
        // A target such as "#top" has no page and is dropped; of two lines for one context the
        // later wins.
        if (!entry.page.empty()) topics.m_targets[context] = entry;
    }
    return topics;
}

std::optional<HelpTarget> HelpTopics::Find(std::uint32_t context) const
{
    const auto it = m_targets.find(context);
    if (it == m_targets.end()) return std::nullopt;
    return it->second;
}

HelpTarget HelpTopics::Resolve(std::uint32_t context) const
{
    return Find(context).value_or(HelpTarget{kHelpContentsPage, {}});
}

std::vector<std::string> HelpDirectoryCandidates(const std::string& programDir)
{
    return {programDir + "/help", programDir + "/../share/kelmar/help", programDir};
}

std::vector<std::string> AnchorsOfPage(const std::string& html)
{
    static const std::regex anchor(R"re(\s(?:id|name)\s*=\s*"([^"]+)")re", std::regex::icase);
    std::vector<std::string> anchors;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), anchor); it != std::sregex_iterator(); ++it)
        anchors.push_back((*it)[1]);
    return anchors;
}

}  // namespace kelmar
