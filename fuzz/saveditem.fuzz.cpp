// The page's saved item: any text is refused or gives files whose names all keep the
// names rule (checked here on its own), and the item written for those files reads
// back to the same files, in ASCII. The input is also taken as files of its own
// (a name and a text per NUL-separated pair) to drive the writer with any bytes.
#include "FuzzFiles.hpp"

#include "engine/store/SavedItem.hpp"

#include <algorithm>
#include <cstdint>

namespace {

bool keepsTheNamesRule(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c >= 0x7F || c == '/') return false;
    }
    return true;
}

void checkRoundTrip(const eng::SavedFiles& files)
{
    const std::string item = eng::writeSavedItem(files);
    for (unsigned char c : item) fuzz::check(c >= 0x20 && c < 0x7F, "the written item is not printable ASCII");
    std::string why;
    const std::optional<eng::SavedFiles> back = eng::readSavedItem(item, &why);
    fuzz::check(back.has_value(), "the written item does not read back", why);
    fuzz::check(*back == files, "the written item reads back to other files");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<eng::SavedFiles> files = eng::readSavedItem(text, &why);
    if (files) {
        fuzz::check(why.empty(), "a reason given for an item read");
        for (const auto& [name, bytes] : *files) fuzz::check(keepsTheNamesRule(name), "a name breaks the names rule", name);
        checkRoundTrip(*files);
    } else {
        fuzz::check(!why.empty(), "a refusal without a reason");
    }
    fuzz::check(eng::isSavedFileName(text) == keepsTheNamesRule(text), "the names rule", text.substr(0, 64));

    eng::SavedFiles own;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nameEnd = std::min(text.find('\0', at), text.size());
        const std::size_t bytesEnd = std::min(text.find('\0', std::min(nameEnd + 1, text.size())), text.size());
        const std::string name = text.substr(at, nameEnd - at);
        if (keepsTheNamesRule(name)) own[name] = text.substr(std::min(nameEnd + 1, text.size()), bytesEnd - std::min(nameEnd + 1, text.size()));
        at = bytesEnd + 1;
    }
    checkRoundTrip(own);
    return 0;
}
