// The registry: a tree of keys with named, typed values under the predefined roots, kept in
// memory and saved to the file "registry" in the user's configuration folder
// ($XDG_CONFIG_HOME/pimbleland, or ~/.config/pimbleland with the home folder from $HOME or the
// password database) after every change, so that it survives the process. The file is
// replaced as every save replaces its file (CreateFileTransactedA); a change it cannot take
// stays in memory, with one line on stderr. Without a home folder nothing is saved. Key and value names ignore letter
// case. The shell's folder keys
// ("...\Explorer\Shell Folders" under the current user and the machine) are made at start from
// the XDG folders and are not saved.
#pragma once

#include "plat/export.h"

#include "plat/error.h"

QV_DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
struct SECURITY_ATTRIBUTES;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_ALL_ACCESS 0x000F003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_OPTION_VOLATILE 0x0001
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define ERROR_KEY_DELETED 1018

// All return ERROR_SUCCESS or an error code: ERROR_FILE_NOT_FOUND for a missing key or value,
// ERROR_ACCESS_DENIED for an operation the key was not opened for (or for deleting a key with
// sub-keys), ERROR_INVALID_HANDLE, ERROR_MORE_DATA for a buffer too small, ERROR_NO_MORE_ITEMS
// at the end of an enumeration, ERROR_KEY_DELETED for a key deleted while open.
QV_EXPORT LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
QV_EXPORT LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                                  SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
QV_EXPORT LSTATUS RegCloseKey(HKEY key);
QV_EXPORT LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Without data only the size is given; texts come back with exactly the bytes stored.
QV_EXPORT LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                   LPDWORD size);
// Deletes a key that has no sub-keys.
QV_EXPORT LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);
QV_EXPORT LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
QV_EXPORT LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                                   LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                   LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptor,
                                   void* lastWriteTime);
// Sub-keys in alphabetical order (ignoring case), values in the order they were made.
QV_EXPORT LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                                LPDWORD classLength, void* lastWriteTime);
QV_EXPORT LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                                LPBYTE data, LPDWORD dataLength);
