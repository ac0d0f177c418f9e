// veltrane_assetgen: makes the asset pack that assets/manifest.tsv lists, from the
// sources in assets/: SVG pictures rasterised by rsvg-convert (each also at twice
// its size into the pack's 2x/ folder; a picture with a `wide` line is painted at
// that size into wide/ and its listed picture cut out of the middle), sounds synthesised
// here and encoded by lame, particle descriptions, font and licence copied.
// Every line and every source is checked, and both tools found, before anything
// is written; any problem is one message on standard error and exit status 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Crop.hpp"
#include "Evidence.hpp"
#include "Manifest.hpp"
#include "Process.hpp"
#include "Sounds.hpp"
#include "Wav.hpp"
#include "engine/core/Options.hpp"

namespace fs = std::filesystem;
using assetgen::Entry;
using assetgen::Kind;

namespace {

constexpr std::string_view kParticlesHeader = "veltrane-particles 1\n";
// Every picture also comes at this many times its listed size into this folder of
// the pack, for screens that show it enlarged.
constexpr int kDenseFactor = 2;
constexpr const char* kDenseFolder = "2x";
// Pictures painted wider than listed, for screens wider than the frame.
constexpr const char* kWideFolder = "wide";

// An empty path means that the flag was not given: parseOptions refuses that for the first seven,
// and findTool answers it for the last two by searching PATH.
struct Options {
    fs::path manifest, art, particles, font, licence, out, work;
    fs::path rsvg, lame; // optional: found on PATH when not given
};

struct Tools {
    std::string rsvg, lame;
};

// Prints the message and returns 1, so that a caller can report and leave in one statement. The
// int functions here return 0 for success, and main passes a non-zero result on as the exit
// status.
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

bool writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a disk that fills up at the last moment is seen
    // by the fail() below.
    out.close();
    return !out.fail();
}

// Empty when the options are complete, else the one line that says what is wrong.
std::string parseOptions(int argc, char** argv, Options& options) {
    std::map<std::string_view, fs::path*> flags = {
        {"--manifest", &options.manifest}, {"--art", &options.art},         {"--particles", &options.particles},
        {"--font", &options.font},         {"--licence", &options.licence}, {"--out", &options.out},
        {"--work", &options.work},
    };
    std::map<std::string_view, fs::path*> optional = {{"--rsvg-convert", &options.rsvg}, {"--lame", &options.lame}};
    eng::OptionReader reader(std::vector<std::string>(argv + 1, argv + argc));
    while (reader.next()) {
        auto flag = flags.find(reader.option());
        auto tool = optional.find(reader.option());
        if (flag == flags.end() && tool == optional.end()) {
            reader.refuseUnknown();
        } else if (auto value = reader.text()) {
            *(flag != flags.end() ? flag->second : tool->second) = *value;
        }
    }
    if (reader.refused()) return reader.error();
    for (const auto& flag : flags) {
        if (flag.second->empty()) return std::string(flag.first) + " is needed";
    }
    return {};
}

// Leaves the program's path in `path` and returns 0, or reports and returns 1. A given path skips
// the PATH search, so a bare "lame" passed with --lame is tested relative to the current
// directory.
int findTool(const fs::path& given, const char* name, const char* package, std::string& path) {
    path = given.empty() ? assetgen::findProgram(name) : given.string();
    if (path.empty()) return fail(std::string(name) + " not found on PATH; install " + package + " (scripts/setup.sh)");
    if (access(path.c_str(), X_OK) != 0) {
        return fail(path + " is not an executable " + name + "; install " + package + " (scripts/setup.sh)");
    }
    return 0;
}

int findTools(const Options& options, Tools& tools) {
    if (int rc = findTool(options.rsvg, "rsvg-convert", "librsvg2-bin", tools.rsvg)) return rc;
    return findTool(options.lame, "lame", "lame", tools.lame);
}

// What a picture is made from: an SVG file of its own, or an SVG text composed
// here from an evidence drawing and a template.
struct PictureSource {
    fs::path file;     // set for a picture of its own
    std::string text;  // set for a composed one
};

// Turns manifest pictures into SVG sources. The calls go in order: load() once, resolve() for each
// picture, then checkAllUsed(), which relies on the evidence lines that resolve() has marked as
// used.
class PictureSources {
public:
    explicit PictureSources(const Options& options) : m_options(options) {}

    int load() {
        std::string table;
        fs::path tablePath = m_options.art / "evidence.tsv";
        if (!readFile(tablePath, table)) return fail("cannot read " + tablePath.string());
        m_evidence = assetgen::parseEvidence(table);
        if (!m_evidence.error.empty()) return fail(tablePath.string() + ":" + m_evidence.error);
        for (const char* name : {"hidden.svg", "panel.svg"}) {
            fs::path path = m_options.art / "templates" / name;
            if (!readFile(path, m_templates[name])) return fail("cannot read template " + path.string());
        }
        return 0;
    }

    // On success fills one side of `source`, which is how main later tells the two kinds apart. A
    // name that evidencePicture does not recognise stands for a file of its own, for example
    // "lamp.png" for pictures/lamp.svg; a recognised one yields a case and an object, whose table
    // line says which drawing goes into the template.
    int resolve(const Entry& entry, PictureSource& source) {
        bool panel = false;
        int caseNumber = 0, object = 0;
        if (!assetgen::evidencePicture(entry.name, panel, caseNumber, object)) {
            fs::path file = m_options.art / "pictures" / (fs::path(entry.name).stem().string() + ".svg");
            if (!fs::is_regular_file(file)) return fail("source of \"" + entry.name + "\" not found: " + file.string());
            source.file = file;
            return 0;
        }
        const assetgen::EvidenceLine* line = nullptr;
        for (const assetgen::EvidenceLine& candidate : m_evidence.lines) {
            if (candidate.caseNumber == caseNumber && candidate.object == object) line = &candidate;
        }
        if (!line) {
            return fail("\"" + entry.name + "\": no line for case " + std::to_string(caseNumber) + " object " +
                        std::to_string(object) + " in " + (m_options.art / "evidence.tsv").string());
        }
        // Marked by line number, so a hidden picture and a panel picture made from the same line
        // share one mark, and either is enough for checkAllUsed().
        m_usedEvidence.insert(line->line);
        fs::path drawingPath = m_options.art / "evidence" / (line->drawing + ".svg");
        std::string drawing;
        if (!readFile(drawingPath, drawing) || assetgen::nestableSvg(drawing).empty()) {
            return fail("evidence.tsv:" + std::to_string(line->line) + ": drawing " + drawingPath.string() +
                        " missing or not SVG");
        }
        char number[32];
        // Returns a copy, so the next call can reuse `number` without changing values already
        // placed in the list below.
        auto format = [&](double value) {
            std::snprintf(number, sizeof number, "%g", value);
            return std::string(number);
        };
        // With light 0.25 the slope is 0.75 and the intercept 0.25, so a channel of 0.4 becomes
        // 0.75 * 0.4 + 0.25 = 0.55; with light -0.25 the intercept is 0 and the channel becomes
        // 0.3. The table gives size in percent: 80 becomes scale 0.8.
        source.text = assetgen::fillTemplate(m_templates[panel ? "panel.svg" : "hidden.svg"],
                                             {{"drawing", assetgen::nestableSvg(drawing)},
                                              {"width", std::to_string(entry.width)},
                                              {"height", std::to_string(entry.height)},
                                              {"turn", format(line->turn)},
                                              {"tint", line->tint},
                                              {"amount", format(line->amount)},
                                              // Lightening moves each channel toward white, darkening toward black.
                                              {"slope", format(1 - std::fabs(line->light))},
                                              {"intercept", format(std::max(0.0, line->light))},
                                              {"x", format(line->x)},
                                              {"y", format(line->y)},
                                              {"scale", format(line->size / 100)}});
        if (source.text.find("{{") != std::string::npos) {
            return fail("template for \"" + entry.name + "\" has a {{key}} that the generator does not fill");
        }
        return 0;
    }

    // Sources nobody uses would silently never ship.
    int checkAllUsed(const std::set<std::string>& listedStems) const {
        std::error_code ec;
        // Given `ec`, the iterator's constructor does not throw for a folder it cannot open but
        // yields the end iterator, so the loop is skipped and the test after it reports the
        // failure.
        for (const fs::directory_entry& file : fs::directory_iterator(m_options.art / "pictures", ec)) {
            if (file.path().extension() == ".svg" && !listedStems.count(file.path().stem().string())) {
                return fail(file.path().string() + ": no picture of that name in " + m_options.manifest.string());
            }
        }
        if (ec) return fail("cannot list " + (m_options.art / "pictures").string() + ": " + ec.message());
        for (const assetgen::EvidenceLine& line : m_evidence.lines) {
            if (!m_usedEvidence.count(line.line)) {
                return fail("evidence.tsv:" + std::to_string(line.line) + ": case " + std::to_string(line.caseNumber) +
                            " object " + std::to_string(line.object) + " has no picture in the manifest");
            }
        }
        return 0;
    }

private:
    // Kept by reference, so the Options object must outlive this one.
    const Options& m_options;
    assetgen::EvidenceTable m_evidence;
    std::map<std::string, std::string> m_templates;
    std::set<int> m_usedEvidence;
};

// Source bytes of the entries that are copies, read up front so that a missing
// source stops the run before the pack is touched.
int readCopies(const Options& options, const std::vector<Entry>& entries, std::map<std::string, std::string>& copies) {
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
            // compare() clips the length to what is there, so a file shorter than the header is
            // unequal rather than an error.
            if (bytes.compare(0, kParticlesHeader.size(), kParticlesHeader) != 0) {
                return fail(source.string() + ": does not start with the line \"veltrane-particles 1\"");
            }
        }
        // Keyed by entry name; main fetches the bytes with copies.at(), which would throw for a
        // copied entry left out here.
        copies[entry.name] = std::move(bytes);
    }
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

// Reads four bytes, highest first: 00 00 04 00 gives 1024. The cast to unsigned char matters
// because a plain char of 0x80 or more may be negative, and its sign bits would overwrite the
// bytes already shifted in. The caller makes sure that at + 3 is inside the string.
std::uint32_t bigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The rasteriser is told the size; this makes sure it kept to it.
std::string pngSizeProblem(const fs::path& path, int width, int height) {
    std::string bytes;
    // 33 bytes are the 8-byte signature and the complete IHDR chunk: 4 for the length, 4 for the
    // type, 13 of data and 4 of checksum. The length test also keeps the fixed offsets read below,
    // up to 25, inside the string.
    if (!readFile(path, bytes) || bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return "not a PNG";
    }
    // IHDR's data starts at offset 16 with width and height; bit depth follows at 24 and colour
    // type at 25, where 2 is RGB and 6 is RGBA.
    int w = int(bigEndian32(bytes, 16)), h = int(bigEndian32(bytes, 20));
    if (w != width || h != height) return std::to_string(w) + "x" + std::to_string(h) + " instead of the listed size";
    // Opaque pictures come out as RGB, the others as RGBA; both are 8-bit.
    if (bytes[24] != 8 || (bytes[25] != 2 && bytes[25] != 6)) return "not 8-bit RGB or RGBA";
    return {};
}

const Entry* wideCounterpart(const assetgen::Manifest& manifest, const std::string& name) {
    for (const Entry& entry : manifest.entries) {
        if (entry.kind == Kind::Picture && entry.name == name) return &entry;
    }
    return nullptr;
}

// A picture painted wide says so in its own drawing, and only then: its view box
// reaches as far beside the listed picture as the wide line says, on both sides.
int checkWideSource(const Entry& entry, const std::map<std::string, const Entry*>& wideOf,
                    const PictureSource& source) {
    if (source.file.empty()) return 0;
    std::string svg;
    if (!readFile(source.file, svg)) return fail("cannot read " + source.file.string());
    const size_t root = svg.find("<svg");
    const size_t close = svg.find('>', root);
    const std::string tag = root == std::string::npos ? "" : svg.substr(root, close - root);
    auto wide = wideOf.find(entry.name);
    if (wide == wideOf.end()) {
        if (tag.find("viewBox=\"-") != std::string::npos) {
            return fail(source.file.string() + " is painted beside its frame but \"" + entry.name +
                        "\" has no wide line in the manifest");
        }
        return 0;
    }
    const int side = (wide->second->width - entry.width) / 2;
    const std::string box = "viewBox=\"-" + std::to_string(side) + " 0 " + std::to_string(wide->second->width) + " " +
                            std::to_string(entry.height) + "\"";
    if (tag.find(box) == std::string::npos) {
        return fail(source.file.string() + ": a wide picture's drawing needs " + box + " on its <svg>");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string error = parseOptions(argc, argv, options); !error.empty()) {
        fail(error + " (usage: veltrane_assetgen --manifest FILE --art DIR --particles DIR --font FILE --licence FILE "
                     "--out DIR --work DIR [--rsvg-convert PROGRAM] [--lame PROGRAM])");
        return 2;
    }
    std::string text;
    if (!readFile(options.manifest, text)) return fail("cannot read manifest " + options.manifest.string());
    assetgen::Manifest manifest = assetgen::parseManifest(text);
    if (!manifest.error.empty()) return fail(options.manifest.string() + ":" + manifest.error);

    Tools tools;
    if (int rc = findTools(options, tools)) return rc;
    std::map<std::string, const Entry*> wideOf; // picture name -> its wide line
    for (const Entry& entry : manifest.entries) {
        if (entry.kind == Kind::Wide) wideOf[entry.of] = &entry;
    }

    // Check everything first.
    PictureSources pictures(options);
    if (int rc = pictures.load()) return rc;
    std::map<std::string, PictureSource> pictureSources;
    std::set<std::string> listedStems;
    for (const Entry& entry : manifest.entries) {
        if (entry.kind == Kind::Picture) {
            if (int rc = pictures.resolve(entry, pictureSources[entry.name])) return rc;
            listedStems.insert(fs::path(entry.name).stem().string());
            if (int rc = checkWideSource(entry, wideOf, pictureSources[entry.name])) return rc;
        } else if (entry.kind == Kind::Sound || entry.kind == Kind::Music) {
            std::vector<std::string> known = assetgen::soundNames();
            if (std::find(known.begin(), known.end(), entry.name) == known.end()) {
                return fail(options.manifest.string() + ":" + std::to_string(entry.line) + ": no recipe for \"" +
                            entry.name + "\" in tools/assetgen/Sounds.cpp");
            }
        }
    }
    if (int rc = pictures.checkAllUsed(listedStems)) return rc;
    std::map<std::string, std::string> copies;
    if (int rc = readCopies(options, manifest.entries, copies)) return rc;

    // Then write.
    std::error_code ec;
    for (const fs::path& dir : {options.out, options.out / kDenseFolder, options.out / kWideFolder,
                                options.out / kDenseFolder / kWideFolder, options.work}) {
        fs::create_directories(dir, ec);
        if (ec) return fail("cannot create " + dir.string() + ": " + ec.message());
    }
    // The pictures rasterise in child processes while this process synthesises the
    // sounds; the encoder runs once both are done.
    std::vector<assetgen::Job> pictureJobs, soundJobs;
    std::vector<const Entry*> sounds;
    for (const Entry& entry : manifest.entries) {
        const fs::path target = options.out / entry.name;
        if (entry.kind == Kind::Picture) {
            PictureSource& source = pictureSources[entry.name];
            fs::path svg = source.file;
            if (svg.empty()) {
                svg = options.work / (fs::path(entry.name).stem().string() + ".svg");
                if (!writeFile(svg, source.text)) return fail("cannot write " + svg.string());
            }
            // A picture painted wide is rasterised wide; its listed picture is cut out later.
            auto wide = wideOf.find(entry.name);
            const int width = wide != wideOf.end() ? wide->second->width : entry.width;
            for (int factor : {1, kDenseFactor}) {
                fs::path output = factor == 1 ? target : options.out / kDenseFolder / entry.name;
                if (wide != wideOf.end()) output = factor == 1 ? options.out / wide->second->name
                                                               : options.out / kDenseFolder / wide->second->name;
                pictureJobs.push_back({{tools.rsvg, "--width", std::to_string(width * factor), "--height",
                                        std::to_string(entry.height * factor), "--format", "png", "--output",
                                        output.string(), svg.string()},
                                       entry.name});
            }
        } else if (entry.kind == Kind::Sound || entry.kind == Kind::Music) {
            sounds.push_back(&entry);
        } else if (entry.kind == Kind::Wide) {
            continue; // rasterised with its picture
        } else if (!writeFile(target, copies.at(entry.name))) {
            return fail("cannot write " + target.string());
        }
    }
    unsigned cores = std::thread::hardware_concurrency();
    const int parallel = cores ? int(cores) : 2;
    std::string pictureError;
    std::thread rasterise([&] { pictureError = assetgen::runJobs(pictureJobs, parallel); });
    std::string soundError;
    for (const Entry* entry : sounds) {
        bool music = entry->kind == Kind::Music;
        fs::path wav = options.work / (fs::path(entry->name).stem().string() + ".wav");
        if (!assetgen::writeWav(wav.string(), *assetgen::makeSound(entry->name), !music)) {
            soundError = "cannot write " + wav.string();
            break;
        }
        // Constant bit rate and no tags: the pack's MP3s are plain runs of frames (the
        // first one holds lame's note of its delay and padding, which the decoders use to
        // play the music gaplessly). Music at 80 kbit/s, which lame codes at 32 kHz: the
        // loops are long, and the page downloads them on its first visit.
        soundJobs.push_back({{tools.lame, "--quiet", "--noreplaygain", "-b", music ? "80" : "128", "-m", music ? "j" : "m",
                              wav.string(), (options.out / entry->name).string()},
                             entry->name});
    }
    rasterise.join();
    if (!pictureError.empty()) return fail(pictureError);
    if (!soundError.empty()) return fail(soundError);
    for (const auto& [name, wide] : wideOf) {
        const int side = (wide->width - wideCounterpart(manifest, name)->width) / 2;
        for (int factor : {1, kDenseFactor}) {
            const fs::path folder = factor == 1 ? options.out : options.out / kDenseFolder;
            if (std::string error = assetgen::cropColumns((folder / wide->name).string(), (folder / name).string(),
                                                          side * factor, wideCounterpart(manifest, name)->width * factor);
                !error.empty()) {
                return fail(error);
            }
        }
    }
    if (std::string error = assetgen::runJobs(soundJobs, parallel); !error.empty()) return fail(error);

    // The manifest goes with the pack, so that the game can tell a picture of the
    // wrong size from a right one.
    if (!writeFile(options.out / "manifest.tsv", text)) return fail("cannot write the pack's manifest.tsv");

    std::map<Kind, int> counts;
    for (const Entry& entry : manifest.entries) {
        if (entry.kind == Kind::Picture || entry.kind == Kind::Wide) {
            if (std::string problem = pngSizeProblem(options.out / entry.name, entry.width, entry.height); !problem.empty()) {
                return fail(entry.name + ": " + problem);
            }
            const fs::path dense = options.out / kDenseFolder / entry.name;
            if (std::string problem = pngSizeProblem(dense, entry.width * kDenseFactor, entry.height * kDenseFactor);
                !problem.empty()) {
                return fail(dense.string() + ": " + problem);
            }
        }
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
