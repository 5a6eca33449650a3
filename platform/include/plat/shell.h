// The shell: shortcuts and the folder dialog. A shortcut (IShellLinkA saved through
// IPersistFile) is written as a desktop entry file of the freedesktop format at the path given,
// and can be loaded back. There is no folder dialog: browsing is always cancelled.
#pragma once

#include "plat/export.h"

#include "plat/com.h"
#include "plat/window.h"

struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int(CALLBACK* BFFCALLBACK)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};

#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_DONTGOBELOWDOMAIN 0x0002

struct IMalloc : IUnknown {
    virtual void* Alloc(size_t bytes) = 0;
    virtual void Free(void* block) = 0;
};

struct IShellLinkA : IUnknown {
    virtual HRESULT SetPath(LPCSTR path) = 0;
    virtual HRESULT GetPath(LPSTR buffer, int capacity, void* findData, DWORD flags) = 0;
    virtual HRESULT SetWorkingDirectory(LPCSTR folder) = 0;
    virtual HRESULT GetWorkingDirectory(LPSTR buffer, int capacity) = 0;
    virtual HRESULT SetArguments(LPCSTR arguments) = 0;
    virtual HRESULT GetArguments(LPSTR buffer, int capacity) = 0;
    virtual HRESULT SetIconLocation(LPCSTR path, int index) = 0;
    virtual HRESULT GetIconLocation(LPSTR buffer, int capacity, int* index) = 0;
    virtual HRESULT SetDescription(LPCSTR description) = 0;
};

struct IPersistFile : IUnknown {
    virtual HRESULT Load(LPCOLESTR path, DWORD mode) = 0;
    virtual HRESULT Save(LPCOLESTR path, BOOL remember) = 0;
};

QV_EXPORT extern const CLSID CLSID_ShellLink;
QV_EXPORT extern const IID IID_IShellLinkA;
QV_EXPORT extern const IID IID_IPersistFile;

// Null: no folder dialog exists here, so every browse counts as cancelled.
QV_EXPORT LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);
QV_EXPORT BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
QV_EXPORT HRESULT SHGetMalloc(IMalloc** allocator);
