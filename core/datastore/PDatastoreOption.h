#pragma once
// The numbers of the datastore options that the connectors read or set
// themselves. Applications know options by number (tqDatastore::getOption
// and setOption take a long); each connector accepts its own set and keeps
// the others as given. The names are for the code that reads one.
enum PDatastoreOption : long {
    // Typed access (relational connector); the federated datastore only
    // keeps it.
    kOptionTypedAccess = 58,
    // Large-object update policy (relational connector): 0 writes a value
    // only when it changed, 1 every value that is set, others always.
    kOptionLobUpdatePolicy = 59,
    // Connection access mode: 62 opens library-server connections in access
    // mode 1 (and makes result cursors updatable), 61 in mode 0.
    kOptionAccessMode = 60,
    kAccessModeZero = 61,
    kAccessModeOne = 62,
    // Copied by a federated datastore into the member datastores it makes.
    kOptionMemberCopy = 69,
    // A flag the federated datastore keeps and answers, acting on it nowhere.
    kOptionKeptFlag = 72,
    // The content-class to MIME table of the relational connector.
    kOptionMimeTable = 70,
    // Definition caching: 1 lets definitions and administration objects
    // answer from their caches, 0 makes them ask the server.
    kOptionDefinitionCaching = 71,
    // Set or not: whether item types define their auto-link rules.
    kOptionAutoLink = 150,
    // How a federated query treats a member that fails: 8 and 32 fail the
    // whole query, 16 lets it go on without the member.
    kOptionMemberFailure = 300,
    kMemberFailureFails = 8,
    kMemberFailureGoesOn = 16,
    kMemberFailureFailsAll = 32,
    // Isolation level of library-server connections: 1 to 4 ask levels 0 to
    // 3, 5 leaves the driver's default.
    kOptionIsolationLevel = 1002,
    // LAN cache of content objects.
    kOptionLanCache = 1008,
    // The result view option of a result cursor's DDO building.
    kOptionResultView = 1009,
};
