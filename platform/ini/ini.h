// Private-profile (ini) files, read and written the way the Windows profile functions do:
//   [Section]
//   key=value
// Section and key names match without regard to letter case; the first matching section and the
// first matching key in it win. Blanks around names and values are not part of them. Lines that
// start with ";" or "#" are comments. Every other line of the file is kept as it is when a key is
// written. Values come back whole, however long.
#pragma once

#include <string>

namespace plat::ini {

// The value of the key, or `default_value` when the file, the section or the key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& default_value, const std::string& file);

// Writes the key with the value (an empty value keeps the key with nothing after "="), adding the
// section at the end of the file and the key at the end of its section when they are missing; a
// missing file is created. The file is replaced as a whole, so a failed write leaves it as it was.
// False when the write failed, or when a name or the value would break the file's lines (a line
// break anywhere, "]" in the section, "=" in the key, an empty name).
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

}  // namespace plat::ini
