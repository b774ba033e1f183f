# The areas of the main connector, lowest first: the one list that the build
# makes the library from and that the layer check (cmake/VloLayerCheck.cmake)
# holds its includes to. The session (connection, logon, options,
# stored-procedure calls) is at the bottom; the datastore facade, which makes
# and hands out every manager, is at the top. A file includes headers of its
# own area and of the areas before it; any upward include fails the build.
# Content objects sit below the item operations, which retrieve and build
# document parts as content objects; a content object's own item writing
# goes through the writer that items registers (content/PLobItemWriterKYT.h).
set(VLO_KYT_AREAS session rm defs cache admin acl users ops content items query routing datastore)
set(VLO_KYT_UPWARD)

# The calls that still point up the layers, each named "from>to:Qualified::name"
# for the call check (cmake/VloCallCheck.cmake), which fails on any other
# upward call and on a named one that is no longer made.
set(VLO_KYT_UPWARD_CALLS)
# The datastore's header and bodies are all in datastore/; the session below
# it holds the calling thread's transaction manager, the stored-procedure
# call, what the connect handle tells, the connection with its idle protocol
# and spare connections, the registry of callback threads, and the
# connector's own operations that the areas below ask (PDatastoreOpsKYT.h),
# which the facade implements.
