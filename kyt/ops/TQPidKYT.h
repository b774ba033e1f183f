#pragma once
// The persistent identifier of a main-connector object: its object type
// names the item type the object belongs to.
//
// PLACEHOLDER: what the content helper needs (the object type and a clone
// that keeps the class); the datastore operations complete it.
#include "TQPid.h"
#include "vloexport.h"

class VLO_EXPORT TQPidKYT : public TQPid {
public:
    TQPidKYT();
    explicit TQPidKYT(const char* objectType);
    TQPidKYT(const TQPidKYT& other);
    ~TQPidKYT() override;

    TQPid* clone() override;
};
