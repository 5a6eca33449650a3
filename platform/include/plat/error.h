// The calling thread's last error code, as the platform functions that document one set it,
// and the words for a code.
#pragma once

#include "plat/types.h"

#include <cstdarg>

#define ERROR_SUCCESS 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NOT_READY 21
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_BAD_FILE_TYPE 222
#define ERROR_MR_MID_NOT_FOUND 317
#define ERROR_LOST_WRITEBEHIND_DATA 596
#define ERROR_DIRECTORY_NOT_SUPPORTED 336
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_INVALID_THREAD_ID 1444
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_ALREADY_EXISTS 183
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_ENVVAR_NOT_FOUND 203
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_NO_MORE_FILES 18
#define ERROR_CANTREAD 1012
#define ERROR_CANTWRITE 1013
#define ERROR_DLL_INIT_FAILED 1114
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_CALL_NOT_IMPLEMENTED 120
#define ERROR_CANT_RESOLVE_FILENAME 1921
#define ERROR_NOT_A_REPARSE_POINT 4390
#define ERROR_TRANSACTION_NOT_ACTIVE 6701

QV_EXPORT DWORD GetLastError();
// Sets the calling thread's last error: how a library reports why a call of its own failed.
QV_EXPORT void SetLastError(DWORD code);

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u

// The words for a last error code, with FORMAT_MESSAGE_FROM_SYSTEM (and, ignored,
// FORMAT_MESSAGE_IGNORE_INSERTS) only: a short phrase without a line end ("the disk is full")
// written with its zero into `buffer`. Returns its length; 0 with ERROR_MR_MID_NOT_FOUND for a
// code without words, ERROR_INSUFFICIENT_BUFFER when they do not fit, ERROR_INVALID_PARAMETER
// for other flags. The language, the source and the arguments are not used.
QV_EXPORT DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                               va_list* arguments);
