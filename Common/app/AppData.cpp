// Application-data folder helpers.
#include "app/AppData.h"

#include "app/AssetLoader.h"
#include "io/Path.h"
#include "text/StringConversion.h"
#include "win/AppPath.h"
#include "win/Registry.h"
#include "win/WinUtils.h"

namespace Kelvra::Asset {

namespace {

// A function-local static, so the name exists before any caller reaches it. It is empty until
// InitAppData stores a sub-folder, so paths built before that carry no sub-folder name.
std::wstring& FolderName()
{
    static std::wstring name;
    return name;
}

std::string DataPath(bool perUser, const std::string& file)
{
    // A perUser of true asks for the user's application-data folder, and false for the folder
    // shared by all users.
    std::string folder = GetShellFolder("AppData", perUser);
    // The wide folder name is made narrow before the join, so the narrow and wide path helpers
    // both build the same narrow path.
    folder = Path::Append(folder, WStringToString(FolderName()), "\\/");
    return Path::Append(folder, file, "\\/");
}

// Both forms share the steps; the project name reaches the loader as narrow text.
bool InitWith(const std::wstring& subFolder, const std::string& projectFile)
{
    // The name is stored before the folder is created because the path on the next line reads it.
    // It also stays stored when creating the folder fails.
    FolderName() = subFolder;
    // An empty sub-folder skips creation, since the path would then be the bare application-data
    // folder.
    if (!subFolder.empty() && !CWinUtils::CreateSubDir(GetUserDataPath(std::string())))
        return false;
    // The file name is passed as an argument, not as the format, so a '%' in it is not read as a
    // format directive.
    return KAssetLoader::Instance()->LoadProject(AppPath("%s", projectFile.c_str()));
}

}  // namespace

bool InitAppData(const std::string& projectFile, const std::string& subFolder)
{
    // InitWith takes the sub-folder first, so the arguments change places here.
    return InitWith(StringToWString(subFolder), projectFile);
}

bool InitAppData(const std::wstring& projectFile, const std::wstring& subFolder)
{
    return InitWith(subFolder, WStringToString(projectFile));
}

std::string GetUserDataPath(const std::string& file)
{
    return DataPath(true, file);
}
std::wstring GetUserDataPath(const std::wstring& file)
{
    // The wide forms go through narrow text both ways.
    return StringToWString(DataPath(true, WStringToString(file)));
}
std::string GetCommonDataPath(const std::string& file)
{
    return DataPath(false, file);
}
std::wstring GetCommonDataPath(const std::wstring& file)
{
    return StringToWString(DataPath(false, WStringToString(file)));
}

std::wstring GetAppDataFolderName()
{
    return FolderName();
}

}  // namespace Kelvra::Asset
