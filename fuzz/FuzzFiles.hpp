#pragma once
// Files for the fuzz targets whose parser reads a path: one private directory per
// process, emptied after every input and removed at exit, so a run leaves nothing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace fuzz {

// Stops the run with a message; libFuzzer saves the input that got here.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

inline void check(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) fail(what, detail);
}

inline std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

class TempDir {
public:
    // Under $TMPDIR (scripts/fuzz.sh points it at its own work directory) or /tmp.
    static TempDir& instance()
    {
        static TempDir dir;
        return dir;
    }

    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

    void clear() const
    {
        for (const std::string& name : filesIn(m_path)) ::unlink(file(name).c_str());
    }

private:
    TempDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/veltrane-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) fail("cannot create a temp directory", pattern);
        m_path = pattern;
    }
    // Runs at exit(); a crashed run leaves the directory to scripts/fuzz.sh.
    ~TempDir()
    {
        clear();
        ::rmdir(m_path.c_str());
    }

    std::string m_path;
};

inline void writeFile(const std::string& path, std::string_view bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) fail("cannot create", path);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !ok) fail("cannot write", path);
}

// Whole file, or false when it cannot be opened.
inline bool readFile(const std::string& path, std::string& bytes)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return false;
    bytes.clear();
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
    std::fclose(in);
    return true;
}

// "line N: ..." with N from 1 to `lines`, as the text parsers promise for a refusal.
inline bool namesALine(const std::string& error, std::size_t lines)
{
    if (error.compare(0, 5, "line ") != 0) return false;
    std::size_t at = 5;
    std::size_t n = 0;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9' && n <= lines) n = n * 10 + static_cast<std::size_t>(error[at++] - '0');
    return at > 5 && n >= 1 && n <= lines && error.compare(at, 2, ": ") == 0;
}

} // namespace fuzz
