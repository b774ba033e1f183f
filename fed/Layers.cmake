# The areas of the federated connector, lowest first: the one list that the
# build makes the library from and that the layer check
# (cmake/VloLayerCheck.cmake) holds its includes to. At the bottom the
# catalogue connection (its statements, handles and call parameters, the
# quoting of literals) and the message lookup that every area uses; then the
# user and group records, the workflow service, the datastore's state below
# its face (the configuration lines, the member lists, the cursors it knows),
# the definitions (with the catalogue cache, whose look-ups build them), the
# administration, the member pool and the connections to the member servers,
# the object operations, access control, and on top the federated queries
# with the datastore's face, TQDatastoreFed, all of whose bodies live there.
# A file includes headers of its own area and of the areas before it, and
# any upward include fails the build.
set(VLO_FED_AREAS catalog users workflow core defs admin members ops acl query)
# No area includes upwards. Where a lower area needs a higher one it owns
# the interface that the higher one implements: the user and group records
# and the search templates ask for group memberships through
# PGroupMembershipFed (users/), which the user-management facade
# implements; the definitions make their administration and read its
# servers through PAdministrationFed (defs/), which the administration
# installs; the datastore knows its open cursors as PDatastoreCursorFed
# (core/); the definitions and the administration find their datastore's
# state through PDatastoreFed_Extra::of (core/), and check a password with a
# logon of its own through fedAcceptsLogon, which the face installs; the
# checks of user definitions read privilege sets and administration domains
# through PPrivilegeSetsFed (users/), which the access control installs.
# Code that works on a lower area's objects but needs a higher area lives
# with the higher one: the administration's access-control management is in
# acl/.
set(VLO_FED_UPWARD)

# The calls that point up the layers, each named "from>to:Qualified::name"
# for the call check (cmake/VloCallCheck.cmake), which fails on any other
# upward call and on a named one that is no longer made: none.
set(VLO_FED_UPWARD_CALLS)
