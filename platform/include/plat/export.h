// Marks what a module exports. Modules are built with hidden visibility, so only what carries
// QV_EXPORT (and its module's version script lists) can be found from outside: the platform
// library's interface, a plug-in's GetPluginKind and GetInterface.
#pragma once

#define QV_EXPORT __attribute__((visibility("default")))
