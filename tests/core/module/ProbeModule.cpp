// A second module with its own copy of the engine and hidden visibility, as a plug-in is: its
// GetInterface gives a service made here, for the typed-lookup tests to find from the test
// program, and it looks up the program's services itself.
#include "ProbeServices.h"

#include "plat/export.h"

extern "C" QV_EXPORT QV::IService* GetInterface()
{
    static NamedCounter probe("module", 2);
    return static_cast<ICounter*>(&probe);
}
