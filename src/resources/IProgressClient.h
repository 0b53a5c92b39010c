// An observer of a loader queue's progress, told about the queue of every request routed to it.
#pragma once

namespace dressup {

class ResLoader;

class IProgressClient {
public:
    virtual ~IProgressClient() = default;
    virtual void listen(ResLoader& queue) = 0;
};

}  // namespace dressup
