#pragma once
// How the file-save edit keeps a file name, its extension and its filter description in line.
#include <string>

namespace FileSaveRules {

// An empty extension is "*"; points are removed; more than three characters are cut to three.
std::string NormaliseExt(const std::string& ext);
// The name with its extension conformed to ext: an empty name is "*"; a name whose final
// extension already is ext (compared without case) stays as typed; otherwise the file part's
// last extension is replaced, or ext appended. Points in folder names are not extensions.
std::string ConformName(const std::string& name, const std::string& ext);
// An empty description with the extension "*" is allDesc; otherwise pairs of trailing blanks
// are removed while the last two characters are both blanks.
std::string TrimDesc(const std::string& desc, const std::string& ext, const std::string& allDesc);
// The dialog filter: one entry, description and pattern.
inline std::string Filter(const std::string& desc, const std::string& ext) { return desc + "|*." + ext; }

}  // namespace FileSaveRules
