#pragma once
// The trace switches of a federated datastore definition, read once when
// the definition is made: its named log and whether debug and entry/exit
// lines are wanted.
class tqLog;

class PDatastoreDefFed_Extra {
public:
    PDatastoreDefFed_Extra();
    virtual ~PDatastoreDefFed_Extra();

    tqLog* log;
    bool debugOn;
    bool entryExitOn;
};
