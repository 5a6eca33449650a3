// Security identifiers and the process token, drawn from the user's identity.
#include "plat/security.h"

#include "files/file_handles.h"
#include "system/security_model.h"
#include "system/last_error.h"

#include "plat/error.h"
#include "plat/time.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// The layout of a SID: revision, count, authority, then count 32-bit sub-authorities.
struct Sid {
    // Both makers set the revision to 1. The count says how many of the eight sub slots matter,
    // and only those count toward the size and the comparison.
    BYTE revision;
    BYTE count;
    BYTE authority[6];
    DWORD sub[8];
};

// Eight header bytes (revision, count and six authority bytes) plus four bytes per sub-authority.
// A SID with two subs therefore takes 8 + 8 = 16 bytes.
size_t SidSize(const Sid& sid)
{
    return 8 + 4 * static_cast<size_t>(sid.count);
}

// The object behind a token handle. access keeps the rights asked for at open, and
// GetTokenInformation checks it for TOKEN_QUERY.
struct TokenObject : KernelObject {
    DWORD access = 0;
};

// Puts authority in the last of the six authority bytes, leaves the rest zero, and appends subs in
// order. The struct holds at most eight subs.
Sid MakeSid(BYTE authority, std::initializer_list<DWORD> subs)
{
    Sid sid{};
    sid.revision = 1;
    sid.authority[5] = authority;
    for (DWORD sub : subs)
        sid.sub[sid.count++] = sub;
    return sid;
}

// Rights honours only values of zero or more, so any negative value, not just -1, falls back to
// the user's identity.
int& RightsOverride()
{
    static int rights = -1;  // -1: from the user's identity
    return rights;
}

// Checked in order: the override, then effective root (Elevated), then membership of a group named
// sudo, wheel or admin (AdministratorMember). Anything else is Plain.
UserRights Rights()
{
    if (RightsOverride() >= 0)
        return static_cast<UserRights>(RightsOverride());
    if (geteuid() == 0)
        return UserRights::Elevated;
    // The first call asks only for the count, and a failure's -1 becomes an empty list. The second
    // call fills the list, and the resize trims it to the number actually returned, or empties it
    // on failure.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(0, getgroups(0, nullptr))));
    if (!groups.empty())
        groups.resize(static_cast<size_t>(std::max(0, getgroups(static_cast<int>(groups.size()), groups.data()))));
    for (gid_t id : groups) {
        const group* entry = getgrgid(id);
        if (entry && (!std::strcmp(entry->gr_name, "sudo") || !std::strcmp(entry->gr_name, "wheel") ||
                      !std::strcmp(entry->gr_name, "admin")))
            return UserRights::AdministratorMember;
    }
    return UserRights::Plain;
}

}  // namespace

void OverrideUserRights(int rights)
{
    RightsOverride() = rights;
}

}  // namespace plat

// Allocates room for all eight subs and copies all eight arguments whatever count is, but only the
// first count are used later. Release the block with FreeSid.
BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD sub0, DWORD sub1, DWORD sub2,
                              DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7, PSID* sid)
{
    if (!authority || !sid || count == 0 || count > 8) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* made = static_cast<plat::Sid*>(std::calloc(1, sizeof(plat::Sid)));
    if (!made)
        return FALSE;
    made->revision = 1;
    made->count = count;
    std::memcpy(made->authority, authority->Value, 6);
    const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
    std::memcpy(made->sub, subs, sizeof subs);
    *sid = made;
    return TRUE;
}

PSID FreeSid(PSID sid)
{
    std::free(sid);
    return nullptr;
}

BOOL EqualSid(PSID a, PSID b)
{
    if (!a || !b)
        return FALSE;
    const auto* first = static_cast<const plat::Sid*>(a);
    const auto* second = static_cast<const plat::Sid*>(b);
    if (first->count != second->count)
        return FALSE;
    // The compare covers the header too, so the revision and authority must match as well as the
    // subs.
    return std::memcmp(first, second, plat::SidSize(*first)) == 0 ? TRUE : FALSE;
}

// Only the current-process pseudo handle is accepted. Each call adds a new token object to the
// handle table.
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token)
{
    if (!token || process != GetCurrentProcess()) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* object = new plat::TokenObject;
    object->access = access;
    *token = plat::AddHandle(object);
    return TRUE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size, DWORD* needed)
{
    auto* object = plat::FindHandleAs<plat::TokenObject>(token);
    if (!object || !(object->access & TOKEN_QUERY)) {
        plat::SetLastError(object ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (kind != TokenGroups) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct Group {
        plat::Sid sid;
        DWORD attributes;
    };
    const DWORD enabled = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    // Every token carries the world SID and the built-in Users alias.
    std::vector<Group> groups = {
        {plat::MakeSid(1, {SECURITY_WORLD_RID}), enabled},
        {plat::MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}), enabled},
    };
    plat::UserRights rights = plat::Rights();
    // A member of an admin group gets the Administrators alias for deny checks only. An Elevated
    // user gets it enabled.
    if (rights != plat::UserRights::Plain)
        groups.push_back(
            {plat::MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}),
             rights == plat::UserRights::Elevated ? enabled : static_cast<DWORD>(SE_GROUP_USE_FOR_DENY_ONLY)});

    // The array first, then the identifiers it points at, all in the caller's buffer.
    size_t arrayBytes = offsetof(TOKEN_GROUPS, Groups) + groups.size() * sizeof(SID_AND_ATTRIBUTES);
    size_t total = arrayBytes;
    for (const Group& group : groups)
        total += plat::SidSize(group.sid);
    // needed is written before the size check, so a call with a null buffer learns how much to
    // allocate. For a Plain user that is the header, two entries, 12 bytes for the world SID and
    // 16 for Users.
    if (needed)
        *needed = static_cast<DWORD>(total);
    if (!buffer || size < total) {
        plat::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* result = static_cast<TOKEN_GROUPS*>(buffer);
    unsigned char* place = static_cast<unsigned char*>(buffer) + arrayBytes;
    result->GroupCount = static_cast<DWORD>(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        size_t bytes = plat::SidSize(groups[i].sid);
        std::memcpy(place, &groups[i].sid, bytes);
        // Each entry points into the same buffer just after the array, so the result stays valid
        // only as long as the caller's buffer does.
        result->Groups[i].Sid = place;
        result->Groups[i].Attributes = groups[i].attributes;
        place += bytes;
    }
    return TRUE;
}
