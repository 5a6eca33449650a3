// Resources of modules. Programs here carry none: every lookup finds nothing, and the loaders
// of resource pictures and menus give null.
#pragma once

#include "plat/export.h"

#include "plat/gdi.h"

QV_DECLARE_HANDLE(HRSRC);

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

QV_EXPORT HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
QV_EXPORT HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
QV_EXPORT HGLOBAL LoadResource(HMODULE module, HRSRC resource);
QV_EXPORT LPVOID LockResource(HGLOBAL resource);
QV_EXPORT DWORD SizeofResource(HMODULE module, HRSRC resource);
QV_EXPORT BOOL FreeResource(HGLOBAL resource);

QV_EXPORT HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
QV_EXPORT HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
QV_EXPORT BOOL DestroyMenu(HMENU menu);
