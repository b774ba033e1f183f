# The areas of the federated connector, lowest first: the one list that the
# build makes the library from and that the layer check
# (cmake/VloLayerCheck.cmake) holds its includes to. At the bottom the
# catalogue connection (its statements, handles and call parameters, the
# quoting of literals, the catalogue cache) and the message lookup that every
# area uses; then the user and group records, the workflow service, the
# datastore itself (configuration with its server list, connect, logon), the
# definitions (with the catalogue cache's look-ups, which build them), the
# administration, the object operations, access control, and on top the
# federated queries. A file includes headers of its own area and of the
# areas before it, and any upward include fails the build.
set(VLO_FED_AREAS catalog users workflow core defs admin ops acl query)
# No area includes upwards. Where a lower area needs a higher one it owns
# the interface that the higher one implements: the user and group records
# and the search templates ask for group memberships through
# PGroupMembershipFed (users/), which the user-management facade
# implements; the datastore knows its open cursors as PDatastoreCursorFed
# (core/). Code that works on a lower area's objects but needs a higher
# area lives with the higher one: the checks of user definitions against
# privilege sets, and the administration's access-control management, are
# in acl/.
set(VLO_FED_UPWARD)
