# The areas of the core library, lowest first: the one list that the build
# makes the library from and that the layer check (cmake/VloLayerCheck.cmake)
# holds its includes to. A file includes headers of its own area and of the
# areas before it; the pairs below may include upwards, each for its reason,
# and any other upward include fails the build.
# The base area holds, with the strings, containers and tokenizers, the
# system's exceptions, the throw sequence and the catalogue message lookup:
# the exceptions are made of strings, and strings, containers and tokenizers
# raise them. Logging sits above in log/: it gives the throw sequence the
# writer of its entries as the library loads (vloSetThrowLogWriter).
set(VLO_CORE_AREAS os base log net data datastore admin)
set(VLO_CORE_UPWARD
  # Collections, data objects and content objects call the datastore and its
  # extension, which hold and hand them their items.
  "data>datastore")
