// veltrane_assetgen: writes the stand-in asset pack that assets/manifest.tsv lists.
// Every line is checked and every source found before anything is written; any
// problem is one message on standard error and exit status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Manifest.hpp"
#include "Mp3.hpp"
#include "Png.hpp"
#include "Picture.hpp"

namespace fs = std::filesystem;
using assetgen::Entry;
using assetgen::Kind;

namespace {

constexpr double kSoundSeconds = 0.3;
constexpr double kMusicSeconds = 4.0;
constexpr std::string_view kParticlesHeader = "veltrane-particles 1\n";

struct Options {
    fs::path manifest, particles, font, licence, out;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "veltrane_assetgen: %s\n", message.c_str());
    return 1;
}

bool readFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const fs::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return !out.fail();
}

bool parseOptions(int argc, char** argv, Options& options) {
    std::map<std::string_view, fs::path*> flags = {
        {"--manifest", &options.manifest}, {"--particles", &options.particles}, {"--font", &options.font},
        {"--licence", &options.licence},   {"--out", &options.out},
    };
    for (int i = 1; i < argc; i += 2) {
        auto flag = flags.find(argv[i]);
        if (flag == flags.end() || i + 1 >= argc) return false;
        *flag->second = argv[i + 1];
    }
    for (const auto& flag : flags) {
        if (flag.second->empty()) return false;
    }
    return true;
}

// Source bytes of the entries that are copies, read up front so that a missing
// source stops the run before the pack is touched.
int readSources(const Options& options, const std::vector<Entry>& entries, std::map<std::string, std::string>& sources) {
    std::set<std::string> listedParticles;
    for (const Entry& entry : entries) {
        fs::path source;
        if (entry.kind == Kind::Particles) source = options.particles / entry.name;
        else if (entry.kind == Kind::Font) source = options.font;
        else if (entry.kind == Kind::Licence) source = options.licence;
        else continue;
        std::string bytes;
        if (!readFile(source, bytes)) {
            return fail(options.manifest.string() + ":" + std::to_string(entry.line) + ": source of \"" + entry.name +
                        "\" not found: " + source.string());
        }
        if (entry.kind == Kind::Particles) {
            listedParticles.insert(entry.name);
            if (bytes.compare(0, kParticlesHeader.size(), kParticlesHeader) != 0) {
                return fail(source.string() + ": does not start with the line \"veltrane-particles 1\"");
            }
        }
        sources[entry.name] = std::move(bytes);
    }
    // A description nobody lists would silently never ship.
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(options.particles, ec)) {
        std::string name = file.path().filename().string();
        if (file.path().extension() == ".plist" && !listedParticles.count(name)) {
            return fail(file.path().string() + ": not listed in " + options.manifest.string());
        }
    }
    if (ec) return fail("cannot list " + options.particles.string() + ": " + ec.message());
    return 0;
}

int writeEntry(const Options& options, const Entry& entry, const std::map<std::string, std::string>& sources) {
    fs::path target = options.out / entry.name;
    bool written = false;
    switch (entry.kind) {
    case Kind::Picture: {
        std::vector<std::uint8_t> png;
        std::string error;
        if (!assetgen::encodePng(assetgen::drawStandIn(entry.name, entry.width, entry.height), png, error)) {
            return fail(entry.name + ": " + error);
        }
        written = writeFile(target, png.data(), png.size());
        break;
    }
    case Kind::Sound:
    case Kind::Music: {
        std::vector<std::uint8_t> mp3 = assetgen::silentMp3(entry.kind == Kind::Sound ? kSoundSeconds : kMusicSeconds);
        written = writeFile(target, mp3.data(), mp3.size());
        break;
    }
    case Kind::Particles:
    case Kind::Font:
    case Kind::Licence: {
        const std::string& bytes = sources.at(entry.name);
        written = writeFile(target, bytes.data(), bytes.size());
        break;
    }
    }
    return written ? 0 : fail("cannot write " + target.string());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return fail("usage: veltrane_assetgen --manifest FILE --particles DIR --font FILE --licence FILE --out DIR");
    }
    std::string text;
    if (!readFile(options.manifest, text)) return fail("cannot read manifest " + options.manifest.string());
    assetgen::Manifest manifest = assetgen::parseManifest(text);
    if (!manifest.error.empty()) return fail(options.manifest.string() + ":" + manifest.error);

    std::map<std::string, std::string> sources;
    if (int rc = readSources(options, manifest.entries, sources)) return rc;

    std::error_code ec;
    fs::create_directories(options.out, ec);
    if (ec) return fail("cannot create " + options.out.string() + ": " + ec.message());
    std::map<Kind, int> counts;
    for (const Entry& entry : manifest.entries) {
        if (int rc = writeEntry(options, entry, sources)) return rc;
        ++counts[entry.kind];
    }
    std::string summary;
    for (const auto& [kind, count] : counts) {
        summary += (summary.empty() ? "" : ", ") + std::to_string(count) + " " + assetgen::kindName(kind);
    }
    std::printf("veltrane_assetgen: %zu files in %s (%s)\n", manifest.entries.size(), options.out.string().c_str(),
                summary.c_str());
    return 0;
}
