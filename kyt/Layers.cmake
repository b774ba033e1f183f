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
# The datastore's bodies are all in datastore/; the session below it holds
# the calling thread's transaction manager, the stored-procedure call, what
# the connect handle tells, the connection with its idle protocol and spare
# connections, and the registry of callback threads.
# The item workers ask the facade's document-model tests of a DDO and
# have it make a child component's DDO.
list(APPEND VLO_KYT_UPWARD_CALLS
  "items>datastore:TQDatastoreKYT::createChildDDO"
  "items>datastore:TQDatastoreKYT::isDocument"
  "items>datastore:TQDatastoreKYT::isSetupLikeKYTDocumentModelFolder"
  "ops>datastore:TQDatastoreKYT::isDefinedAsKYTDocumentModel"
  "ops>datastore:TQDatastoreKYT::isDefinedAsKYTDocumentModelDocument"
  "ops>datastore:TQDatastoreKYT::isSetupLikeKYTDocumentModelDocument"
)
# A cursor registers with the facade and makes the DDOs of its rows
# through it.
list(APPEND VLO_KYT_UPWARD_CALLS
  "query>datastore:TQDatastoreKYT::_createDDOOfPid"
  "query>datastore:TQDatastoreKYT::_rowsQuiet"
  "query>datastore:TQDatastoreKYT::addCursor"
  "query>datastore:TQDatastoreKYT::removeCursor"
)
# The definition's administration accessors, declared in defs/ for their
# covariant returns, have their bodies in admin/.
list(APPEND VLO_KYT_UPWARD_CALLS
  "defs>admin:TQDatastoreDefKYT::administration"
  "defs>admin:TQDatastoreDefKYT::datastoreAdmin"
)
# The patron information that acl/ declares is made by users/, which
# implements it.
list(APPEND VLO_KYT_UPWARD_CALLS
  "acl>users:PPatronInfoKYT::make"
  "acl>users:PPatronInfoKYT::privilegeSetNameOf"
)
