// A whole input plug-in that calls a function no library defines: the dynamic loader, which
// binds every symbol at load, refuses it.
namespace qvtest {
int Missing(int value);
}

extern "C" __attribute__((visibility("default"))) const char* GetPluginKind()
{
    return "input";
}

extern "C" __attribute__((visibility("default"))) void* GetInterface()
{
    return qvtest::Missing(1) ? nullptr : nullptr;
}
