#pragma once
// What the definitions ask of their datastore's administration, which sits
// above them: the administration object itself, made on first use, and a
// catalogued server by name. The administration installs both as the
// library loads (admin/TQDatastoreAdminFed.cpp); the definitions call them
// through fedAdministration() and never name the administration's classes.
class tqDatastore;
class tqDatastoreAdmin;
class tqServerDef;

struct PAdministrationFed {
    // A new administration object of the datastore, owned by the caller.
    tqDatastoreAdmin* (*make)(tqDatastore* datastore) = nullptr;
    // The catalogued server of that name, owned by the administration; null
    // when none.
    tqServerDef* (*server)(tqDatastoreAdmin* administration, const char* serverName) = nullptr;
};

void fedSetAdministration(const PAdministrationFed& administration);
const PAdministrationFed& fedAdministration();
