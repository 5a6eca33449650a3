// A whole renderer plug-in that needs a library which is not installed (libqvgone.so.1): the
// dynamic loader refuses it.
extern "C" int QvGoneValue();

extern "C" __attribute__((visibility("default"))) const char* GetPluginKind()
{
    return "renderer";
}

extern "C" __attribute__((visibility("default"))) void* GetInterface()
{
    return QvGoneValue() ? nullptr : nullptr;
}
