// Resources: none exist, so lookups fail as they do for a missing resource.
#include "plat/resource.h"

#include "system/last_error.h"

#include "plat/error.h"

// No module holds resources here, so each lookup records ERROR_RESOURCE_TYPE_NOT_FOUND for the
// calling thread and returns null.
HRSRC FindResourceA(HMODULE, LPCSTR, LPCSTR)
{
    plat::SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HRSRC FindResourceExA(HMODULE, LPCSTR, LPCSTR, WORD)
{
    plat::SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC)
{
    return nullptr;
}

// Returns the handle unchanged; LoadResource only yields null, so locking its result gives null
// too.
LPVOID LockResource(HGLOBAL resource)
{
    return resource;
}

DWORD SizeofResource(HMODULE, HRSRC)
{
    return 0;
}

BOOL FreeResource(HGLOBAL)
{
    return FALSE;
}

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR)
{
    return nullptr;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR)
{
    return nullptr;
}

BOOL DestroyMenu(HMENU)
{
    return FALSE;
}
