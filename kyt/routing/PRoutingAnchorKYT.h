#pragma once
// What a work package holds of the service that made it: a weak reference,
// so that a work package that outlives its service finds it gone instead of
// calling into freed memory.
class TQDocRoutingServiceKYT;

struct PRoutingAnchorKYT {
    TQDocRoutingServiceKYT* service;
};
