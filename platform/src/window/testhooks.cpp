// Test hooks: read and drive the platform's state from tests.
#include "plat/testhooks.h"

#include "window/window_model.h"

namespace plat::test {

size_t WindowCount()
{
    return WindowModel::Instance().windows.size();
}

}  // namespace plat::test
