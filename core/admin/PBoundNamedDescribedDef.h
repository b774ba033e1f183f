#pragma once
#include "PBoundNamedDef.h"
#include "TQString.h"
#include "vloexport.h"

// What a privilege set and an access-control list keep alike beyond the
// datastore and the name: their description, setter before getter. Each
// class goes on with its own members after it.
class VLO_EXPORT PBoundNamedDescribedDef : public PBoundNamedDef {
public:
    ~PBoundNamedDescribedDef() override;

    virtual void setDescription(const char* description);
    virtual TQString getDescription();

protected:
    PBoundNamedDescribedDef();

private:
    TQString _description;
};
