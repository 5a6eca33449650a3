// Start-up helpers for the application-data folder: the sub-folder name the program keeps its
// per-user and all-users files under, and the loading of the asset project from the program
// folder.
#pragma once

#include <string>

namespace Kelvra::Asset {

// Stores the sub-folder name; a non-empty one is created below the user's application-data
// folder first (false, loading nothing, when that fails). Then loads the project file from the
// program folder into the loader.
bool InitAppData(const std::string& projectFile, const std::string& subFolder);
bool InitAppData(const std::wstring& projectFile, const std::wstring& subFolder);

// The user's (or all users') application-data folder joined with the sub-folder and the file.
std::string GetUserDataPath(const std::string& file);
std::wstring GetUserDataPath(const std::wstring& file);
std::string GetCommonDataPath(const std::string& file);
std::wstring GetCommonDataPath(const std::wstring& file);

std::wstring GetAppDataFolderName();

}  // namespace Kelvra::Asset
