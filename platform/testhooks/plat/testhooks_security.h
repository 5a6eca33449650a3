// Test hooks of the process token: which rights the user has.
#pragma once

#include "plat/export.h"

namespace plat::test {

// The rights the process token reports: 0 a plain user, 1 a member of the administrators
// (not elevated), 2 the superuser; -1 the user's own again.
QV_EXPORT void SetUserRights(int rights);

}  // namespace plat::test
