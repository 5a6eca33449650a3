// Internal: what the process token says about the user's rights.
#pragma once

namespace plat {

enum class UserRights { Plain = 0, AdministratorMember = 1, Elevated = 2 };

// Makes the token report rights instead of the user's own; -1 goes back to the user's.
void OverrideUserRights(int rights);

}  // namespace plat
