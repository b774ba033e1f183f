# The areas of the federated connector, lowest first: the one list that the
# build makes the library from and that the layer check
# (cmake/VloLayerCheck.cmake) holds its includes to. At the bottom the
# catalogue connection (its statements, handles and call parameters, the
# quoting of literals, the catalogue cache) and the message lookup that every
# area uses; then the user and group records, the workflow service, the
# datastore itself (configuration, connect, logon), the definitions (with the
# catalogue cache's look-ups, which build them), the administration, the
# object operations, access control, and on top the federated queries. A
# file includes headers of its own area and of the areas before it; the pairs
# below may include upwards, each for its reason, and any other upward
# include fails the build.
set(VLO_FED_AREAS catalog users workflow core defs admin ops acl query)
set(VLO_FED_UPWARD
  # User management lists and checks the administration domains, and a user
  # group's data object reaches user management through the administration.
  "users>admin"
  # User management reads a user's privilege set, its privileges and domains,
  # through the access-control management.
  "users>acl"
  # The datastore reads its member servers' definitions and makes its
  # datastore definition.
  "core>defs"
  # The datastore keeps its open result cursors and closes them at disconnect.
  "core>query"
  # The search templates a user sees depend on whether the user administers
  # and on the user's groups, which only the federated user management lists.
  "defs>admin"
  # The administration hands out access-control management and reads
  # privilege sets.
  "admin>acl")
