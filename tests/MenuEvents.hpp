#pragma once
// Runner output lines reduced to short signatures ("audio effect_play Button.mp3",
// "scene replace Exit_File"), so that tests compare the order of what happened.
#include <string>
#include <vector>

namespace test {

// The raw value of a top-level member of a JSON line: a string without its quotes, a
// number, or an array as written. Empty when the member is missing.
inline std::string jsonField(const std::string& line, const std::string& key)
{
    const std::string marker = "\"" + key + "\":";
    const size_t at = line.find(marker);
    if (at == std::string::npos) return {};
    size_t i = at + marker.size();
    if (i >= line.size()) return {};
    if (line[i] == '"') {
        std::string text;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            text += line[i];
        }
        return text;
    }
    const char close = line[i] == '[' ? ']' : '\0';
    const size_t end = close ? line.find(close, i) + 1 : line.find_first_of(",}", i);
    return line.substr(i, end - i);
}

// "" for lines the tests do not compare (diagnostics, dumps, states).
inline std::string signature(const std::string& line)
{
    const std::string kind = jsonField(line, "kind");
    const std::string op = jsonField(line, "op");
    if (kind == "log") return "log " + jsonField(line, "text");
    if (kind == "scene") return "scene " + op + " " + jsonField(line, "scene");
    if (kind == "exit") return "exit " + jsonField(line, "status");
    if (kind == "settings") return "settings " + op + " " + jsonField(line, "key") + " " + jsonField(line, "value");
    if (kind == "bridge") {
        std::string s = "bridge " + op;
        if (op == "admob_banner") s += " " + jsonField(line, "position");
        if (op == "share") s += " " + jsonField(line, "texts");
        return s;
    }
    if (kind == "audio") {
        std::string s = "audio " + op;
        if (op == "music_play" || op == "effect_play") s += " " + jsonField(line, "file");
        if (op == "music_volume" || op == "effects_volume") s += " " + jsonField(line, "volume");
        return s;
    }
    return {};
}

inline std::vector<std::string> signatures(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string s = signature(line);
        if (!s.empty()) out.push_back(std::move(s));
    }
    return out;
}

// The signatures that start with a prefix ("audio ", "bridge ").
inline std::vector<std::string> withPrefix(const std::vector<std::string>& sigs, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& s : sigs) {
        if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
    }
    return out;
}

} // namespace test
