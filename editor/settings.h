#pragma once
// The editor's settings in our registry: HKEY_CURRENT_USER\Software\Tandrel\Brimble Zephra, one
// key per section. Reads answer the default when the section, the value or the registry cannot
// be read; writes report failure as false and change nothing else.

#include <string>
#include <string_view>

// "Software\Tandrel\Brimble Zephra".
std::string ProfileKey();

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view defaultValue = {});
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
// Removes a value; true when it is gone (or was never there).
bool DeleteProfileValue(std::string_view section, std::string_view entry);
