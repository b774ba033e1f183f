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
