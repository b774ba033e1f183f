#pragma once
// One privilege of the federated datastore's access control: the base's
// name and description and the code the server gave it (-1 while unknown).
#include <cstdint>

#include "tqPrivilege.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQPrivilegeFed : public tqPrivilege {
public:
    TQPrivilegeFed();
    explicit TQPrivilegeFed(tqDatastore* datastore);
    TQPrivilegeFed(const TQPrivilegeFed& other);
    ~TQPrivilegeFed() override;

    long getID();
    void setID(long id);

private:
    TQPrivilegeFed& operator=(const TQPrivilegeFed&) = delete;

    int32_t _id = -1;
};
