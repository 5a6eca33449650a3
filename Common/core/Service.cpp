/*
 * Forwards a service's message through its environment, naming itself as sender.
 */
#include "core/Service.h"

namespace QV::Service {

bool Service::Notify(const char* target, const char* message)
{
    return environment ? environment->NotifyService(target, message, this) : false;
}

}  // namespace QV::Service
