/*
 * Splits one settings path into a directory and a file name, hands them to two page functions that
 * exchange the saved files with browser storage, and turns their integer results into diag lines.
 * The last persist result is remembered so that repeats stay quiet.
 */
#include "WebStore.hpp"

#include "engine/Log.hpp"

extern "C" {
int vt_store_restore(const char* directory);
int vt_store_persist(const char* directory, const char* keep);
}

namespace eng {

WebStore::WebStore(std::string settingsPath)
{
    const auto slash = settingsPath.rfind('/');
    // "/save/settings.txt" gives "/save" and "settings.txt"; with no slash, or only a leading one,
    // the directory is the root "/".
    m_directory = slash == std::string::npos || slash == 0 ? "/" : settingsPath.substr(0, slash);
    m_fileName = slash == std::string::npos ? settingsPath : settingsPath.substr(slash + 1);
}

void WebStore::restore()
{
    switch (vt_store_restore(m_directory.c_str())) {
    case 1:
        diag("web", "the saved settings in this browser were unreadable; kept aside as veltrane-settings.damaged, "
                    "starting afresh");
        break;
    case 2: diag("web", "this browser keeps no saved settings (storage is blocked); progress lasts until the page closes"); break;
    default: break;
    }
}

void WebStore::persist()
{
    const int result = vt_store_persist(m_directory.c_str(), m_fileName.c_str());
    // One line per change of trouble, not one per write.
    if (result != m_lastFailure) {
        if (result == 1) diag("web", "browser storage is full: saved the settings without the set-aside damaged copies");
        if (result == 2) diag("web", "browser storage refused the settings; they last until the page closes");
        if (result == 0 && m_lastFailure != 0) diag("web", "browser storage takes the settings again");
    }
    // Stored on success too, so results 2, 2, 0 log one refusal and one recovery.
    m_lastFailure = result;
}

} // namespace eng
