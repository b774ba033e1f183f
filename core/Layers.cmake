# The areas of the core library, lowest first: the one list that the build
# makes the library from and that the layer check (cmake/VloLayerCheck.cmake)
# holds its includes to. A file includes headers of its own area and of the
# areas before it; the pairs below may include upwards, each for its reason,
# and any other upward include fails the build.
set(VLO_CORE_AREAS os base log net data datastore admin)
set(VLO_CORE_UPWARD
  # Strings, containers and tokenizers raise the system's exceptions, and the
  # exceptions are made of strings.
  "base>log"
  # Collections, data objects and content objects call the datastore and its
  # extension, which hold and hand them their items.
  "data>datastore")
