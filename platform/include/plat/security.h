// Security identifiers and the process's access token. The token's groups follow the user:
// everyone, the users group, and the administrators group - enabled for the superuser, present
// only for denying (not enabled) for members of the sudo, wheel or admin groups.
#pragma once

#include "plat/types.h"

typedef void* PSID;

struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};

struct SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
};

struct TOKEN_GROUPS {
    DWORD GroupCount;
    SID_AND_ATTRIBUTES Groups[1];
};

enum TOKEN_INFORMATION_CLASS { TokenUser = 1, TokenGroups = 2 };

// clang-format off
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}
// clang-format on
#define SECURITY_WORLD_RID 0
#define SECURITY_BUILTIN_DOMAIN_RID 32
#define DOMAIN_ALIAS_RID_ADMINS 544
#define DOMAIN_ALIAS_RID_USERS 545
#define SE_GROUP_MANDATORY 0x00000001
#define SE_GROUP_ENABLED_BY_DEFAULT 0x00000002
#define SE_GROUP_ENABLED 0x00000004
#define SE_GROUP_USE_FOR_DENY_ONLY 0x00000010
#define TOKEN_QUERY 0x0008

QV_EXPORT BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD sub0, DWORD sub1,
                                        DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                        PSID* sid);
QV_EXPORT PSID FreeSid(PSID sid);
QV_EXPORT BOOL EqualSid(PSID a, PSID b);
// The token of the current process; closed with CloseHandle.
QV_EXPORT BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
// TokenGroups only. A buffer too small gives ERROR_INSUFFICIENT_BUFFER and the size needed.
QV_EXPORT BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size,
                                   DWORD* needed);
