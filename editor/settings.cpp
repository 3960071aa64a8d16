#include "editor/settings.h"

#include "editor/services/browser.h"
#include "platform/registry/regkey.h"

namespace {

std::string SectionKey(std::string_view section) {
    return ProfileKey() + "\\" + std::string(section);
}

} // namespace

std::string ProfileKey() {
    return std::string(kEditorRegistryKey);
}

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionKey(section)) != ERROR_SUCCESS)
        return defaultValue;
    DWORD value = 0;
    if (key.QueryDWORDValue(entry, value) != ERROR_SUCCESS)
        return defaultValue;
    return static_cast<int>(value);
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value) {
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionKey(section)) != ERROR_SUCCESS)
        return false;
    return key.SetDWORDValue(entry, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view defaultValue) {
    CRegKey key;
    std::string value;
    if (key.Open(HKEY_CURRENT_USER, SectionKey(section)) != ERROR_SUCCESS ||
        key.QueryStringValue(entry, value) != ERROR_SUCCESS)
        return std::string(defaultValue);
    return value;
}

bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionKey(section)) != ERROR_SUCCESS)
        return false;
    return key.SetStringValue(entry, value) == ERROR_SUCCESS;
}

bool DeleteProfileValue(std::string_view section, std::string_view entry) {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionKey(section)) != ERROR_SUCCESS)
        return true;
    const LONG err = key.DeleteValue(entry);
    return err == ERROR_SUCCESS || err == ERROR_FILE_NOT_FOUND;
}
