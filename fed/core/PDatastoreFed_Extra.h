#pragma once
// Holder of the user mappings that member-connection requests record. It
// frees nothing: the owning federated datastore frees the mappings, their
// pairs and the vector.
class PVector;

class PDatastoreFed_Extra {
public:
    PDatastoreFed_Extra();
    virtual ~PDatastoreFed_Extra();

    PVector* _requestedUserMaps;
};
