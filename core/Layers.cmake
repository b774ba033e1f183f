# The areas of the core library, lowest first: the one list that the build
# makes the library from and that the layer check (cmake/VloLayerCheck.cmake)
# holds its includes to. A file includes headers of its own area and of the
# areas before it, and any upward include fails the build.
# The base area holds, with the strings, containers and tokenizers, the
# system's exceptions, the throw sequence and the catalogue message lookup:
# the exceptions are made of strings, and strings, containers and tokenizers
# raise them. Logging sits above in log/: it gives the throw sequence the
# writer of its entries as the library loads (vloSetThrowLogWriter).
# Data objects and collections reach the server through interfaces data/
# owns: the datastore extension (tqDatastoreExt) and the query evaluator
# that queryable collections and datastores share, and the calls that need
# the datastore itself (a data object's add, retrieve, update and delete,
# the look-up of a datastore's extension), which datastore/ installs as the
# library loads (data/PDatastoreCalls.h). The query results that its
# queries make (TQResults) are defined with it in datastore/.
set(VLO_CORE_AREAS os base log net data datastore admin)
set(VLO_CORE_UPWARD)

# The calls that still point up the layers, each named "from>to:Qualified::name"
# for the call check (cmake/VloCallCheck.cmake), which fails on any other
# upward call and on a named one that is no longer made.
set(VLO_CORE_UPWARD_CALLS)
